// Mojang's version document, asset index and Java runtime documents, and the library rules. Every
// download item lands inside the folder it was meant for.
#include <nlohmann/json.hpp>

#include "base/json.hpp"
#include "install/mojang_belgeleri.hpp"
#include "ortak.hpp"

namespace {

namespace fs = std::filesystem;

bool icinde_mi(const fs::path& yol, const fs::path& kok) {
  // Compares text only and never touches the disk. Normalising first folds inner "..":
  // "kok/mc/a/../../x" becomes "kok/x", which is "../x" relative to "kok/mc" and is refused.
  const fs::path goreli = yol.lexically_normal().lexically_relative(kok);
  // The result is empty when no relative path exists, as for an absolute `yol` against a relative
  // `kok`.
  if (goreli.empty() || goreli.is_absolute()) return false;
  for (const fs::path& parca : goreli) {
    if (parca == "..") return false;
  }
  return true;
}

void ogeleri_denetle(const std::vector<velto::IndirmeOgesi>& ogeler, const fs::path& kok,
                     const fs::path& minecraft) {
  for (const auto& oge : ogeler) {
    VELTO_DOGRULA(icinde_mi(oge.hedef, kok));
    // Candidates are held to the .minecraft folder, not to `kok`; an item without candidates
    // passes.
    for (const fs::path& aday : oge.adaylar) VELTO_DOGRULA(icinde_mi(aday, minecraft));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  // The same document goes to every reader below, whichever kind it resembles, so each also meets
  // input meant for another.
  const auto belge = json_oku(fuzz::metin(veri, boy));
  if (!belge) return 0;
  // The folders are siblings, so an item that lands in a neighbouring one fails the check too.
  const fs::path mc = "kok/mc";
  const fs::path java = "kok/java";
  const fs::path minecraft = "kok/.minecraft";

  if (const auto jar = oyun_jari_ogesi(*belge, mc, minecraft)) ogeleri_denetle({*jar}, mc, minecraft);
  if (const auto dosyalar = surum_dosyalari(*belge, mc, minecraft)) {
    ogeleri_denetle(*dosyalar, mc, minecraft);
  }
  if (const auto dizin = varlik_dizini(*belge)) {
    VELTO_DOGRULA(icinde_mi(mc / dizin->dosya, mc));
  }
  if (const auto varliklar = varlik_dosyalari(*belge, "https://r.example", mc, minecraft)) {
    ogeleri_denetle(*varliklar, mc, minecraft);
  }
  (void)java_bileseni(*belge);
  (void)java_manifesti(*belge, "java-runtime-delta");
  if (const auto java_ogeleri = java_dosyalari(*belge, "java-runtime-delta", java, minecraft)) {
    ogeleri_denetle(*java_ogeleri, java, minecraft);
  }
  (void)kutuphane_kullanilir_mi(*belge);
  if (const auto* kutuphaneler = json_bul(*belge, "/libraries");
      kutuphaneler != nullptr && kutuphaneler->is_array()) {
    // Elements are passed on whatever their JSON type, not just objects.
    for (const auto& kutuphane : *kutuphaneler) (void)kutuphane_kullanilir_mi(kutuphane);
  }
  return 0;
}
