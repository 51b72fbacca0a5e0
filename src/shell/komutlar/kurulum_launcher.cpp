/*
 * Places the launcher for this user, handing on the page's `kisayol` choice, and answers null or
 * the error as text.
 */
#include "shell/komutlar/kurulum_launcher.hpp"

#include "setup/yerlestir.hpp"
#include "shell/iletiler.hpp"

namespace velto::komutlar {

Cevap kur_launcher(const Argumanlar& a, Baglam& b, Uygulama&) {
  auto yerlesti = setup::launcher_yerlestir(b.yerlestirme_ortami(), a.mantik("kisayol"));
  if (!yerlesti) return metin_hatasi(ileti(yerlesti.error()));
  return Json(nullptr);
}

}  // namespace velto::komutlar
