/*
 * Reads processor time and memory from getrusage and /proc, and runs a local HTTPS server in a
 * child process. Parent and child share one folder: sertifika_hazirla must fill it with the key
 * and certificate first, then sunucuyu_baslat spawns this same executable, whose sunucu_calistir
 * writes its port there for the parent to poll. The Sunucu returned stands for a live child, which
 * runs until sunucuyu_durdur ends and reaps it.
 */
#include "bench_ortak.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace velto::bench {

std::string sayi(double deger, int basamak) {
  char tampon[64];
  std::snprintf(tampon, sizeof tampon, "%.*f", basamak, deger);
  return tampon;
}

double mb(std::uint64_t bayt) {
  return static_cast<double>(bayt) / 1e6;
}

double saniye(Saat::duration sure) {
  return std::chrono::duration<double>(sure).count();
}

double islemci_suresi(const rusage& r) {
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double kendi_islemci_suresi() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return islemci_suresi(r);
}

double surec_islemci_suresi(pid_t pid) {
  std::ifstream dosya("/proc/" + std::to_string(pid) + "/stat");
  std::string satir;
  std::getline(dosya, satir);
  // The program name in field 2 can itself hold spaces and brackets, so counting starts after the
  // last ')', which makes the first token field 3. Fields 14 and 15 are user and system clock
  // ticks: 150 and 50 at 100 ticks a second give 2 seconds.
  const auto kapa = satir.rfind(')');
  if (kapa == std::string::npos) return 0;
  std::istringstream alanlar(satir.substr(kapa + 2));
  std::string alan;
  double toplam = 0;
  for (int i = 3; i <= 15 && alanlar >> alan; ++i) {
    if (i == 14 || i == 15) toplam += std::stod(alan);
  }
  return toplam / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void tepe_bellek_sifirla() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

std::uint64_t bellek(std::string_view alan) {
  std::ifstream dosya("/proc/self/status");
  for (std::string satir; std::getline(dosya, satir);) {
    // For "VmHWM:  2048 kB" stoull skips the blanks and stops at the unit, giving 2048 * 1024 =
    // 2097152 bytes.
    if (satir.starts_with(alan)) return std::stoull(satir.substr(alan.size())) * 1024;
  }
  return 0;
}

std::optional<pid_t> baslat(const std::vector<std::string>& argumanlar,
                            const std::optional<fs::path>& cikti) {
  std::vector<char*> argv;
  for (const std::string& a : argumanlar) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t eylemler;
  posix_spawn_file_actions_init(&eylemler);
  if (cikti) {
    posix_spawn_file_actions_addopen(&eylemler, 1, cikti->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The actions run in the order added, so error output joins the file already opened as output
    // and shares its write position.
    posix_spawn_file_actions_adddup2(&eylemler, 1, 2);
  }
  pid_t pid = 0;
  const int sonuc = posix_spawnp(&pid, argv[0], &eylemler, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&eylemler);
  if (sonuc != 0) return std::nullopt;
  return pid;
}

bool sertifika_hazirla(const fs::path& klasor) {
  if (fs::exists(klasor / "sertifika.pem") && fs::exists(klasor / "anahtar.pem")) return true;
  const std::string komut =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 "
      "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
      (klasor / "anahtar.pem").string() + "' -out '" + (klasor / "sertifika.pem").string() +
      "' 2>/dev/null";
  return std::system(komut.c_str()) == 0;
}

int sunucu_calistir(const fs::path& klasor,
                    const std::function<bool(httplib::SSLServer&)>& hazirla) {
  httplib::SSLServer sunucu((klasor / "sertifika.pem").c_str(), (klasor / "anahtar.pem").c_str());
  if (!sunucu.is_valid() || !hazirla(sunucu)) return 1;
  const int port = sunucu.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  // The port is already bound here, and the temporary stream closes at the end of the statement,
  // so the number is in the file before the blocking listen call.
  std::ofstream(klasor / "port") << port;
  return sunucu.listen_after_bind() ? 0 : 1;
}

std::optional<Sunucu> sunucuyu_baslat(const fs::path& klasor,
                                      const std::vector<std::string>& argumanlar) {
  const fs::path port_dosyasi = klasor / "port";
  // A port file left by an earlier run would end the polling below at once with a dead port.
  fs::remove(port_dosyasi);
  std::vector<std::string> komut = {fs::canonical("/proc/self/exe").string()};
  komut.insert(komut.end(), argumanlar.begin(), argumanlar.end());
  const auto pid = baslat(komut);
  if (!pid) return std::nullopt;
  int port = 0;
  for (int i = 0; i < 500 && port == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(port_dosyasi) >> port;
  }
  if (port == 0) {
    kill(*pid, SIGTERM);
    waitpid(*pid, nullptr, 0);
    return std::nullopt;
  }
  return Sunucu{*pid, port};
}

void sunucuyu_durdur(const Sunucu& sunucu) {
  kill(sunucu.pid, SIGTERM);
  waitpid(sunucu.pid, nullptr, 0);
}

}  // namespace velto::bench
