/*
 * Wraps libsodium to make Ed25519 key pairs, random or from a seed, and detached signatures, all
 * held as raw bytes in strings. Each function that calls into key or signature code runs sodyum
 * first.
 */
#include "taklitler/ed25519.hpp"

#include <sodium.h>

#include <cstdio>
#include <cstdlib>

#include "base/base64.hpp"

namespace velto::deneme {

namespace {

void sodyum() {
  // The static makes this run once even with several threads; sodium_init gives 1 when the library
  // was already set up, so only a negative result is a failure.
  static const bool hazir = sodium_init() >= 0;
  if (!hazir) std::abort();
}

unsigned char* ham(std::string& s) {
  return reinterpret_cast<unsigned char*>(s.data());
}
const unsigned char* ham(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

std::string AnahtarCifti::acik_base64() const {
  return base64_yaz(acik);
}

AnahtarCifti anahtar_cifti_uret() {
  sodyum();
  AnahtarCifti cift{std::string(crypto_sign_PUBLICKEYBYTES, '\0'),
                    std::string(crypto_sign_SECRETKEYBYTES, '\0')};
  crypto_sign_keypair(ham(cift.acik), ham(cift.gizli));
  return cift;
}

AnahtarCifti anahtar_cifti_tohumdan(std::string_view tohum) {
  sodyum();
  // The library reads a fixed number of bytes through a bare pointer, so a shorter seed would be
  // read past its end.
  if (tohum.size() != crypto_sign_SEEDBYTES) {
    std::fputs("an Ed25519 seed is 32 bytes\n", stderr);
    std::abort();
  }
  AnahtarCifti cift{std::string(crypto_sign_PUBLICKEYBYTES, '\0'),
                    std::string(crypto_sign_SECRETKEYBYTES, '\0')};
  crypto_sign_seed_keypair(ham(cift.acik), ham(cift.gizli), ham(tohum));
  return cift;
}

std::string imzala(const AnahtarCifti& anahtar, std::string_view mesaj) {
  sodyum();
  std::string imza(crypto_sign_BYTES, '\0');
  crypto_sign_detached(ham(imza), nullptr, ham(mesaj), mesaj.size(), ham(anahtar.gizli));
  return imza;
}

std::string imzala_base64(const AnahtarCifti& anahtar, std::string_view mesaj) {
  return base64_yaz(imzala(anahtar, mesaj));
}

}  // namespace velto::deneme
