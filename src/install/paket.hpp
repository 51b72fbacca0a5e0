#pragma once

#include <filesystem>

#include "core/sonuc.hpp"

namespace velto {

// Unpacks the zip file `zip` into the folder `hedef`, entry by entry in the order of its central
// directory. An entry whose name would leave `hedef` ends the unpacking before anything of it is
// written. On Linux a file gets the permission bits its entry records (so unpacked programs can
// run), without set-uid, set-gid, and group or other write. Every error is
// "Oyun paketi açılamadı: {}" with the system's or the zip reader's text ("geçersiz yol" for an
// escaping name); what was unpacked so far stays.
Bos paketi_ac(const std::filesystem::path& zip, const std::filesystem::path& hedef);

}  // namespace velto
