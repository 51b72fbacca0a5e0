// The 27 commands the pages may call: name, arguments, where it runs, handler. Handlers are in
// shell/komutlar/, one file per subsystem.
#include "shell/komutlar.hpp"
#include "shell/komutlar/durum.hpp"
#include "shell/komutlar/kurulum.hpp"
#include "shell/komutlar/kurulum_launcher.hpp"
#include "shell/komutlar/modlar.hpp"
#include "shell/komutlar/oyun.hpp"
#include "shell/komutlar/sosyal.hpp"
#include "shell/komutlar/uygulama.hpp"

namespace velto {

namespace {

using enum ArgumanTuru;
using enum Calisma;

// Each row is a contract between the page and the handler. The argument names are the JSON keys,
// and the kinds decide what argumanlari_denetle accepts before the handler runs. For "ark" a
// missing "govde" passes, but a missing "yol" is answered with "ark: 'yol' argümanı eksik". A
// mantik argument is required as well, so "mod_listesi" without "zorla" is refused. Rows marked
// satir_ici run on the thread that calls cagir and hold it until they return; arka_plan rows go to
// the worker pool, so blocking work belongs there. Names must be unique, since bul takes the first
// match.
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
      {"dokular", {{"liste", metin_listesi}}, arka_plan, komutlar::dokular},
      {"guncelleme_bak", {}, arka_plan, komutlar::guncelleme_bak},
      {"jar_hazirla", {}, arka_plan, komutlar::jar_hazirla},
      {"kozmetik_ek",
       {{"sapka", secimli_metin}, {"omuz", secimli_metin}, {"etiket", secimli_metin}},
       satir_ici,
       komutlar::kozmetik_ek},
      {"kozmetik_oku", {}, satir_ici, komutlar::kozmetik_oku},
      {"kozmetik_sec", {{"esya", secimli_metin}, {"kip", metin}}, satir_ici, komutlar::kozmetik_sec},
      {"kur_bitir", {}, satir_ici, komutlar::kur_bitir, true},
      {"kur_launcher", {{"kisayol", mantik}}, arka_plan, komutlar::kur_launcher, true},
      {"kur_oyun", {}, arka_plan, komutlar::kur_oyun},
      {"mod_ac_kapat", {{"id", metin}, {"acik", mantik}}, arka_plan, komutlar::mod_ac_kapat},
      {"mod_ikon", {{"id", metin}}, arka_plan, komutlar::mod_ikon},
      {"mod_kaldir", {{"id", metin}}, arka_plan, komutlar::mod_kaldir},
      {"mod_listesi", {{"zorla", mantik}}, arka_plan, komutlar::mod_listesi},
      {"mod_yukle", {{"id", metin}}, arka_plan, komutlar::mod_yukle},
      {"onar", {}, arka_plan, komutlar::onar},
      {"oyna", {{"ad", metin}, {"sunucu", secimli_metin}}, arka_plan, komutlar::oyna},
      {"oyun_acik_mi", {}, satir_ici, komutlar::oyun_acik_mi},
      {"oyun_kurulu", {}, satir_ici, komutlar::oyun_kurulu},
      {"sunucu_durumu", {{"adres", secimli_metin}}, arka_plan, komutlar::sunucu_durumu},
      {"surum", {}, satir_ici, komutlar::surum},
      {"yeniden_ac", {}, satir_ici, komutlar::yeniden_ac, true},
  };
}

}  // namespace

const std::vector<KomutTanimi>& komut_tablosu() {
  // Built once, on the first call, and thread-safe as a local static. KomutYuzeyi copies it into
  // its own table.
  static const std::vector<KomutTanimi> tablo = komut_tablosu_olustur();
  return tablo;
}

}  // namespace velto
