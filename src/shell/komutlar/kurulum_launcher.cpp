#include "shell/komutlar/kurulum_launcher.hpp"

#include "setup/yerlestir.hpp"
#include "shell/kurulum_ortami.hpp"

namespace velto {

Cevap kur_launcher_komutu(const Argumanlar& a, Uygulama&) {
  Bos yerlesti = setup::launcher_yerlestir(kurulum_ortami(), a.mantik("kisayol"));
  if (!yerlesti) return metin_hatasi(yerlesti.error());
  return Json(nullptr);
}

}  // namespace velto
