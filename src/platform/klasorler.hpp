#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/sonuc.hpp"

// Environment variables and the per-user folders the program starts from.
//
// Windows: the process environment (GetEnvironmentVariableW) and the shell's known folders
// (SHGetKnownFolderPath). Linux stand-in: the same environment variables, and the XDG folders
// where Windows has a known folder.
namespace velto::platform {

// Whether the variable is present at all; an empty value counts as present.
bool ortam_var_mi(std::string_view ad);

// The variable's value as UTF-8 text. None when it is unset or its value is not valid Unicode
// text; an empty value is an empty string.
std::optional<std::string> ortam_degiskeni(std::string_view ad);

// The variable's value as a path, without any conversion loss. None only when it is unset.
std::optional<std::filesystem::path> ortam_yolu(std::string_view ad);

// Sets (a value) or removes (none) a variable of this process. Meant for start-up and tests:
// changing the environment while other threads read it is not safe on POSIX.
Bos ortam_ayarla(std::string_view ad, const std::optional<std::string>& deger);

// The folders the data root and the local folder lie in. Always absolute: a variable that is
// unset, empty or relative (Windows: "C:x" and "\x" are relative too) is passed over, as is a
// known folder the shell gives as a relative path; none when nothing gives an absolute folder.
//
// APPDATA, else the roaming application-data known folder (FOLDERID_RoamingAppData).
// Linux stand-in: APPDATA, else $XDG_CONFIG_HOME, else ~/.config.
std::optional<std::filesystem::path> appdata_klasoru();

// LOCALAPPDATA, else the local application-data known folder (FOLDERID_LocalAppData).
// Linux stand-in: LOCALAPPDATA, else $XDG_DATA_HOME, else ~/.local/share.
std::optional<std::filesystem::path> localappdata_klasoru();

// The roaming application-data known folder (FOLDERID_RoamingAppData).
// Linux stand-in: $XDG_CONFIG_HOME, else ~/.config.
std::optional<std::filesystem::path> dolasan_uygulama_verisi_klasoru();

// The user's desktop known folder (FOLDERID_Desktop). Linux stand-in: $XDG_DESKTOP_DIR, else the
// desktop entry of the user's user-dirs.dirs, else ~/Desktop.
std::optional<std::filesystem::path> masaustu_klasoru();

// The user's Start-menu programs folder: the roaming application-data known folder joined with
// "Microsoft\Windows\Start Menu\Programs". Linux stand-in: the XDG applications folder
// ($XDG_DATA_HOME/applications, else ~/.local/share/applications), which desktop menus list.
std::optional<std::filesystem::path> baslat_menusu_programlari();

}  // namespace velto::platform
