#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "core/hata.hpp"
#include "core/sonuc.hpp"
#include "mods/hatalar.hpp"

// Author signatures on packages, in the published minisign format.
namespace velto::mods {

// A minisign public key: 42 bytes in Base64, the algorithm ("Ed", also "ED" here), an 8-byte key
// id and the 32-byte Ed25519 key.
struct MinisignAnahtari {
  std::string kimlik;  // 8 bytes
  std::string acik;    // 32 bytes
};

// A minisign signature file: untrusted comment, signature line, trusted comment, global signature.
struct MinisignImzasi {
  bool on_ozetli = false;       // "ED": the signature covers the BLAKE2b-512 digest of the file
  std::string kimlik;           // 8 bytes
  std::string imza;             // 64 bytes
  std::string guvenilir_yorum;  // the text after "trusted comment: "
  std::string genel_imza;       // 64 bytes, over imza followed by guvenilir_yorum
};

// English errors, embedded by the caller in its Turkish message.
Sonuc<MinisignAnahtari> minisign_anahtari_coz(std::string_view base64);
Sonuc<MinisignImzasi> minisign_imzasi_coz(std::string_view metin);

// Key id, the signature over the file (or its digest) and the global signature all hold.
bool minisign_dogrula(const MinisignAnahtari& anahtar, const MinisignImzasi& imza,
                      std::string_view veri);

// Checks the downloaded package against the author key of its project in the index. A project
// without a `key` is accepted: the download is already pinned by the SHA-256 of the signed index.
// Errors are of kind imza_reddi: imza_eksik, anahtar_okunamadi, imza_okunamadi, imza_uyusmuyor.
HSonuc<> yazar_imzasini_dogrula(const nlohmann::json& proje, const nlohmann::json& dosya,
                                std::string_view govde);
// The same with the project's `key` and the file's `signature` as read from the index (none when
// the member is absent).
HSonuc<> anahtarla_dogrula(std::optional<std::string_view> anahtar,
                           std::optional<std::string_view> imza, std::string_view govde);

}  // namespace velto::mods
