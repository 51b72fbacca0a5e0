/*
 * Gets the release through yayin_al, supplying the key and address itself.
 */
#include "install/yayin_kaynagi.hpp"

#include "velto/dagitim.hpp"

namespace velto {

std::optional<Yayin> guncel_yayin(const std::filesystem::path& veri) {
  return yayin_al(veri, dagitim::yayin_anahtari, yayin_adresi());
}

}  // namespace velto
