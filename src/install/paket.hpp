#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/durdurma.hpp"
#include "core/sonuc.hpp"

namespace velto {

// The most a client package may unpack to: the free space a whole fresh installation asks for
// (packages, Minecraft files and Java runtime together), so no real package comes near it.
inline constexpr std::uint64_t paket_acma_siniri = 3'500'000'000;

// Unpacks the zip file `zip` into the folder `hedef`, entry by entry in the order of its central
// directory. An entry whose name would leave `hedef` ends the unpacking before anything of it is
// written. On Linux a file gets the permission bits its entry records (so unpacked programs can
// run), without set-uid, set-gid, and group or other write. Every error is
// "Oyun paketi açılamadı: {}" with the system's or the zip reader's text ("geçersiz yol" for an
// escaping name); what was unpacked so far stays. The unpacked bytes of all entries together may
// not pass `sinir`: the entry that would pass it ends the unpacking with
// "Oyun paketi açılamadı: açılınca {sinir} bayttan büyük" and `hedef` is removed with everything
// in it, so a small archive cannot fill the disk.
// A stop request ends it between two entries with kurulum_durduruldu; what was unpacked stays
// (the next installation deletes the folder first).
Bos paketi_ac(const std::filesystem::path& zip, const std::filesystem::path& hedef,
              std::uint64_t sinir = paket_acma_siniri, const DurdurmaIstegi& durdurma = {});

// One file of a client package as the central directory of its zip records it.
struct PaketDosyasi {
  std::filesystem::path goreli;  // inside the package folder, as paketi_ac places it
  std::uint64_t boyut = 0;       // unpacked size
  std::string crc32;             // crc32_hex of the unpacked bytes
  std::uint64_t sira = 0;        // the entry's index in that zip
};

// The files of the package zip `zip`, in the order of its central directory. Folder entries and
// names of the folder itself are left out; of two entries with one name the later counts, as it
// does for paketi_ac. Errors as paketi_ac's: "Oyun paketi açılamadı: {}", "geçersiz yol" for
// an escaping name.
Sonuc<std::vector<PaketDosyasi>> paket_dosyalari(const std::filesystem::path& zip);

// The bytes [bas, bas + uzunluk) of a package that is not at hand; none when they cannot be had.
using ParcaOkuyucu =
    std::function<std::optional<std::string>(std::uint64_t bas, std::uint64_t uzunluk)>;

// How much of a package's end is read at most to learn its files without downloading it.
inline constexpr std::uint64_t paket_dizini_siniri = 64ull << 20;

// The files of a package of `boyut` bytes that is not at hand, as paket_dosyalari lists them,
// from its central directory alone: its last MiB is asked for through `oku` and, when the
// directory begins before that, the bytes from where it begins (at most paket_dizini_siniri bytes
// of the end in all). Nothing here is verified, so the answer only tells what is worth a look.
// None for any failure, an escaping name, or anything that is not a zip.
std::optional<std::vector<PaketDosyasi>> paket_dosyalari_uzaktan(std::uint64_t boyut,
                                                                 const ParcaOkuyucu& oku);

// Writes the listed files of the package zip `zip` (entries of paket_dosyalari(zip)) into the
// package folder `klasor` with the permission bits paketi_ac gives them, each through a partial
// file beside it that is then moved over the file there: a file is replaced only by a whole good
// copy. The unpacked bytes together may not pass `sinir`. Errors: "Oyun paketi açılamadı: {}"
// for the zip, the partial file or the limit, "Dosya yazılamadı: {}" when the copy cannot take
// the file's place; the partial file is removed, the files written before stay.
Bos paket_dosyalarini_yaz(const std::filesystem::path& zip,
                          const std::vector<PaketDosyasi>& dosyalar,
                          const std::filesystem::path& klasor,
                          std::uint64_t sinir = paket_acma_siniri);

}  // namespace velto
