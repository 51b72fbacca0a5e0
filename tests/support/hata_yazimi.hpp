#pragma once

#include <ostream>

#include "core/hata_yazimi.hpp"

// A failed comparison of errors in a test shows their kind, name and detail.
namespace velto {

inline void PrintTo(const Hata& h, std::ostream* os) {
  *os << h;
}

}  // namespace velto
