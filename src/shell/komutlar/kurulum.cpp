#include "shell/komutlar/kurulum.hpp"

#include "install/dokular.hpp"
#include "install/guncelleme.hpp"
#include "install/kurulum.hpp"
#include "install/minecraft.hpp"
#include "install/onarim.hpp"
#include "shell/iletiler.hpp"

namespace velto::komutlar {

Cevap kur_oyun(const Argumanlar&, Baglam& b, Uygulama& uygulama) {
  // The installation swaps the package folder the running client was started from; a game
  // started while the package downloads stops the swap.
  if (b.oyun_acik.load()) return metin_hatasi(ileti({HataTuru::oyun_acik}));
  KurulumOrtami ortam = b.kurulum_ortami();
  ortam.oyun_acik_mi = [&b] { return b.oyun_acik.load(); };
  return bos_ya_da_hata(velto::oyunu_kur(
      b.yerel_dizin(), b.veri, [&uygulama](const Ilerleme& i) { ilerleme_gonder(uygulama, i); },
      ortam));
}

Cevap onar(const Argumanlar&, Baglam& b, Uygulama& uygulama) {
  // The game reads these files while it runs, and a running program cannot be replaced.
  if (b.oyun_acik.load()) return metin_hatasi(ileti({HataTuru::oyun_acik}));
  Sonuc<OnarimOzeti> ozet = velto::oyunu_onar(
      b.yerel_dizin(), b.veri, [&uygulama](const Ilerleme& i) { ilerleme_gonder(uygulama, i); },
      b.kurulum_ortami());
  if (!ozet) return metin_hatasi(ozet.error());
  return Json{{"denetlenen", ozet->denetlenen}, {"onarilan", ozet->onarilan}};
}

Cevap oyun_kurulu(const Argumanlar&, Baglam& b, Uygulama&) {
  return Json(velto::oyun_hazir_mi(b.yerel_dizin()));
}

Cevap jar_hazirla(const Argumanlar&, Baglam& b, Uygulama&) {
  return Json(
      velto::jar_hazirla(b.yerel_dizin(), b.mojang_kaynaklari(), b.bekle, b.durdurma.istek()));
}

// A texture map {name: data address}, or null when no jar holds them all.
Cevap dokular(const Argumanlar& a, Baglam& b, Uygulama&) {
  auto bulunan = velto::dokular(b.yerel_dizin(), b.mojang_kaynaklari().minecraft,
                                a.metin_listesi("liste"));
  if (!bulunan) return Json(nullptr);
  Json harita = Json::object();
  // The addresses are moved out of the result, which is not used again. Names keep the order of
  // the result, as Json is an ordered object.
  for (Doku& d : *bulunan) harita[d.ad] = std::move(d.adres);
  return harita;
}

Cevap guncelleme_bak(const Argumanlar&, Baglam& b, Uygulama&) {
  return Json(velto::guncelleme_bak(b.veri, b.yayin_kaynagi(), b.guncelleme_ortami()));
}

}  // namespace velto::komutlar
