#include "base/surum.hpp"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <vector>

namespace velto {

namespace {

std::uint32_t surum_parcasi(std::string_view parca) {
  if (!parca.empty() && parca.front() == '+') parca.remove_prefix(1);
  if (parca.empty()) return 0;
  std::uint32_t deger = 0;
  auto [son, hata_kodu] = std::from_chars(parca.data(), parca.data() + parca.size(), deger);
  if (hata_kodu != std::errc() || son != parca.data() + parca.size()) return 0;
  return deger;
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
