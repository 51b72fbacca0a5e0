#include "host/varliklar.hpp"

#include <algorithm>

namespace velto {

const Varlik* varlik_bul(std::string_view istek_yolu) {
  if (istek_yolu.starts_with('/')) istek_yolu.remove_prefix(1);
  if (istek_yolu.empty()) istek_yolu = "index.html";
  if (istek_yolu.find_first_of("?#\\") != std::string_view::npos ||
      istek_yolu.find("..") != std::string_view::npos ||
      istek_yolu.find("//") != std::string_view::npos) {
    return nullptr;
  }
  auto tablo = gomulu_varliklar();
  auto bulunan = std::lower_bound(tablo.begin(), tablo.end(), istek_yolu,
                                  [](const Varlik& v, std::string_view y) { return v.yol < y; });
  if (bulunan == tablo.end() || bulunan->yol != istek_yolu) return nullptr;
  return &*bulunan;
}

std::string icerik_guvenlik_politikasi(std::string_view ek_baglanti) {
  // The command channel of the window is the web view's own message handler, which needs no
  // connect-src source; "ipc:" names the channel scheme and nothing serves it.
  std::string baglanti = "ipc: data: blob:";
  if (!ek_baglanti.empty()) baglanti += " " + std::string(ek_baglanti);
  return "default-src 'self'; connect-src " + baglanti +
         "; img-src 'self' data: blob:; font-src 'self' data:; style-src 'self' 'unsafe-inline'"
         "; frame-ancestors 'self'";
}

std::vector<YanitBasligi> sayfa_basliklari(std::string_view ek_baglanti) {
  return {
      {"Content-Security-Policy", icerik_guvenlik_politikasi(ek_baglanti)},
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "SAMEORIGIN"},
      {"Referrer-Policy", "no-referrer"},
  };
}

}  // namespace velto
