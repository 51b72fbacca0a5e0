// A small program that the platform tests start as a child process. Its first argument names a
// task; the rest are the task's own arguments. Output goes to standard output, one item a line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dosya.hpp"
#include "platform/klasorler.hpp"
#include "platform/surec.hpp"
#include "platform/tek_kopya.hpp"
#include "platform/yollar.hpp"

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <unistd.h>
#include <csignal>
#endif

namespace fs = std::filesystem;
using namespace velto::platform;

namespace {

std::string onaltilik(std::string_view baytlar) {
  constexpr char rakam[] = "0123456789abcdef";
  std::string sonuc;
  for (unsigned char b : baytlar) {
    sonuc += rakam[b >> 4];
    sonuc += rakam[b & 0xF];
  }
  return sonuc;
}

void yaz(std::string_view metin) {
  std::fwrite(metin.data(), 1, metin.size(), stdout);
  std::fflush(stdout);
}

// The arguments as UTF-8, read the way the system hands them over (UTF-16 on Windows).
std::vector<std::string> argumanlar(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int sayi = 0;
  wchar_t** genis = CommandLineToArgvW(GetCommandLineW(), &sayi);
  std::vector<std::string> sonuc;
  for (int i = 0; i < sayi; ++i) sonuc.push_back(utf8_metin(fs::path(genis[i])));
  LocalFree(genis);
  return sonuc;
#else
  return std::vector<std::string>(argv, argv + argc);
#endif
}

[[noreturn]] void cik(std::int64_t kod) {
  std::fflush(stdout);
  std::fflush(stderr);
#ifdef _WIN32
  ExitProcess(static_cast<UINT>(kod));
#else
  std::_Exit(static_cast<int>(kod));
#endif
}

[[noreturn]] void cok() {
#ifdef _WIN32
  // An unhandled fault ends the process with the exception code as its exit status, with no
  // debugger or error box in between.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(
      [](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_EXECUTE_HANDLER; });
  RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
#endif
  std::abort();
}

// Waits until the file exists (the test's signal to go on), for at most 30 seconds.
bool bekle(const fs::path& isaret) {
  for (int i = 0; i < 3000; ++i) {
    std::error_code kod;
    if (fs::exists(isaret, kod)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

KilitTuru kilit_turu(std::string_view ad) {
  return ad == "ozel" ? KilitTuru::ozel : KilitTuru::paylasimli;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const auto a = argumanlar(argc, argv);
  if (a.size() < 2) return 100;
  const std::string_view gorev = a[1];

  if (gorev == "cikis") cik(std::strtoll(a.at(2).c_str(), nullptr, 0));
  if (gorev == "cok") cok();
#ifndef _WIN32
  if (gorev == "sinyal") {
    const int sinyal = std::atoi(a.at(2).c_str());
    std::signal(sinyal, SIG_DFL);
    std::raise(sinyal);
    return 101;
  }
#endif
  if (gorev == "argumanlar") {
    for (std::size_t i = 2; i < a.size(); ++i) yaz(onaltilik(a[i]) + "\n");
    return 0;
  }
  if (gorev == "ortam") {
    for (std::size_t i = 2; i < a.size(); ++i) {
      auto deger = ortam_degiskeni(a[i]);
      yaz(a[i] + (deger ? "=" + *deger : " yok") + "\n");
    }
    return 0;
  }
  if (gorev == "klasor") {
    yaz(onaltilik(utf8_metin(fs::current_path())) + "\n");
    return 0;
  }
  if (gorev == "karisik") {
    // Both streams in turn, each line written through at once, so their order is the order of
    // the calls.
    const int sayi = std::atoi(a.at(2).c_str());
    for (int i = 0; i < sayi; ++i) {
      std::fprintf(stdout, "cikti %d\n", i);
      std::fflush(stdout);
      std::fprintf(stderr, "hata %d\n", i);
      std::fflush(stderr);
    }
    return 0;
  }
  if (gorev == "satirlar") {
    yaz("bir\niki\r\n\nic\rsatir\n");
    yaz(std::string(20000, 'u') + "\n");
    yaz("son");
    return 0;
  }
  if (gorev == "girdi") {  // how many bytes standard input gives before its end
    std::size_t toplam = 0;
    char tampon[256];
    while (std::size_t n = std::fread(tampon, 1, sizeof tampon, stdin)) toplam += n;
    yaz(std::to_string(toplam) + "\n");
    return 0;
  }
  if (gorev == "dene") {  // try the lock without waiting: 0 got it, 1 held elsewhere
    auto dosya = DosyaTutamaci::ac(utf8_yol(a.at(2)), Acilis::olustur);
    if (!dosya) return 102;
    auto oldu = dosya->kilitlemeyi_dene(kilit_turu(a.at(3)));
    if (!oldu) return 103;
    return *oldu ? 0 : 1;
  }
  if (gorev == "tut") {  // lock, say so, hold until the signal file appears
    auto dosya = DosyaTutamaci::ac(utf8_yol(a.at(2)), Acilis::olustur);
    if (!dosya || !dosya->kilitle(kilit_turu(a.at(3)))) return 102;
    yaz("kilitli\n");
    return bekle(utf8_yol(a.at(4))) ? 0 : 104;
  }
  if (gorev == "bekle") return bekle(utf8_yol(a.at(2))) ? 0 : 104;
  if (gorev == "tek") {  // 1 when the single-instance lock already existed
    auto kilit = TekKopyaKilidi::al(a.at(2));
    if (!kilit) return 102;
    return kilit->zaten_vardi() ? 1 : 0;
  }
  if (gorev == "kimlik") {  // this process's id as the platform layer gives it
    std::printf("%u\n", static_cast<unsigned>(velto::platform::bu_surecin_kimligi()));
    return 0;
  }
  if (gorev == "one_getir") return pencereyi_one_getir(a.at(2)) ? 0 : 1;
  return 100;
}
