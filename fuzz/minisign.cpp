// Minisign signature files and public keys as the mod index gives them.
#include <nlohmann/json.hpp>

#include "base/base64.hpp"
#include "mods/yazar_imzasi.hpp"
#include "ortak.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto;
  using namespace velto::mods;
  // A well-formed key: "Ed", an 8-byte id and 32 key bytes.
  static const std::string anahtar_metni =
      base64_yaz(std::string("Ed") + "kimlik01" + std::string(32, '\x11'));
  const std::string_view girdi = fuzz::metin(veri, boy);

  const auto imza = minisign_imzasi_coz(girdi);
  if (imza) {
    VELTO_DOGRULA(imza->kimlik.size() == 8);
    VELTO_DOGRULA(imza->imza.size() == 64 && imza->genel_imza.size() == 64);
  }
  const auto anahtar = minisign_anahtari_coz(girdi);
  if (anahtar) VELTO_DOGRULA(anahtar->kimlik.size() == 8 && anahtar->acik.size() == 32);
  if (imza && anahtar) (void)minisign_dogrula(*anahtar, *imza, "veri");
  // A signature that was not made with the key never verifies.
  VELTO_DOGRULA(!anahtarla_dogrula(anahtar_metni, girdi, "veri").has_value());
  return 0;
}
