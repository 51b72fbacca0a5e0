#pragma once

#include <functional>
#include <string>

namespace velto {

// One progress step of an installation, sent to the pages as the event "kurulum". `yazi` may hold
// a task and a detail separated by " · ", which the launcher page shows apart.
struct Ilerleme {
  std::string yazi;
  double oran = 0;  // overall fraction done, 0 to 1
};

// The progress sink of an installation: one call per report. The command `kur_oyun` sends each
// report as the event "kurulum"; the launch does the same.
using IlerlemeAlici = std::function<void(const Ilerleme&)>;

}  // namespace velto
