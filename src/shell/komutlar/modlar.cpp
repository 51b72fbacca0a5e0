/*
 * Hands the checked arguments of the mod commands to the `mods` functions and turns each outcome
 * into an answer. Listing, icons, installing and toggling work from an index source put together
 * afresh for each call, while removal needs none. The three actions share one answer shape: null,
 * or the error as text.
 */
#include "shell/komutlar/modlar.hpp"

#include <utility>

#include "mods/dizin.hpp"
#include "mods/islem.hpp"
#include "shell/iletiler.hpp"

namespace velto::komutlar {

namespace {

// The context's index source, aged by the context's clock, through the context's cache.
mods::DizinKaynagi dizin_kaynagi(Baglam& b) {
  mods::DizinKaynagi kaynak = b.mod_dizini;
  // Without a clock in the context the source keeps the one it was copied with.
  if (b.saat) kaynak.saat = b.saat;
  // The source is a copy, but this points into the context, so calls share one cache and `b` must
  // outlive the source.
  kaynak.onbellek = &b.mod_dizini_onbellegi;
  return kaynak;
}

Cevap islem_cevabi(const mods::ModSonucu& sonuc) {
  if (sonuc) return Json(nullptr);
  return metin_hatasi(ileti(sonuc.error()));
}

}  // namespace

Cevap mod_listesi(const Argumanlar& a, Baglam& b, Uygulama&) {
  auto liste = mods::mod_listesi(b.veri, a.mantik("zorla"), dizin_kaynagi(b));
  if (!liste) return metin_hatasi(ileti(liste.error()));
  return CevapDegeri::hazir(std::move(*liste));
}

Cevap mod_ikon(const Argumanlar& a, Baglam& b, Uygulama&) {
  auto ikon = mods::mod_ikon(b.veri, a.metin("id"), dizin_kaynagi(b));
  // Having no icon is answered with null, not with an error.
  return ikon ? Json(std::move(*ikon)) : Json(nullptr);
}

Cevap mod_yukle(const Argumanlar& a, Baglam& b, Uygulama&) {
  return islem_cevabi(mods::mod_yukle(b.veri, b.oyun_acik, a.metin("id"), dizin_kaynagi(b)));
}

Cevap mod_kaldir(const Argumanlar& a, Baglam& b, Uygulama&) {
  return islem_cevabi(mods::mod_kaldir(b.veri, b.oyun_acik, a.metin("id")));
}

Cevap mod_ac_kapat(const Argumanlar& a, Baglam& b, Uygulama&) {
  return islem_cevabi(
      mods::mod_ac_kapat(b.veri, b.oyun_acik, a.metin("id"), a.mantik("acik"), dizin_kaynagi(b)));
}

}  // namespace velto::komutlar
