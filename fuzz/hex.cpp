// Hexadecimal text: what is read writes back as the lowercase input, and what is written reads back.
#include <cctype>

#include "base/hex.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  const std::string_view girdi = fuzz::metin(veri, boy);
  if (const auto cozulen = hex_coz(girdi)) {
    std::string kucuk(girdi);
    for (char& c : kucuk) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    VELTO_DOGRULA(hex_yaz(*cozulen) == kucuk);
  }
  const auto geri = hex_coz(hex_yaz(girdi));
  VELTO_DOGRULA(geri && *geri == girdi);
  return 0;
}
