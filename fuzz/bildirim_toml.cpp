// The manifest "kestrel-mod.toml" of a mod package: the input is the manifest, packed at run time.
// The required ids are valid, in ascending order, and never kestrel or minecraft.
#include "mods/paket.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  const std::string arsiv =
      fuzz::zip_yap({{"kestrel-mod.toml", std::string(fuzz::metin(veri, boy))}}, false);
  if (arsiv.empty()) return 0;
  const auto gerekler = mods::paket_gereklerini_oku(arsiv);
  if (!gerekler) return 0;
  for (std::size_t i = 0; i < gerekler->size(); ++i) {
    const std::string& id = (*gerekler)[i];
    VELTO_DOGRULA(mods::gecerli_mod_id(id));
    VELTO_DOGRULA(id != "kestrel" && id != "minecraft");
    VELTO_DOGRULA(i == 0 || (*gerekler)[i - 1] < id);
  }
  return 0;
}
