// Unpacking well-formed archives whose entries the input chooses: the input is lines of
// "name" then "content" (a content line may be empty); an odd first byte deflates the entries.
// Nothing leaves the target folder, whatever the names.
#include <fstream>

#include "install/paket.hpp"
#include "mods/paket.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  namespace fs = std::filesystem;
  using namespace velto;
  if (boy == 0) return 0;
  const bool sikistir = (veri[0] & 1) != 0;
  std::string_view kalan = fuzz::metin(veri + 1, boy - 1);
  std::vector<std::pair<std::string, std::string>> girdiler;
  while (!kalan.empty() && girdiler.size() < 16) {
    const auto [ad, sonrasi] = fuzz::ikiye_bol(kalan, '\n');
    const auto [icerik, geri_kalan] = fuzz::ikiye_bol(sonrasi, '\n');
    girdiler.emplace_back(std::string(ad), std::string(icerik));
    kalan = geri_kalan;
  }
  const std::string arsiv = fuzz::zip_yap(girdiler, sikistir);
  if (arsiv.empty()) return 0;
  (void)mods::paket_gereklerini_oku(arsiv);

  const fs::path kok = fuzz::calisma_klasoru() / "uretilmis";
  fuzz::bosalt(kok);
  const fs::path zip = kok / "paket.zip";
  std::ofstream(zip, std::ios::binary).write(arsiv.data(), static_cast<std::streamsize>(arsiv.size()));
  (void)paketi_ac(zip, kok / "hedef", 1 << 20);
  for (const std::string& ad : fuzz::icindekiler(kok)) VELTO_DOGRULA(ad == "paket.zip" || ad == "hedef");
  return 0;
}
