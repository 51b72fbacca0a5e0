/*
 * Accepts connections on a loopback port and relays each one, on a detached thread of its own, to
 * a local port picked from its first two bytes. The accepting thread and the object share their
 * state through a shared pointer, and the destructor stops and joins that thread. Relay threads
 * own their sockets and hold copies of the ports, so they do not depend on the object still
 * existing.
 */
#include "coklayici.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace velto::dunya {

namespace {

constexpr int ilk_bayt_suresi_ms = 10'000;
constexpr int bos_kalma_suresi_ms = 300'000;

sockaddr_in yerel_adres(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int baglan(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  const sockaddr_in a = yerel_adres(port);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

// Writes all of `n` bytes; false when the peer is gone.
bool hepsini_yaz(int s, const char* veri, ssize_t n) {
  while (n > 0) {
    // send may take only part of the buffer, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error result instead of a SIGPIPE that would end the process.
    const ssize_t yazilan = ::send(s, veri, static_cast<std::size_t>(n), MSG_NOSIGNAL);
    if (yazilan <= 0) return false;
    veri += yazilan;
    n -= yazilan;
  }
  return true;
}

void aktar(int istemci, int tls_portu, const std::function<int()>& diger_portu) {
  // The first two bytes, left in the socket for the service: MSG_WAITALL waits for both, the
  // receive time-out bounds the wait.
  const timeval sure{ilk_bayt_suresi_ms / 1000, 0};
  ::setsockopt(istemci, SOL_SOCKET, SO_RCVTIMEO, &sure, sizeof sure);
  unsigned char bas[2] = {0, 0};
  if (::recv(istemci, bas, 2, MSG_PEEK | MSG_WAITALL) != 2) {
    ::close(istemci);
    return;
  }
  // A zero time-out means no limit; from here on poll bounds the waiting.
  const timeval sonsuz{0, 0};
  ::setsockopt(istemci, SOL_SOCKET, SO_RCVTIMEO, &sonsuz, sizeof sonsuz);
  const bool tls = bas[0] == 0x16 && bas[1] == 0x03;
  // diger_portu may block until its service is up, so it is called only for connections that are
  // not TLS.
  const int hedef_portu = tls ? tls_portu : diger_portu();
  const int hedef = hedef_portu == 0 ? -1 : baglan(hedef_portu);
  if (hedef < 0) {
    ::close(istemci);
    return;
  }
  pollfd ikisi[2] = {{istemci, POLLIN, 0}, {hedef, POLLIN, 0}};
  char tampon[16384];
  for (;;) {
    const int hazir = ::poll(ikisi, 2, bos_kalma_suresi_ms);
    // 0 is the idle time-out and a negative value an error; both end the relay.
    if (hazir <= 0) break;
    bool bitti = false;
    for (int i = 0; i < 2 && !bitti; ++i) {
      // poll reports POLLHUP and POLLERR without being asked. The recv below then returns leftover
      // bytes, or 0 or less, which ends the loop.
      if ((ikisi[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = ::recv(ikisi[i].fd, tampon, sizeof tampon, 0);
      // 1 - i is the other end: bytes read from the client (0) go to the service (1), and the
      // reverse.
      bitti = n <= 0 || !hepsini_yaz(ikisi[1 - i].fd, tampon, n);
    }
    if (bitti) break;
  }
  ::close(hedef);
  ::close(istemci);
}

}  // namespace

struct Coklayici::Durum {
  int dinleyen = -1;
  std::atomic<bool> duruyor{false};
};

Coklayici::Coklayici(int port, int tls_portu, int diger_portu)
    : Coklayici(port, tls_portu, [diger_portu] { return diger_portu; }) {}

Coklayici::Coklayici(int port, int tls_portu, std::function<int()> diger_portu)
    : d_(std::make_shared<Durum>()) {
  d_->dinleyen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int evet = 1;
  ::setsockopt(d_->dinleyen, SOL_SOCKET, SO_REUSEADDR, &evet, sizeof evet);
  sockaddr_in a = yerel_adres(port);
  socklen_t boy = sizeof a;
  if (d_->dinleyen < 0 || ::bind(d_->dinleyen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(d_->dinleyen, 64) != 0 ||
      ::getsockname(d_->dinleyen, reinterpret_cast<sockaddr*>(&a), &boy) != 0) {
    // The destructor does not run when a constructor throws, so the socket is closed here.
    if (d_->dinleyen >= 0) ::close(d_->dinleyen);
    throw std::runtime_error("127.0.0.1:" + std::to_string(port) + " dinlenemiyor");
  }
  // getsockname has overwritten the address with the bound one, so a request for port 0 gives the
  // real number here.
  port_ = ntohs(a.sin_port);
  dinleyici_ = std::thread([d = d_, tls_portu, diger_portu = std::move(diger_portu)] {
    for (;;) {
      const int istemci = ::accept4(d->dinleyen, nullptr, nullptr, SOCK_CLOEXEC);
      // Checked before the result of accept, since the wake-up makes accept fail, and a client
      // accepted just then still has to be closed.
      if (d->duruyor.load()) {
        if (istemci >= 0) ::close(istemci);
        return;
      }
      if (istemci < 0) continue;
      std::thread(aktar, istemci, tls_portu, diger_portu).detach();
    }
  });
}

Coklayici::~Coklayici() {
  // Set before the shutdown, or the woken thread could see false and go back to accept. The socket
  // is closed only after the join, while no thread uses its number.
  d_->duruyor.store(true);
  ::shutdown(d_->dinleyen, SHUT_RDWR);  // wakes accept
  if (dinleyici_.joinable()) dinleyici_.join();
  ::close(d_->dinleyen);
}

}  // namespace velto::dunya
