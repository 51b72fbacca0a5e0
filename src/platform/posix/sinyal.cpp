#include "platform/sinyal.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <thread>
#include <utility>

#include "platform/hata.hpp"

namespace velto::platform {

namespace {

// The write end of the listener's pipe, for the handler, which may use nothing else.
std::atomic<int> yazma_ucu{-1};

constexpr char sinyal_bayti = 1;
constexpr char bitir_bayti = 0;

extern "C" void sinyal_geldi(int) {
  const int eski_errno = errno;
  const int fd = yazma_ucu.load();
  if (fd >= 0) (void)!::write(fd, &sinyal_bayti, 1);
  errno = eski_errno;
}

void varsayilana_don() {
  struct sigaction varsayilan {};
  varsayilan.sa_handler = SIG_DFL;
  sigemptyset(&varsayilan.sa_mask);
  ::sigaction(SIGINT, &varsayilan, nullptr);
  ::sigaction(SIGTERM, &varsayilan, nullptr);
}

// What the signals did before the listener, given back when it ends.
struct OncekiEylemler {
  struct sigaction kesme {};
  struct sigaction sonlandirma {};
};

}  // namespace

struct DurdurmaSinyali::Ic {
  int boru[2] = {-1, -1};
  std::function<void()> istendi;
  std::thread dinleyici;
  std::optional<OncekiEylemler> onceki;

  ~Ic() {
    if (onceki) {
      ::sigaction(SIGINT, &onceki->kesme, nullptr);
      ::sigaction(SIGTERM, &onceki->sonlandirma, nullptr);
    }
    yazma_ucu.store(-1);
    if (dinleyici.joinable()) {
      while (::write(boru[1], &bitir_bayti, 1) < 0 && errno == EINTR) {
      }
      dinleyici.join();
    }
    for (int fd : boru) {
      if (fd >= 0) ::close(fd);
    }
  }

  void dinle() {
    bool cagrildi = false;
    for (;;) {
      char bayt = bitir_bayti;
      const ssize_t n = ::read(boru[0], &bayt, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || bayt == bitir_bayti) return;
      if (cagrildi) continue;
      // One request is enough; a second signal ends the program the usual way.
      varsayilana_don();
      cagrildi = true;
      istendi();
    }
  }
};

DurdurmaSinyali::DurdurmaSinyali(std::unique_ptr<Ic> ic) : ic_(std::move(ic)) {}
DurdurmaSinyali::DurdurmaSinyali(DurdurmaSinyali&&) noexcept = default;
DurdurmaSinyali& DurdurmaSinyali::operator=(DurdurmaSinyali&&) noexcept = default;
DurdurmaSinyali::~DurdurmaSinyali() = default;

Sonuc<DurdurmaSinyali> DurdurmaSinyali::dinle(std::function<void()> istendi) {
  auto ic = std::make_unique<Ic>();
  ic->istendi = std::move(istendi);
  if (::pipe2(ic->boru, O_CLOEXEC) != 0) return hata(sistem_metni(son_hata()));
  // The handler never blocks: a full pipe already holds a request.
  ::fcntl(ic->boru[1], F_SETFL, O_NONBLOCK);
  try {
    ic->dinleyici = std::thread([p = ic.get()] { p->dinle(); });
  } catch (const std::system_error& e) {
    return hata(e.what());
  }
  yazma_ucu.store(ic->boru[1]);
  struct sigaction eylem {};
  eylem.sa_handler = sinyal_geldi;
  sigemptyset(&eylem.sa_mask);
  eylem.sa_flags = SA_RESTART;
  OncekiEylemler onceki;
  if (::sigaction(SIGINT, &eylem, &onceki.kesme) != 0) return hata(sistem_metni(son_hata()));
  ic->onceki = onceki;  // from here the destructor gives SIGINT back as well
  if (::sigaction(SIGTERM, &eylem, &onceki.sonlandirma) != 0) {
    return hata(sistem_metni(son_hata()));
  }
  ic->onceki = onceki;
  return DurdurmaSinyali(std::move(ic));
}

}  // namespace velto::platform
