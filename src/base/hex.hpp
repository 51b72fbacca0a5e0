#pragma once

#include <string>
#include <string_view>

#include "core/sonuc.hpp"

namespace velto {

// Lowercase hexadecimal form of bytes: two characters per byte.
std::string hex_yaz(std::string_view baytlar);

// Reads hexadecimal text (either case) back into bytes. Fails on an odd length or a character
// that is not a hexadecimal digit.
Sonuc<std::string> hex_coz(std::string_view metin);

}  // namespace velto
