#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velto {

namespace fs = std::filesystem;

// Test mode: VELTO_DENEME is present (its value is never read; empty counts as present).
bool deneme_mi();

// What the data root is resolved from. Kept apart from the environment so every case of the
// resolution can be tested without touching real folders.
struct VeriDiziniGirdisi {
  bool deneme = false;
  std::optional<fs::path> velto_veri;  // VELTO_VERI, honoured only in test mode
  fs::path appdata;                    // APPDATA, empty when unset
};

// Resolves the data root once. Moves the old ".veltomc-demo" folder to "VeltoMC" when only the
// old one exists; if the move is refused the old folder is used for this run.
fs::path veri_dizini_coz(const VeriDiziniGirdisi& girdi);

// The data root: resolved on first use and then returned unchanged for the life of the process.
const fs::path& veri_dizini();

// The local folder: recomputed on every call.
fs::path yerel_dizin();
fs::path yerel_dizin_hesapla(bool deneme, const fs::path& veri, const fs::path& localappdata);

// The installed program file, `yerel_dizin` / "VeltoMC Launcher.exe".
fs::path kurulu_exe();

// Shortcut folders. None for the Start menu in test mode; the desktop is `yerel_dizin` in test
// mode. None when the shell cannot give the folder.
std::optional<fs::path> baslat_menusu_klasoru();
std::optional<fs::path> masaustu_klasoru();

// Environment variable as UTF-8 text; unset (or not valid text) is none, empty stays empty.
std::optional<std::string> ortam_degiskeni(const char* ad);

}  // namespace velto
