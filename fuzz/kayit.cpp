// The installed-mod records file and the switch file of a game folder, as left by any earlier run
// (or any other program). Records that were read write back to the same records.
#include <fstream>

#include "mods/kayit.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  using namespace velto::mods;
  const std::string_view girdi = fuzz::metin(veri, boy);
  const fs::path oyun = fuzz::calisma_klasoru() / "oyun";
  fuzz::bosalt(oyun);
  std::ofstream(oyun / kayit_dosyasi_adi, std::ios::binary)
      .write(girdi.data(), static_cast<std::streamsize>(boy));
  std::ofstream(oyun / anahtar_dosyasi_adi, std::ios::binary)
      .write(girdi.data(), static_cast<std::streamsize>(boy));

  const Kayitlar kayitlar = kayitlari_oku(oyun);
  (void)acik_modlar(oyun);
  if (!kayitlar.empty()) {
    std::ofstream(oyun / kayit_dosyasi_adi, std::ios::binary | std::ios::trunc)
        << kayitlari_metne_yaz(kayitlar);
    VELTO_DOGRULA(kayitlari_oku(oyun) == kayitlar);
  }
  return 0;
}
