#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/durdurma.hpp"
#include "core/sonuc.hpp"
#include "platform/surec.hpp"

// Playing: the command `oyna` with its checks, the installation step, the launch of the game
// client (`oyunu_baslat`) and the game watch that follows the client to its end.
namespace velto {

// The steps of the neighbouring subsystems that a launch runs. The command handler wires the real
// ones; tests give stand-ins.
struct OyunAdimlari {
  // The game installation, already bound to the local folder, the data root and a progress sink
  // that sends "kurulum" events. Its error is the player's text.
  std::function<Bos()> oyunu_kur;
  // The pre-launch mod pass: switches off the mods that broke the game whose log is `gunluk`.
  std::function<void(const std::filesystem::path& oyun, const std::filesystem::path& gunluk)>
      bozuk_modlari_kapat;
  // Installs the cosmetics data files in the launcher files folder; its error is the player's
  // text.
  std::function<Bos()> kozmetik_kur;
  // The client API base address, read afresh for every launch.
  std::function<std::string()> api_adresi;
};

// Where a launch happens and the switches that shape it.
struct OyunOrtami {
  std::filesystem::path veri;   // data root
  std::filesystem::path yerel;  // local folder
  bool deneme = false;          // test mode
  // VELTOMC_CLIENT: a developer build of the client; the launch takes the client from there
  // and skips the installation.
  std::optional<std::filesystem::path> gelistirici_istemcisi;
  // VELTO_OYUN_EK: extra client arguments, honoured only in test mode.
  std::optional<std::string> oyun_ek;
  OyunAdimlari adimlar;
  // The program's stop request: it ends the game watch (the installation step takes its own).
  DurdurmaIstegi durdurma;
  // Where the game watch runs: empty, a detached thread of its own; the shell puts it where the
  // program waits for it before it ends (its worker pool).
  std::function<void(std::function<void()>)> izleme_yeri;
};

// How often the game watch looks whether the client has ended (and at the stop request).
inline constexpr std::chrono::milliseconds izleme_araligi{100};

// What the game watch tells the application: events to every page and the window "main". Any
// member may be empty; each is called from the launching thread or the watch thread.
struct OyunPenceresi {
  std::function<void(std::string_view ad, const nlohmann::ordered_json& veri)> olay;
  std::function<void()> kucult;
  std::function<void()> geri_getir_ve_odakla;
};

// 3 to 16 bytes, each an ASCII letter, digit or "_".
bool oyuncu_adi_gecerli_mi(std::string_view ad);

// The content of a new options.txt.
inline constexpr std::string_view varsayilan_ayarlar = "lang:tr_tr\nonboardAccessibility:false\n";

// Places of a launch.
std::filesystem::path oyun_dizini(const std::filesystem::path& veri);         // veri/oyun
std::filesystem::path istemci_evi(const std::filesystem::path& veri);      // veri/ev
std::filesystem::path launcher_dosyalari(const std::filesystem::path& veri);  // veri/velto
std::filesystem::path oyun_gunlugu(const std::filesystem::path& veri);     // veri/oyun-cikti.log

// Prepares the game folder and starts the client program with its command line, environment and
// log; the started process, or the player's text of the step that failed.
Sonuc<platform::Surec> oyunu_baslat(const std::string& ad, const std::optional<std::string>& sunucu,
                                    const OyunOrtami& ortam);

// Sends "oyun-acildi", minimises the window (not in test mode) and follows the client on a
// thread of its own (`izleme_yeri`, else detached): when it ends, clears `oyun_acik`, restores
// and focuses the window (not in test mode) and sends "oyun-kapandi" with the signed exit code,
// or -1 when waiting failed. A stop request (`durdurma`) ends the watch within izleme_araligi and
// nothing else: the game keeps running, the flag stays set and no event is sent, as when the
// launcher closes. `oyun_acik` must outlive the watch.
void oyun_izle(platform::Surec istemci, std::atomic<bool>& oyun_acik, bool deneme,
               OyunPenceresi pencere, const DurdurmaIstegi& durdurma = {},
               const std::function<void(std::function<void()>)>& izleme_yeri = {});

// The command `oyna`: checks the server text and the name, takes the game-open flag (a second
// launch gets "Oyun zaten açık"), installs unless a developer build is named, launches and hands
// the client to the watch. Every failure clears the flag again. Blocks for the installation.
Bos oyna(const std::string& ad, const std::optional<std::string>& sunucu,
         std::atomic<bool>& oyun_acik, const OyunOrtami& ortam, const OyunPenceresi& pencere);

}  // namespace velto
