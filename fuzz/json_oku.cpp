// The JSON reader every document goes through, with its nesting limit and both duplicate rules.
#include <nlohmann/json.hpp>

#include "base/json.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  const std::string_view girdi = fuzz::metin(veri, boy);
  for (const CiftUye cift : {CiftUye::son_kalir, CiftUye::hata}) {
    const auto deger = json_oku(girdi, cift);
    const auto sirali = sirali_json_oku(girdi, cift);
    VELTO_DOGRULA(deger.has_value() == sirali.has_value());
    if (!deger) continue;
    // A value that was read is written back and reads as the same value.
    const auto tekrar = json_oku(deger->dump(), cift);
    VELTO_DOGRULA(tekrar && *tekrar == *deger);
  }
  return 0;
}
