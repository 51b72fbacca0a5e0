// Stand-in for the game client "VeltoMC.exe". It records how it was started, writes the chosen
// lines and ends with the chosen exit code.
//
// Control file: $SAHTE_ISTEMCI_AYAR when set, else "sahte-istemci.json" beside the program:
//   {"cikti": [standard output lines], "hata": [standard error lines],
//    "bekle_dosya": a path; the program waits until it exists (at most "en_uzun_ms", default
//                   30000 ms), so a test can hold the client "running",
//    "bekle_ms": a pause before ending,
//    "cikis": exit code (0 by default),
//    "sinyal": a signal number the program ends itself with instead (a crash as the system
//              reports it),
//    "cok": true: the program crashes with a write through a null pointer (on Windows the
//           system ends it with the access violation 0xC0000005)}
// Record: $SAHTE_ISTEMCI_KAYIT when set, else "sahte-istemci-kayit.json" beside the program,
// written whole before any waiting: {"argv": [...], "cwd": "...", "ortam": {every variable}}.

#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "sahte_ortak.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json ortam() {
  json degiskenler = json::object();
  for (char** e = environ; e && *e; ++e) {
    const std::string satir = *e;
    const std::size_t esit = satir.find('=');
    if (esit == std::string::npos) continue;
    degiskenler[satir.substr(0, esit)] = satir.substr(esit + 1);
  }
  return degiskenler;
}

fs::path secilen(const char* degisken, const fs::path& varsayilan) {
  const char* deger = std::getenv(degisken);
  return deger && *deger ? fs::path(deger) : varsayilan;
}

void bekle(const json& ayar) {
  using namespace std::chrono;
  if (ayar.contains("bekle_dosya") && ayar["bekle_dosya"].is_string()) {
    const fs::path dosya = ayar["bekle_dosya"].get<std::string>();
    const auto son = steady_clock::now() + milliseconds(ayar.value("en_uzun_ms", 30000));
    while (!fs::exists(dosya) && steady_clock::now() < son) {
      std::this_thread::sleep_for(milliseconds(20));
    }
  }
  std::this_thread::sleep_for(milliseconds(ayar.value("bekle_ms", 0)));
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path klasor = sahte::program_klasoru(argv[0]);
  const json ayar = sahte::ayar_oku(secilen("SAHTE_ISTEMCI_AYAR", klasor / "sahte-istemci.json"));
  const std::vector<std::string> argumanlar(argv + 1, argv + argc);
  sahte::yaz(
      secilen("SAHTE_ISTEMCI_KAYIT", klasor / "sahte-istemci-kayit.json"),
      json{{"argv", argumanlar}, {"cwd", sahte::calisma_klasoru()}, {"ortam", ortam()}}.dump(2));

  for (const json& s : ayar.value("cikti", json::array())) {
    if (s.is_string()) std::cout << s.get<std::string>() << '\n' << std::flush;
  }
  for (const json& s : ayar.value("hata", json::array())) {
    if (s.is_string()) std::cerr << s.get<std::string>() << '\n' << std::flush;
  }
  bekle(ayar);
  if (ayar.value("cok", false)) {
    volatile int* bos = nullptr;
    *bos = 1;
  }
  if (ayar.contains("sinyal")) {
    std::signal(ayar["sinyal"].get<int>(), SIG_DFL);
    std::raise(ayar["sinyal"].get<int>());
  }
  return ayar.value("cikis", 0);
}
