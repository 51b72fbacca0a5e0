#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "indirme/yayin.hpp"

namespace velto {

// Where the installation and the self-update get the release manifest from.
using YayinKaynagi = std::function<std::optional<Yayin>(const std::filesystem::path& veri)>;

}  // namespace velto
