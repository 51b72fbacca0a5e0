#pragma once

#include <ostream>

#include "core/hata.hpp"

// How the test programs print an error: its kind, its name when it has one, and its detail, so
// that a failed comparison or a streamed message shows all three.
namespace velto {

inline std::ostream& operator<<(std::ostream& os, const Hata& h) {
  os << tur_adi(h.tur);
  if (!h.neden.empty()) os << " " << h.neden;
  return os << ": " << h.ayrinti;
}

inline void PrintTo(const Hata& h, std::ostream* os) {
  *os << h;
}

}  // namespace velto
