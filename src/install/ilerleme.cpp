/*
 * Sanitises progress before it reaches the sink: `std::clamp` would pass NaN through, so NaN is
 * replaced first.
 */
#include "install/ilerleme.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velto {

void bildir(const IlerlemeAlici& alici, std::string yazi, double oran) {
  if (!alici) return;
  const double sinirli = std::isnan(oran) ? 0.0 : std::clamp(oran, 0.0, 1.0);
  alici(Ilerleme{std::move(yazi), sinirli});
}

}  // namespace velto
