#include "shell/komutlar.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/oyun_acik.hpp"
#include "install/guncelleme.hpp"
#include "install/kurulum.hpp"
#include "install/minecraft.hpp"
#include "mods/dizin.hpp"
#include "mods/islem.hpp"
#include "shell/komutlar/dokular.hpp"
#include "shell/komutlar/durum.hpp"
#include "shell/komutlar/oyun.hpp"
#include "shell/komutlar/sosyal.hpp"
#include "shell/komutlar/kurulum_launcher.hpp"
#include "shell/ortam.hpp"
#include "shell/sabitler.hpp"
#include "shell/surec_baslat.hpp"

namespace velto {

namespace {

using enum ArgumanTuru;
using enum Calisma;

std::string_view tur_adi(ArgumanTuru tur) {
  switch (tur) {
    case metin:
    case secimli_metin:
      return "metin";
    case mantik:
      return "true ya da false";
    case json:
      return "JSON değeri";
    case metin_listesi:
      return "metin listesi";
  }
  return "";
}

bool tur_uyuyor_mu(ArgumanTuru tur, const Json& deger) {
  switch (tur) {
    case metin:
      return deger.is_string();
    case secimli_metin:
      return deger.is_string() || deger.is_null();
    case mantik:
      return deger.is_boolean();
    case json:
      return true;
    case metin_listesi:
      return deger.is_array() &&
             std::all_of(deger.begin(), deger.end(), [](const Json& o) { return o.is_string(); });
  }
  return false;
}

bool secimli_mi(ArgumanTuru tur) {
  return tur == secimli_metin || tur == json;
}

// Starts the installed copy and ends this process when it started; otherwise the caller's page
// stays open and gets null.
Cevap kurulu_kopyayi_baslat_ve_cik(Uygulama& uygulama, std::vector<std::string> argumanlar) {
  if (program_ayri_baslat(kurulu_exe(), argumanlar)) uygulama.cik(0);
  return Json(nullptr);
}

Cevap surum(const Argumanlar&, Uygulama&) {
  return Json(program_surumu);
}

Cevap yeniden_ac(const Argumanlar&, Uygulama& uygulama) {
  if (oyun_acik.load()) return Json(nullptr);
  return kurulu_kopyayi_baslat_ve_cik(uygulama, {std::string(guncellendi_secenegi)});
}

Cevap kur_bitir(const Argumanlar&, Uygulama& uygulama) {
  return kurulu_kopyayi_baslat_ve_cik(uygulama, {});
}

Cevap oyun_acik_mi(const Argumanlar&, Uygulama&) {
  return Json(oyun_acik.load());
}

Cevap bos_ya_da_hata(const Bos& sonuc) {
  if (!sonuc) return metin_hatasi(sonuc.error());
  return Json(nullptr);
}

Cevap kur_oyun(const Argumanlar&, Uygulama& uygulama) {
  return bos_ya_da_hata(oyunu_kur(yerel_dizin(), veri_dizini(), [&uygulama](const Ilerleme& i) {
    ilerleme_gonder(uygulama, i);
  }));
}

Cevap oyun_kurulu(const Argumanlar&, Uygulama&) {
  return Json(oyun_hazir_mi(yerel_dizin()));
}

Cevap jar_hazirla_komutu(const Argumanlar&, Uygulama&) {
  return Json(jar_hazirla(yerel_dizin()));
}

Cevap guncelleme_bak_komutu(const Argumanlar&, Uygulama&) {
  return Json(guncelleme_bak(veri_dizini()));
}

Cevap mod_listesi_komutu(const Argumanlar& a, Uygulama&) {
  auto liste = mods::mod_listesi(veri_dizini(), a.mantik("zorla"));
  if (!liste) return metin_hatasi(liste.error());
  return std::move(*liste);
}

Cevap mod_ikon_komutu(const Argumanlar& a, Uygulama&) {
  auto ikon = mods::mod_ikon(veri_dizini(), a.metin("id"));
  return ikon ? Json(std::move(*ikon)) : Json(nullptr);
}

Cevap mod_yukle_komutu(const Argumanlar& a, Uygulama&) {
  return bos_ya_da_hata(mods::mod_yukle(veri_dizini(), a.metin("id")));
}

Cevap mod_kaldir_komutu(const Argumanlar& a, Uygulama&) {
  return bos_ya_da_hata(mods::mod_kaldir(veri_dizini(), a.metin("id")));
}

Cevap mod_ac_kapat_komutu(const Argumanlar& a, Uygulama&) {
  return bos_ya_da_hata(mods::mod_ac_kapat(veri_dizini(), a.metin("id"), a.mantik("acik")));
}

// No failure crosses the command boundary in any other form than an answer, so a command that
// throws (a library bug, memory exhaustion) still answers and never takes the process down.
Cevap guvenle_calistir(const KomutTanimi& tanim, const Json& argumanlar, Uygulama& uygulama) {
  try {
    return tanim.isleyici(Argumanlar(argumanlar), uygulama);
  } catch (const std::exception& e) {
    return metin_hatasi(std::string("Beklenmeyen hata: ") + e.what());
  }
}

std::vector<KomutTanimi> komut_tablosu_olustur() {
  return {
      {"ac", {{"hedef", metin}}, satir_ici, komutlar::ac},
      {"ark", {{"yol", metin}, {"govde", json}}, arka_plan, komutlar::ark},
      {"ark_ayril", {}, arka_plan, komutlar::ark_ayril},
      {"ark_giris",
       {{"ad", metin}, {"sifre", metin}, {"kod", secimli_metin}},
       arka_plan,
       komutlar::ark_giris},
      {"ark_hesap", {}, satir_ici, komutlar::ark_hesap},
      {"deri", {{"ad", metin}}, arka_plan, komutlar::deri},
      {"dokular", {{"liste", metin_listesi}}, arka_plan, dokular_komutu},
      {"guncelleme_bak", {}, arka_plan, guncelleme_bak_komutu},
      {"jar_hazirla", {}, arka_plan, jar_hazirla_komutu},
      {"kozmetik_ek",
       {{"sapka", secimli_metin}, {"omuz", secimli_metin}, {"etiket", secimli_metin}},
       satir_ici,
       komutlar::kozmetik_ek},
      {"kozmetik_oku", {}, satir_ici, komutlar::kozmetik_oku},
      {"kozmetik_sec",
       {{"esya", secimli_metin}, {"kip", metin}},
       satir_ici,
       komutlar::kozmetik_sec},
      {"kur_bitir", {}, satir_ici, kur_bitir},
      {"kur_launcher", {{"kisayol", mantik}}, arka_plan, kur_launcher_komutu},
      {"kur_oyun", {}, arka_plan, kur_oyun},
      {"mod_ac_kapat", {{"id", metin}, {"acik", mantik}}, arka_plan, mod_ac_kapat_komutu},
      {"mod_ikon", {{"id", metin}}, arka_plan, mod_ikon_komutu},
      {"mod_kaldir", {{"id", metin}}, arka_plan, mod_kaldir_komutu},
      {"mod_listesi", {{"zorla", mantik}}, arka_plan, mod_listesi_komutu},
      {"mod_yukle", {{"id", metin}}, arka_plan, mod_yukle_komutu},
      {"oyna", {{"ad", metin}, {"sunucu", secimli_metin}}, arka_plan, oyna_komutu},
      {"oyun_acik_mi", {}, satir_ici, oyun_acik_mi},
      {"oyun_kurulu", {}, satir_ici, oyun_kurulu},
      {"sunucu_durumu", {{"adres", secimli_metin}}, arka_plan, sunucu_durumu_komutu},
      {"surum", {}, satir_ici, surum},
      {"yeniden_ac", {}, satir_ici, yeniden_ac},
  };
}

}  // namespace

const std::vector<KomutTanimi>& komut_tablosu() {
  static const std::vector<KomutTanimi> tablo = komut_tablosu_olustur();
  return tablo;
}

const Json* Argumanlar::deger(std::string_view ad) const {
  auto bulunan = nesne_->find(ad);
  if (bulunan == nesne_->end() || bulunan->is_null()) return nullptr;
  return &*bulunan;
}

std::string Argumanlar::metin(std::string_view ad) const {
  const Json* d = deger(ad);
  return d ? d->get<std::string>() : std::string();
}

std::optional<std::string> Argumanlar::secimli_metin(std::string_view ad) const {
  const Json* d = deger(ad);
  if (!d) return std::nullopt;
  return d->get<std::string>();
}

bool Argumanlar::mantik(std::string_view ad) const {
  const Json* d = deger(ad);
  return d && d->get<bool>();
}

Json Argumanlar::json(std::string_view ad) const {
  const Json* d = deger(ad);
  return d ? *d : Json(nullptr);
}

std::vector<std::string> Argumanlar::metin_listesi(std::string_view ad) const {
  const Json* d = deger(ad);
  if (!d) return {};
  return d->get<std::vector<std::string>>();
}

std::optional<std::string> argumanlari_denetle(const KomutTanimi& tanim, const Json& argumanlar) {
  const std::string komut(tanim.ad);
  if (!argumanlar.is_object()) return komut + ": argümanlar bir JSON nesnesi olmalı";
  for (const ArgumanTanimi& a : tanim.argumanlar) {
    const std::string ad(a.ad);
    auto bulunan = argumanlar.find(a.ad);
    const bool yok = bulunan == argumanlar.end() || bulunan->is_null();
    if (yok) {
      if (secimli_mi(a.tur)) continue;
      return komut + ": '" + ad + "' argümanı eksik";
    }
    if (!tur_uyuyor_mu(a.tur, *bulunan)) {
      return komut + ": '" + ad + "' argümanı " + std::string(tur_adi(a.tur)) + " olmalı";
    }
  }
  return std::nullopt;
}

KomutYuzeyi::KomutYuzeyi(Uygulama& uygulama, IsciHavuzu& havuz)
    : KomutYuzeyi(komut_tablosu(), uygulama, havuz) {}

KomutYuzeyi::KomutYuzeyi(std::vector<KomutTanimi> tablo, Uygulama& uygulama, IsciHavuzu& havuz)
    : tablo_(std::move(tablo)), uygulama_(uygulama), havuz_(havuz) {}

const KomutTanimi* KomutYuzeyi::bul(std::string_view ad) const {
  auto bulunan =
      std::find_if(tablo_.begin(), tablo_.end(), [&](const KomutTanimi& t) { return t.ad == ad; });
  return bulunan == tablo_.end() ? nullptr : &*bulunan;
}

void KomutYuzeyi::cagir(std::string_view ad, const Json& argumanlar,
                        std::function<void(Cevap)> bitti) {
  const KomutTanimi* tanim = bul(ad);
  if (!tanim) return bitti(metin_hatasi("Bilinmeyen komut: " + std::string(ad)));
  if (auto sorun = argumanlari_denetle(*tanim, argumanlar)) return bitti(metin_hatasi(*sorun));

  if (tanim->calisma == satir_ici) return bitti(guvenle_calistir(*tanim, argumanlar, uygulama_));

  // The worker owns its copy of the arguments: the caller's may be gone before it runs.
  havuz_.gonder([tanim, kopya = argumanlar, bitti = std::move(bitti), this]() {
    bitti(guvenle_calistir(*tanim, kopya, uygulama_));
  });
}

}  // namespace velto
