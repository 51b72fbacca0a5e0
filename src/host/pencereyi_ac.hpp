#pragma once

#include <filesystem>
#include <optional>

#include "shell/baglam.hpp"

namespace velto {

struct PencereSecenekleri {
  bool kurulum_sayfasi = false;  // the installer page instead of the launcher
  std::optional<std::filesystem::path> iz_dosyasi;  // diagnostic trace of the host, when asked
};

// Builds the application (the window "main" with the embedded pages, the bridge, the command
// surface over `baglam` and its worker pool; in test mode the window is created hidden and
// unfocused) and runs it until the window closes or a command ends it. Answers
// the process's exit code: 0 when the window was closed, the code a command asked for
// (`yeniden_ac`, `kur_bitir`), or 1 when the window could not be made, after writing
// "VeltoMC Launcher açılamadı: " and the reason to standard error.
//
// Background commands still running when the window goes are not waited for: the process ends
// with them, as closing the window ends the application.
int pencereyi_ac(const PencereSecenekleri& secenekler, Baglam& baglam);

}  // namespace velto
