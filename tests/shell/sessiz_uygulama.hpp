#pragma once

#include <string_view>

#include "base/json.hpp"
#include "shell/uygulama.hpp"

namespace velto::deneme {

// The window side of the command tests that look only at the answers: events go nowhere and the
// window functions do nothing.
class SessizUygulama : public Uygulama {
 public:
  void olay_gonder(std::string_view, const ::velto::Json&) override {}
  void pencereyi_kucult() override {}
  void pencereyi_geri_getir_ve_odakla() override {}
  void cik(int) override {}
};

}  // namespace velto::deneme
