// Strict Base64: every value has one spelling, and what is written reads back.
#include "base/base64.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  const std::string_view girdi = fuzz::metin(veri, boy);
  if (const auto cozulen = base64_coz(girdi)) VELTO_DOGRULA(base64_yaz(*cozulen) == girdi);
  const auto geri = base64_coz(base64_yaz(girdi));
  VELTO_DOGRULA(geri && *geri == girdi);
  return 0;
}
