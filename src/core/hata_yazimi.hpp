#pragma once

#include <ostream>

#include "core/hata.hpp"

// How an error is written for people who read logs, test output and benchmark lines: its kind,
// its name when it has one, and its detail ("ag mods.dizin_alinamadi: HTTP 503").
namespace velto {

inline std::ostream& operator<<(std::ostream& os, const Hata& h) {
  os << tur_adi(h.tur);
  if (!h.neden.empty()) os << " " << h.neden;
  return os << ": " << h.ayrinti;
}

}  // namespace velto
