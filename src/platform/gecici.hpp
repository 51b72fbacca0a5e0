#pragma once

#include <filesystem>
#include <string_view>

#include "core/sonuc.hpp"

// The user's temporary folder and folders of one's own in it.
namespace velto::platform {

// The user's temporary folder as a full path. Windows: GetTempPathW (TMP, else TEMP, else
// USERPROFILE, else the Windows folder), without its last backslash. Linux stand-in: TMPDIR
// when it is set and not empty, else /tmp. Error: the system gives none, or the variable it
// takes holds a relative path (a relative TMP would put files in whatever folder is current).
Sonuc<std::filesystem::path> gecici_klasoru();

// Makes a new, empty folder in `ust` named `onek`, "-" and 16 random hexadecimal digits, and
// gives its full path. The folder is made by this call: a name that already exists, as a folder,
// a file or a link, is never used; another name is tried, up to 8 in all.
// Error: `ust` is not a full path, or no folder could be made (the system's text of the last try).
Sonuc<std::filesystem::path> yeni_klasor_olustur(const std::filesystem::path& ust,
                                                 std::string_view onek);

}  // namespace velto::platform
