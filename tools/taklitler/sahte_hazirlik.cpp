// Stand-in for the client package's preparation program "kestrel-prepare.exe".
//
//   --check --root R --output O
//       exit 0 when O/kaynak.txt holds the version of R/surum.txt (the resources fit the
//       package), else 1.
//   --prepare --complete --progress json --root R --output O --minecraft-dir M --server-jar S
//       --java-home J
//       checks its arguments, JAVA_HOME (= J), that KESTREL_MINECRAFT_DIR and KESTREL_SERVER_JAR
//       are unset, that the working folder is R and that the game jar, the server jar and J are
//       there (a failed check prints {"error": ...} and exits 3); then prints the chosen lines,
//       writes O/kaynak.txt and R/.local/, and exits with the chosen code.
//
// The test chooses through "sahte-hazirlik.json" in the folder above the program's folder (the
// launcher's local folder), which survives package swaps:
//   {"kontrol": exit code of --check instead of the comparison,
//    "satirlar": [standard output lines of --prepare],
//    "hata_satirlari": [standard error lines of --prepare],
//    "cikis": exit code of --prepare (0 by default; the resources are written only for 0),
//    "bekle_ms": a pause of --prepare after its lines, before it ends (a long preparation)}
// Every run appends one JSON line {"argv", "cwd", "ortam"} to "sahte-hazirlik-kayit.jsonl" in
// that same folder. Wrong arguments exit with 2.

#include <chrono>
#include <cstdio>
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <string>
#include <thread>
#include <vector>

#include "sahte_ortak.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string surum_oku(const fs::path& kok) {
  return sahte::oku(kok / "surum.txt").value_or("");
}

bool ayni_klasor(const fs::path& a, const fs::path& b) {
  std::error_code kod;
  return fs::equivalent(a, b, kod);
}

int hata_ver(const std::string& metin) {
  std::cout << json{{"error", metin}}.dump() << std::endl;
  return 3;
}

int denetle(const std::vector<std::string>& a, const json& ayar) {
  if (a.size() != 5 || a[1] != "--root" || a[3] != "--output") return 2;
  if (ayar.contains("kontrol") && ayar["kontrol"].is_number_integer()) {
    return ayar["kontrol"].get<int>();
  }
  const std::string surum = surum_oku(a[2]);
  return !surum.empty() && sahte::oku(fs::path(a[4]) / "kaynak.txt") == surum ? 0 : 1;
}

// The contract of the full run, checked the way a real preparation would trip over it.
std::string girdi_sorunu(const std::vector<std::string>& a) {
  const std::vector<std::string> secenekler = {
      "--prepare",       "--complete", "--progress",   "json", "--root",      "", "--output", "",
      "--minecraft-dir", "",           "--server-jar", "",     "--java-home", ""};
  if (a.size() != secenekler.size()) return "argüman sayısı yanlış";
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!secenekler[i].empty() && a[i] != secenekler[i]) return "beklenmeyen argüman: " + a[i];
  }
  const char* java_home = std::getenv("JAVA_HOME");
  if (!java_home || a[13] != java_home) return "JAVA_HOME --java-home ile aynı değil";
  if (std::getenv("KESTREL_MINECRAFT_DIR")) return "KESTREL_MINECRAFT_DIR kaldırılmamış";
  if (std::getenv("KESTREL_SERVER_JAR")) return "KESTREL_SERVER_JAR kaldırılmamış";
  if (!ayni_klasor(fs::current_path(), a[5])) return "çalışma klasörü --root değil";
  if (!fs::is_regular_file(fs::path(a[9]) / "versions" / "26.3" / "26.3.jar"))
    return "oyun jarı yok";
  if (!fs::is_regular_file(a[11])) return "server.jar yok";
  if (!fs::is_directory(a[13])) return "Java yok";
  return "";
}

int hazirla(const std::vector<std::string>& a, const json& ayar) {
  if (std::string sorun = girdi_sorunu(a); !sorun.empty()) return hata_ver(sorun);

  json satirlar =
      ayar.value("satirlar",
                 json::array({R"({"fraction": 0})", R"({"fraction": 0.5})", R"({"fraction": 1})"}));
  json hata_satirlari = ayar.value("hata_satirlari", json::array({"sahte hazırlık çalıştı"}));
  for (const json& s : satirlar) std::cout << s.get<std::string>() << '\n' << std::flush;
  // One write per line: the launcher writes its copy of the output lines into the same log file
  // through the same file position, so a line written in pieces could be split by one of those.
  for (const json& s : hata_satirlari) std::cerr << (s.get<std::string>() + '\n') << std::flush;
  std::this_thread::sleep_for(std::chrono::milliseconds(ayar.value("bekle_ms", 0)));

  const int cikis = ayar.value("cikis", 0);
  if (cikis != 0) return cikis;
  const fs::path kok = a[5];
  sahte::yaz(fs::path(a[7]) / "kaynak.txt", surum_oku(kok));
  sahte::yaz(kok / ".local" / "gecici.txt", "yalnız hazırlık sırasında gerekir");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The bytes the test chose, on both systems: text mode would add a carriage return before
  // every line feed (a chosen line "\r" would arrive as "\r\r\n").
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const std::vector<std::string> a(argv + 1, argv + argc);
  const fs::path ust = sahte::program_klasoru(argv[0]).parent_path();
  const json ayar = sahte::ayar_oku(ust / "sahte-hazirlik.json");
  sahte::ekle(ust / "sahte-hazirlik-kayit.jsonl",
              json{{"argv", a},
                   {"cwd", sahte::calisma_klasoru()},
                   {"ortam",
                    {{"JAVA_HOME", sahte::ortam_degeri("JAVA_HOME")},
                     {"KESTREL_MINECRAFT_DIR", sahte::ortam_degeri("KESTREL_MINECRAFT_DIR")},
                     {"KESTREL_SERVER_JAR", sahte::ortam_degeri("KESTREL_SERVER_JAR")}}}}
                  .dump());
  try {
    if (!a.empty() && a[0] == "--check") return denetle(a, ayar);
    if (!a.empty() && a[0] == "--prepare") return hazirla(a, ayar);
  } catch (const std::exception& e) {
    return hata_ver(e.what());
  }
  return 2;
}
