/*
 * Opens, accepts and uses TCP connections over Winsock; connecting, accepting and receiving first
 * wait in select for a limited time. Name lookup yields raw socket addresses, one of which is what
 * connecting takes, while a listener on the loopback address hands out connections of the same
 * type. Lookup, connecting and opening a listener start Winsock themselves, so no call has to come
 * before them. Each connection or listener owns its socket, with -1 standing for none, and closes
 * it when destroyed. Failures come back as values in which a timeout has its own kind.
 */
#include "platform/soket.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/hata.hpp"

namespace velto::platform {

namespace {

using namespace std::chrono;

SoketHatasi hata_kodu(int kod) {
  // Both codes are reported as one kind, so a caller can tell a timeout from the failures that
  // only carry the system's text.
  if (kod == WSAETIMEDOUT || kod == WSAEWOULDBLOCK) return zaman_asimi_hatasi();
  return {SoketHatasi::Tur::diger, sistem_metni({kod, std::system_category()})};
}

Beklenmeyen<SoketHatasi> son_soket_hatasi() {
  return Beklenmeyen(hata_kodu(WSAGetLastError()));
}

// Winsock is started once for the life of the process and never stopped: connections of any
// thread may still be open when others finish.
SoketSonucu<void> winsock_baslat() {
  static std::once_flag bir_kez;
  static int kod = 0;
  // Threads arriving together wait here for the single start. Its result stays in kod, so a failed
  // start is reported again to later callers and not retried.
  std::call_once(bir_kez, [] {
    WSADATA bilgi;
    kod = WSAStartup(MAKEWORD(2, 2), &bilgi);
  });
  if (kod != 0) return Beklenmeyen(hata_kodu(kod));
  return {};
}

timeval sure_degeri(steady_clock::time_point son) {
  // A deadline already past is clamped to zero, which makes select check once and return. With 1.5
  // s left, kalan is 1500000 microseconds, giving tv_sec 1 and tv_usec 500000.
  const auto kalan =
      std::max(microseconds(0), duration_cast<microseconds>(son - steady_clock::now()));
  timeval tv;
  tv.tv_sec = static_cast<long>(kalan.count() / 1'000'000);
  tv.tv_usec = static_cast<long>(kalan.count() % 1'000'000);
  return tv;
}

// Waits until the socket can be written (connect done) or read; a failed connect shows in the
// exception set.
SoketSonucu<void> bekle(SOCKET soket, bool yazma, steady_clock::time_point son) {
  fd_set hazir, hatali;
  FD_ZERO(&hazir);
  FD_ZERO(&hatali);
  FD_SET(soket, &hazir);
  FD_SET(soket, &hatali);
  timeval tv = sure_degeri(son);
  // Winsock ignores the first argument. A socket in either set makes the count positive, so a
  // failed connect also counts as ready here and kur has to ask for the outcome itself.
  const int sonuc =
      select(0, yazma ? nullptr : &hazir, yazma ? &hazir : nullptr, &hatali, &tv);
  if (sonuc == SOCKET_ERROR) return son_soket_hatasi();
  if (sonuc == 0) return Beklenmeyen(zaman_asimi_hatasi());
  return {};
}

bool engelsiz_yap(SOCKET soket, bool engelsiz) {
  u_long deger = engelsiz ? 1 : 0;
  return ioctlsocket(soket, FIONBIO, &deger) == 0;
}

}  // namespace

SoketHatasi zaman_asimi_hatasi() {
  return {SoketHatasi::Tur::zaman_asimi,
          sistem_metni({WSAETIMEDOUT, std::system_category()})};
}

SoketSonucu<std::vector<AgAdresi>> adresleri_coz(const std::string& ana_makine,
                                                 std::uint16_t port) {
  if (auto hazir = winsock_baslat(); !hazir) return Beklenmeyen(hazir.error());
  addrinfo istek{};
  istek.ai_family = AF_UNSPEC;
  istek.ai_socktype = SOCK_STREAM;
  istek.ai_protocol = IPPROTO_TCP;
  istek.ai_flags = AI_NUMERICSERV;
  addrinfo* liste = nullptr;
  const std::string servis = std::to_string(port);
  const int kod = getaddrinfo(ana_makine.c_str(), servis.c_str(), &istek, &liste);
  if (kod != 0) return Beklenmeyen(hata_kodu(kod));
  std::vector<AgAdresi> adresler;
  // The addresses are copied out as bytes because freeaddrinfo releases the whole list. IPv4 and
  // IPv6 entries may be mixed, in the order the system gave them.
  for (addrinfo* a = liste; a; a = a->ai_next) {
    const auto* bas = reinterpret_cast<const std::byte*>(a->ai_addr);
    adresler.push_back({std::vector<std::byte>(bas, bas + a->ai_addrlen)});
  }
  freeaddrinfo(liste);
  return adresler;
}

SoketSonucu<Baglanti> Baglanti::kur(const AgAdresi& adres, milliseconds sure) {
  // The deadline is fixed before any work, so starting Winsock and creating the socket use up part
  // of sure.
  const auto son = steady_clock::now() + sure;
  if (auto hazir = winsock_baslat(); !hazir) return Beklenmeyen(hazir.error());
  // The address family is read from these bytes to create the socket, so they must at least cover
  // that field.
  if (adres.baytlar.size() < sizeof(ADDRESS_FAMILY)) return Beklenmeyen(hata_kodu(WSAEINVAL));
  sockaddr_storage depo{};
  std::memcpy(&depo, adres.baytlar.data(), std::min(adres.baytlar.size(), sizeof(depo)));
  // Not inheritable: a game client started meanwhile must not keep the connection open.
  const SOCKET soket =
      WSASocketW(depo.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (soket == INVALID_SOCKET) return son_soket_hatasi();
  // From here baglanti owns the socket and an early return closes it. The error is read while the
  // return value is built, before that close can change it.
  Baglanti baglanti(static_cast<std::intptr_t>(soket));

  // Non-blocking only while connecting: connect returns at once with WSAEWOULDBLOCK and the
  // waiting is left to bekle, which keeps to the deadline.
  if (!engelsiz_yap(soket, true)) return son_soket_hatasi();
  if (connect(soket, reinterpret_cast<const sockaddr*>(&depo),
              static_cast<int>(adres.baytlar.size())) == SOCKET_ERROR) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) return son_soket_hatasi();
    if (auto hazir = bekle(soket, true, son); !hazir) return Beklenmeyen(hazir.error());
    int kod = 0;
    int boy = sizeof(kod);
    // Being ready does not mean being connected; SO_ERROR holds the result of the attempt, zero
    // for success.
    if (getsockopt(soket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&kod), &boy) != 0) {
      return son_soket_hatasi();
    }
    if (kod != 0) return Beklenmeyen(hata_kodu(kod));
  }
  // Back to blocking, so that gonder can wait inside send when the send buffer is full instead of
  // failing with WSAEWOULDBLOCK.
  if (!engelsiz_yap(soket, false)) return son_soket_hatasi();
  return baglanti;
}

