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
// When the window goes (closed, or SIGINT/SIGTERM, a console's Ctrl+C on Windows, which close it
// the same way), the context's stop request is made: downloads, the installation, the preparation
// and the game watch end within about a second, and the worker pool is joined. A command that
// has no stop of its own and still runs 2 s later is not waited for: the process then ends with
// it, as closing the window ends the application.
int pencereyi_ac(const PencereSecenekleri& secenekler, Baglam& baglam);

}  // namespace velto
