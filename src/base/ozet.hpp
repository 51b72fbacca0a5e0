#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/sonuc.hpp"

namespace velto {

// CRC-32 is no protection against anyone: it is what a zip archive records for each entry, and it
// tells a damaged copy of an entry from a sound one.
enum class OzetTuru { sha1, sha256, crc32 };

// A digest computed while bytes arrive, so a download can be hashed as it is written.
class Ozet {
 public:
  explicit Ozet(OzetTuru tur);
  ~Ozet();
  Ozet(Ozet&&) noexcept;
  Ozet& operator=(Ozet&&) noexcept;
  Ozet(const Ozet&) = delete;
  Ozet& operator=(const Ozet&) = delete;

  void guncelle(std::string_view baytlar);
  // Lowercase hexadecimal digest of everything given so far (40 characters for SHA-1, 64 for
  // SHA-256, 8 for CRC-32, most significant byte first as crc32_hex writes it). The object
  // starts over afterwards, ready for new bytes.
  std::string bitir();

 private:
  struct Ic;
  std::unique_ptr<Ic> ic_;
};

// Digest of one buffer, lowercase hexadecimal.
std::string ozet_hex(OzetTuru tur, std::string_view baytlar);
inline std::string sha1_hex(std::string_view baytlar) {
  return ozet_hex(OzetTuru::sha1, baytlar);
}
inline std::string sha256_hex(std::string_view baytlar) {
  return ozet_hex(OzetTuru::sha256, baytlar);
}

// A CRC-32 value as Ozet writes it: 8 lowercase hexadecimal digits, most significant first.
std::string crc32_hex(std::uint32_t crc);

// Digest of a file's content, read in 64 KiB chunks. Error: "{path}: {system error text}".
Sonuc<std::string> dosya_ozeti(OzetTuru tur, const std::filesystem::path& yol);

}  // namespace velto
