#include "platform/dosya.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace velto::platform {

namespace fs = std::filesystem;

namespace {

Beklenmeyen<std::error_code> son() {
  return Beklenmeyen(son_hata());
}

SistemSonucu<int> ac_(const fs::path& yol, int bayraklar, mode_t kip = 0666) {
  int fd;
  do {
    fd = ::open(yol.c_str(), bayraklar | O_RDWR | O_CLOEXEC, kip);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return son();
  return fd;
}

}  // namespace

SistemSonucu<DosyaTutamaci> DosyaTutamaci::ac(const fs::path& yol, Acilis acilis, Erisim erisim) {
  const int bayraklar = O_CREAT | (acilis == Acilis::bosalt ? O_TRUNC : 0);
  const bool ozel = erisim == Erisim::yalniz_sahip;
  auto fd = ac_(yol, bayraklar, ozel ? 0600 : 0666);
  if (!fd) return Beklenmeyen(fd.error());
  DosyaTutamaci dosya(*fd);
  // The mode given to open() only applies to a file it creates.
  if (ozel && ::fchmod(*fd, 0600) != 0) return son();
  return dosya;
}

SistemSonucu<std::optional<DosyaTutamaci>> DosyaTutamaci::varsa_ac(const fs::path& yol) {
  auto fd = ac_(yol, 0);
  if (fd) return std::optional<DosyaTutamaci>(DosyaTutamaci(*fd));
  if (yok_mu(fd.error())) return std::optional<DosyaTutamaci>();
  return Beklenmeyen(fd.error());
}

SistemSonucu<DosyaTutamaci> DosyaTutamaci::okumak_icin_ac(const fs::path& yol) {
  int fd;
  do {
    fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return son();
  return DosyaTutamaci(fd);
}

DosyaTutamaci::DosyaTutamaci(DosyaTutamaci&& diger) noexcept
    : tutamac_(std::exchange(diger.tutamac_, -1)) {}

DosyaTutamaci& DosyaTutamaci::operator=(DosyaTutamaci&& diger) noexcept {
  if (this != &diger) {
    kapat();
    tutamac_ = std::exchange(diger.tutamac_, -1);
  }
  return *this;
}

DosyaTutamaci::~DosyaTutamaci() {
  kapat();
}

SistemSonucu<std::size_t> DosyaTutamaci::oku(char* tampon, std::size_t boy) {
  ssize_t okunan;
  do {
    okunan = ::read(tutamac_, tampon, boy);
  } while (okunan < 0 && errno == EINTR);
  if (okunan < 0) return son();
  return static_cast<std::size_t>(okunan);
}

SistemSonucu<void> DosyaTutamaci::yaz(std::string_view baytlar) {
  while (!baytlar.empty()) {
    const ssize_t yazilan = ::write(tutamac_, baytlar.data(), baytlar.size());
    if (yazilan < 0) {
      if (errno == EINTR) continue;
      return son();
    }
    // A write that takes nothing would loop for ever: the disk gave no room.
    if (yazilan == 0) return Beklenmeyen(std::make_error_code(std::errc::no_space_on_device));
    baytlar.remove_prefix(static_cast<std::size_t>(yazilan));
  }
  return {};
}

SistemSonucu<void> DosyaTutamaci::diske_yaz() {
  if (::fsync(tutamac_) != 0) return son();
  return {};
}

namespace {

// An open-file-description lock belongs to this open file, not to the process: two handles of
// one process exclude each other like two processes do, as LockFileEx handles do on Windows.
struct flock tum_dosya(KilitTuru tur) {
  struct flock kilit {};
  kilit.l_type = tur == KilitTuru::ozel ? F_WRLCK : F_RDLCK;
  kilit.l_whence = SEEK_SET;
  kilit.l_start = 0;
  kilit.l_len = 0;  // up to any end the file may ever have
  return kilit;
}

}  // namespace

SistemSonucu<void> DosyaTutamaci::kilitle(KilitTuru tur) {
  struct flock kilit = tum_dosya(tur);
  while (::fcntl(tutamac_, F_OFD_SETLKW, &kilit) != 0) {
    if (errno != EINTR) return son();
  }
  return {};
}

SistemSonucu<bool> DosyaTutamaci::kilitlemeyi_dene(KilitTuru tur) {
  struct flock kilit = tum_dosya(tur);
  while (::fcntl(tutamac_, F_OFD_SETLK, &kilit) != 0) {
    if (errno == EAGAIN || errno == EACCES) return false;
    if (errno != EINTR) return son();
  }
  return true;
}

SistemSonucu<void> DosyaTutamaci::kapat() {
  if (tutamac_ < 0) return {};
  // After a failed close (EINTR included) the descriptor is gone all the same: never retry.
  const int fd = std::exchange(tutamac_, -1);
  if (::close(fd) != 0) return son();
  return {};
}

bool DosyaTutamaci::acik() const {
  return tutamac_ >= 0;
}

SistemSonucu<void> yerine_tasi(const fs::path& kaynak, const fs::path& hedef) {
  if (std::rename(kaynak.c_str(), hedef.c_str()) != 0) return son();
  return {};
}

}  // namespace velto::platform

namespace velto::platform {

SistemSonucu<void> program_yap(const std::filesystem::path& yol) {
  struct stat bilgi {};
  if (::stat(yol.c_str(), &bilgi) != 0) return Beklenmeyen(son_hata());
  const mode_t okuma = bilgi.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
  // Each read bit (0444) shifted onto its execute bit (0111).
  if (::chmod(yol.c_str(), (bilgi.st_mode & 07777) | (okuma >> 2)) != 0) {
    return Beklenmeyen(son_hata());
  }
  return {};
}

}  // namespace velto::platform
