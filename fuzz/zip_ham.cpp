// Unpacking an archive of raw bytes, as the game package and a mod package: nothing is written
// outside the target folder and the output stays under the cap. Listing the package's files from
// the same bytes as the end of a zip on a server: only parts inside the file are asked for, every
// name stays inside the package folder, and the list is the one the whole zip gives.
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

  auto uzaktan = paket_dosyalari_uzaktan(boy, [&](std::uint64_t bas, std::uint64_t uzunluk) {
    VELTO_DOGRULA(uzunluk > 0 && bas < boy && uzunluk <= boy - bas);
    return std::optional<std::string>(girdi.substr(bas, uzunluk));
  });
  if (!uzaktan) return 0;
  for (const PaketDosyasi& d : *uzaktan) {
    VELTO_DOGRULA(!d.goreli.empty() && d.goreli.is_relative());
    for (const fs::path& parca : d.goreli) VELTO_DOGRULA(parca != ".." && parca != ".");
  }
  Sonuc<std::vector<PaketDosyasi>> yerel = paket_dosyalari(zip);
  if (!yerel) return 0;
  VELTO_DOGRULA(yerel->size() == uzaktan->size());
  for (std::size_t i = 0; i < yerel->size() && i < uzaktan->size(); ++i) {
    const PaketDosyasi& a = (*yerel)[i];
    const PaketDosyasi& b = (*uzaktan)[i];
    VELTO_DOGRULA(a.goreli == b.goreli && a.boyut == b.boyut && a.crc32 == b.crc32 &&
                  a.sira == b.sira);
  }
  return 0;
}
