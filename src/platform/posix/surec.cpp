#include "platform/surec.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "platform/hata.hpp"

extern char** environ;

namespace velto::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t blok = 8192;

Beklenmeyen<std::string> sistem_hatasi(int kod) {
  return hata(sistem_metni(std::error_code(kod, std::system_category())));
}

// File descriptors that live only until the child has its copies.
class Tutamaclar {
 public:
  // Runs when baslat returns. The parent's copy of the pipe's write end has to go, or parca_oku
  // would never see the end of the output.
  ~Tutamaclar() {
    for (int fd : fdler_) ::close(fd);
  }
  void ekle(int fd) { fdler_.push_back(fd); }

 private:
  std::vector<int> fdler_;
};

// posix_spawn's plan of what the child does with its descriptors before it starts the program.
class Eylemler {
 public:
  Eylemler() { posix_spawn_file_actions_init(&e_); }
  ~Eylemler() { posix_spawn_file_actions_destroy(&e_); }
  Eylemler(const Eylemler&) = delete;
  Eylemler& operator=(const Eylemler&) = delete;

  // Gives the address of the wrapped structure, so that &h.eylemler can be passed straight to
  // posix_spawn.
  posix_spawn_file_actions_t* operator&() { return &e_; }
  int bos_aygit(int hedef, int kip) {
    return posix_spawn_file_actions_addopen(&e_, hedef, "/dev/null", kip, 0);
  }
  int kopyala(int kaynak, int hedef) {
    // The duplicate does not inherit close-on-exec, so a descriptor opened with O_CLOEXEC reaches
    // the program only under its target number.
    return posix_spawn_file_actions_adddup2(&e_, kaynak, hedef);
  }
  int klasor(const fs::path& yol) { return posix_spawn_file_actions_addchdir_np(&e_, yol.c_str()); }

 private:
  posix_spawn_file_actions_t e_;
};

struct Hazirlik {
  Eylemler eylemler;
  Tutamaclar kapatilacak;
  // Kept out of kapatilacak because it outlives the start: it passes to the Surec, or baslat
  // closes it on failure.
  int boru_okuma = -1;
};

