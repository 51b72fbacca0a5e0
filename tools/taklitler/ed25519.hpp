#pragma once

#include <string>
#include <string_view>

namespace velto::deneme {

// An Ed25519 key pair for signing test documents (libsodium's layout: the secret key is 64 bytes,
// seed followed by public key).
struct AnahtarCifti {
  std::string acik;   // 32 bytes
  std::string gizli;  // 64 bytes

  std::string acik_base64() const;  // 44 characters
};

AnahtarCifti anahtar_cifti_uret();
// The same seed (32 bytes) always gives the same pair.
AnahtarCifti anahtar_cifti_tohumdan(std::string_view tohum);

std::string imzala(const AnahtarCifti& anahtar, std::string_view mesaj);         // 64 bytes
std::string imzala_base64(const AnahtarCifti& anahtar, std::string_view mesaj);  // 88 characters

}  // namespace velto::deneme
