#pragma once

// The system's words for the file errors tests meet, as the error messages carry them. Windows
// names the same conditions with codes of its own, and a folder where a file is expected is
// "access denied" there.
#include <cerrno>
#include <string>
#include <system_error>

#include "platform/hata.hpp"

namespace velto::deneme {

inline std::string sistem_metni([[maybe_unused]] int posix, [[maybe_unused]] int windows) {
#ifdef _WIN32
  return platform::sistem_metni({windows, std::system_category()});
#else
  return platform::sistem_metni({posix, std::system_category()});
#endif
}

// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED.
inline std::string yok_metni() { return sistem_metni(ENOENT, 2); }
inline std::string yol_yok_metni() { return sistem_metni(ENOENT, 3); }
inline std::string klasor_metni() { return sistem_metni(EISDIR, 5); }

}  // namespace velto::deneme
