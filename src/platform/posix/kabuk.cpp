#include "platform/kabuk.hpp"

namespace velto::platform {

namespace {

// Starts and lets go: the child is collected in the background when it ends.
Bos baslat_birak(const Komut& komut) {
  auto surec = baslat(komut);
  if (!surec) return hata(surec.error());
  return {};
}

}  // namespace

Bos kabukla_ac(const SistemMetni& hedef) {
  Komut komut;
  komut.program = "xdg-open";
  komut.argumanlar = {hedef};
  return baslat_birak(komut);
}

Bos yorumlayicida_calistir(const SistemMetni& satir) {
  Komut komut;
  komut.program = "/bin/sh";
  komut.argumanlar = {"-c", satir};
  return baslat_birak(komut);
}

Sonuc<SistemMetni> gecikmeli_silme_satiri(const std::filesystem::path& dosya) {
  // `rm` would take a relative path in whatever folder the shell starts in.
  if (!dosya.is_absolute()) return hata("silme satırı: tam bir yol değil: " + dosya.string());
  // Inside single quotes only the quote itself needs care: end the quote, an escaped quote,
  // open again.
  std::string alintili = "'";
  for (char c : dosya.native()) {
    if (c == '\'') {
      alintili += "'\\''";
    } else {
      alintili += c;
    }
  }
  alintili += "'";
  return SistemMetni(std::filesystem::path("sleep 3; rm -f -- " + alintili));
}

}  // namespace velto::platform
