#pragma once

#include <string>
#include <system_error>

#include "core/sonuc.hpp"

namespace velto::platform {

// A value, or the system error code that says why there is none.
template <class T>
using SistemSonucu = Sonuc<T, std::error_code>;

// The system's own error of the last failed call on this thread: errno on POSIX, GetLastError on
// Windows (as std::system_category codes).
std::error_code son_hata();

// The system's text for an error code, as UTF-8 without a trailing line end or full stop
// ("No such file or directory"). Windows texts come from FormatMessageW in the user's language.
std::string sistem_metni(const std::error_code& kod);

// True when the system reports that the disk (or the user's quota) is full: ENOSPC and EDQUOT on
// POSIX, ERROR_HANDLE_DISK_FULL (39) and ERROR_DISK_FULL (112) on Windows.
bool disk_dolu_mu(const std::error_code& kod);

// True when the error says that the file (or a folder on its way) does not exist.
bool yok_mu(const std::error_code& kod);

}  // namespace velto::platform
