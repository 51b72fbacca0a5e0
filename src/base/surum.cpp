#include "base/surum.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "base/metin.hpp"

namespace velto {

namespace {

std::uint32_t surum_parcasi(std::string_view parca) {
  const std::optional<std::uint64_t> deger = isaretsiz_oku(parca);
  if (!deger || *deger > std::numeric_limits<std::uint32_t>::max()) return 0;
  return static_cast<std::uint32_t>(*deger);
}

std::vector<std::uint32_t> surum_parcalari(std::string_view metin) {
  std::vector<std::uint32_t> parcalar;
  for (;;) {
    auto nokta = metin.find('.');
    parcalar.push_back(surum_parcasi(metin.substr(0, nokta)));
    if (nokta == std::string_view::npos) return parcalar;
    metin.remove_prefix(nokta + 1);
  }
}

}  // namespace

bool surum_buyuk_mu(std::string_view a, std::string_view b) {
  // Lexicographic order of the number lists is exactly the rule: first difference decides,
  // a strict beginning is smaller.
  return surum_parcalari(a) > surum_parcalari(b);
}

}  // namespace velto
