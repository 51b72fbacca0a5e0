#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "dist/yayin.hpp"

namespace velto {

// Where the installation and the self-update get the release manifest from.
using YayinKaynagi = std::function<std::optional<Yayin>(const std::filesystem::path& veri)>;

// The release verification key: the built-in one; in test mode VELTO_YAYIN_ANAHTARI (44
// characters of Base64) replaces it, so a developer run can install a package signed by a key of
// their own from local services.
std::string yayin_anahtari_sec(bool deneme, const std::optional<std::string>& velto_yayin_anahtari);

// yayin_al with the manifest address of this run (VELTO_DAGITIM in test mode) and the key above.
std::optional<Yayin> guncel_yayin(const std::filesystem::path& veri);

}  // namespace velto
