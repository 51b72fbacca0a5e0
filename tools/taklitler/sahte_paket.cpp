#include "taklitler/sahte_paket.hpp"

#include <nlohmann/json.hpp>

#include "base/base64.hpp"
#include "base/dosya.hpp"
#include "base/ozet.hpp"
#include "taklitler/zip_yapici.hpp"

namespace velto::deneme {

namespace {

constexpr const char* manifest_yolu = "/launcher/surum.json";
constexpr const char* paket_yolu = "/indir/oyun.zip";
constexpr const char* launcher_yolu = "/indir/launcher.exe";

}  // namespace

std::filesystem::path sahte_hazirlik_programi() {
  return SAHTE_HAZIRLIK_PROGRAMI;
}
std::filesystem::path sahte_istemci_programi() {
  return SAHTE_ISTEMCI_PROGRAMI;
}

Sonuc<std::string> sahte_paket(const std::vector<PaketGirdisi>& ekler) {
  Sonuc<std::string> hazirlik = dosya_oku(sahte_hazirlik_programi());
  if (!hazirlik) return hata(hazirlik.error());
  Sonuc<std::string> istemci = dosya_oku(sahte_istemci_programi());
  if (!istemci) return hata(istemci.error());
  // Stored, not deflated: the programs are large in a test build and every package is made anew.
  constexpr auto sakla = ZipYapici::Sikistirma::sakla;
  ZipYapici zip;
  zip.dosya("kestrel-prepare.exe", *hazirlik, 0755, sakla)
      .klasor("target/")
      .dosya("target/fast/VeltoMC.exe", *istemci, 0755, sakla);
  for (const PaketGirdisi& g : ekler) zip.dosya(g.ad, g.icerik, g.kip);
  return zip.bellege();
}

AnahtarCifti gelistirme_yayin_anahtari() {
  return anahtar_cifti_tohumdan("velto-gelistirme-yayin-anahtari!");
}

YayinTaklidi::YayinTaklidi(YerelSunucu& sunucu, AnahtarCifti anahtar)
    : sunucu_(sunucu), anahtar_(std::move(anahtar)) {}

YayinTaklidi::YayinTaklidi(YerelSunucu& sunucu) : YayinTaklidi(sunucu, anahtar_cifti_uret()) {}

Yayin YayinTaklidi::yayinla(const Yayinlanan& y) {
  Yayin m{
      .yayin = y.yayin,
      .launcher = {y.launcher_surumu, sunucu_.adres(launcher_yolu),
                   y.launcher_sha256.value_or(sha256_hex(y.launcher)), y.launcher.size()},
      .oyun = {y.oyun_surumu, sunucu_.adres(paket_yolu),
               y.paket_sha256.value_or(sha256_hex(y.paket)), y.paket.size()},
  };
  auto dosya = [](const Dosya& d) {
    return nlohmann::json{
        {"surum", d.surum}, {"adres", d.adres}, {"sha256", d.sha256}, {"boyut", d.boyut}};
  };
  const std::string veri = nlohmann::json{
      {"yayin", m.yayin},
      {"launcher", dosya(m.launcher)},
      {"oyun", dosya(m.oyun)}}.dump();
  const nlohmann::json zarf = {{"veri", base64_yaz(veri)}, {"imza", imzala_base64(anahtar_, veri)}};
  sunucu_.yanit(manifest_yolu, 200, zarf.dump());
  // The server library cuts the body to the range asked for and names it in Content-Range.
  sunucu_.isle(paket_yolu, [paket = y.paket, parcali = y.parcali](const AlinanIstek& istek) {
    const int durum = parcali && istek.baslik_var("Range") ? 206 : 200;
    return Cevap{durum, paket};
  });
  sunucu_.yanit(launcher_yolu, 200, y.launcher);
  return m;
}

std::string YayinTaklidi::adres() const {
  return sunucu_.adres(manifest_yolu);
}

YayinKaynagi YayinTaklidi::kaynak() const {
  return [anahtar = anahtar_base64(), adres = adres()](const std::filesystem::path& veri) {
    return yayin_al(veri, anahtar, adres);
  };
}

int YayinTaklidi::paket_istekleri() const {
  return sunucu_.istek_sayisi(paket_yolu);
}
int YayinTaklidi::tam_paket_istekleri() const {
  int sayi = 0;
  for (const AlinanIstek& istek : sunucu_.istekler()) {
    if (istek.yol == paket_yolu && !istek.baslik_var("Range")) ++sayi;
  }
  return sayi;
}
int YayinTaklidi::launcher_istekleri() const {
  return sunucu_.istek_sayisi(launcher_yolu);
}
int YayinTaklidi::manifest_istekleri() const {
  return sunucu_.istek_sayisi(manifest_yolu);
}

}  // namespace velto::deneme
