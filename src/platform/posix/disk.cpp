#include "platform/disk.hpp"

#include <sys/statvfs.h>

namespace velto::platform {

SistemSonucu<std::uint64_t> bos_alan(const std::filesystem::path& yol) {
  struct statvfs bilgi {};
  if (::statvfs(yol.c_str(), &bilgi) != 0) return Beklenmeyen(son_hata());
  // f_bavail counts the blocks an unprivileged user may still take; root's reserve is left out.
  return static_cast<std::uint64_t>(bilgi.f_bavail) * bilgi.f_frsize;
}

}  // namespace velto::platform
