#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/ilerleme.hpp"

namespace velto {

// What commands may do to the running application: send events to every page, act on the window
// "main" and end the process. The window host implements it; the command runner prints events
// instead. Every operation may be called from any thread and never fails: delivery errors and a
// missing window are ignored.
class Uygulama {
 public:
  virtual ~Uygulama() = default;

  virtual void olay_gonder(std::string_view ad, const nlohmann::ordered_json& veri) = 0;
  virtual void pencereyi_kucult() = 0;
  virtual void pencereyi_geri_getir_ve_odakla() = 0;
  // Ends the application with this exit code once the current command has returned.
  virtual void cik(int kod) = 0;
};

// Sends `ilerleme` as "kurulum" with its members in the order yazi, oran.
void ilerleme_gonder(Uygulama& uygulama, const Ilerleme& ilerleme);

}  // namespace velto
