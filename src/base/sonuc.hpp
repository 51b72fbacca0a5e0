#pragma once

#include <expected>
#include <string>

namespace velto {

// A value or the error text that says why there is none. Error texts meant for the player are
// Turkish; the signed-distribution modules speak English and their consumer wraps them.
template <class T>
using Sonuc = std::expected<T, std::string>;

// Success without a value.
using Bos = Sonuc<void>;

inline std::unexpected<std::string> hata(std::string metin) {
  return std::unexpected<std::string>(std::move(metin));
}

}  // namespace velto
