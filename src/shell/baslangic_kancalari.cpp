/*
 * Carries out the start sequence's hooks on the real system, mostly by handing the stored
 * installation settings to the setup and platform functions. launcher_baslat builds the message
 * box and the hooks, then runs baslat over them. Folder trouble found in the context ends the
 * start before any hook exists.
 */
#include "shell/baslangic_kancalari.hpp"

#include <iostream>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/kayit_defteri.hpp"
#include "setup/kaldir.hpp"
#include "shell/iletiler.hpp"
#include "shell/sabitler.hpp"
#include "shell/surec_baslat.hpp"

namespace velto {

SistemKancalari::SistemKancalari(setup::KurulumOrtami kurulum, setup::WebView2Ortami webview,
                                 platform::IletiKutusu& kutu)
    : kurulum_(std::move(kurulum)), webview_(std::move(webview)), kutu_(kutu) {}

fs::path SistemKancalari::calisan_program() {
  // An unknown program path becomes an empty one, which has no components and so does not count as
  // a developer copy.
  return kurulum_.calisan.value_or(fs::path());
}

fs::path SistemKancalari::kurulu_program() {
  return kurulum_.kurulu;
}

std::optional<std::string> SistemKancalari::kayitli_surum() {
  return platform::defter_metni_oku(setup::kaldirma_anahtari, "DisplayVersion");
}

bool SistemKancalari::kaldirma_onayi() {
  return kutu_.soru(setup::kaldirma_sorusu);
}

void SistemKancalari::kaldir() {
  setup::kaldir(kurulum_);
}

bool SistemKancalari::webview_hazirla() {
  return setup::webview2_hazirla(webview_, kutu_);
}

Bos SistemKancalari::launcher_yerlestir(bool masaustu) {
  auto yerlesti = setup::launcher_yerlestir(kurulum_, masaustu);
  // The layer's error is turned into the player's sentence here, so callers receive plain text.
  if (!yerlesti) return hata(ileti(yerlesti.error()));
  return {};
}

void SistemKancalari::launcher_kaydet(bool masaustu) {
  setup::launcher_kaydet(kurulum_, masaustu);
}

bool SistemKancalari::program_baslat(const fs::path& program) {
  return program_ayri_baslat(program, {});
}

bool SistemKancalari::baska_kopya_one_getirildi() {
  auto kilit = platform::TekKopyaKilidi::al(tek_kopya_adi);
  // A lock that cannot be made stops nobody.
  if (!kilit) return false;
  // Moved into the member because a local lock would end with this call. It is kept even when the
  // result is false.
  kilit_.emplace(std::move(*kilit));
  // Only a window that is really there ends this start: an instance that holds the lock but has
  // no window (yet) lets this one carry on.
  return kilit_->zaten_vardi() && platform::pencereyi_one_getir(urun_adi);
}

void SistemKancalari::bekle(std::chrono::milliseconds sure) {
  std::this_thread::sleep_for(sure);
}

std::vector<fs::path> SistemKancalari::yerel_klasor_listesi() {
  std::vector<fs::path> yollar;
  std::error_code kod;
  // An error while opening or advancing ends the loop, and the paths gathered so far are returned.
  // Collecting them first lets the caller delete files without an open directory iterator.
  for (fs::directory_iterator i(kurulum_.yerel, kod), son; !kod && i != son; i.increment(kod)) {
    yollar.push_back(i->path());
  }
  return yollar;
}

void SistemKancalari::dosya_sil(const fs::path& yol) {
  // The error is dropped on purpose of the signature: a file that cannot be removed stays, and a
  // later cleanup lists it again.
  std::error_code kod;
  fs::remove(yol, kod);
}

bool SistemKancalari::masaustu_kisayolu_var_mi() {
  std::error_code kod;
  // Without a known desktop folder the answer is false and the disk is not asked; a failed check
  // counts as no shortcut too.
  return kurulum_.masaustu && fs::exists(setup::kisayol_yolu(*kurulum_.masaustu), kod);
}

int launcher_baslat(const Baglam& baglam, std::vector<std::string> argumanlar,
                    const PencereAcici& pencereyi_ac) {
  auto kutu = platform::sistem_ileti_kutusu(std::string(urun_adi));
  if (baglam.klasor_hatasi) {
    std::cerr << "klasör hatası: " << *baglam.klasor_hatasi << '\n';
    kutu->bilgi(klasor_bulunamadi);
    return 1;
  }
  // The hooks keep a reference to the message box, so kutu has to be declared before them and
  // destroyed after them. As a local, kancalar holds the lock until baslat has returned.
  SistemKancalari kancalar(baglam.yerlestirme_ortami(), baglam.webview2_ortami(), *kutu);
  return baslat(baslangic_girdisi(std::move(argumanlar)), kancalar, pencereyi_ac);
}

}  // namespace velto
