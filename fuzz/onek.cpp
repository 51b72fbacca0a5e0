// The address prefixes that the base templates of a list allow, and the check of a download
// address against them. Input: the template, a newline, the address.
#include "mods/dizin.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto::mods;
  const auto [sablon, adres] = velto::fuzz::ikiye_bol(velto::fuzz::metin(veri, boy), '\n');
  const auto onek = taban_oneki(sablon);
  if (onek) {
    // An https address with a non-empty host and a "/" after it, so no other host matches.
    VELTO_DOGRULA(onek->starts_with("https://") && onek->ends_with("/"));
    const std::string_view sunucu =
        std::string_view(*onek).substr(8, onek->find('/', 8) - 8);
    VELTO_DOGRULA(!sunucu.empty() && sunucu.find('@') == std::string_view::npos);
  }
  const std::vector<std::string> onekler = izinli_onekler({std::string(sablon)});
  VELTO_DOGRULA(onekler.size() == (onek ? 1u : 0u));
  if (adres_izinli_mi(onekler, adres)) {
    VELTO_DOGRULA(onek && adres.starts_with(*onek));
    const std::string_view yol = adres.substr(0, adres.find_first_of("?#"));
    VELTO_DOGRULA(yol.find("..") == std::string_view::npos);
  }
  return 0;
}
