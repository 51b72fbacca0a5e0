/*
 * Connects the pages to the friends, skin and cosmetics functions, adding the data folder and the
 * API or site address from the context. Errors leave in two forms: `ark` and `ark_giris` pass on
 * the error value they receive, while opening a target and changing cosmetics answer with a
 * sentence. Lookups that find nothing answer null instead of an error.
 */
#include "shell/komutlar/sosyal.hpp"

#include "platform/kabuk.hpp"
#include "shell/iletiler.hpp"
#include "social/arkadas.hpp"
#include "social/deri.hpp"
#include "social/hesap.hpp"
#include "social/kozmetik.hpp"
#include "velto/dagitim.hpp"

namespace velto::komutlar {

namespace {

// Null, or the player's sentence for the error.
Cevap hata_cevabi(const HSonuc<>& sonuc) {
  if (!sonuc) return metin_hatasi(ileti(sonuc.error()));
  return Json(nullptr);
}

// Both branches move the JSON out unchanged, so the page sees the API's own value or error object.
Cevap api_cevabi(sosyal::ApiSonuc sonuc) {
  if (!sonuc) return Beklenmeyen(std::move(sonuc.error()));
  return std::move(*sonuc);
}

}  // namespace

Cevap ac(const Argumanlar& a, Baglam& b, Uygulama&) {
  // The shell call is passed in as a function, so `sosyal::ac` gets the requested target and the
  // known addresses before anything is opened.
  auto acici = [](const std::filesystem::path& hedef) {
    return platform::kabukla_ac(platform::SistemMetni(hedef));
  };
  return hata_cevabi(
      sosyal::ac(a.metin("hedef"), b.veri, b.site_adresi(), dagitim::discord_adresi, acici));
}

Cevap ark(const Argumanlar& a, Baglam& b, Uygulama&) {
  return api_cevabi(sosyal::ark(b.veri, b.api_tabani(), a.metin("yol"), a.json("govde")));
}

Cevap ark_ayril(const Argumanlar&, Baglam& b, Uygulama&) {
  sosyal::ark_ayril(b.veri, b.api_tabani());
  // Signing out answers null in every case; the page gets no error from it.
  return Json(nullptr);
}

Cevap ark_giris(const Argumanlar& a, Baglam& b, Uygulama&) {
  auto ad = sosyal::ark_giris(b.veri, b.api_tabani(), a.metin("ad"), a.metin("sifre"),
                              a.secimli_metin("kod"));
  // Not wrapped by `metin_hatasi`: the page gets the same kind of error as from `ark`.
  if (!ad) return Beklenmeyen(std::move(ad.error()));
  return Json(std::move(*ad));
}

Cevap ark_hesap(const Argumanlar&, Baglam& b, Uygulama&) {
  auto ad = sosyal::ark_hesap(b.veri);
  // Null means that there is no account name to show.
  return ad ? Json(std::move(*ad)) : Json(nullptr);
}

Cevap deri(const Argumanlar& a, Baglam& b, Uygulama&) {
  auto adres = sosyal::deri(b.veri, b.site_adresi(), a.metin("ad"));
  return adres ? Json(std::move(*adres)) : Json(nullptr);
}

Cevap kozmetik_ek(const Argumanlar& a, Baglam& b, Uygulama&) {
  // A slot that is null or missing in the call arrives here as an empty optional, not as an empty
  // string.
  return hata_cevabi(sosyal::kozmetik_ek(b.veri, a.secimli_metin("sapka"), a.secimli_metin("omuz"),
                                         a.secimli_metin("etiket")));
}

Cevap kozmetik_oku(const Argumanlar&, Baglam& b, Uygulama&) {
  return sosyal::kozmetik_oku(b.veri);
}

Cevap kozmetik_sec(const Argumanlar& a, Baglam& b, Uygulama&) {
  return hata_cevabi(sosyal::kozmetik_sec(b.veri, a.secimli_metin("esya"), a.metin("kip")));
}

}  // namespace velto::komutlar
