#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Player skins from the maker's web site, with a cache of the last good copy of each.
namespace velto::sosyal {

// A name the skin service is asked for: one optional leading ".", then 3 to 16 ASCII letters,
// digits or "_".
bool deri_adi_gecerli_mi(std::string_view ad);

// The cache file of a name: `velto`/`deriler`/ + the name with ASCII letters in lower case +
// ".png", so "Foo" and "foo" share one file.
std::filesystem::path deri_onbellek_yolu(const std::filesystem::path& veri_dizini,
                                         std::string_view ad);

// The skin of `ad` as "data:image/png;base64,..." or none; never fails. An invalid name gives
// none without network or disk access. Otherwise asks `site` + "/api/skin/tam-deri/" + the name
// (10-second limit, no redirects); an answer below 400 whose first bytes (at most 200,000 kept)
// begin with the PNG signature is cached and returned; in every other case the cached copy is
// returned when there is one.
std::optional<std::string> deri(const std::filesystem::path& veri_dizini, std::string_view site,
                                std::string_view ad);

}  // namespace velto::sosyal
