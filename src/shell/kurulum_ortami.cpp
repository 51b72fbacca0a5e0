/*
 * Gathers paths, constants and process facts from the platform layer into the plain structures
 * that the setup code takes as input, so that setup code receives its surroundings as values.
 */
#include "shell/kurulum_ortami.hpp"

#include <system_error>

#include "platform/surec.hpp"
#include "platform/webview.hpp"
#include "platform/yollar.hpp"
#include "shell/ortam.hpp"
#include "shell/sabitler.hpp"
#include "velto/dagitim.hpp"

namespace velto {

setup::KurulumOrtami kurulum_ortami() {
  return setup::KurulumOrtami{
      .yerel = yerel_dizin(),
      .kurulu = kurulu_exe(),
      .masaustu = masaustu_klasoru(),
      .baslat_menusu = baslat_menusu_klasoru(),
      .deneme = deneme_mi(),
      .surum = std::string(program_surumu),
      .web_sitesi = std::string(dagitim::web_sitesi),
      .calisan = platform::calisan_program(),
      .surec_kimligi = platform::bu_surecin_kimligi(),
  };
}

setup::WebView2Ortami webview2_ortami() {
  std::error_code kod;
  // Given an error code, this call returns an empty path on failure instead of throwing, and
  // `dosya` is then the bare file name.
  fs::path gecici = fs::temp_directory_path(kod);
  return setup::WebView2Ortami{
      .yokla = platform::webview_surumu,
      .adres = std::string(setup::webview2_adresi),
      .dosya = gecici / setup::webview2_dosya_adi,
  };
}

}  // namespace velto
