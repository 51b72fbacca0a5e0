#include "shell/komutlar/uygulama.hpp"

#include <string>
#include <vector>

#include "shell/sabitler.hpp"
#include "shell/surec_baslat.hpp"

namespace velto::komutlar {

namespace {

// Starts the installed copy and ends this process when it started; otherwise the caller's page
// stays open and gets null.
Cevap kurulu_kopyayi_baslat_ve_cik(const Baglam& b, Uygulama& uygulama,
                                   std::vector<std::string> argumanlar) {
  if (program_ayri_baslat(b.kurulu_exe(), argumanlar)) uygulama.cik(0);
  return Json(nullptr);
}

}  // namespace

Cevap surum(const Argumanlar&, Baglam&, Uygulama&) {
  return Json(program_surumu);
}

Cevap yeniden_ac(const Argumanlar&, Baglam& b, Uygulama& uygulama) {
  if (b.oyun_acik.load()) return Json(nullptr);
  return kurulu_kopyayi_baslat_ve_cik(b, uygulama, {std::string(guncellendi_secenegi)});
}

Cevap kur_bitir(const Argumanlar&, Baglam& b, Uygulama& uygulama) {
  return kurulu_kopyayi_baslat_ve_cik(b, uygulama, {});
}

Cevap oyun_acik_mi(const Argumanlar&, Baglam& b, Uygulama&) {
  return Json(b.oyun_acik.load());
}

}  // namespace velto::komutlar