Baglanti::Baglanti(Baglanti&& diger) noexcept : soket_(std::exchange(diger.soket_, -1)) {}

Baglanti& Baglanti::operator=(Baglanti&& diger) noexcept {
  if (this != &diger) {
    kapat();
    soket_ = std::exchange(diger.soket_, -1);
  }
  return *this;
}

Baglanti::~Baglanti() {
  kapat();
}

void Baglanti::kapat() {
  if (soket_ != -1) closesocket(static_cast<SOCKET>(soket_));
  soket_ = -1;
}

SoketSonucu<void> Baglanti::gonder(std::string_view baytlar) {
  while (!baytlar.empty()) {
    // send takes its length as an int, so a piece is at most 1 GiB and 3 GiB needs at least three
    // rounds. It may accept less than offered, which is why only giden bytes are dropped.
    const int parca = static_cast<int>(std::min<std::size_t>(baytlar.size(), 1 << 30));
    const int giden = ::send(static_cast<SOCKET>(soket_), baytlar.data(), parca, 0);
    if (giden == SOCKET_ERROR) return son_soket_hatasi();
    baytlar.remove_prefix(static_cast<std::size_t>(giden));
  }
  return {};
}

SoketSonucu<std::size_t> Baglanti::al(std::span<char> tampon, milliseconds sure) {
  const auto son = steady_clock::now() + sure;
  const SOCKET soket = static_cast<SOCKET>(soket_);
  if (auto hazir = bekle(soket, false, son); !hazir) return Beklenmeyen(hazir.error());
  const int parca = static_cast<int>(std::min<std::size_t>(tampon.size(), 1 << 30));
  const int gelen = ::recv(soket, tampon.data(), parca, 0);
  if (gelen == SOCKET_ERROR) return son_soket_hatasi();
  // For a non-empty buffer, zero means the peer has finished sending; it is a success, not an
  // error. A partly filled buffer is normal.
  return static_cast<std::size_t>(gelen);
}

SoketSonucu<Dinleyici> Dinleyici::ac(int kuyruk) {
  if (auto hazir = winsock_baslat(); !hazir) return Beklenmeyen(hazir.error());
  const SOCKET soket =
      WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (soket == INVALID_SOCKET) return son_soket_hatasi();
  Dinleyici dinleyici(static_cast<std::intptr_t>(soket), 0);
  sockaddr_in adres{};
  adres.sin_family = AF_INET;
  adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname reads back once bind is done.
  adres.sin_port = 0;
  if (bind(soket, reinterpret_cast<const sockaddr*>(&adres), sizeof(adres)) != 0 ||
      listen(soket, kuyruk) != 0) {
    return son_soket_hatasi();
  }
  int boy = sizeof(adres);
  if (getsockname(soket, reinterpret_cast<sockaddr*>(&adres), &boy) != 0) {
    return son_soket_hatasi();
  }
  dinleyici.port_ = ntohs(adres.sin_port);
  return dinleyici;
}

Dinleyici::Dinleyici(Dinleyici&& diger) noexcept
    : soket_(std::exchange(diger.soket_, -1)), port_(diger.port_) {}

Dinleyici& Dinleyici::operator=(Dinleyici&& diger) noexcept {
  if (this != &diger) {
    if (soket_ != -1) closesocket(static_cast<SOCKET>(soket_));
    soket_ = std::exchange(diger.soket_, -1);
    port_ = diger.port_;
  }
  return *this;
}

Dinleyici::~Dinleyici() {
  if (soket_ != -1) closesocket(static_cast<SOCKET>(soket_));
}

SoketSonucu<Baglanti> Dinleyici::kabul(milliseconds sure) {
  const SOCKET soket = static_cast<SOCKET>(soket_);
  if (auto hazir = bekle(soket, false, steady_clock::now() + sure); !hazir) {
    return Beklenmeyen(hazir.error());
  }
  const SOCKET yeni = accept(soket, nullptr, nullptr);
  if (yeni == INVALID_SOCKET) return son_soket_hatasi();
  // An accepted socket takes the listener's non-inheritable state on Windows; be explicit.
  SetHandleInformation(reinterpret_cast<HANDLE>(yeni), HANDLE_FLAG_INHERIT, 0);
  return Baglanti(static_cast<std::intptr_t>(yeni));
}

}  // namespace velto::platform
