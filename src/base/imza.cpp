/*
 * Checks a detached Ed25519 signature through libsodium; a wrong length and a failed check both
 * give false.
 */
#include "base/imza.hpp"

#include <sodium.h>

#include "base/sodyum.hpp"

namespace velto {

bool ed25519_dogrula(std::string_view acik_anahtar, std::string_view imza, std::string_view mesaj) {
  // libsodium reads 32 key and 64 signature bytes through bare pointers, so shorter views must be
  // turned away first.
  if (acik_anahtar.size() != crypto_sign_PUBLICKEYBYTES) return false;
  if (imza.size() != crypto_sign_BYTES) return false;
  ic::sodyum_hazirla();
  return crypto_sign_verify_detached(
             reinterpret_cast<const unsigned char*>(imza.data()),
             reinterpret_cast<const unsigned char*>(mesaj.data()), mesaj.size(),
             reinterpret_cast<const unsigned char*>(acik_anahtar.data())) == 0;
}

}  // namespace velto
