// The 26 commands the pages may call: name, arguments, where it runs, handler. Handlers are in
// shell/komutlar/, one file per subsystem.
#include "shell/komutlar.hpp"
#include "shell/komutlar/kurulum.hpp"
#include "shell/komutlar/modlar.hpp"
#include "shell/komutlar/uygulama.hpp"

namespace velto {

namespace {

using enum ArgumanTuru;
using enum Calisma;

Cevap henuz_yok(const Argumanlar&, Baglam&, Uygulama&) {
  return metin_hatasi("Bu komut bu sürümde henüz çalışmıyor");
}

std::vector<KomutTanimi> komut_tablosu_olustur() {
  return {
      {"ac", {{"hedef", metin}}, satir_ici, henuz_yok},
      {"ark", {{"yol", metin}, {"govde", json}}, arka_plan, henuz_yok},
      {"ark_ayril", {}, arka_plan, henuz_yok},
      {"ark_giris",
       {{"ad", metin}, {"sifre", metin}, {"kod", secimli_metin}},
       arka_plan,
       henuz_yok},
      {"ark_hesap", {}, satir_ici, henuz_yok},
      {"deri", {{"ad", metin}}, arka_plan, henuz_yok},
      {"dokular", {{"liste", metin_listesi}}, arka_plan, henuz_yok},
      {"guncelleme_bak", {}, arka_plan, komutlar::guncelleme_bak},
      {"jar_hazirla", {}, arka_plan, komutlar::jar_hazirla},
      {"kozmetik_ek",
       {{"sapka", secimli_metin}, {"omuz", secimli_metin}, {"etiket", secimli_metin}},
       satir_ici,
       henuz_yok},
      {"kozmetik_oku", {}, satir_ici, henuz_yok},
      {"kozmetik_sec", {{"esya", secimli_metin}, {"kip", metin}}, satir_ici, henuz_yok},
      {"kur_bitir", {}, satir_ici, komutlar::kur_bitir},
      {"kur_launcher", {{"kisayol", mantik}}, arka_plan, henuz_yok},
      {"kur_oyun", {}, arka_plan, komutlar::kur_oyun},
      {"mod_ac_kapat", {{"id", metin}, {"acik", mantik}}, arka_plan, komutlar::mod_ac_kapat},
      {"mod_ikon", {{"id", metin}}, arka_plan, komutlar::mod_ikon},
      {"mod_kaldir", {{"id", metin}}, arka_plan, komutlar::mod_kaldir},
      {"mod_listesi", {{"zorla", mantik}}, arka_plan, komutlar::mod_listesi},
      {"mod_yukle", {{"id", metin}}, arka_plan, komutlar::mod_yukle},
      {"oyna", {{"ad", metin}, {"sunucu", secimli_metin}}, arka_plan, henuz_yok},
      {"oyun_acik_mi", {}, satir_ici, komutlar::oyun_acik_mi},
      {"oyun_kurulu", {}, satir_ici, komutlar::oyun_kurulu},
      {"sunucu_durumu", {{"adres", secimli_metin}}, arka_plan, henuz_yok},
      {"surum", {}, satir_ici, komutlar::surum},
      {"yeniden_ac", {}, satir_ici, komutlar::yeniden_ac},
  };
}

}  // namespace

const std::vector<KomutTanimi>& komut_tablosu() {
  static const std::vector<KomutTanimi> tablo = komut_tablosu_olustur();
  return tablo;
}

}  // namespace velto
