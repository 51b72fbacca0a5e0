#pragma once

#include <string>
#include <string_view>

#include "core/sonuc.hpp"

namespace velto {

// Standard Base64 (RFC 4648 alphabet with '+' and '/') with the closing '=' characters.
std::string base64_yaz(std::string_view baytlar);

// Strict standard Base64: padding required, no non-zero trailing bits, no whitespace, nothing
// outside the alphabet. Lax decoders accept several spellings of the same bytes; this one accepts
// exactly the text base64_yaz would write. The error is a short English text that callers embed
// in their own messages, e.g. "invalid symbol ' ' at offset 4".
Sonuc<std::string> base64_coz(std::string_view metin);

}  // namespace velto
