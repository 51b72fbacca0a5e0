#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/sonuc.hpp"

// TCP connections with time limits, as the server list ping needs them: the system resolver
// (no SRV lookup), a connect that gives up after a set time, one write of a whole request and
// receives that each wait at most a set time.
//
// Windows: Winsock 2 (WSAStartup once per process), getaddrinfo, a non-blocking connect waited
// for with select, select before each recv. Linux: getaddrinfo, poll and the same steps. Every
// connection is independent: callers on different threads never wait on each other.
namespace velto::platform {

// Why a socket operation failed. Callers that only report pass the text on; `zaman_asimi` lets a
// caller that keeps its own overall limit tell a time-out from other trouble.
struct SoketHatasi {
  enum class Tur { zaman_asimi, diger };
  Tur tur = Tur::diger;
  std::string metin;  // the system's text ("Connection refused", "Name or service not known")
};

template <class T>
using SoketSonucu = Sonuc<T, SoketHatasi>;

// The system's time-out error (ETIMEDOUT; WSAETIMEDOUT) with its text.
SoketHatasi zaman_asimi_hatasi();

// One socket address the resolver gave (IPv4 or IPv6, port included).
struct AgAdresi {
  std::vector<std::byte> baytlar;  // the system's sockaddr, as the resolver gave it
};

// Resolves a host name or a numeric address with the system resolver for a TCP connection to
// `port`, in the resolver's order. An empty list is possible. Error: the resolver's text.
SoketSonucu<std::vector<AgAdresi>> adresleri_coz(const std::string& ana_makine,
                                                 std::uint16_t port);

// A connected TCP socket; closed when the object goes.
class Baglanti {
 public:
  // Connects, giving up after `sure` (a `zaman_asimi` error).
  static SoketSonucu<Baglanti> kur(const AgAdresi& adres, std::chrono::milliseconds sure);

  Baglanti(Baglanti&& diger) noexcept;
  Baglanti& operator=(Baglanti&& diger) noexcept;
  Baglanti(const Baglanti&) = delete;
  Baglanti& operator=(const Baglanti&) = delete;
  ~Baglanti();

  // Sends all of `baytlar` with one send call (repeated only for what the system did not take).
  // A peer that has gone gives an error, never a signal.
  SoketSonucu<void> gonder(std::string_view baytlar);

  // Waits at most `sure` for bytes and reads what has arrived, up to the size of `tampon`.
  // 0 means the peer closed the connection. No byte within `sure` is a `zaman_asimi` error.
  SoketSonucu<std::size_t> al(std::span<char> tampon, std::chrono::milliseconds sure);

  void kapat();

 private:
  friend class Dinleyici;
  explicit Baglanti(std::intptr_t soket) : soket_(soket) {}
  std::intptr_t soket_ = -1;  // SOCKET on Windows, file descriptor on Linux
};

// A listening TCP socket on 127.0.0.1 with a port the system picks: the local stand-in servers
// of tests and benchmarks. Closed when the object goes.
class Dinleyici {
 public:
  // `kuyruk`: how many connections the system keeps waiting for `kabul`.
  static SoketSonucu<Dinleyici> ac(int kuyruk = 64);

  Dinleyici(Dinleyici&& diger) noexcept;
  Dinleyici& operator=(Dinleyici&& diger) noexcept;
  Dinleyici(const Dinleyici&) = delete;
  Dinleyici& operator=(const Dinleyici&) = delete;
  ~Dinleyici();

  std::uint16_t port() const { return port_; }

  // The next connection, waiting at most `sure` for it (a `zaman_asimi` error).
  SoketSonucu<Baglanti> kabul(std::chrono::milliseconds sure);

 private:
  Dinleyici(std::intptr_t soket, std::uint16_t port) : soket_(soket), port_(port) {}
  std::intptr_t soket_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace velto::platform
