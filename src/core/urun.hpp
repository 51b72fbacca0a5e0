#pragma once

#include <string_view>

namespace velto {

// The product's name: the program file ("VeltoMC Launcher.exe"), the main window's title, the
// shortcuts, the uninstall entry and the caption of the message boxes.
inline constexpr std::string_view urun_adi = "VeltoMC Launcher";

}  // namespace velto
