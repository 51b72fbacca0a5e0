#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/sonuc.hpp"

// Paths that come from outside (Mojang's documents, the entries of a downloaded zip) are joined to
// our own folders only after these checks, so no document can make us write elsewhere.
namespace velto {

// A path from a Mojang document (a library path, an index id, a runtime file): non-empty, plain
// names only. No drive ("C:") or network prefix, no leading "/" or "\", no ".." part anywhere and
// no "." as the first part; "/" and "\" both separate parts, empty parts and later "." parts are
// dropped. The result is built part by part, so it is the same on every system. On every system,
// as on Windows, a part must name the file it spells: no NUL, no Windows device name (CON, PRN,
// AUX, NUL, COM1-COM9, LPT1-LPT9, in any case, with or without an extension) and no trailing dot
// or space.
// Error: "Geçersiz dosya yolu: {}" with the path as given.
Sonuc<std::filesystem::path> guvenli_goreli_yol(std::string_view yol);

// The name of a zip entry as a relative path that stays inside the folder it is unpacked into:
// no NUL character, no drive or root, and no ".." part that climbs above the folder, counted from
// the start of the name ("a/../b" stays inside, "a/../../b" does not), and parts that name the
// file they spell on Windows (as for guvenli_goreli_yol). None when it escapes. The
// result holds the remaining plain parts; it is empty for a name that names the folder itself.
std::optional<std::filesystem::path> paket_girdisi_yolu(std::string_view ad);

}  // namespace velto
