#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/sonuc.hpp"
#include "platform/dosya.hpp"
#include "platform/yollar.hpp"

// Starting another program and following it to its end.
//
// Windows: CreateProcessW with the arguments quoted into one command line the way the C runtime
// splits it again, a Unicode environment block, inheritable duplicates of exactly the standard
// handles (PROC_THREAD_ATTRIBUTE_HANDLE_LIST), CREATE_NO_WINDOW on request; waiting with
// WaitForSingleObject and GetExitCodeProcess. Linux: posix_spawn with the same redirections.
namespace velto::platform {

// Text handed to another program as an argument or an environment value, kept in the system's
// own encoding: built from UTF-8 text or taken from a path without loss.
class SistemMetni {
 public:
  using Yerel = std::filesystem::path::string_type;

  SistemMetni(const char* utf8) : SistemMetni(std::string_view(utf8)) {}
  SistemMetni(const std::string& utf8) : SistemMetni(std::string_view(utf8)) {}
  SistemMetni(std::string_view utf8) : yerel_(utf8_yol(utf8).native()) {}
  SistemMetni(const std::filesystem::path& yol) : yerel_(yol.native()) {}

  const Yerel& yerel() const { return yerel_; }
  bool operator==(const SistemMetni&) const = default;

 private:
  Yerel yerel_;
};

// Where a standard stream of the started program goes.
struct MirasAkis {};  // the launcher's own stream
struct BosAygit {};   // the null device
struct Boru {};       // a pipe that the caller reads line by line (Surec::satir_oku)
struct YeniDosya {    // this file, created or emptied
  std::filesystem::path yol;
};
struct AcikDosya {  // a second handle of a file the caller holds open; both share one position
  const DosyaTutamaci* dosya;
};
struct CiktiIle {};  // standard error only: the same place as standard output (a second handle
                     // of the same open file, or the same pipe), so both keep their order

using CiktiYonu = std::variant<MirasAkis, BosAygit, Boru, YeniDosya, AcikDosya>;
using HataYonu = std::variant<MirasAkis, BosAygit, CiktiIle, AcikDosya>;

enum class GirdiYonu { bos_aygit, miras };

// Windows CREATE_NO_WINDOW: a console program gets no console window. Nothing on Linux.
enum class Pencere { normal, yok };

// A change to the inherited environment: set to a value, or removed (no value). Later changes of
// the same name win; on Windows names compare without regard to case, as the system does.
struct OrtamDegisikligi {
  std::string ad;
  std::optional<SistemMetni> deger;
};

struct Komut {
  // A path, or a bare name looked up in PATH (Windows: the system's search for a program).
  std::filesystem::path program;
  std::vector<SistemMetni> argumanlar;  // each reaches the program as exactly one argument
  std::optional<std::filesystem::path> calisma_klasoru;
  std::vector<OrtamDegisikligi> ortam;  // everything else is inherited
  Pencere pencere = Pencere::normal;
  GirdiYonu girdi = GirdiYonu::bos_aygit;
  CiktiYonu cikti = MirasAkis{};
  HataYonu hata = MirasAkis{};
};

// A started program. Destroying the object neither waits for the program nor ends it; it only
// lets go of it (on Linux a background thread then collects its exit so no zombie stays).
class Surec {
 public:
  Surec(Surec&& diger) noexcept;
  Surec& operator=(Surec&& diger) noexcept;
  Surec(const Surec&) = delete;
  Surec& operator=(const Surec&) = delete;
  ~Surec();

  std::uint32_t kimlik() const { return kimlik_; }  // process id

  // The next line of the pipe (Boru): the bytes up to a line feed, without it and without a
  // carriage return before it; a last line without a line feed counts too. None at the end of
  // the output. Reads in blocks of 8 KiB.
  Sonuc<std::optional<std::string>> satir_oku();

  // Waits until the program ends and gives its exit status as a signed 32-bit number: on
  // Windows the 32-bit exit code as is (0xC0000005 gives -1073741819); on Linux the exit code
  // 0..255, or minus the signal number when a signal ended it (SIGKILL gives -9). Calling it
  // again gives the same answer. Error: the system's text.
  Sonuc<std::int32_t> bekle();

  // Whether the program has ended, without waiting: its exit status as bekle() gives it once it
  // has, none while it runs. Error: the system's text.
  Sonuc<std::optional<std::int32_t>> bitti_mi();

  // Ends the program at once (Windows: TerminateProcess with exit code 1; Linux: SIGKILL); the
  // exit is still collected by bekle(). May be called from another thread while this one reads
  // the pipe, but not while or after another thread collects the exit. Nothing when the exit was
  // already collected. Error: the system's text.
  Bos sonlandir();

 private:
  friend struct SurecIci;  // the system's implementation fills in a started process
  Surec() = default;
  void birak();
  // Appends the next block of the pipe to tampon_; false at the end of the output, when the
  // pipe has been closed and boru_bitti_ set. Each system has its own.
  Sonuc<bool> parca_oku();

  std::uint32_t kimlik_ = 0;
  std::intptr_t surec_ = -1;  // Windows: process HANDLE; Linux: pid
  std::intptr_t boru_ = -1;   // read end of the pipe, or -1
  std::optional<std::int32_t> cikis_;
  std::string tampon_;
  bool boru_bitti_ = false;
};

// The id of the running process (GetCurrentProcessId; getpid).
std::uint32_t bu_surecin_kimligi();

// Starts the program without waiting for it. A failed start is the system's text
// ("No such file or directory", "Dosya bulunamadı." …), so callers can put their own words
// before it.
Sonuc<Surec> baslat(const Komut& komut);

}  // namespace velto::platform
