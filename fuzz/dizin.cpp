// The mod index document, read by the fast reader the mods page uses.
#include "mods/dizin_kaydi.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto::mods;
  const std::string_view girdi = velto::fuzz::metin(veri, boy);
  const auto icerik = dizin_icerigi_oku(girdi);
  if (!icerik) return 0;
  for (const Proje& p : icerik->projeler) {
    VELTO_DOGRULA(p.ilk_surum + p.surum_sayisi <= icerik->surumler.size());
  }
  for (const GosterilenProje& g : icerik->gosterilenler) {
    VELTO_DOGRULA(g.proje < icerik->projeler.size());
  }
  return 0;
}
