// A preloaded library that stops a program dead in the middle of its file writes, for the kill
// tests of the writing commands (tests/shell/kesinti_testi.sh). It never links into the product:
// the test starts the real command runner with LD_PRELOAD pointing here.
//
// Every call that changes a file below the folder KESINTI_KOK is one numbered point: opening a
// file for writing or creating it, write/pwrite, ftruncate, fsync/fdatasync and fchmod on such a
// file, sendfile/copy_file_range into one, rename, unlink/remove, mkdir, rmdir, chmod, link and
// symlink. Other files (sockets, the system's, the sanitizers') are not counted.
//
//   KESINTI_IZI=FILE      appends one line "N call path" per point, so a first run can count them
//   KESINTI_NOKTASI=N     at point N the process sends itself SIGKILL before the call is made;
//                         a write of two bytes or more first writes half of them, the torn write
//                         a crash in the middle of a write leaves behind
//
// The iz file itself must lie outside KESINTI_KOK.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int en_cok_tutamac = 1 << 16;

// Which open files lie below the root, with their paths for the iz lines.
char* izlenen_yol[en_cok_tutamac];

template <typename F>
F gercek(const char* ad) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, ad));
}

const char* kok() {
  static const char* k = getenv("KESINTI_KOK");
  return k != nullptr && *k != '\0' ? k : nullptr;
}

long hedef_nokta() {
  static const long n = [] {
    const char* m = getenv("KESINTI_NOKTASI");
    return m != nullptr ? strtol(m, nullptr, 10) : 0L;
  }();
  return n;
}

