/*
 * Makes, accepts and uses TCP connections with time limits, on top of poll. A caller resolves a
 * host with adresleri_coz, hands one of the addresses to Baglanti::kur, then sends and receives;
 * Dinleyici is the local server side and yields the same Baglanti objects from kabul. Waiting goes
 * through bekle, which works against a fixed end time, so interruptions do not lengthen it. Each
 * object owns one descriptor, with -1 meaning none, and system failures are turned into
 * SoketHatasi from errno.
 */
#include "platform/soket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace velto::platform {

namespace {

using namespace std::chrono;

SoketHatasi hata_kodu(int kod) {
  const SoketHatasi::Tur tur = (kod == ETIMEDOUT || kod == EAGAIN || kod == EWOULDBLOCK)
                                   ? SoketHatasi::Tur::zaman_asimi
                                   : SoketHatasi::Tur::diger;
  // EAGAIN and EWOULDBLOCK take the ETIMEDOUT text too, so a time-out reads the same whichever
  // code reported it.
  if (tur == SoketHatasi::Tur::zaman_asimi) return zaman_asimi_hatasi();
  return {tur, std::system_category().message(kod)};
}

Beklenmeyen<SoketHatasi> son_soket_hatasi() {
  // Must run before any other system call, which could overwrite errno. In a return statement it
  // is evaluated before local objects close their sockets.
  return Beklenmeyen(hata_kodu(errno));
}

int milisaniye(milliseconds sure) {
  // poll takes a negative time as "wait forever", so a deadline already past must become 0. The
  // upper cap, about 12 days, keeps the value within an int.
  const auto ms = std::max<milliseconds::rep>(0, sure.count());
  return static_cast<int>(std::min<milliseconds::rep>(ms, 1 << 30));
}

// Waits for `olay` on the socket until `son`; interrupted waits go on with the time left.
SoketSonucu<void> bekle(int soket, short olay, steady_clock::time_point son) {
  for (;;) {
    pollfd p{soket, olay, 0};
    const auto kalan = duration_cast<milliseconds>(son - steady_clock::now());
    // The cast to milliseconds cuts off fractions: with 0.4 ms left, kalan is 0 and poll would
    // return at once. The extra millisecond makes it wait past the deadline instead of giving up
    // early.
    const int sonuc = poll(&p, 1, milisaniye(kalan + milliseconds(1)));
    // poll also reports errors and hang-ups this way, so success means only that the next call on
    // the socket will tell what happened.
    if (sonuc > 0) return {};
    if (sonuc == 0) return Beklenmeyen(zaman_asimi_hatasi());
    if (errno != EINTR) return son_soket_hatasi();
  }
}

bool engelsiz_yap(int soket, bool engelsiz) {
  const int bayraklar = fcntl(soket, F_GETFL);
  if (bayraklar < 0) return false;
  const int yeni = engelsiz ? (bayraklar | O_NONBLOCK) : (bayraklar & ~O_NONBLOCK);
  return fcntl(soket, F_SETFL, yeni) == 0;
}

}  // namespace

SoketHatasi zaman_asimi_hatasi() {
  return {SoketHatasi::Tur::zaman_asimi, std::system_category().message(ETIMEDOUT)};
}

SoketSonucu<std::vector<AgAdresi>> adresleri_coz(const std::string& ana_makine,
                                                 std::uint16_t port) {
  addrinfo istek{};
  istek.ai_family = AF_UNSPEC;
  istek.ai_socktype = SOCK_STREAM;
  istek.ai_protocol = IPPROTO_TCP;
  istek.ai_flags = AI_NUMERICSERV;
  addrinfo* liste = nullptr;
  const std::string servis = std::to_string(port);
  const int kod = getaddrinfo(ana_makine.c_str(), servis.c_str(), &istek, &liste);
  if (kod != 0) {
    // EAI_SYSTEM means the real reason is in errno; the other codes belong to the resolver and
    // have their own texts.
    if (kod == EAI_SYSTEM) return son_soket_hatasi();
    return Beklenmeyen(SoketHatasi{SoketHatasi::Tur::diger, gai_strerror(kod)});
  }
  std::vector<AgAdresi> adresler;
  for (addrinfo* a = liste; a; a = a->ai_next) {
    const auto* bas = reinterpret_cast<const std::byte*>(a->ai_addr);
    // The bytes are copied because freeaddrinfo releases the whole list, addresses included.
    adresler.push_back({std::vector<std::byte>(bas, bas + a->ai_addrlen)});
  }
  freeaddrinfo(liste);
  return adresler;
}

