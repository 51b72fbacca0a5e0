#include "shell/komutlar/sosyal.hpp"

#include "platform/kabuk.hpp"
#include "shell/ortam.hpp"
#include "social/arkadas.hpp"
#include "social/deri.hpp"
#include "social/hesap.hpp"
#include "social/kozmetik.hpp"
#include "velto/dagitim.hpp"

namespace velto::komutlar {

// Read afresh for every call, like every test-mode override.
std::string api_tabani() {
  return sosyal::api_adresi(deneme_mi(), ortam_degiskeni("VELTO_ARKADAS"), dagitim::oyun_sunucusu);
}

namespace {

std::string site() {
  return sosyal::site_adresi(deneme_mi(), ortam_degiskeni("VELTO_SITE"), dagitim::web_sitesi);
}

Cevap bos_ya_da_metin(const Bos& sonuc) {
  if (!sonuc) return metin_hatasi(sonuc.error());
  return Json(nullptr);
}

Cevap api_cevabi(sosyal::ApiSonuc sonuc) {
  if (!sonuc) return std::unexpected(std::move(sonuc.error()));
  return std::move(*sonuc);
}

}  // namespace

Cevap ac(const Argumanlar& a, Uygulama&) {
  auto acici = [](const std::filesystem::path& hedef) {
    return platform::kabukla_ac(platform::SistemMetni(hedef));
  };
  return bos_ya_da_metin(
      sosyal::ac(a.metin("hedef"), veri_dizini(), site(), dagitim::discord_adresi, acici));
}

Cevap ark(const Argumanlar& a, Uygulama&) {
  return api_cevabi(sosyal::ark(veri_dizini(), api_tabani(), a.metin("yol"), a.json("govde")));
}

Cevap ark_ayril(const Argumanlar&, Uygulama&) {
  sosyal::ark_ayril(veri_dizini(), api_tabani());
  return Json(nullptr);
}

Cevap ark_giris(const Argumanlar& a, Uygulama&) {
  auto ad = sosyal::ark_giris(veri_dizini(), api_tabani(), a.metin("ad"), a.metin("sifre"),
                              a.secimli_metin("kod"));
  if (!ad) return std::unexpected(std::move(ad.error()));
  return Json(std::move(*ad));
}

Cevap ark_hesap(const Argumanlar&, Uygulama&) {
  auto ad = sosyal::ark_hesap(veri_dizini());
  return ad ? Json(std::move(*ad)) : Json(nullptr);
}

Cevap deri(const Argumanlar& a, Uygulama&) {
  auto adres = sosyal::deri(veri_dizini(), site(), a.metin("ad"));
  return adres ? Json(std::move(*adres)) : Json(nullptr);
}

Cevap kozmetik_ek(const Argumanlar& a, Uygulama&) {
  return bos_ya_da_metin(sosyal::kozmetik_ek(veri_dizini(), a.secimli_metin("sapka"),
                                             a.secimli_metin("omuz"), a.secimli_metin("etiket")));
}

Cevap kozmetik_oku(const Argumanlar&, Uygulama&) {
  return sosyal::kozmetik_oku(veri_dizini());
}

Cevap kozmetik_sec(const Argumanlar& a, Uygulama&) {
  return bos_ya_da_metin(
      sosyal::kozmetik_sec(veri_dizini(), a.secimli_metin("esya"), a.metin("kip")));
}

}  // namespace velto::komutlar
