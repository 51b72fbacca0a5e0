/*
 * Packs a progress value into a JSON object and sends it as an event.
 */
#include "shell/uygulama.hpp"

#include <nlohmann/json.hpp>

namespace velto {

void ilerleme_gonder(Uygulama& uygulama, const Ilerleme& ilerleme) {
  nlohmann::ordered_json veri;
  veri["yazi"] = ilerleme.yazi;
  veri["oran"] = ilerleme.oran;
  uygulama.olay_gonder("kurulum", veri);
}

}  // namespace velto
