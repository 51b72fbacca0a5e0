/*
 * Sends installation progress to the pages as one JSON event.
 */
#include "shell/uygulama.hpp"

#include <nlohmann/json.hpp>

#include "core/olaylar.hpp"

namespace velto {

void ilerleme_gonder(Uygulama& uygulama, const Ilerleme& ilerleme) {
  // The ordered type keeps insertion order; plain `json` would sort `oran` first.
  nlohmann::ordered_json veri;
  veri["yazi"] = ilerleme.yazi;
  veri["oran"] = ilerleme.oran;
  uygulama.olay_gonder(kurulum_olayi, veri);
}

}  // namespace velto
