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

// The local folder: the data root's "yerel" in test mode, else LOCALAPPDATA's "VeltoMC".
fs::path yerel_dizin_hesapla(bool deneme, const fs::path& veri, const fs::path& localappdata);

}  // namespace velto
