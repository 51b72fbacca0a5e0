#include "platform/tek_kopya.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/hata.hpp"
#include "platform/klasorler.hpp"

// Linux stand-in for the named mutex and for finding a window by its title.
//
// The lock is a file in the user's runtime folder. Every holder keeps a shared flock on it; a
// taker first tries an exclusive one without waiting: getting it means nobody else holds the
// lock ("did not exist"), and it is then turned into a shared one. So, as with a named mutex,
// the lock "exists" as long as any holder is left, also a second one that carried on.
//
// A window is announced by a Unix socket named after its title. Another process connects and
// writes "goster\n"; the owner calls its callback and answers "tamam\n".
namespace velto::platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* istek = "goster\n";
constexpr const char* cevap = "tamam\n";

Beklenmeyen<std::string> son_hata_metni() {
  return hata(sistem_metni(son_hata()));
}

// $XDG_RUNTIME_DIR, or a private folder of this user under /tmp.
Sonuc<fs::path> calisma_klasoru() {
  if (auto yol = ortam_yolu("XDG_RUNTIME_DIR"); yol && yol->is_absolute()) return *yol;
  const fs::path yol = "/tmp/velto-" + std::to_string(getuid());
  if (::mkdir(yol.c_str(), 0700) != 0 && errno != EEXIST) return son_hata_metni();
  struct stat bilgi {};
  if (::lstat(yol.c_str(), &bilgi) != 0) return son_hata_metni();
  // Someone else's folder, or one others may write into, must not hold our lock or socket.
  if (!S_ISDIR(bilgi.st_mode) || bilgi.st_uid != getuid() || (bilgi.st_mode & 077) != 0) {
    return hata(yol.string() + ": güvenli değil");
  }
  return yol;
}

