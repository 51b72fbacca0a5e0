#include "platform/disk.hpp"

#include <windows.h>

namespace velto::platform {

SistemSonucu<std::uint64_t> bos_alan(const std::filesystem::path& yol) {
  ULARGE_INTEGER kullaniciya{};  // what the calling user may still take, quotas counted
  if (!GetDiskFreeSpaceExW(yol.c_str(), &kullaniciya, nullptr, nullptr)) {
    return Beklenmeyen(son_hata());
  }
  return kullaniciya.QuadPart;
}

}  // namespace velto::platform
