/*
 * Carries Windows error numbers as std::error_code, turns codes into readable text and recognises
 * a full disk or a missing file. The category is looked at before the number, because system codes
 * hold Win32 numbers and generic ones hold errno numbers.
 */
#include "platform/hata.hpp"

#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/windows/ortak.hpp"

namespace velto::platform {

std::error_code son_hata() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

std::string sistem_metni(const std::error_code& kod) {
  std::string metin;
  if (kod.category() == std::system_category()) {
    wchar_t* tampon = nullptr;
    const DWORD boy = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(kod.value()), 0, reinterpret_cast<wchar_t*>(&tampon), 0,
        nullptr);
    // FormatMessageW allocated this buffer, so it is copied before LocalFree, which accepts the
    // null left by a failure.
    if (boy != 0 && tampon) metin = utf8(std::wstring_view(tampon, boy));
    LocalFree(tampon);
    if (metin.empty()) {
      char sayi[32];
      // Without a system text the number itself is shown: 5 would give 0x00000005.
      std::snprintf(sayi, sizeof sayi, "0x%08lX", static_cast<unsigned long>(kod.value()));
      return std::string("Windows hatası ") + sayi;
    }
  } else {
    metin = kod.message();
  }
  // System messages usually end in a full stop and a line break; trimming lets callers build the
  // text into their own sentence.
  while (!metin.empty() && (metin.back() == '\n' || metin.back() == '\r' || metin.back() == ' ' ||
                            metin.back() == '.')) {
    metin.pop_back();
  }
  return metin;
}

bool disk_dolu_mu(const std::error_code& kod) {
  if (kod.category() == std::system_category()) {
    return kod.value() == ERROR_HANDLE_DISK_FULL || kod.value() == ERROR_DISK_FULL;
  }
  // DosyaTutamaci::yaz makes such a generic code itself when a write takes nothing.
  return kod.category() == std::generic_category() && kod.value() == ENOSPC;
}

bool yok_mu(const std::error_code& kod) {
  if (kod.category() == std::system_category()) {
    return kod.value() == ERROR_FILE_NOT_FOUND || kod.value() == ERROR_PATH_NOT_FOUND;
  }
  return kod.category() == std::generic_category() && kod.value() == ENOENT;
}

}  // namespace velto::platform
