#pragma once

#include <filesystem>
#include <string_view>

#include "core/sonuc.hpp"

// Shortcut files. Windows: a shell link (.lnk) written through IShellLinkW and IPersistFile.
// Linux stand-in: a desktop entry (the "[Desktop Entry]" format) with Exec and Icon, written
// under exactly the file name the caller gives.
namespace velto::platform {

struct Kisayol {
  std::filesystem::path hedef;  // the program the shortcut starts
  std::filesystem::path simge;  // the file that holds its icon
  int simge_sirasi = 0;         // which icon of that file (Windows only; Linux reads back 0)
};

// The file name of a shortcut called `ad`: "ad.lnk" on Windows. The Linux stand-in uses
// "ad.desktop", the only name desktop menus list.
std::filesystem::path kisayol_dosya_adi(std::string_view ad);

// Writes the shortcut, replacing an existing file of that name. Error: the system's text.
Bos kisayol_yaz(const std::filesystem::path& dosya, const Kisayol& kisayol);

// Reads a shortcut back (the program's own use is writing; this serves checks and tests).
Sonuc<Kisayol> kisayol_oku(const std::filesystem::path& dosya);

}  // namespace velto::platform
