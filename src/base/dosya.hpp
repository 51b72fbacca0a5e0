#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/sonuc.hpp"
#include "platform/dosya.hpp"

namespace velto {

// UTF-8 text of a path, for messages.
std::string yol_metni(const std::filesystem::path& yol);

// "{path}: {system error text}", the shape of every file error.
std::string dosya_hatasi(const std::filesystem::path& yol, const std::error_code& kod);

// True when the system reports that the disk (or the user's quota) is full: ENOSPC and EDQUOT on
// POSIX, ERROR_HANDLE_DISK_FULL (39) and ERROR_DISK_FULL (112) on Windows.
bool disk_dolu_mu(const std::error_code& kod);

inline constexpr std::uint64_t sinirsiz = std::numeric_limits<std::uint64_t>::max();

// Reads the file, at most `sinir` bytes (the rest is not read). A missing file is an error here.
// Error: "{path}: {system error text}".
Sonuc<std::string> dosya_oku(const std::filesystem::path& yol, std::uint64_t sinir = sinirsiz);

// Same, but a missing file is absent (no value) rather than an error.
Sonuc<std::optional<std::string>> dosya_oku_varsa(const std::filesystem::path& yol,
                                                  std::uint64_t sinir = sinirsiz);

// Reads the file in chunks of 64 KiB, handing each to `parca`, so large files are never held in
// memory. Error: "{path}: {system error text}".
Bos dosya_parca_parca_oku(const std::filesystem::path& yol,
                          const std::function<void(std::string_view)>& parca);

// A file opened for writing that reports the system's error codes, so that callers can tell a
// full disk from other trouble. Closed by the destructor if still open.
class YazmaDosyasi {
 public:
  // Creates the file or truncates an existing one.
  static std::expected<YazmaDosyasi, std::error_code> olustur(const std::filesystem::path& yol);

  YazmaDosyasi(YazmaDosyasi&& diger) noexcept;
  YazmaDosyasi& operator=(YazmaDosyasi&& diger) noexcept;
  YazmaDosyasi(const YazmaDosyasi&) = delete;
  YazmaDosyasi& operator=(const YazmaDosyasi&) = delete;
  ~YazmaDosyasi();

  std::error_code yaz(std::string_view baytlar);  // all of the bytes, or an error
  std::error_code diske_isle();                   // fsync / FlushFileBuffers
  std::error_code kapat();

 private:
  explicit YazmaDosyasi(platform::Dosya dosya) : dosya_(std::move(dosya)) {}
  platform::Dosya dosya_;
};

// Renames `eski` to `yeni`, replacing a file already there.
std::error_code yeniden_adlandir(const std::filesystem::path& eski,
                                 const std::filesystem::path& yeni);

// The sibling that a file is written through: its extension replaced by "yeni"
// (velto-modlar.json -> velto-modlar.yeni); a name without extension gets ".yeni" appended.
std::filesystem::path yeni_yolu(const std::filesystem::path& hedef);

// Writes the bytes to yeni_yolu(hedef), flushes them to the disk and renames it over `hedef`, so
// that a power cut leaves the old file or the new one, never an empty one. On failure the target
// is untouched, the sibling stays where it is, and the error is "{hedef}: {system error text}".
Bos atomik_yaz_yeni(const std::filesystem::path& hedef, std::string_view baytlar);

// The sibling for the flushed form: extension "json" replaced by "json.new"
// (roles.json -> roles.json.new).
std::filesystem::path json_new_yolu(const std::filesystem::path& hedef);

// Creates or truncates json_new_yolu(hedef), writes all bytes, flushes them to the disk, closes
// and renames over `hedef`. On failure the sibling is deleted, the target is untouched and the
// error is "{hedef}: {system error text}".
Bos atomik_yaz_json_new(const std::filesystem::path& hedef, std::string_view baytlar);

}  // namespace velto