// A file name for any name or title: its safe characters (for people reading the folder) and a
// hash of the whole (so that different names never meet).
std::string dosya_adi(std::string_view onek, std::string_view ad) {
  std::uint64_t ozet = 14695981039346656037ULL;
  std::string okunur;
  for (char c : ad) {
    ozet = (ozet ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    const bool guvenli = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (okunur.size() < 40) okunur += guvenli ? c : '_';
  }
  constexpr char onaltilik[] = "0123456789abcdef";
  std::string ek;
  for (int i = 60; i >= 0; i -= 4) ek += onaltilik[(ozet >> i) & 0xF];
  return std::string(onek) + okunur + "-" + ek;
}

Sonuc<sockaddr_un> soket_adresi(std::string_view baslik) {
  auto klasor = calisma_klasoru();
  if (!klasor) return hata(klasor.error());
  const std::string yol = (*klasor / (dosya_adi("velto-pencere-", baslik) + ".sock")).string();
  sockaddr_un adres{};
  adres.sun_family = AF_UNIX;
  if (yol.size() >= sizeof adres.sun_path) return hata(yol + ": yol çok uzun");
  std::memcpy(adres.sun_path, yol.c_str(), yol.size() + 1);
  return adres;
}

void kapat(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Connects to the title's socket; -1 when nobody listens there.
int baglan(const sockaddr_un& adres) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  if (::connect(s, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

void zaman_asimi(int s, int saniye) {
  timeval sure{saniye, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &sure, sizeof sure);
  ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &sure, sizeof sure);
}

bool ayni_kullanici(int s) {
  ucred kimlik{};
  socklen_t boy = sizeof kimlik;
  return ::getsockopt(s, SOL_SOCKET, SO_PEERCRED, &kimlik, &boy) == 0 && kimlik.uid == getuid();
}

}  // namespace

struct TekKopyaKilidi::Ic {
  int fd = -1;
  ~Ic() { kapat(fd); }
};

TekKopyaKilidi::TekKopyaKilidi(std::unique_ptr<Ic> ic, bool zaten_vardi)
    : ic_(std::move(ic)), zaten_vardi_(zaten_vardi) {}
TekKopyaKilidi::TekKopyaKilidi(TekKopyaKilidi&&) noexcept = default;
TekKopyaKilidi& TekKopyaKilidi::operator=(TekKopyaKilidi&&) noexcept = default;
TekKopyaKilidi::~TekKopyaKilidi() = default;

Sonuc<TekKopyaKilidi> TekKopyaKilidi::al(std::string_view ad) {
  auto klasor = calisma_klasoru();
  if (!klasor) return hata(klasor.error());
  auto ic = std::make_unique<Ic>();
  const fs::path yol = *klasor / (dosya_adi("velto-kilit-", ad) + ".kilit");
  ic->fd = ::open(yol.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (ic->fd < 0) return son_hata_metni();
  bool zaten_vardi = false;
  if (::flock(ic->fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return son_hata_metni();
    zaten_vardi = true;
  }
  // Shared from now on, so that later takers see a holder. Blocking is brief: an exclusive lock
  // is only ever held for the moment between these two calls.
  while (::flock(ic->fd, LOCK_SH) != 0) {
    if (errno != EINTR) return son_hata_metni();
  }
  return TekKopyaKilidi(std::move(ic), zaten_vardi);
}

struct PencereIlani::Ic {
  int dinleyici = -1;
  int uyandir_oku = -1;
  int uyandir_yaz = -1;
  fs::path yol;
  bool bagli = false;  // the socket file at `yol` is ours to remove
  std::function<void()> one_gel;
  std::thread is;

  ~Ic() {
    if (is.joinable()) {
      const char c = 0;
      [[maybe_unused]] auto y = ::write(uyandir_yaz, &c, 1);
      is.join();
    }
    if (bagli) ::unlink(yol.c_str());
    kapat(dinleyici);
    kapat(uyandir_oku);
    kapat(uyandir_yaz);
  }

  void hizmet_et(int s) const {
    zaman_asimi(s, 1);
    char tampon[16] = {};
    const ssize_t n = ::recv(s, tampon, sizeof tampon - 1, 0);
    if (n > 0 && ayni_kullanici(s) && std::string_view(tampon, n) == istek) {
      one_gel();
      [[maybe_unused]] auto y = ::send(s, cevap, std::strlen(cevap), MSG_NOSIGNAL);
    }
  }

  void dongu() const {
    for (;;) {
      pollfd bekle[2] = {{dinleyici, POLLIN, 0}, {uyandir_oku, POLLIN, 0}};
      if (::poll(bekle, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (bekle[1].revents != 0) return;
      const int s = ::accept4(dinleyici, nullptr, nullptr, SOCK_CLOEXEC);
      if (s < 0) continue;
      hizmet_et(s);
      ::close(s);
    }
  }
};

PencereIlani::PencereIlani(std::unique_ptr<Ic> ic) : ic_(std::move(ic)) {}
PencereIlani::PencereIlani(PencereIlani&&) noexcept = default;
PencereIlani& PencereIlani::operator=(PencereIlani&&) noexcept = default;
PencereIlani::~PencereIlani() = default;

Sonuc<PencereIlani> PencereIlani::ilan_et(std::string_view baslik, std::function<void()> one_gel) {
  auto adres = soket_adresi(baslik);
  if (!adres) return hata(adres.error());
  auto ic = std::make_unique<Ic>();
  ic->one_gel = std::move(one_gel);
  ic->yol = adres->sun_path;
  ic->dinleyici = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (ic->dinleyici < 0) return son_hata_metni();
  const auto* ham = reinterpret_cast<const sockaddr*>(&*adres);
  if (::bind(ic->dinleyici, ham, sizeof *adres) != 0) {
    if (errno != EADDRINUSE) return son_hata_metni();
    // A socket file that nobody answers on is left over from a process that ended.
    if (const int s = baglan(*adres); s >= 0) {
      ::close(s);
      return hata("Bu başlıkla bir pencere zaten var");
    }
    ::unlink(ic->yol.c_str());
    if (::bind(ic->dinleyici, ham, sizeof *adres) != 0) return son_hata_metni();
  }
  ic->bagli = true;
  if (::listen(ic->dinleyici, 4) != 0) return son_hata_metni();
  int uclar[2];
  if (::pipe2(uclar, O_CLOEXEC) != 0) return son_hata_metni();
  ic->uyandir_oku = uclar[0];
  ic->uyandir_yaz = uclar[1];
  ic->is = std::thread([p = ic.get()] { p->dongu(); });
  return PencereIlani(std::move(ic));
}

bool pencereyi_one_getir(std::string_view baslik) {
  auto adres = soket_adresi(baslik);
  if (!adres) return false;
  const int s = baglan(*adres);
  if (s < 0) return false;
  zaman_asimi(s, 2);
  const bool gitti = ::send(s, istek, std::strlen(istek), MSG_NOSIGNAL) ==
                     static_cast<ssize_t>(std::strlen(istek));
  // The answer only says the window has been asked; a busy owner still has its window.
  char tampon[16];
  [[maybe_unused]] auto n = ::recv(s, tampon, sizeof tampon, 0);
  ::close(s);
  return gitti;
}

}  // namespace velto::platform
