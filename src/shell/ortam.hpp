#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/sonuc.hpp"

namespace velto {

namespace fs = std::filesystem;

// Test mode: VELTO_DENEME is present (its value is never read; empty counts as present).
bool deneme_mi();

// What the data root is resolved from. Kept apart from the environment so every case of the
// resolution can be tested without touching real folders.
struct VeriDiziniGirdisi {
  bool deneme = false;
  std::optional<fs::path> velto_veri;  // VELTO_VERI, honoured only in test mode
  std::optional<fs::path> appdata;     // the roaming application-data folder; none when unknown
};

// Resolves the data root once. Moves the old ".veltomc-demo" folder to "VeltoMC" when only the
// old one exists; if the move is refused the old folder is used for this run. Outside the test
// mode's VELTO_VERI the root must lie in an absolute application-data folder: without one the
// answer is an error, never a folder relative to wherever the program was started (the uninstall
// deletes in the local folder beside it, and the player's worlds would scatter).
Sonuc<fs::path> veri_dizini_coz(const VeriDiziniGirdisi& girdi);

// The local folder: the data root's "yerel" in test mode, else the local application-data
// folder's "VeltoMC". Error outside test mode when that folder is unknown or relative.
Sonuc<fs::path> yerel_dizin_hesapla(bool deneme, const fs::path& veri,
                                    const std::optional<fs::path>& localappdata);

}  // namespace velto
