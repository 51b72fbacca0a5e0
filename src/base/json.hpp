#pragma once

// Only the forward declarations of nlohmann/json live here: the full header is slow to compile,
// so only the files that really work with JSON values include <nlohmann/json.hpp> themselves.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sonuc.hpp"

namespace velto {

// What happens to a member given twice in one object: the reader keeps the last one silently,
// or reading fails with "duplicate member \"name\"".
enum class CiftUye { son_kalir, hata };

// Arrays and objects open inside each other at most this deep; real documents stay far below.
inline constexpr std::size_t json_derinlik_siniri = 512;

// Parses one JSON value; only whitespace may follow it. The error is the reader's own text, which
// names the line and column ("[json.exception.parse_error.101] parse error at line 1, column 5:
// ..."), or "nested deeper than 512 levels at byte {offset}" for deeper input, which is refused
// before it is parsed. Every JSON document the program reads goes through here.
Sonuc<nlohmann::json> json_oku(std::string_view metin, CiftUye cift = CiftUye::son_kalir);
// The same, keeping the members of objects in the order of the text.
Sonuc<nlohmann::ordered_json> sirali_json_oku(std::string_view metin,
                                              CiftUye cift = CiftUye::son_kalir);

// The string member `ad` of an object; null when `nesne` is no object or the member is missing
// or not a string. J is nlohmann::json or nlohmann::ordered_json (its full header included).
template <class J>
const std::string* metin_uyesi(const J& nesne, std::string_view ad) {
  if (!nesne.is_object()) return nullptr;
  auto bulunan = nesne.find(ad);
  if (bulunan == nesne.end() || !bulunan->is_string()) return nullptr;
  return bulunan->template get_ptr<const std::string*>();
}

// Typed members of an object, without exceptions; J is nlohmann::json or nlohmann::ordered_json.
// Errors are short English texts: "not an object", "missing member \"x\"",
// "member \"x\" is not a string" (or "... an unsigned integer", "... a boolean", "... an object",
// "... an array", "... an array of strings").
// The *_istege (optional) forms give no value when the member is absent or null.
template <class J>
Sonuc<std::string> uye_metin(const J& nesne, std::string_view ad);
template <class J>
Sonuc<std::optional<std::string>> uye_metin_istege(const J& nesne, std::string_view ad);
template <class J>
Sonuc<std::uint64_t> uye_sayi(const J& nesne, std::string_view ad);  // unsigned 64-bit integer
template <class J>
Sonuc<std::optional<std::uint64_t>> uye_sayi_istege(const J& nesne, std::string_view ad);
template <class J>
Sonuc<bool> uye_mantik(const J& nesne, std::string_view ad);
template <class J>
Sonuc<const J*> uye_nesne(const J& nesne, std::string_view ad);
template <class J>
Sonuc<const J*> uye_dizi(const J& nesne, std::string_view ad);
template <class J>
Sonuc<std::vector<std::string>> uye_metin_dizisi(const J& nesne, std::string_view ad);

}  // namespace velto
