/*
 * Wraps Windows file handles for opening, reading, writing, flushing, locking and closing, and
 * replaces one file by another with a move. The openers turn a CreateFileW handle into an object
 * that owns it, and INVALID_HANDLE_VALUE marks an object that owns nothing. Moving from an object
 * or calling kapat leaves that mark behind, so one handle is not closed twice. Failures come back
 * as error codes, mostly the thread's last error.
 */
#include "platform/dosya.hpp"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/windows/ortak.hpp"

namespace velto::platform {

namespace fs = std::filesystem;

namespace {

// Call this directly after the failing call: another system call in between may overwrite the
// thread's last error.
Beklenmeyen<std::error_code> son() {
  return Beklenmeyen(son_hata());
}

HANDLE ac_(const fs::path& yol, DWORD kip) {
  // Every share mode on: other handles may read, write, rename and delete meanwhile, as on POSIX.
  return CreateFileW(yol.c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, kip,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

SistemSonucu<DosyaTutamaci> DosyaTutamaci::ac(const fs::path& yol, Acilis acilis, Erisim) {
  // CREATE_ALWAYS empties an existing file as part of opening it, so before kilitle can be called
  // on the handle. OPEN_ALWAYS keeps the content. Both create a missing file.
  HANDLE h = ac_(yol, acilis == Acilis::bosalt ? CREATE_ALWAYS : OPEN_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) return son();
  return DosyaTutamaci(h);
}

SistemSonucu<std::optional<DosyaTutamaci>> DosyaTutamaci::varsa_ac(const fs::path& yol) {
  HANDLE h = ac_(yol, OPEN_EXISTING);
  if (h != INVALID_HANDLE_VALUE) return std::optional<DosyaTutamaci>(DosyaTutamaci(h));
  // Saved at once, so that the code tested by yok_mu is also the one returned. Only a missing file
  // or folder becomes an empty optional; a refused access, for example, stays an error.
  const auto kod = son_hata();
  if (yok_mu(kod)) return std::optional<DosyaTutamaci>();
  return Beklenmeyen(kod);
}

SistemSonucu<DosyaTutamaci> DosyaTutamaci::okumak_icin_ac(const fs::path& yol) {
  HANDLE h =
      CreateFileW(yol.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return son();
  return DosyaTutamaci(h);
}

DosyaTutamaci::DosyaTutamaci(DosyaTutamaci&& diger) noexcept
    : tutamac_(std::exchange(diger.tutamac_, INVALID_HANDLE_VALUE)) {}

DosyaTutamaci& DosyaTutamaci::operator=(DosyaTutamaci&& diger) noexcept {
  if (this != &diger) {
    // The handle held so far has to go first, or overwriting it would leak it. An error from this
    // close is dropped.
    kapat();
    tutamac_ = std::exchange(diger.tutamac_, INVALID_HANDLE_VALUE);
  }
  return *this;
}

DosyaTutamaci::~DosyaTutamaci() {
  kapat();
}

SistemSonucu<std::size_t> DosyaTutamaci::oku(char* tampon, std::size_t boy) {
  DWORD okunan = 0;
  // ReadFile counts in 32 bits, so one call asks for at most 1 GiB. A caller wanting 3 GiB has to
  // call again; 0 bytes read from a file means its end.
  const DWORD istenen = static_cast<DWORD>(std::min<std::size_t>(boy, 1u << 30));
  if (!ReadFile(tutamac_, tampon, istenen, &okunan, nullptr)) return son();
  return static_cast<std::size_t>(okunan);
}

SistemSonucu<void> DosyaTutamaci::yaz(std::string_view baytlar) {
  while (!baytlar.empty()) {
    // 2.5 GiB goes out as 1, 1 and 0.5 GiB if each write is taken whole. After a failure the parts
    // already written stay in the file.
    const DWORD parca = static_cast<DWORD>(std::min<std::size_t>(baytlar.size(), 1u << 30));
    DWORD yazilan = 0;
    if (!WriteFile(tutamac_, baytlar.data(), parca, &yazilan, nullptr)) return son();
    // A write that takes nothing would loop for ever: the disk gave no room.
    if (yazilan == 0) return Beklenmeyen(std::make_error_code(std::errc::no_space_on_device));
    baytlar.remove_prefix(yazilan);
  }
  return {};
}

SistemSonucu<void> DosyaTutamaci::diske_yaz() {
  if (!FlushFileBuffers(tutamac_)) return son();
  return {};
}

SistemSonucu<void> DosyaTutamaci::kilitle(KilitTuru tur) {
  OVERLAPPED konum{};  // from byte 0 ...
  const DWORD bayrak = tur == KilitTuru::ozel ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  // Waits until the lock is granted. The two MAXDWORD halves make the length 2^64-1 bytes, so
  // bytes appended later are covered too.
  if (!LockFileEx(tutamac_, bayrak, 0, MAXDWORD, MAXDWORD, &konum)) return son();  // ... to the end
  return {};
}

SistemSonucu<bool> DosyaTutamaci::kilitlemeyi_dene(KilitTuru tur) {
  OVERLAPPED konum{};
  const DWORD bayrak =
      LOCKFILE_FAIL_IMMEDIATELY | (tur == KilitTuru::ozel ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(tutamac_, bayrak, 0, MAXDWORD, MAXDWORD, &konum)) return true;
  // A lock held through another handle is an expected answer, not an error.
  if (GetLastError() == ERROR_LOCK_VIOLATION) return false;
  return son();
}

SistemSonucu<void> DosyaTutamaci::kapat() {
  if (tutamac_ == INVALID_HANDLE_VALUE) return {};
  // Marked empty before closing, so that the destructor does not try again even when CloseHandle
  // fails.
  HANDLE h = std::exchange(tutamac_, INVALID_HANDLE_VALUE);
  if (!CloseHandle(h)) return son();
  return {};
}

bool DosyaTutamaci::acik() const {
  return tutamac_ != INVALID_HANDLE_VALUE;
}

SistemSonucu<void> yerine_tasi(const fs::path& kaynak, const fs::path& hedef) {
  // An existing target is replaced. Without MOVEFILE_COPY_ALLOWED, a move to another volume fails
  // instead of turning into a copy.
  if (!MoveFileExW(kaynak.c_str(), hedef.c_str(), MOVEFILE_REPLACE_EXISTING)) return son();
  return {};
}

}  // namespace velto::platform

namespace velto::platform {

SistemSonucu<void> program_yap(const std::filesystem::path& yol) {
  // Windows runs a file by its ".exe" name; it only has to be there.
  if (GetFileAttributesW(yol.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return Beklenmeyen(son_hata());
  }
  return {};
}

}  // namespace velto::platform
