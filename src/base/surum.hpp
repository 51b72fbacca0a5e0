#pragma once

#include <string_view>

namespace velto {

// Dotted version comparison: true when `a` is greater than `b`. Each part is an unsigned 32-bit
// decimal (optional leading "+"); an empty, non-numeric or too large part reads as 0. When one
// list is a beginning of the other, the longer one is greater.
bool surum_buyuk_mu(std::string_view a, std::string_view b);

}  // namespace velto
