#pragma once

#include <cstdint>
#include <filesystem>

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
Bos paketi_ac(const std::filesystem::path& zip, const std::filesystem::path& hedef,
              std::uint64_t sinir = paket_acma_siniri);

}  // namespace velto
