#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/durdurma.hpp"
#include "core/zaman.hpp"
#include "install/guncelleme.hpp"
#include "install/kurulum.hpp"
#include "install/mojang.hpp"
#include "install/yayin_kaynagi.hpp"
#include "mods/dizin.hpp"
#include "setup/webview2.hpp"
#include "setup/yerlestir.hpp"

namespace velto {

// Where the run's environment comes from. Test-mode overrides (VELTO_DAGITIM, VELTO_MOJANG,
// VELTO_MOJANG_SHA1) are read through it afresh on every use, never copied once. The defaults are
// an empty environment; surecin_ortami() gives the process's own.
struct OrtamKaynagi {
  // A variable as UTF-8 text; none when unset or not valid text, empty stays empty.
  std::function<std::optional<std::string>(std::string_view ad)> metin =
      [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
  // A variable as a path; none when unset.
  std::function<std::optional<std::filesystem::path>(std::string_view ad)> yol =
      [](std::string_view) -> std::optional<std::filesystem::path> { return std::nullopt; };
  // The user's local application data folder (LOCALAPPDATA); none when the system cannot say.
  std::function<std::optional<std::filesystem::path>()> localappdata =
      []() -> std::optional<std::filesystem::path> { return std::nullopt; };
};

// The state of one run of the application: built once at the entry (the launcher's main, the
// command runner) and passed to every command handler, which hands the subsystems exactly what
// they need. Tests build their own instead of changing anything process-wide.
struct Baglam {
  bool deneme = false;         // test mode: VELTO_DENEME was present at start
  std::filesystem::path veri;  // the data root, resolved once at start
  // Why the data root or the local folder could not be found (technical detail); the entries
  // refuse to run while it is set, so no folder is ever taken relative to the current one.
  std::optional<std::string> klasor_hatasi;
  OrtamKaynagi ortam;             // the environment (see above)
  std::string yayin_anahtari;     // release key of the manifest, Base64
  Saat saat;                      // empty: the steady clock
  Bekleme bekle;                  // empty: really sleep
  mods::DizinKaynagi mod_dizini;  // where the mod index is trusted from (without a cache)
  // The mod index and the mods page's answer of this run, tied to the data root and the source
  // they were loaded for; the mod commands hand it down with the source.
  mods::DizinOnbellegi mod_dizini_onbellegi{};
  // The game-open flag: set by the launch (its exchange lets exactly one launch through), cleared
  // by a failed launch or when the game watch sees the client end. The mod commands and
  // `yeniden_ac` refuse to act while it is set. Subsystems get it as a reference.
  std::atomic<bool> oyun_acik{false};
  // The program's stop request: closing the window or a signal asks for it; the long work of
  // every command (downloads, installation, preparation, the game watch) gets its `istek()`.
  Durdurma durdurma{};
  // Runs work that outlives the command that started it (the game watch) where the entry waits
  // for it before the program ends: the command surface points it at its worker pool. Empty: a
  // detached thread.
  std::function<void(std::function<void()>)> arka_plan{};

  // The local folder, recomputed on every call (test mode: veri / "yerel"); an empty path when
  // it cannot be found (see klasor_hatasi).
  std::filesystem::path yerel_dizin() const;
  // The installed program file, yerel_dizin() / "VeltoMC Launcher.exe".
  std::filesystem::path kurulu_exe() const;
  // Where the Windows program places the WebView2 loader it carries, yerel_dizin() /
  // "webview2-yukleyici": a folder of its own, so that the loader is never one beside the
  // installed program, which would win over a newer one a later version carries.
  std::filesystem::path webview2_yukleyici_klasoru() const;

  // The manifest address of this moment (VELTO_DAGITIM in test mode).
  std::string yayin_adresi() const;
  // The release manifest, fetched from yayin_adresi() and checked with yayin_anahtari.
  YayinKaynagi yayin_kaynagi() const;
  // Mojang's servers of this moment (VELTO_MOJANG, VELTO_MOJANG_SHA1 in test mode; APPDATA).
  MojangKaynaklari mojang_kaynaklari() const;

  // What the installation and the self-update of this process work with.
  KurulumOrtami kurulum_ortami() const;
  GuncellemeOrtami guncelleme_ortami() const;

  // This user's installation for the installer and the uninstaller: local folder, installed
  // program file, shortcut folders (in test mode the desktop is the local folder and there is no
  // Start menu), the running program file and process id.
  setup::KurulumOrtami yerlestirme_ortami() const;
  // The real WebView2 runtime probe (with the loader's folder), Microsoft's bootstrapper link,
  // the temporary folder and the check that the bootstrapper is Microsoft's signed program.
  setup::WebView2Ortami webview2_ortami() const;

  // The friends API's base address (VELTO_ARKADAS in test mode) and the web site's
  // (VELTO_SITE in test mode).
  std::string api_tabani() const;
  std::string site_adresi() const;
};

// The environment of this process through the platform layer.
OrtamKaynagi surecin_ortami();

// The context of this process: test mode and data root from its environment, the built-in
// release key and mod index source (in test mode the mod index source may come from
// VELTO_DENEME_KOK_ANAHTARLAR and VELTO_DENEME_DAGITIM_TABANI), the real clock and sleep.
Baglam surecin_baglami();

}  // namespace velto
