#include "install/yayin_kaynagi.hpp"

#include "platform/klasorler.hpp"
#include "shell/ortam.hpp"
#include "velto/dagitim.hpp"

namespace velto {

std::string yayin_anahtari_sec(bool deneme,
                               const std::optional<std::string>& velto_yayin_anahtari) {
  if (deneme && velto_yayin_anahtari) return *velto_yayin_anahtari;
  return std::string(dagitim::yayin_anahtari);
}

std::optional<Yayin> guncel_yayin(const std::filesystem::path& veri) {
  const std::string anahtar =
      yayin_anahtari_sec(deneme_mi(), platform::ortam_degiskeni("VELTO_YAYIN_ANAHTARI"));
  return yayin_al(veri, anahtar, yayin_adresi());
}

}  // namespace velto
