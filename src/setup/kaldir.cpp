#include "setup/kaldir.hpp"

#include <system_error>

#include "platform/kabuk.hpp"
#include "platform/kayit_defteri.hpp"

namespace velto::setup {

void kaldir(const KurulumOrtami& o, const Yorumlayici& yorumlayici) {
  std::error_code kod;
  for (const auto& klasor : {o.masaustu, o.baslat_menusu}) {
    if (klasor) fs::remove(kisayol_yolu(*klasor), kod);
  }
  (void)platform::defter_agaci_sil(kaldirma_anahtari);
  // Only what can be downloaded again; anything else in the local folder stays.
  for (const char* ad : {"oyun", "kaynak", "java", "mc", "indirme"}) {
    fs::remove_all(o.yerel / ad, kod);
  }
  (void)yorumlayici(platform::gecikmeli_silme_satiri(o.kurulu));
}

}  // namespace velto::setup
