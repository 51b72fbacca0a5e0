#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 helpers of the mods subsystem: logs and manifests come from other programs, so their
// bytes are checked before they are treated as text.
namespace velto::mods {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool utf8_gecerli_mi(std::string_view baytlar);

// The bytes as UTF-8 text, each maximal ill-formed subsequence replaced by U+FFFD.
std::string utf8_onararak(std::string_view baytlar);

// The first `sayi` characters (Unicode scalar values) of valid UTF-8 text; never cuts a character.
std::string_view ilk_karakterler(std::string_view metin, std::size_t sayi);

}  // namespace velto::mods
