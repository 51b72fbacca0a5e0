#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velto {

// Starts a program with these arguments and does not wait for it; true when it started.
bool program_ayri_baslat(const std::filesystem::path& program,
                         const std::vector<std::string>& argumanlar);

}  // namespace velto
