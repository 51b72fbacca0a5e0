/*
 * Launches the game for the name and optional server the page gives. The command gathers folders,
 * environment overrides, preparation steps, the stop request and the place for the watch into one
 * environment, then hands it to the launch together with callbacks that act on the window. It
 * answers null, or the launch's error text.
 */
#include "shell/komutlar/oyun.hpp"

#include "install/kurulum.hpp"
#include "launch/oyna.hpp"
#include "mods/teshis.hpp"
#include "social/kozmetik.hpp"

namespace velto::komutlar {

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

Cevap oyna(const Argumanlar& argumanlar, Baglam& b, Uygulama& uygulama) {
  // The steps below capture these two locals by reference, so they may run only until this
  // function returns.
  const std::filesystem::path veri = b.veri;
  const std::filesystem::path yerel = b.yerel_dizin();
  const OyunOrtami ortam{
      .veri = veri,
      .yerel = yerel,
      .deneme = b.deneme,
      .gelistirici_istemcisi = b.ortam.yol("VELTOMC_CLIENT"),
      .oyun_ek = b.ortam.metin("VELTO_OYUN_EK"),
      .adimlar =
          {
              .oyunu_kur =
                  [&] {
                    // Progress goes out as the same event that `kur_oyun` sends, so a page handles
                    // both alike.
                    return oyunu_kur(
                        yerel, veri,
                        [&uygulama](const Ilerleme& i) { ilerleme_gonder(uygulama, i); },
                        b.kurulum_ortami());
                  },
              .bozuk_modlari_kapat = mods::bozuk_modlari_kapat,
              .kozmetik_kur = [&veri] { return sosyal::kozmetik_kur(veri); },
              .api_adresi = [&b] { return b.api_tabani(); },
          },
      .durdurma = b.durdurma.istek(),
      .izleme_yeri = b.arka_plan,
  };
  auto oynandi = velto::oyna(argumanlar.metin("ad"), argumanlar.secimli_metin("sunucu"),
                             b.oyun_acik, ortam, pencere(uygulama));
  // This error is already text, so it does not go through `ileti` as the mod errors do.
  if (!oynandi) return metin_hatasi(oynandi.error());
  return Json(nullptr);
}

}  // namespace velto::komutlar
