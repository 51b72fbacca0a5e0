#include "shell/komutlar/oyun.hpp"

#include "base/oyun_acik.hpp"
#include "install/kurulum.hpp"
#include "launch/oyna.hpp"
#include "mods/teshis.hpp"
#include "platform/klasorler.hpp"
#include "shell/komutlar/sosyal.hpp"
#include "shell/ortam.hpp"
#include "social/kozmetik.hpp"

namespace velto {

namespace {

// The watch outlives the command: it talks to the application, which lives as long as the
// process.
OyunPenceresi pencere(Uygulama& uygulama) {
  return {
      .olay = [&uygulama](std::string_view ad, const Json& veri) { uygulama.olay_gonder(ad, veri); },
      .kucult = [&uygulama] { uygulama.pencereyi_kucult(); },
      .geri_getir_ve_odakla = [&uygulama] { uygulama.pencereyi_geri_getir_ve_odakla(); },
  };
}

}  // namespace

Cevap oyna_komutu(const Argumanlar& argumanlar, Uygulama& uygulama) {
  const fs::path veri = veri_dizini();
  const fs::path yerel = yerel_dizin();
  const OyunOrtami ortam{
      .veri = veri,
      .yerel = yerel,
      .deneme = deneme_mi(),
      .gelistirici_istemcisi = platform::ortam_yolu("VELTOMC_CLIENT"),
      .oyun_ek = platform::ortam_degiskeni("VELTO_OYUN_EK"),
      .adimlar =
          {
              .oyunu_kur =
                  [&] {
                    return oyunu_kur(yerel, veri, [&uygulama](const Ilerleme& i) {
                      ilerleme_gonder(uygulama, i);
                    });
                  },
              .bozuk_modlari_kapat = mods::bozuk_modlari_kapat,
              .kozmetik_kur = [&veri] { return sosyal::kozmetik_kur(veri); },
              .api_adresi = komutlar::api_tabani,
          },
  };
  auto oynandi = oyna(argumanlar.metin("ad"), argumanlar.secimli_metin("sunucu"), oyun_acik,
                      ortam, pencere(uygulama));
  if (!oynandi) return metin_hatasi(oynandi.error());
  return Json(nullptr);
}

}  // namespace velto
