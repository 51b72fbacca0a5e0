#include "setup/webview2.hpp"

#include <utility>

#include "base/http.hpp"
#include "platform/dosya.hpp"
#include "platform/hata.hpp"
#include "platform/surec.hpp"

namespace velto::setup {

namespace {

// The body of a successful answer, whole, in `dosya`.
bool indir(const std::string& adres, const std::filesystem::path& dosya) {
  std::optional<platform::DosyaTutamaci> cikti;
  http::AkisDinleyici dinleyici;
  dinleyici.durum = [&](long durum) -> Bos {
    // An error page is not the bootstrapper.
    if (durum < 200 || durum > 299) return hata("HTTP " + std::to_string(durum));
    auto acilan = platform::DosyaTutamaci::ac(dosya, platform::Acilis::bosalt);
    if (!acilan) return hata(platform::sistem_metni(acilan.error()));
    cikti.emplace(std::move(*acilan));
    return {};
  };
  dinleyici.parca = [&](std::string_view parca) -> Bos {
    auto yazildi = cikti->yaz(parca);
    if (!yazildi) return hata(platform::sistem_metni(yazildi.error()));
    return {};
  };
  const auto sonuc = http::indir_akis(adres, dinleyici);
  if (!cikti) return false;
  const auto kapandi = cikti->kapat();
  return sonuc.has_value() && kapandi.has_value();
}

// The bootstrapper ran and ended with 0.
bool calistir(const std::filesystem::path& dosya) {
  if (!platform::program_yap(dosya)) return false;
  platform::Komut komut;
  komut.program = dosya;
  komut.argumanlar = {"/silent", "/install"};
  auto surec = platform::baslat(komut);
  if (!surec) return false;
  auto kod = surec->bekle();
  return kod && *kod == 0;
}

}  // namespace

bool webview2_hazirla(const WebView2Ortami& o, platform::IletiKutusu& kutu) {
  if (o.yokla()) return true;
  kutu.bilgi(webview2_kurulacak);
  if (indir(o.adres, o.dosya) && calistir(o.dosya)) return true;
  // A failing bootstrapper may still have installed the runtime.
  if (o.yokla()) return true;
  kutu.bilgi(webview2_kurulamadi);
  return false;
}

}  // namespace velto::setup
