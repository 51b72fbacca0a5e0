#include "setup/kaldir.hpp"

#include <initializer_list>
#include <string_view>
#include <system_error>

#include "platform/baglanti.hpp"
#include "platform/kabuk.hpp"
#include "platform/kayit_defteri.hpp"
#include "setup/webview2.hpp"

namespace velto::setup {

void kaldir(const KurulumOrtami& o, const Yorumlayici& yorumlayici) {
  std::error_code kod;
  for (const auto& klasor : {o.masaustu, o.baslat_menusu}) {
    if (klasor) fs::remove(kisayol_yolu(*klasor), kod);
  }
  (void)platform::defter_agaci_sil(kaldirma_anahtari);
  // Only what can be downloaded again, and the WebView2 loader the program placed; anything else
  // in the local folder stays.
  for (std::string_view ad : std::initializer_list<std::string_view>{
           "oyun", "kaynak", "java", "mc", "indirme", webview2_yukleyici_klasoru}) {
    // A player may have linked one of these to a folder of their own: the link goes, theirs stays.
    (void)platform::agaci_sil(o.yerel / ad);
  }
  // A path the line cannot hold safely leaves the program file in place.
  if (auto satir = platform::gecikmeli_silme_satiri(o.kurulu)) (void)yorumlayici(*satir);
}

}  // namespace velto::setup
