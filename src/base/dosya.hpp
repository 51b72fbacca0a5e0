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

#include "core/sonuc.hpp"
#include "platform/dosya.hpp"

namespace velto {

// UTF-8 text of a path, for messages.
std::string yol_metni(const std::filesystem::path& yol);

// "{path}: {system error text}", the shape of a file error that names its file.
std::string dosya_hatasi(const std::filesystem::path& yol, const std::error_code& kod);

// "Dosya yazılamadı: {system error text}", the player's text for a file that could not be
// written (downloads, version markers, stored documents). A full disk has its own text where the
// caller tells it apart.
std::string yazilamadi(const std::error_code& kod);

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
  // Creates the file or truncates an existing one.
  static Sonuc<YazmaDosyasi, std::error_code> olustur(
      const std::filesystem::path& yol, platform::Erisim erisim = platform::Erisim::varsayilan);

  YazmaDosyasi(YazmaDosyasi&& diger) noexcept;
  YazmaDosyasi& operator=(YazmaDosyasi&& diger) noexcept;
  YazmaDosyasi(const YazmaDosyasi&) = delete;
  YazmaDosyasi& operator=(const YazmaDosyasi&) = delete;
  ~YazmaDosyasi();

  std::error_code yaz(std::string_view baytlar);  // all of the bytes, or an error
  std::error_code diske_isle();                   // fsync / FlushFileBuffers
  std::error_code kapat();

 private:
  explicit YazmaDosyasi(platform::DosyaTutamaci dosya) : dosya_(std::move(dosya)) {}
  platform::DosyaTutamaci dosya_;
};

// The running file is the installed copy: both paths made canonical and equal. False when either
// cannot be made canonical (for example the installed file does not exist).
bool kurulu_kopya_mi(const std::filesystem::path& calisan, const std::filesystem::path& kurulu);

// Renames `eski` to `yeni`, replacing a file already there.
std::error_code yeniden_adlandir(const std::filesystem::path& eski,
                                 const std::filesystem::path& yeni);

// Whether a whole-file write flushes the bytes to the disk before the rename. A file that a later
// run trusts (state, records) is flushed, so a power cut never leaves it renamed but empty.
enum class Isleme { yok, diske };

// The one whole-file writer: creates or empties `gecici`, writes all bytes, flushes them to the
// disk when asked, closes it and renames it over `hedef`. Gives the first system error and
// cleans nothing up: each caller decides what happens to `gecici` after a failure. `erisim` says
// who may read the new file.
std::error_code yerine_yaz(const std::filesystem::path& gecici, const std::filesystem::path& hedef,
                           std::string_view baytlar, Isleme isleme,
                           platform::Erisim erisim = platform::Erisim::varsayilan);

// The sibling that a file is written through: its extension replaced by "yeni"
// (velto-modlar.json -> velto-modlar.yeni); a name without extension gets ".yeni" appended.
std::filesystem::path yeni_yolu(const std::filesystem::path& hedef);

// Writes the bytes to yeni_yolu(hedef), flushes them to the disk and renames it over `hedef`, so
// that a power cut leaves the old file or the new one, never an empty one. On failure the target
// is untouched, the sibling stays where it is, and the error is "{hedef}: {system error text}".
Bos atomik_yaz_yeni(const std::filesystem::path& hedef, std::string_view baytlar);

// The same, giving the system's error code alone, for callers that word their own message.
std::error_code atomik_yaz_yeni_kodlu(const std::filesystem::path& hedef, std::string_view baytlar,
                                      platform::Erisim erisim = platform::Erisim::varsayilan);

// The sibling for the flushed form: extension "json" replaced by "json.new"
// (roles.json -> roles.json.new).
std::filesystem::path json_new_yolu(const std::filesystem::path& hedef);

// Creates or truncates json_new_yolu(hedef), writes all bytes, flushes them to the disk, closes
// and renames over `hedef`. On failure the sibling is deleted, the target is untouched and the
// error is "{hedef}: {system error text}".
Bos atomik_yaz_json_new(const std::filesystem::path& hedef, std::string_view baytlar);

}  // namespace velto