int iz_tutamaci() {
  static const int t = [] {
    const char* yol = getenv("KESINTI_IZI");
    if (yol == nullptr) return -1;
    using Ac = int (*)(const char*, int, ...);
    return gercek<Ac>("open")(yol, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }();
  return t;
}

bool kok_altinda(const char* yol) {
  const char* k = kok();
  if (k == nullptr || yol == nullptr) return false;
  const size_t boy = strlen(k);
  return strncmp(yol, k, boy) == 0 && (yol[boy] == '/' || yol[boy] == '\0');
}

const char* tutamac_yolu(int fd) {
  return fd >= 0 && fd < en_cok_tutamac ? izlenen_yol[fd] : nullptr;
}

// Counts one point; returns true when this is the point to die at (the caller then dies, after
// the torn half of a write where there is one).
bool nokta(const char* cagri, const char* yol) {
  static long sayac = 0;
  const long n = __atomic_add_fetch(&sayac, 1, __ATOMIC_SEQ_CST);
  if (const int iz = iz_tutamaci(); iz >= 0) {
    char satir[4200];
    const int boy = snprintf(satir, sizeof satir, "%ld %s %s\n", n, cagri, yol);
    using Yaz = ssize_t (*)(int, const void*, size_t);
    if (boy > 0) (void)gercek<Yaz>("write")(iz, satir, static_cast<size_t>(boy));
  }
  return n == hedef_nokta();
}

[[noreturn]] void ol() {
  kill(getpid(), SIGKILL);
  for (;;) pause();
}

void yolda_nokta(const char* cagri, const char* yol) {
  if (kok_altinda(yol) && nokta(cagri, yol)) ol();
}

void tutamacta_nokta(const char* cagri, int fd) {
  if (const char* yol = tutamac_yolu(fd); yol != nullptr && nokta(cagri, yol)) ol();
}

void izle(int fd, const char* yol) {
  if (fd < 0 || fd >= en_cok_tutamac) return;
  free(izlenen_yol[fd]);
  izlenen_yol[fd] = kok_altinda(yol) ? strdup(yol) : nullptr;
}

bool yazmak_icin(int bayraklar) {
  return (bayraklar & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

mode_t kip_al(int bayraklar, va_list& args) {
  return (bayraklar & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

using AcTuru = int (*)(const char*, int, ...);
using AcAtTuru = int (*)(int, const char*, int, ...);

int ac_ortak(const char* ad, const char* yol, int bayraklar, mode_t kip) {
  if (yazmak_icin(bayraklar)) yolda_nokta(ad, yol);
  const int fd = gercek<AcTuru>(ad)(yol, bayraklar, kip);
  izle(fd, yazmak_icin(bayraklar) ? yol : nullptr);
  return fd;
}

int acat_ortak(const char* ad, int klasor, const char* yol, int bayraklar, mode_t kip) {
  const bool mutlak = yol != nullptr && yol[0] == '/';
  if (mutlak && yazmak_icin(bayraklar)) yolda_nokta(ad, yol);
  const int fd = gercek<AcAtTuru>(ad)(klasor, yol, bayraklar, kip);
  izle(fd, mutlak && yazmak_icin(bayraklar) ? yol : nullptr);
  return fd;
}

}  // namespace

extern "C" {

int open(const char* yol, int bayraklar, ...) {
  va_list args;
  va_start(args, bayraklar);
  const mode_t kip = kip_al(bayraklar, args);
  va_end(args);
  return ac_ortak("open", yol, bayraklar, kip);
}

int open64(const char* yol, int bayraklar, ...) {
  va_list args;
  va_start(args, bayraklar);
  const mode_t kip = kip_al(bayraklar, args);
  va_end(args);
  return ac_ortak("open64", yol, bayraklar, kip);
}

int openat(int klasor, const char* yol, int bayraklar, ...) {
  va_list args;
  va_start(args, bayraklar);
  const mode_t kip = kip_al(bayraklar, args);
  va_end(args);
  return acat_ortak("openat", klasor, yol, bayraklar, kip);
}

int openat64(int klasor, const char* yol, int bayraklar, ...) {
  va_list args;
  va_start(args, bayraklar);
  const mode_t kip = kip_al(bayraklar, args);
  va_end(args);
  return acat_ortak("openat64", klasor, yol, bayraklar, kip);
}

int creat(const char* yol, mode_t kip) {
  return ac_ortak("open", yol, O_WRONLY | O_CREAT | O_TRUNC, kip);
}

int creat64(const char* yol, mode_t kip) {
  return ac_ortak("open64", yol, O_WRONLY | O_CREAT | O_TRUNC, kip);
}

int close(int fd) {
  izle(fd, nullptr);
  return gercek<int (*)(int)>("close")(fd);
}

ssize_t write(int fd, const void* veri, size_t boy) {
  using Yaz = ssize_t (*)(int, const void*, size_t);
  if (const char* yol = tutamac_yolu(fd); yol != nullptr && nokta("write", yol)) {
    if (boy >= 2) (void)gercek<Yaz>("write")(fd, veri, boy / 2);
    ol();
  }
  return gercek<Yaz>("write")(fd, veri, boy);
}

ssize_t pwrite(int fd, const void* veri, size_t boy, off_t konum) {
  using Yaz = ssize_t (*)(int, const void*, size_t, off_t);
  if (const char* yol = tutamac_yolu(fd); yol != nullptr && nokta("pwrite", yol)) {
    if (boy >= 2) (void)gercek<Yaz>("pwrite")(fd, veri, boy / 2, konum);
    ol();
  }
  return gercek<Yaz>("pwrite")(fd, veri, boy, konum);
}

ssize_t pwrite64(int fd, const void* veri, size_t boy, off_t konum) {
  return pwrite(fd, veri, boy, konum);
}

int ftruncate(int fd, off_t boy) {
  tutamacta_nokta("ftruncate", fd);
  return gercek<int (*)(int, off_t)>("ftruncate")(fd, boy);
}

int ftruncate64(int fd, off_t boy) {
  return ftruncate(fd, boy);
}

int fsync(int fd) {
  tutamacta_nokta("fsync", fd);
  return gercek<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
  tutamacta_nokta("fdatasync", fd);
  return gercek<int (*)(int)>("fdatasync")(fd);
}

int fchmod(int fd, mode_t kip) {
  tutamacta_nokta("fchmod", fd);
  return gercek<int (*)(int, mode_t)>("fchmod")(fd, kip);
}

ssize_t sendfile(int cikis, int giris, off_t* konum, size_t boy) {
  tutamacta_nokta("sendfile", cikis);
  return gercek<ssize_t (*)(int, int, off_t*, size_t)>("sendfile")(cikis, giris, konum, boy);
}

ssize_t sendfile64(int cikis, int giris, off_t* konum, size_t boy) {
  return sendfile(cikis, giris, konum, boy);
}

ssize_t copy_file_range(int giris, off_t* giris_konumu, int cikis, off_t* cikis_konumu,
                        size_t boy, unsigned int bayraklar) {
  tutamacta_nokta("copy_file_range", cikis);
  using Kopyala = ssize_t (*)(int, off_t*, int, off_t*, size_t, unsigned int);
  return gercek<Kopyala>("copy_file_range")(giris, giris_konumu, cikis, cikis_konumu, boy,
                                            bayraklar);
}

int rename(const char* eski, const char* yeni) {
  yolda_nokta("rename", kok_altinda(yeni) ? yeni : eski);
  return gercek<int (*)(const char*, const char*)>("rename")(eski, yeni);
}

int renameat(int eski_klasor, const char* eski, int yeni_klasor, const char* yeni) {
  yolda_nokta("rename", kok_altinda(yeni) ? yeni : eski);
  using Tasi = int (*)(int, const char*, int, const char*);
  return gercek<Tasi>("renameat")(eski_klasor, eski, yeni_klasor, yeni);
}

int renameat2(int eski_klasor, const char* eski, int yeni_klasor, const char* yeni,
              unsigned int bayraklar) {
  yolda_nokta("rename", kok_altinda(yeni) ? yeni : eski);
  using Tasi = int (*)(int, const char*, int, const char*, unsigned int);
  return gercek<Tasi>("renameat2")(eski_klasor, eski, yeni_klasor, yeni, bayraklar);
}

int unlink(const char* yol) {
  yolda_nokta("unlink", yol);
  return gercek<int (*)(const char*)>("unlink")(yol);
}

int unlinkat(int klasor, const char* yol, int bayraklar) {
  yolda_nokta("unlink", yol);
  return gercek<int (*)(int, const char*, int)>("unlinkat")(klasor, yol, bayraklar);
}

int remove(const char* yol) {
  yolda_nokta("remove", yol);
  return gercek<int (*)(const char*)>("remove")(yol);
}

int rmdir(const char* yol) {
  yolda_nokta("rmdir", yol);
  return gercek<int (*)(const char*)>("rmdir")(yol);
}

int mkdir(const char* yol, mode_t kip) {
  yolda_nokta("mkdir", yol);
  return gercek<int (*)(const char*, mode_t)>("mkdir")(yol, kip);
}

int chmod(const char* yol, mode_t kip) {
  yolda_nokta("chmod", yol);
  return gercek<int (*)(const char*, mode_t)>("chmod")(yol, kip);
}

int link(const char* eski, const char* yeni) {
  yolda_nokta("link", yeni);
  return gercek<int (*)(const char*, const char*)>("link")(eski, yeni);
}

int symlink(const char* hedef, const char* yol) {
  yolda_nokta("symlink", yol);
  return gercek<int (*)(const char*, const char*)>("symlink")(hedef, yol);
}

}  // extern "C"
