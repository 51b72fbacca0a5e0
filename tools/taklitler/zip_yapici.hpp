#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/sonuc.hpp"

namespace velto::deneme {

// Builds zip archives for tests, including entries a careful reader must refuse: names are
// written exactly as given ("../x", "/abs", "C:/x", "a\\b").
class ZipYapici {
 public:
  enum class Sikistirma { sakla, deflate };

  // A file entry. `unix_kipi` puts Unix mode bits in the entry's external attributes; when it
  // has no file-type bits, a regular file's are added (0755 becomes 0100755).
  ZipYapici& dosya(std::string ad, std::string icerik,
                   std::optional<std::uint32_t> unix_kipi = std::nullopt,
                   Sikistirma sikistirma = Sikistirma::deflate);
  // A folder entry; libzip ends its name with "/".
  ZipYapici& klasor(std::string ad, std::optional<std::uint32_t> unix_kipi = std::nullopt);

  // The archive's bytes. An archive without entries is empty (0 bytes), as libzip writes it.
  Sonuc<std::string> bellege() const;
  Bos dosyaya(const std::filesystem::path& yol) const;

 private:
  struct Oge {
    std::string ad;
    std::string icerik;
    std::optional<std::uint32_t> kip;
    Sikistirma sikistirma;
    bool klasor;
  };
  std::vector<Oge> ogeler_;
};

}  // namespace velto::deneme
