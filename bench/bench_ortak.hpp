#pragma once

// What the benchmarks share: figures and their printing, this process's processor time and peak
// memory, a seeded generator for made-up data, and the local HTTPS host (a self-signed
// certificate for 127.0.0.1, and this program started again as the host, in a process of its
// own, so that its memory and processor time are not counted as the measured side's).
#include <httplib.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::bench {

namespace fs = std::filesystem;
using Saat = std::chrono::steady_clock;

// ---- figures ---------------------------------------------------------------------------------

std::string sayi(double deger, int basamak = 2);
double mb(std::uint64_t bayt);
double saniye(Saat::duration sure);

// Processor time (user and system) in a usage record, of this process so far, and of another
// running process so far (from /proc).
double islemci_suresi(const rusage& r);
double kendi_islemci_suresi();
double surec_islemci_suresi(pid_t pid);

// Peak resident memory since the last reset, in bytes. Writing "5" to clear_refs resets the peak.
void tepe_bellek_sifirla();
// A memory line of /proc/self/status in bytes ("VmHWM:" the peak, "VmRSS:" the current).
std::uint64_t bellek(std::string_view alan);
inline std::uint64_t tepe_bellek() {
  return bellek("VmHWM:");
}

// ---- made-up data ----------------------------------------------------------------------------

// xorshift64: the same seed gives the same data on every run.
struct Uretec {
  std::uint64_t durum;
  std::uint64_t sonraki() {
    durum ^= durum << 13;
    durum ^= durum >> 7;
    durum ^= durum << 17;
    return durum;
  }
  std::uint64_t aralik(std::uint64_t en_az, std::uint64_t en_cok) {
    return en_az + sonraki() % (en_cok - en_az + 1);
  }
  bool olasilik(unsigned yuzde) { return sonraki() % 100 < yuzde; }
  template <class T>
  const T& sec(const std::vector<T>& secenekler) {
    return secenekler[sonraki() % secenekler.size()];
  }
};

// ---- processes and the HTTPS host ------------------------------------------------------------

// Starts a program (searched in PATH); with `cikti`, its standard output and error go to that
// file.
std::optional<pid_t> baslat(const std::vector<std::string>& argumanlar,
                            const std::optional<fs::path>& cikti = std::nullopt);

// A self-signed certificate for 127.0.0.1, "sertifika.pem" and "anahtar.pem" in `klasor`; made
// once and kept.
bool sertifika_hazirla(const fs::path& klasor);

// The host side, run in the started process: a server with the certificate of `klasor`, set up
// by `hazirla`, on a free port of 127.0.0.1 written to `klasor`/port. Returns when it stops.
int sunucu_calistir(const fs::path& klasor,
                    const std::function<bool(httplib::SSLServer&)>& hazirla);

// This program started again with `argumanlar` as the host of `klasor` (which then calls
// sunucu_calistir), and its port once it listens; none when it did not start within 5 seconds.
struct Sunucu {
  pid_t pid;
  int port;
};
std::optional<Sunucu> sunucuyu_baslat(const fs::path& klasor,
                                      const std::vector<std::string>& argumanlar);
void sunucuyu_durdur(const Sunucu& sunucu);

}  // namespace velto::bench