SoketSonucu<Baglanti> Baglanti::kur(const AgAdresi& adres, milliseconds sure) {
  const auto son = steady_clock::now() + sure;
  if (adres.baytlar.size() < sizeof(sa_family_t)) {
    return Beklenmeyen(hata_kodu(EINVAL));
  }
  sockaddr_storage depo{};
  std::memcpy(&depo, adres.baytlar.data(), std::min(adres.baytlar.size(), sizeof(depo)));
  const int soket = socket(depo.ss_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (soket < 0) return son_soket_hatasi();
  // From here baglanti owns the descriptor, so each error return below closes it.
  Baglanti baglanti(soket);

  if (!engelsiz_yap(soket, true)) return son_soket_hatasi();
  if (connect(soket, reinterpret_cast<const sockaddr*>(&depo),
              static_cast<socklen_t>(adres.baytlar.size())) != 0) {
    if (errno != EINPROGRESS && errno != EINTR) return son_soket_hatasi();
    // A connect in progress, or one cut off by a signal, goes on in the background. The socket
    // turns writable when the attempt ends, well or badly, and SO_ERROR then says which.
    if (auto hazir = bekle(soket, POLLOUT, son); !hazir) return Beklenmeyen(hazir.error());
    int kod = 0;
    socklen_t boy = sizeof(kod);
    if (getsockopt(soket, SOL_SOCKET, SO_ERROR, &kod, &boy) != 0) return son_soket_hatasi();
    if (kod != 0) return Beklenmeyen(hata_kodu(kod));
  }
  // Receives wait with poll; blocking mode keeps a send simple and whole.
  if (!engelsiz_yap(soket, false)) return son_soket_hatasi();
  return baglanti;
}

Baglanti::Baglanti(Baglanti&& diger) noexcept : soket_(std::exchange(diger.soket_, -1)) {}

Baglanti& Baglanti::operator=(Baglanti&& diger) noexcept {
  // Without this test, moving an object onto itself would close its own socket.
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
  if (soket_ >= 0) ::close(static_cast<int>(soket_));
  soket_ = -1;
}

SoketSonucu<void> Baglanti::gonder(std::string_view baytlar) {
  while (!baytlar.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error; otherwise SIGPIPE would by
    // default end the process. The socket is blocking, so this can wait while the peer does not
    // read.
    const ssize_t giden =
        ::send(static_cast<int>(soket_), baytlar.data(), baytlar.size(), MSG_NOSIGNAL);
    if (giden < 0) {
      if (errno == EINTR) continue;
      return son_soket_hatasi();
    }
    baytlar.remove_prefix(static_cast<std::size_t>(giden));
  }
  return {};
}

SoketSonucu<std::size_t> Baglanti::al(std::span<char> tampon, milliseconds sure) {
  const auto son = steady_clock::now() + sure;
  for (;;) {
    if (auto hazir = bekle(static_cast<int>(soket_), POLLIN, son); !hazir) {
      return Beklenmeyen(hazir.error());
    }
    // tampon must not be empty: a receive of size 0 returns 0, which callers read as a closed
    // connection.
    const ssize_t gelen = ::recv(static_cast<int>(soket_), tampon.data(), tampon.size(), 0);
    if (gelen >= 0) return static_cast<std::size_t>(gelen);
    if (errno != EINTR && errno != EAGAIN) return son_soket_hatasi();
  }
}

SoketSonucu<Dinleyici> Dinleyici::ac(int kuyruk) {
  const int soket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (soket < 0) return son_soket_hatasi();
  Dinleyici dinleyici(soket, 0);
  sockaddr_in adres{};
  adres.sin_family = AF_INET;
  adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  adres.sin_port = 0;
  if (bind(soket, reinterpret_cast<const sockaddr*>(&adres), sizeof(adres)) != 0 ||
      listen(soket, kuyruk) != 0) {
    return son_soket_hatasi();
  }
  // Binding to port 0 lets the system choose a free port, so the number has to be asked for
  // afterwards.
  socklen_t boy = sizeof(adres);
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
    if (soket_ >= 0) ::close(static_cast<int>(soket_));
    soket_ = std::exchange(diger.soket_, -1);
    port_ = diger.port_;
  }
  return *this;
}

Dinleyici::~Dinleyici() {
  if (soket_ >= 0) ::close(static_cast<int>(soket_));
}

SoketSonucu<Baglanti> Dinleyici::kabul(milliseconds sure) {
  const int soket = static_cast<int>(soket_);
  if (auto hazir = bekle(soket, POLLIN, steady_clock::now() + sure); !hazir) {
    return Beklenmeyen(hazir.error());
  }
  for (;;) {
    const int yeni = accept4(soket, nullptr, nullptr, SOCK_CLOEXEC);
    if (yeni >= 0) return Baglanti(yeni);
    if (errno != EINTR) return son_soket_hatasi();
  }
}

}  // namespace velto::platform
