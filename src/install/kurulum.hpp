#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/durdurma.hpp"
#include "core/sonuc.hpp"
#include "core/zaman.hpp"
#include "install/ilerleme.hpp"
#include "install/mojang.hpp"
#include "install/yayin_kaynagi.hpp"
#include "platform/dosya.hpp"

// The game installation: the client package named by the release manifest, unpacked and swapped
// into the local folder, and its preparation run that builds the client's resources from the
// Minecraft files and the Java runtime. Every stage leaves a marker or a verified file, so a
// repeated run resumes with the first stage that is not done.
namespace velto {

inline constexpr std::uint64_t en_az_bos_alan = 3'500'000'000;

// What the installation needs from the world outside its folders. The defaults are the real
// ones; tests replace single members.
struct KurulumOrtami {
  YayinKaynagi yayin;
  // Bytes free for this user on the volume of the folder; none when the system cannot tell.
  std::function<std::optional<std::uint64_t>(const std::filesystem::path&)> bos_alan =
      varsayilan_bos_alan;
  // Renames a folder in one step (a running client holds its package folder on Windows).
  std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)>
      klasor_tasi = varsayilan_klasor_tasi;
  MojangKaynaklari mojang;
  // Whether the game runs, asked right before the package folder is swapped: a client started
  // while the package downloaded must not see its folder replaced. Empty: the caller itself
  // holds the game back (the launch installs before it starts the client).
  std::function<bool()> oyun_acik_mi;
  Bekleme bekle;  // how pauses between download attempts are waited; empty: really sleep
  // Ends the installation (or the repair) between its steps, its downloads and its preparation
  // run; what is done stays for the next run, as after a kill. Nobody's request: it runs to its
  // end.
  DurdurmaIstegi durdurma;
  // Threads that read installed files to check them (the repair): one per core.
  std::size_t denetim_iscisi = varsayilan_denetim_iscisi();

  static std::optional<std::uint64_t> varsayilan_bos_alan(const std::filesystem::path& yol);
  static std::size_t varsayilan_denetim_iscisi();
  static std::error_code varsayilan_klasor_tasi(const std::filesystem::path& eski,
                                                const std::filesystem::path& yeni);
};

// Places inside the local folder G.
std::filesystem::path oyun_klasoru(const std::filesystem::path& yerel);    // G/oyun
std::filesystem::path kaynak_klasoru(const std::filesystem::path& yerel);  // G/kaynak
std::filesystem::path hazirlik_programi(const std::filesystem::path& yerel);
std::filesystem::path istemci_programi(const std::filesystem::path& yerel);

// The installed package's version (G/oyun/surum.txt, trimmed), provided its client program
// G/oyun/target/fast/VeltoMC.exe is a file; none otherwise.
std::optional<std::string> kurulu_surum(const std::filesystem::path& yerel);

// The version G/oyun/surum.txt names, trimmed, whether or not the package's files are all there;
// none when it cannot be read.
std::optional<std::string> paket_surumu(const std::filesystem::path& yerel);

// The installed package's preparation completed: G/kaynak/hazir.txt, trimmed, is its version.
bool oyun_hazir_mi(const std::filesystem::path& yerel);

// The installation's lock file in the local folder. One installation at a time changes the
// folder: a second one (another thread, or another launcher process) waits for the first and then
// finds the game as the first left it.
inline constexpr std::string_view kurulum_kilidi_adi = "kurulum.kilit";

// The answer of an installation or a repair that a stop request ended.
inline constexpr std::string_view kurulum_durduruldu =
    "Kurulum durduruldu. Yeniden başlatınca kaldığı yerden devam eder.";

// Opens G/kurulum.kilit (created once, never emptied; G must exist) and waits for its exclusive
// lock, held until the handle closes. The installation and the repair take it. A stop request
// ends the wait with kurulum_durduruldu.
Sonuc<platform::DosyaTutamaci> kurulumu_kilitle(const std::filesystem::path& yerel,
                                                const DurdurmaIstegi& durdurma = {});

// Makes the local folder hold the manifest's current package, prepared. Reports progress to
// `alici`; the error is a Turkish text for the player. Blocks its thread for minutes; holds the
// exclusive lock of G/kurulum.kilit from the first look at the installed state to the end. When
// `ortam.oyun_acik_mi` says the game runs at the swap, the installation stops there with
// "Oyun açık görünüyor. Oyunu kapatıp yeniden dene." and the installed package stays. A stop
// request (`ortam.durdurma`) ends it within about a second with kurulum_durduruldu: the download
// under way stops, the package is swapped whole or not at all, a preparation run is ended, and
// no marker is written for a stage that did not finish.
Bos oyunu_kur(const std::filesystem::path& yerel, const std::filesystem::path& veri,
              const IlerlemeAlici& alici, const KurulumOrtami& ortam);

// Runs the package's preparation program over the Minecraft files and the Java runtime, its
// output going line by line into V/kurulum.log and its JSON "fraction" lines to `alici`. A stop
// request ends the program (the resources stay unready) and the run with kurulum_durduruldu.
Bos hazirlik_calistir(const std::filesystem::path& yerel, const std::filesystem::path& veri,
                      const IlerlemeAlici& alici, const DurdurmaIstegi& durdurma = {});

}  // namespace velto
