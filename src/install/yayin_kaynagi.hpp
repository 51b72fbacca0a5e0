#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "dist/yayin.hpp"

namespace velto {

// Where the installation and the self-update get the release manifest from.
using YayinKaynagi = std::function<std::optional<Yayin>(const std::filesystem::path& veri)>;

// yayin_al with the manifest address of this run (VELTO_DAGITIM in test mode) and the release key
// of this build. A development build (the test preset) carries the development key of
// tests/fakes, so local services can sign manifests it accepts; nothing at run time can swap it.
std::optional<Yayin> guncel_yayin(const std::filesystem::path& veri);

}  // namespace velto
