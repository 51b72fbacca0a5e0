#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/sonuc.hpp"

namespace velto::platform {

// The full path of the running program file (GetModuleFileNameW; Linux: /proc/self/exe).
// Error: the system's text.
Sonuc<std::filesystem::path> calisan_program();

// The canonical path of an existing file or folder: absolute, links and "." / ".." resolved, in
// the spelling the file system keeps. None when the path does not exist or cannot be resolved.
std::optional<std::filesystem::path> kanonik_yol(const std::filesystem::path& yol);

// Conversions between paths and UTF-8 text. On Linux both are the same bytes. On Windows paths
// are UTF-16: valid text converts without loss, and a broken sequence on either side becomes
// U+FFFD.
std::string utf8_metin(const std::filesystem::path& yol);
std::filesystem::path utf8_yol(std::string_view metin);

}  // namespace velto::platform
