#pragma once

#include <memory>
#include <string>

#include "platform/ileti_kutusu.hpp"

namespace velto::platform {

// The Linux box without its GTK step: zenity or kdialog when a display is there and one of them
// is installed, else the standard error stream. Lets tests check the fallbacks without loading
// GTK into the test process.
std::unique_ptr<IletiKutusu> ileti_kutusu_gtksiz(std::string baslik);

}  // namespace velto::platform
