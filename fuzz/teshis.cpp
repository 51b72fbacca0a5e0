// The crash diagnosis of the game's output log: any bytes the game or a mod printed.
#include <fstream>

#include "core/utf8.hpp"
#include "mods/teshis.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  using namespace velto::mods;
  const fs::path gunluk = fuzz::calisma_klasoru() / "oyun-cikti.log";
  std::ofstream(gunluk, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(veri), static_cast<std::streamsize>(boy));
  for (const auto& [id, neden] : gunlugu_incele(gunluk)) {
    VELTO_DOGRULA(!id.empty());
    VELTO_DOGRULA(utf8_gecerli_mi(neden));
  }
  return 0;
}
