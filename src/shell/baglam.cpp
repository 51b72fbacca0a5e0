#include "shell/baglam.hpp"

#include "platform/klasorler.hpp"
#include "platform/surec.hpp"
#include "platform/yollar.hpp"
#include "shell/ortam.hpp"
#include "velto/dagitim.hpp"

namespace velto {

namespace fs = std::filesystem;

fs::path Baglam::yerel_dizin() const {
  return yerel_dizin_hesapla(deneme, veri, ortam.localappdata().value_or(fs::path()));
}

fs::path Baglam::kurulu_exe() const {
  return yerel_dizin() / "VeltoMC Launcher.exe";
}

std::string Baglam::yayin_adresi() const {
  return yayin_adresi_sec(deneme, ortam.metin("VELTO_DAGITIM"));
}

YayinKaynagi Baglam::yayin_kaynagi() const {
  return [this](const fs::path& veri_dizini) {
    return yayin_al(veri_dizini, yayin_anahtari, yayin_adresi());
  };
}

MojangKaynaklari Baglam::mojang_kaynaklari() const {
  return mojang_kaynaklari_sec({
      .deneme = deneme,
      .velto_mojang = ortam.metin("VELTO_MOJANG"),
      .velto_mojang_sha1 = ortam.metin("VELTO_MOJANG_SHA1"),
      .appdata = ortam.yol("APPDATA"),
  });
}

KurulumOrtami Baglam::kurulum_ortami() const {
  KurulumOrtami o;
  o.yayin = yayin_kaynagi();
  o.mojang = mojang_kaynaklari();
  o.bekle = bekle;
  return o;
}

GuncellemeOrtami Baglam::guncelleme_ortami() const {
  Sonuc<fs::path> calisan = platform::calisan_program();
  return GuncellemeOrtami{
      .yerel = yerel_dizin(),
      .kurulu = kurulu_exe(),
      .calisan = calisan ? *calisan : fs::path(),
      .surec_kimligi = platform::bu_surecin_kimligi(),
      .tasi = GuncellemeOrtami::varsayilan_tasi,
      .bekle = bekle,
  };
}

OrtamKaynagi surecin_ortami() {
  return OrtamKaynagi{
      .metin = [](std::string_view ad) { return platform::ortam_degiskeni(ad); },
      .yol = [](std::string_view ad) { return platform::ortam_yolu(ad); },
      .localappdata = [] { return platform::localappdata_klasoru(); },
  };
}

Baglam surecin_baglami() {
  return Baglam{
      .deneme = deneme_mi(),
      .veri = veri_dizini(),
      .ortam = surecin_ortami(),
      .yayin_anahtari = std::string(dagitim::yayin_anahtari),
      .saat = {},
      .bekle = {},
      .mod_dizini = mods::yerlesik_dizin_kaynagi(),
  };
}

}  // namespace velto
