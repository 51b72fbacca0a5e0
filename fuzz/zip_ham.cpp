// Unpacking an archive of raw bytes, as the game package and a mod package: nothing is written
// outside the target folder and the output stays under the cap.
#include <fstream>

#include "install/paket.hpp"
#include "mods/paket.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  namespace fs = std::filesystem;
  using namespace velto;
  const std::string_view girdi = fuzz::metin(veri, boy);
  (void)mods::paket_gereklerini_oku(girdi);

  const fs::path kok = fuzz::calisma_klasoru() / "ham";
  fuzz::bosalt(kok);
  const fs::path zip = kok / "paket.zip";
  std::ofstream(zip, std::ios::binary).write(girdi.data(), static_cast<std::streamsize>(boy));
  const fs::path hedef = kok / "hedef";
  constexpr std::uint64_t sinir = 1 << 20;
  (void)paketi_ac(zip, hedef, sinir);

  // Only the archive and the target folder, if any, are in the scratch folder.
  for (const std::string& ad : fuzz::icindekiler(kok)) VELTO_DOGRULA(ad == "paket.zip" || ad == "hedef");
  std::uintmax_t toplam = 0;
  std::error_code kod;
  for (const auto& g : fs::recursive_directory_iterator(hedef, kod)) {
    if (g.is_regular_file(kod)) toplam += g.file_size(kod);
  }
  VELTO_DOGRULA(toplam <= sinir);
  return 0;
}
