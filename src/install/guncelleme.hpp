#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>

#include "core/durdurma.hpp"
#include "core/zaman.hpp"
#include "indirme/yayin.hpp"
#include "install/yayin_kaynagi.hpp"

// The launcher's self-update: the release manifest's `launcher` file replaces the installed
// program file, while the running process goes on from a moved-aside copy of itself.
namespace velto {

struct GuncellemeOrtami {
  std::filesystem::path yerel;    // the local folder
  std::filesystem::path kurulu;   // the installed program file
  std::filesystem::path calisan;  // the running program file
  std::uint32_t surec_kimligi = 0;
  // Renames a file in one step, replacing one already at the target.
  std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)> tasi;
  Bekleme bekle;  // how pauses between download attempts are waited; empty: really sleep
  DurdurmaIstegi durdurma;  // ends the download; the installed file then stays as it was

  // The rename of the file system (platform::yerine_tasi).
  static std::error_code varsayilan_tasi(const std::filesystem::path& eski,
                                         const std::filesystem::path& yeni);
};

// True when a newer launcher now is the installed program file. Never fails otherwise: every
// problem answers false and leaves the installed file as it was.
bool launcher_guncelle(const Yayin& m, const GuncellemeOrtami& ortam);

// The command `guncelleme_bak`: the manifest for the data folder, then launcher_guncelle.
bool guncelleme_bak(const std::filesystem::path& veri, const YayinKaynagi& yayin,
                    const GuncellemeOrtami& ortam);

}  // namespace velto
