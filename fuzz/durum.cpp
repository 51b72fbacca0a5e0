// The status answer of a game server: the JSON text any server the player adds may send.
#include <nlohmann/json.hpp>

#include "base/json.hpp"
#include "ortak.hpp"
#include "status/durum.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  const std::string_view girdi = fuzz::metin(veri, boy);
  if (const auto durum = durum_metnini_coz(girdi)) {
    // What the page gets is valid JSON text.
    const std::string yazilan = durum_json(*durum).dump();
    VELTO_DOGRULA(json_oku(yazilan).has_value());
  }
  if (const auto belge = json_oku(girdi)) {
    (void)motd_metni(*belge);
    if (belge->is_object() && belge->contains("description")) {
      (void)motd_metni((*belge)["description"]);
    }
  }
  return 0;
}
