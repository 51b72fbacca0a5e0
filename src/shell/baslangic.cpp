/*
 * Decides what a freshly started process should do: uninstall, hand over to the installed copy,
 * show the installer page or open the launcher. baslat takes the decision from baslangic_sirasi
 * and calls the window opener only when it asks for a window. Effects go through the hooks object,
 * and the order of the checks matters because several of the hooks change the system or take the
 * lock.
 */
#include "shell/baslangic.hpp"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <system_error>
#include <utility>

#include "base/dosya.hpp"
#include "base/surum.hpp"
#include "platform/baglanti.hpp"
#include "platform/klasorler.hpp"
#include "shell/sabitler.hpp"

namespace velto {

namespace {

bool arguman_var(const std::vector<std::string>& argumanlar, std::string_view aranan) {
  return std::find(argumanlar.begin(), argumanlar.end(), aranan) != argumanlar.end();
}

}  // namespace

bool gelistirici_kopyasi_mi(const fs::path& calisan) {
  // The comparison is per path component, so "work/target/app.exe" matches while
  // "work/target2/app.exe" does not.
  return std::any_of(calisan.begin(), calisan.end(),
                     [](const fs::path& parca) { return parca == "target"; });
}

Gecis kurulu_kopyaya_gec(BaslangicKancalari& k) {
  const fs::path calisan = k.calisan_program();
  const fs::path kurulu = k.kurulu_program();
  if (gelistirici_kopyasi_mi(calisan) || kurulu_kopya_mi(calisan, kurulu)) {
    return Gecis::burada_calis;
  }

  // A junction or link at the installed name is no installed copy either.
  auto tur = platform::yol_turu(kurulu);
  if (tur && (*tur == platform::YolTuru::yok || *tur == platform::YolTuru::klasor ||
              *tur == platform::YolTuru::baglanti)) {
    return Gecis::kurulum_sayfasi;
  }

  auto kayitli = k.kayitli_surum();
  // With no recorded version, or one older than this program, this file is put in place first.
  // With an equal or newer one the installed file is started untouched. If placing or starting
  // fails, this process carries on itself.
  if (!kayitli || surum_buyuk_mu(program_surumu, *kayitli)) {
    if (!k.launcher_yerlestir(true)) return Gecis::burada_calis;
  }
  return k.program_baslat(kurulu) ? Gecis::devret : Gecis::burada_calis;
}

bool eski_program_mi(std::string_view ad) {
  return ad.size() >= 5 && ad.starts_with("eski-") && ad.ends_with(".exe");
}

void kurulu_kopyayi_duzenle(BaslangicKancalari& k) {
  if (!kurulu_kopya_mi(k.calisan_program(), k.kurulu_program())) return;

  for (const fs::path& yol : k.yerel_klasor_listesi()) {
    if (eski_program_mi(yol.filename().string())) k.dosya_sil(yol);
  }
  // An empty optional never equals program_surumu, so a missing record is registered again too.
  // The desktop shortcut's present state is passed on, so this path does not ask for one that is
  // not there.
  if (k.kayitli_surum() == program_surumu) return;
  k.launcher_kaydet(k.masaustu_kisayolu_var_mi());
}

BaslangicKarari baslangic_sirasi(const BaslangicGirdisi& girdi, BaslangicKancalari& k) {
  const BaslangicKarari bitir{.pencere_ac = false, .kurulum_sayfasi = false, .cikis_kodu = 0};

  // Comes before the trial check, so the option works in a trial run too. Answering no also ends
  // the process, with code 0.
  if (arguman_var(girdi.argumanlar, kaldir_secenegi)) {
    if (k.kaldirma_onayi()) k.kaldir();
    return bitir;
  }

  const bool kurulum_sayfasi = girdi.deneme && girdi.kurulum_istendi;
  // A trial run returns before the WebView2 step, the switch to the installed copy, the lock and
  // the cleanup, so it touches none of them.
  if (girdi.deneme) return {.pencere_ac = true, .kurulum_sayfasi = kurulum_sayfasi};

  const bool guncellendi = arguman_var(girdi.argumanlar, guncellendi_secenegi);
  if (guncellendi) k.bekle(std::chrono::milliseconds(1500));
  if (!k.webview_hazirla()) return bitir;

  switch (kurulu_kopyaya_gec(k)) {
    case Gecis::kurulum_sayfasi:
      return {.pencere_ac = true, .kurulum_sayfasi = true};
    case Gecis::devret:
      return bitir;
    case Gecis::burada_calis:
      break;
  }

  // After an update the previous copy may still be ending, so the single-instance check is
  // skipped on that path.
  if (!guncellendi && !gelistirici_kopyasi_mi(k.calisan_program()) &&
      k.baska_kopya_one_getirildi()) {
    return bitir;
  }
  kurulu_kopyayi_duzenle(k);
  return {.pencere_ac = true, .kurulum_sayfasi = false};
}

BaslangicGirdisi baslangic_girdisi(std::vector<std::string> argumanlar) {
  return {.argumanlar = std::move(argumanlar),
          .deneme = platform::ortam_var_mi("VELTO_DENEME"),
          .kurulum_istendi = platform::ortam_var_mi("VELTO_KURULUM")};
}

int baslat(const BaslangicGirdisi& girdi, BaslangicKancalari& k, const PencereAcici& pencereyi_ac) {
  const BaslangicKarari karar = baslangic_sirasi(girdi, k);
  if (!karar.pencere_ac) return karar.cikis_kodu;
  Sonuc<int> kod = pencereyi_ac(karar.kurulum_sayfasi);
  if (!kod) {
    std::cerr << urun_adi << " açılamadı: " << kod.error() << std::endl;
    return 1;
  }
  return *kod;
}

}  // namespace velto
