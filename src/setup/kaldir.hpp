#pragma once

#include <functional>
#include <string_view>

#include "core/sonuc.hpp"
#include "platform/kabuk.hpp"
#include "platform/surec.hpp"
#include "setup/yerlestir.hpp"

// Uninstalling: the program, its shortcuts, its uninstall entry and the downloaded game files go;
// the data root with the player's worlds, settings, account and mods stays.
namespace velto::setup {

// The option that the uninstall entry passes to the installed program.
inline constexpr std::string_view kaldir_secenegi = "--kaldir";

// The question asked before uninstalling (Yes/No).
inline constexpr std::string_view kaldirma_sorusu =
    "VeltoMC Launcher ve oyun dosyaları kaldırılsın mı?\n\nDünyaların ve ayarların silinmez.";

// Runs a line of the system's command interpreter without a window and without waiting
// (platform::yorumlayicida_calistir); tests record the line instead.
using Yorumlayici = std::function<Bos(const platform::SistemMetni&)>;

// Deletes the shortcuts, the uninstall entry (also in test mode) and the folders "oyun",
// "kaynak", "java", "mc" and "indirme" of the local folder, and the WebView2 loader's folder
// (webview2_yukleyici_klasoru), then starts the command that deletes
// the installed program file a few seconds later, once this process has ended (not when its path
// cannot be written safely in the line: platform::gecikmeli_silme_satiri). Every failure is
// ignored, so a confirmed uninstall always runs to its end.
void kaldir(const KurulumOrtami& o,
            const Yorumlayici& yorumlayici = platform::yorumlayicida_calistir);

}  // namespace velto::setup
