// The UTF-8 helpers: the check, the repair and the cut after some characters.
#include "core/utf8.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  const std::string_view girdi = velto::fuzz::metin(veri, boy);
  const bool gecerli = utf8_gecerli_mi(girdi);
  const std::string onarilan = utf8_onararak(girdi);
  VELTO_DOGRULA(utf8_gecerli_mi(onarilan));
  if (gecerli) VELTO_DOGRULA(onarilan == girdi);
  // The cut is for valid text: the repaired text is that.
  const std::size_t sayi = boy == 0 ? 0 : veri[0] % 64;
  const std::string_view bas = ilk_karakterler(onarilan, sayi);
  VELTO_DOGRULA(std::string_view(onarilan).starts_with(bas));
  VELTO_DOGRULA(utf8_gecerli_mi(bas));
  return 0;
}
