#pragma once

#include <string_view>

#include "velto/surum.hpp"

namespace velto {

// The launcher's own version, the version of the CMake project.
inline constexpr std::string_view program_surumu = uretilen::program_surumu;

// The Minecraft version the client is built on.
inline constexpr std::string_view minecraft_surumu = "26.3";

}  // namespace velto
