#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/hata.hpp"

// An open file with the operations the Windows API offers on a handle and the program relies on:
// whole-file byte-range locks (LockFileEx), flushing to the disk (FlushFileBuffers) and being a
// standard stream of a started process. Errors are the system's codes, so that callers can tell a
// missing file or a full disk from other trouble (see hata.hpp); sistem_metni gives the text.
namespace velto::platform {

enum class Acilis {
  olustur,  // create when missing, keep the contents of an existing file
  bosalt,   // create when missing, empty an existing file
};

enum class KilitTuru { paylasimli, ozel };

// Who may read a file this program creates. POSIX: `yalniz_sahip` gives mode 0600, also to an
// existing file that is opened. Windows: both are the same; a file inherits the access rights of
// its folder, and the per-user folders the launcher writes to are the user's own already.
enum class Erisim { varsayilan, yalniz_sahip };

class DosyaTutamaci {
 public:
#ifdef _WIN32
  using Tutamac = void*;  // HANDLE
#else
  using Tutamac = int;  // file descriptor
#endif

  // Opens the file for reading and writing. Other handles may read, write, rename and delete it
  // meanwhile (Windows share modes all on).
  static SistemSonucu<DosyaTutamaci> ac(const std::filesystem::path& yol, Acilis acilis,
                                        Erisim erisim = Erisim::varsayilan);

  // Opens an existing file for reading and writing without creating it; none when it does not
  // exist (any other failure is an error).
  static SistemSonucu<std::optional<DosyaTutamaci>> varsa_ac(const std::filesystem::path& yol);

  // Opens an existing file for reading only (a missing file is an error; see yok_mu). Other
  // handles may write, rename and delete it meanwhile.
  static SistemSonucu<DosyaTutamaci> okumak_icin_ac(const std::filesystem::path& yol);

  DosyaTutamaci(DosyaTutamaci&& diger) noexcept;
  DosyaTutamaci& operator=(DosyaTutamaci&& diger) noexcept;
  DosyaTutamaci(const DosyaTutamaci&) = delete;
  DosyaTutamaci& operator=(const DosyaTutamaci&) = delete;
  ~DosyaTutamaci();  // closes; closing releases the lock

  // Reads at most `boy` bytes at the current position; 0 at the end of the file.
  SistemSonucu<std::size_t> oku(char* tampon, std::size_t boy);

  // Writes all of the bytes at the current position.
  SistemSonucu<void> yaz(std::string_view baytlar);

  // Flushes the file's data to the disk (FlushFileBuffers; POSIX: fsync).
  SistemSonucu<void> diske_yaz();

  // Locks the whole file, waiting as long as it takes. Shared locks of several handles coexist;
  // an exclusive one excludes every other handle, also handles of the same process. Released by
  // closing. Windows: LockFileEx over the full range; Linux: an open-file-description lock
  // (F_OFD_SETLKW) over the whole file, which also works between two handles of one process.
  SistemSonucu<void> kilitle(KilitTuru tur);

  // The same without waiting: false when another handle holds a lock that excludes this one
  // (LOCKFILE_FAIL_IMMEDIATELY; F_OFD_SETLK).
  SistemSonucu<bool> kilitlemeyi_dene(KilitTuru tur);

  // Closes the file; an error the system reports only now (a delayed write failure on a network
  // drive, for one) is returned, the handle is gone all the same.
  // Closing a closed file does nothing.
  SistemSonucu<void> kapat();
  bool acik() const;

  // The system's handle, for the process starter (the file stays owned by this object).
  Tutamac tutamac() const {
    return tutamac_;
  }

 private:
  explicit DosyaTutamaci(Tutamac t) : tutamac_(t) {}
  Tutamac tutamac_;
};

// Renames `kaynak` to `hedef` in one step, replacing a file already at `hedef` (MoveFileExW with
// MOVEFILE_REPLACE_EXISTING; POSIX: rename). A running program file may be moved this way on
// Windows, though it cannot be deleted or overwritten.
SistemSonucu<void> yerine_tasi(const std::filesystem::path& kaynak,
                               const std::filesystem::path& hedef);

// Makes a file that was written as data runnable as a program. Windows runs any ".exe" by its
// name, so there is nothing to do; POSIX: the execute bit joins each read bit of the mode.
SistemSonucu<void> program_yap(const std::filesystem::path& yol);

}  // namespace velto::platform
