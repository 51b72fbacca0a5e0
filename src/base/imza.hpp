#pragma once

#include <string_view>

namespace velto {

// Strict Ed25519 verification (RFC 8032, non-canonical S and small-order keys rejected). A key
// that is not 32 bytes or a signature that is not 64 bytes never verifies.
bool ed25519_dogrula(std::string_view acik_anahtar, std::string_view imza, std::string_view mesaj);

}  // namespace velto
