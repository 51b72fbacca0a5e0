#pragma once

#include <string>

#include "core/ilerleme.hpp"

namespace velto {

// Sends (yazi, oran) with the fraction clamped to 0..1 (a value that is not a number becomes 0).
// An empty sink takes nothing.
void bildir(const IlerlemeAlici& alici, std::string yazi, double oran);

}  // namespace velto
