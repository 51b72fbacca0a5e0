#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// JSON text written straight into a string, byte for byte as the JSON library prints a value
// (compact, non-ASCII kept as UTF-8, invalid UTF-8 replaced by U+FFFD): a long answer is written
// as text without building a tree of it first.
namespace velto {

// `s` as a JSON string: quoted; '"', '\\' and the control characters escaped (\b \t \n \f \r, the
// rest as \u00xx); every other byte of valid UTF-8 kept as it is, '/' and DEL included.
void json_metni_yaz(std::string& hedef, std::string_view s);
// The same for text already known to be valid UTF-8 (read from a document that a validating
// parser accepted), without checking it again.
void gecerli_json_metni_yaz(std::string& hedef, std::string_view utf8);

void json_sayisi_yaz(std::string& hedef, std::uint64_t n);

inline void json_mantigi_yaz(std::string& hedef, bool b) {
  hedef += b ? "true" : "false";
}

// Whether `s` is well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short.
bool utf8_gecerli(std::string_view s);

}  // namespace velto
