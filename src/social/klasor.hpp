#pragma once

#include <filesystem>
#include <system_error>

namespace velto::sosyal {

// Creates the folder with its missing parents. The error is the system's code; a file in the
// folder's place counts as "not a directory".
std::error_code klasoru_hazirla(const std::filesystem::path& klasor);

}  // namespace velto::sosyal
