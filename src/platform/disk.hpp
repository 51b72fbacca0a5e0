#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/hata.hpp"

namespace velto::platform {

// Bytes free for the calling user (quotas counted) on the volume that holds `yol`
// (GetDiskFreeSpaceExW; POSIX: statvfs f_bavail × f_frsize). `yol` must exist.
SistemSonucu<std::uint64_t> bos_alan(const std::filesystem::path& yol);

}  // namespace velto::platform