// Standard output: the descriptor 1 of the child. Returns 0 or an errno value.
int cikti_hazirla(const CiktiYonu& yon, Hazirlik& h) {
  if (std::holds_alternative<MirasAkis>(yon)) return 0;
  if (std::holds_alternative<BosAygit>(yon)) return h.eylemler.bos_aygit(1, O_WRONLY);
  if (const auto* acik = std::get_if<AcikDosya>(&yon))
    return h.eylemler.kopyala(acik->dosya->tutamac(), 1);
  if (const auto* yeni = std::get_if<YeniDosya>(&yon)) {
    const int fd = ::open(yeni->yol.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    h.kapatilacak.ekle(fd);
    return h.eylemler.kopyala(fd, 1);
  }
  int uclar[2];
  // The kinds above have returned, so what is left is a pipe. O_CLOEXEC keeps both ends out of
  // other children started meanwhile; a stray write end there would delay the end of the output.
  if (::pipe2(uclar, O_CLOEXEC) != 0) return errno;
  h.boru_okuma = uclar[0];
  h.kapatilacak.ekle(uclar[1]);
  return h.eylemler.kopyala(uclar[1], 1);
}

int hata_akisi_hazirla(const HataYonu& yon, Hazirlik& h) {
  if (std::holds_alternative<MirasAkis>(yon)) return 0;
  if (std::holds_alternative<BosAygit>(yon)) return h.eylemler.bos_aygit(2, O_WRONLY);
  // Descriptor 2 becomes a copy of the child's 1: the same open file, or the same pipe.
  if (std::holds_alternative<CiktiIle>(yon)) return h.eylemler.kopyala(1, 2);
  return h.eylemler.kopyala(std::get<AcikDosya>(yon).dosya->tutamac(), 2);
}

bool ad_tutar(const std::string& kayit, const std::string& ad) {
  // The '=' must follow directly: PATH matches "PATH=/bin" but not "PATHEXT=x", where index 4
  // holds 'E'.
  return kayit.size() > ad.size() && kayit.compare(0, ad.size(), ad) == 0 &&
         kayit[ad.size()] == '=';
}

// The inherited environment with the changes applied, later changes winning.
std::vector<std::string> ortam_kur(const std::vector<OrtamDegisikligi>& degisiklikler) {
  std::vector<std::string> ortam;
  for (char** e = environ; e && *e; ++e) ortam.emplace_back(*e);
  for (const auto& d : degisiklikler) {
    // The old entry goes first, so a name never appears twice; a change without a value therefore
    // just removes the variable.
    std::erase_if(ortam, [&](const std::string& kayit) { return ad_tutar(kayit, d.ad); });
    if (d.deger) ortam.push_back(d.ad + "=" + d.deger->yerel());
  }
  return ortam;
}

// The result points into metinler, which must stay alive and unchanged until the spawn call is
// done. The closing null marks the end of the array.
std::vector<char*> isaretciler(std::vector<std::string>& metinler) {
  std::vector<char*> sonuc;
  for (auto& m : metinler) sonuc.push_back(m.data());
  sonuc.push_back(nullptr);
  return sonuc;
}

// The child starts with default signal handling and nothing blocked, whatever the launcher set.
class Nitelikler {
 public:
  Nitelikler() {
    posix_spawnattr_init(&n_);
    sigset_t hepsi;
    sigfillset(&hepsi);
    sigset_t bos;
    sigemptyset(&bos);
    posix_spawnattr_setsigdefault(&n_, &hepsi);
    posix_spawnattr_setsigmask(&n_, &bos);
    // posix_spawn ignores both signal sets unless these flags are set.
    posix_spawnattr_setflags(&n_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~Nitelikler() { posix_spawnattr_destroy(&n_); }
  Nitelikler(const Nitelikler&) = delete;
  Nitelikler& operator=(const Nitelikler&) = delete;
  posix_spawnattr_t* operator&() { return &n_; }

 private:
  posix_spawnattr_t n_;
};

}  // namespace

struct SurecIci {
  static Surec yap(pid_t pid, int boru) {
    Surec surec;
    surec.kimlik_ = static_cast<std::uint32_t>(pid);
    surec.surec_ = pid;
    surec.boru_ = boru;
    return surec;
  }
};

Sonuc<Surec> baslat(const Komut& komut) {
  Hazirlik h;
  int kod = 0;
  if (komut.girdi == GirdiYonu::bos_aygit) kod = h.eylemler.bos_aygit(0, O_RDONLY);
  if (kod == 0) kod = cikti_hazirla(komut.cikti, h);
  // Output comes before errors because the child carries out the actions in the order they were
  // added: copying 1 to 2 must find descriptor 1 already redirected.
  if (kod == 0) kod = hata_akisi_hazirla(komut.hata, h);
  // The folder change also happens before the program starts, so a relative program path
  // containing a slash is resolved from the new folder.
  if (kod == 0 && komut.calisma_klasoru) kod = h.eylemler.klasor(*komut.calisma_klasoru);
  if (kod != 0) {
    if (h.boru_okuma >= 0) ::close(h.boru_okuma);
    return sistem_hatasi(kod);
  }

  std::vector<std::string> argumanlar{komut.program.native()};
  for (const auto& a : komut.argumanlar) argumanlar.push_back(a.yerel());
  auto argv = isaretciler(argumanlar);
  auto ortam_metinleri = ortam_kur(komut.ortam);
  auto envp = isaretciler(ortam_metinleri);

  Nitelikler nitelikler;
  pid_t pid = 0;
  // A bare name is looked up in PATH, as the Windows search does for a name without a folder.
  const bool ara = komut.program.native().find('/') == std::string::npos;
  kod = ara ? posix_spawnp(&pid, argv[0], &h.eylemler, &nitelikler, argv.data(), envp.data())
            : posix_spawn(&pid, argv[0], &h.eylemler, &nitelikler, argv.data(), envp.data());
  // The spawn functions return the error number themselves, so kod is used here and not errno.
  if (kod != 0) {
    if (h.boru_okuma >= 0) ::close(h.boru_okuma);
    return sistem_hatasi(kod);
  }
  return SurecIci::yap(pid, h.boru_okuma);
}

void Surec::birak() {
  if (boru_ >= 0) ::close(static_cast<int>(boru_));
  boru_ = -1;
  if (surec_ < 0) return;
  // Nobody waits for this child any more; collect its exit so it does not stay a zombie.
  const auto pid = static_cast<pid_t>(surec_);
  surec_ = -1;
  // The thread takes the pid by value, because the Surec may be gone long before the child ends.
  std::thread([pid] {
    int durum;
    while (::waitpid(pid, &durum, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

Sonuc<bool> Surec::parca_oku() {
  char parca[blok];
  for (;;) {
    const ssize_t okunan = ::read(static_cast<int>(boru_), parca, sizeof parca);
    if (okunan < 0) {
      if (errno == EINTR) continue;
      return hata(sistem_metni(son_hata()));
    }
    // Zero bytes means that all write ends are closed, including any that the child passed on to
    // its own children.
    if (okunan == 0) {
      boru_bitti_ = true;
      ::close(static_cast<int>(boru_));
      boru_ = -1;
      return false;
    }
    tampon_.append(parca, static_cast<std::size_t>(okunan));
    return true;
  }
}

Sonuc<std::int32_t> Surec::bekle() {
  // A child can be collected only once, so the result is kept and later calls return it.
  if (cikis_) return *cikis_;
  if (surec_ < 0) return hata("Süreç artık izlenmiyor");
  int durum = 0;
  while (::waitpid(static_cast<pid_t>(surec_), &durum, 0) < 0) {
    if (errno != EINTR) return hata(sistem_metni(son_hata()));
  }
  surec_ = -1;
  if (WIFSIGNALED(durum)) {
    // Death by a signal becomes a negative number, for example -9 for SIGKILL, which cannot be
    // mistaken for an exit status of 0 to 255.
    cikis_ = -WTERMSIG(durum);
  } else {
    cikis_ = WEXITSTATUS(durum);
  }
  return *cikis_;
}

Sonuc<std::optional<std::int32_t>> Surec::bitti_mi() {
  if (cikis_) return std::optional(*cikis_);
  if (surec_ < 0) return hata("Süreç artık izlenmiyor");
  int durum = 0;
  pid_t biten;
  while ((biten = ::waitpid(static_cast<pid_t>(surec_), &durum, WNOHANG)) < 0) {
    if (errno != EINTR) return hata(sistem_metni(son_hata()));
  }
  if (biten == 0) return std::optional<std::int32_t>();
  surec_ = -1;
  cikis_ = WIFSIGNALED(durum) ? -WTERMSIG(durum) : WEXITSTATUS(durum);
  return std::optional(*cikis_);
}

Bos Surec::sonlandir() {
  if (cikis_ || surec_ < 0) return {};
  // Until its exit is collected the process id stays this child's, even after it ended.
  if (::kill(static_cast<pid_t>(surec_), SIGKILL) != 0 && errno != ESRCH) {
    return hata(sistem_metni(son_hata()));
  }
  return {};
}

std::uint32_t bu_surecin_kimligi() {
  return static_cast<std::uint32_t>(::getpid());
}

}  // namespace velto::platform
