/*
 * Places the launcher through the installer and answers null or its text error.
 */
#include "shell/komutlar/kurulum_launcher.hpp"

#include "setup/yerlestir.hpp"

namespace velto::komutlar {

Cevap kur_launcher(const Argumanlar& a, Baglam& b, Uygulama&) {
  return bos_ya_da_hata(setup::launcher_yerlestir(b.yerlestirme_ortami(), a.mantik("kisayol")));
}

}  // namespace velto::komutlar
