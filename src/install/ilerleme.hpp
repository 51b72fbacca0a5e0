#pragma once

#include <functional>
#include <string>

#include "shell/uygulama.hpp"

namespace velto {

// The progress sink of an installation: one call per report. The command `kur_oyun` sends each
// report as the event "kurulum"; the launch does the same.
using IlerlemeAlici = std::function<void(const Ilerleme&)>;

// Sends (yazi, oran) with the fraction clamped to 0..1 (a value that is not a number becomes 0).
// An empty sink takes nothing.
void bildir(const IlerlemeAlici& alici, std::string yazi, double oran);

}  // namespace velto
