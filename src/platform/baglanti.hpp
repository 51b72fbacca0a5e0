#pragma once

#include <filesystem>

#include "platform/hata.hpp"

// What a path itself is, without following it, and deleting a folder tree without ever entering a
// link inside it. A player may link a folder the launcher manages (its game folder, `mc`) to a
// folder of their own; deleting ours must then remove the link and leave theirs untouched.
//
// Windows: a symbolic link, a junction (mount point) and any other reparse point count as links
// (FILE_ATTRIBUTE_REPARSE_POINT); std::filesystem of mingw sees through junctions and directory
// links, which is why nothing that decides about links or deletes trees may use it. Linux: symbolic
// links (lstat).
namespace velto::platform {

enum class YolTuru {
  yok,       // nothing at the path (a missing folder on the way counts as nothing too)
  dosya,     // a file that is not a link
  klasor,    // a folder that is not a link
  baglanti,  // a symbolic link (dangling or not); on Windows also a junction or reparse point
  diger,     // something else (POSIX: a device, a socket or a named pipe)
};

// The kind of the path's last component; the folders on its way are followed as usual.
// Error: the system's code when the path cannot be examined (no access to its folder, say).
SistemSonucu<YolTuru> yol_turu(const std::filesystem::path& yol);

// True when the path is a link, junction or reparse point; false when it is anything else,
// missing, or cannot be examined.
bool baglanti_mi(const std::filesystem::path& yol);

// Deletes the file, link or folder at `yol` with everything inside it. A link, met at the top or
// anywhere below, is removed as the link itself: what it points at is never entered nor changed.
// A missing path is success. Windows: read-only files are deleted too (their attribute is cleared
// first), and after a failure the walk goes on with the rest; the first failure is returned. POSIX:
// std::filesystem::remove_all, which does not follow symbolic links; it stops at the first
// failure. Either way, what could be deleted before a failure is gone, and a link the system
// will not remove (Wine cannot remove folder links) stays as an error, still never entered.
SistemSonucu<void> agaci_sil(const std::filesystem::path& yol);

}  // namespace velto::platform
