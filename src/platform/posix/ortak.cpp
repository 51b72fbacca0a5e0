/*
 * Checks text for well-formed UTF-8 by decoding one code point at a time and testing its value
 * against the range its length allows.
 */
#include "platform/posix/ortak.hpp"

#include <cstdint>

namespace velto::platform {

bool gecerli_utf8(std::string_view metin) {
  std::size_t i = 0;
  while (i < metin.size()) {
    const auto bayt = static_cast<unsigned char>(metin[i]);
    if (bayt < 0x80) {
      ++i;
      continue;
    }
    int devam;
    std::uint32_t kod;
    std::uint32_t en_az;
    if ((bayt & 0xE0) == 0xC0) {
      devam = 1, kod = bayt & 0x1F, en_az = 0x80;
    } else if ((bayt & 0xF0) == 0xE0) {
      devam = 2, kod = bayt & 0x0F, en_az = 0x800;
    } else if ((bayt & 0xF8) == 0xF0) {
      devam = 3, kod = bayt & 0x07, en_az = 0x10000;
    } else {
      return false;
    }
    if (metin.size() - i <= static_cast<std::size_t>(devam)) return false;  // cut short
    for (int k = 1; k <= devam; ++k) {
      const auto sonraki = static_cast<unsigned char>(metin[i + k]);
      if ((sonraki & 0xC0) != 0x80) return false;
      kod = (kod << 6) | (sonraki & 0x3F);
    }
    // The bytes C0 AF decode to 0x2F, below the 0x80 a two-byte form must reach, so they are
    // refused as overlong; ED A0 80 gives 0xD800, a surrogate.
    if (kod < en_az || kod > 0x10FFFF || (kod >= 0xD800 && kod <= 0xDFFF)) return false;
    i += devam + 1;
  }
  return true;
}

}  // namespace velto::platform
