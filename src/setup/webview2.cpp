#include "setup/webview2.hpp"

#include <system_error>
#include <utility>

#include "base/http.hpp"
#include "platform/dosya.hpp"
#include "platform/gecici.hpp"
#include "platform/hata.hpp"
#include "platform/surec.hpp"

namespace velto::setup {

namespace {

namespace fs = std::filesystem;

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

// The bootstrapper was downloaded into a folder this run made, proved to be Microsoft's, ran and
// ended with 0. The file and the folder are gone afterwards, also when it was refused: a fixed
// name in a folder every program of the user can write to could be swapped for another program.
bool kur(const WebView2Ortami& o) {
  if (!o.gecici || !o.gecici->is_absolute()) return false;
  const Sonuc<fs::path> klasor = platform::yeni_klasor_olustur(*o.gecici, webview2_klasor_oneki);
  if (!klasor) return false;
  const fs::path dosya = *klasor / webview2_dosya_adi;
  const bool oldu = indir(o.adres, dosya) && o.dogrula && o.dogrula(dosya) && calistir(dosya);
  std::error_code kod;
  fs::remove(dosya, kod);
  fs::remove(*klasor, kod);
  return oldu;
}

}  // namespace

bool webview2_hazirla(const WebView2Ortami& o, platform::IletiKutusu& kutu) {
  if (o.yokla()) return true;
  kutu.bilgi(webview2_kurulacak);
  if (kur(o)) return true;
  // A failing bootstrapper may still have installed the runtime.
  if (o.yokla()) return true;
  kutu.bilgi(webview2_kurulamadi);
  return false;
}

}  // namespace velto::setup
