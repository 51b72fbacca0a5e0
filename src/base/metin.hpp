#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Small text helpers shared by the layers above.
namespace velto {

// The ASCII white space: space, tab, line feed, carriage return, form feed, vertical tab.
inline constexpr std::string_view ascii_bosluk = " \t\r\n\f\v";

// Lines split at line feeds, one carriage return just before each line feed removed (a carriage
// return at the very end, with no line feed after it, stays in the last line); a final line feed
// does not make an empty line. The views point into `metin`.
std::vector<std::string_view> satirlar(std::string_view metin);

// `metin` without the characters of `bosluklar` at either end.
std::string_view kirp(std::string_view metin, std::string_view bosluklar = ascii_bosluk);

// `metin` without Unicode white space (the White_Space set, in UTF-8) at either end.
std::string_view unicode_kirp(std::string_view metin);

// An unsigned 64-bit decimal with one optional leading "+" and nothing else; none when empty,
// when any other character is present, or when too large.
std::optional<std::uint64_t> isaretsiz_oku(std::string_view metin);

}  // namespace velto
