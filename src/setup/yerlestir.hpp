#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sonuc.hpp"
#include "core/urun.hpp"
#include "platform/dosya.hpp"
#include "platform/kayit_defteri.hpp"
#include "setup/hatalar.hpp"

// Installing the launcher for the current user without administrator rights: the running program
// file is copied into the local folder, gets a Start-menu shortcut (and on request one on the
// desktop) and an entry in the system's list of installed programs.
namespace velto::setup {

namespace fs = std::filesystem;

// The installed program, its shortcuts and its uninstall entry are named after the product
// (`urun_adi`); the entry names `yayinci` as the publisher.
inline constexpr std::string_view yayinci = "VeltoMC";
// The entry in the list of installed programs, under HKEY_CURRENT_USER.
inline constexpr std::string_view kaldirma_anahtari =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VeltoMC Launcher";
static_assert(kaldirma_anahtari.ends_with(urun_adi), "the entry is named after the product");

// Renames in one step, replacing a file already at the target (platform::yerine_tasi); tests
// hand in one that fails on purpose.
using Tasi = std::function<platform::SistemSonucu<void>(const fs::path&, const fs::path&)>;

// Where the launcher lives for this user and what it writes about itself. The application layer
// fills it in once from the environment.
struct KurulumOrtami {
  fs::path yerel;                         // the local folder
  fs::path kurulu;                        // the installed program file inside it
  std::optional<fs::path> masaustu;       // desktop folder; in test mode the local folder
  std::optional<fs::path> baslat_menusu;  // Start-menu programs folder; none in test mode
  bool deneme = false;                    // test mode: no uninstall entry is written
  std::string surum;                      // the program version, written as DisplayVersion
  std::string web_sitesi;                 // the maker's web site, written as URLInfoAbout
  Sonuc<fs::path> calisan;                // the running program file, or why it is unknown
  std::uint32_t surec_kimligi = 0;        // names the moved-aside file "eski-{id}.exe"
  Tasi tasi = platform::yerine_tasi;
};

// The shortcut file of the launcher inside a shortcut folder.
fs::path kisayol_yolu(const fs::path& klasor);

// The values of the uninstall entry, in the order they are written.
std::vector<platform::DefterDegeri> kaldirma_degerleri(const KurulumOrtami& o);

// Puts a copy of the running file in place of the installed program file, then registers it
// (launcher_kaydet). An identical installed file is not copied again. An installed file that is
// running is moved aside to "eski-{id}.exe" rather than overwritten; when the copy cannot take
// its place, the moved-aside file goes back. Error: neden::yerlestirilemedi with the system's
// text, or (kind ic, unnamed) why the running file cannot be located.
HSonuc<> launcher_yerlestir(const KurulumOrtami& o, bool masaustu);

// Writes the shortcuts (the desktop one only when `masaustu`) and, outside test mode, the
// uninstall entry. Every failure is ignored: the launcher works without them.
void launcher_kaydet(const KurulumOrtami& o, bool masaustu);

}  // namespace velto::setup
