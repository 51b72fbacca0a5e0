#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/durdurma.hpp"
#include "core/sonuc.hpp"

namespace velto {

// One published file of the release manifest.
struct Dosya {
  std::string surum;   // dotted version text, "1.0.3"
  std::string adres;   // download address
  std::string sha256;  // 64 lowercase hexadecimal characters
  std::uint64_t boyut = 0;
};

// The release manifest: what the maker publishes now. `yayin` never goes down.
struct Yayin {
  std::uint64_t yayin = 0;
  Dosya launcher;
  Dosya oyun;
};

// The signed envelope: `veri` is the Base64 of the manifest bytes, `imza` the Base64 of the
// Ed25519 signature over exactly those bytes.
struct Zarf {
  std::string veri;
  std::string imza;
};

// The two readers of the manifest's bytes, in the order the download applies them. The envelope is
// a JSON object with the string members "veri" and "imza" (a member given twice is refused); the
// manifest is the JSON object {"yayin": n, "launcher": file, "oyun": file}, each file an object
// {"surum", "adres", "sha256", "boyut"}. Neither checks a signature; the error is a short text.
Sonuc<Zarf> zarf_oku(std::string_view govde);
Sonuc<Yayin> yayin_oku(std::string_view baytlar);

// The manifest is read up to this many bytes; a longer body is refused.
inline constexpr std::uint64_t yayin_govde_siniri = 100'000;

// The manifest address: in test mode VELTO_DAGITIM (when set and valid UTF-8) replaces it, else
// "https://" + download host + "/launcher/surum.json". The application's context reads the
// inputs afresh on every call.
std::string yayin_adresi_sec(bool deneme, const std::optional<std::string>& velto_dagitim);

// The largest publication number this data folder has accepted: "yayin.txt" inside the folder
// `velto` of the data folder.
std::filesystem::path yayin_kaydi_yolu(const std::filesystem::path& veri_dizini);

// Fetches the manifest from `adres`, checks its signature with the release key (44 characters of
// Base64) and refuses one older than the rollback record. Every failure gives nothing; nothing is
// retried. Blocks its thread; a stop request ends the fetch (nothing then).
std::optional<Yayin> yayin_al(const std::filesystem::path& veri_dizini,
                              std::string_view anahtar_base64, const std::string& adres,
                              const DurdurmaIstegi& durdurma = {});

}  // namespace velto
