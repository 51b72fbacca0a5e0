#pragma once

#include "setup/webview2.hpp"
#include "setup/yerlestir.hpp"

namespace velto {

// This user's installation as the environment describes it: local folder, installed program
// file, shortcut folders, test mode, the running program file and process id.
setup::KurulumOrtami kurulum_ortami();

// The real WebView2 runtime probe, Microsoft's bootstrapper link and the temporary folder.
setup::WebView2Ortami webview2_ortami();

}  // namespace velto
