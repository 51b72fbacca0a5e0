/*
 * Splits a server address into host and port and accepts it only when both parts pass their own
 * check. The port is read first, and a bad one refuses the whole text instead of falling back to
 * the default.
 */
#include "base/sunucu_adresi.hpp"

#include <algorithm>

namespace velto {

namespace {

std::optional<std::uint16_t> port_coz(std::string_view metin) {
  if (metin.starts_with('+')) metin.remove_prefix(1);
  if (metin.empty()) return std::nullopt;
  std::uint32_t deger = 0;
  for (char c : metin) {
    if (c < '0' || c > '9') return std::nullopt;
    deger = deger * 10 + static_cast<std::uint32_t>(c - '0');
    // With 6553 read so far, a next digit 5 gives 65535 and passes, while 6 gives 65536 and is
    // refused.
    if (deger > 65535) return std::nullopt;  // stops long digit runs before they overflow
  }
  if (deger == 0) return std::nullopt;
  return static_cast<std::uint16_t>(deger);
}

bool ana_makine_gecerli_mi(std::string_view ad) {
  if (ad.empty() || ad.size() > 253 || ad.front() == '-') return false;
  return std::all_of(ad.begin(), ad.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_';
  });
}

}  // namespace

std::optional<SunucuAdresi> sunucu_adresi_coz(std::string_view metin) {
  SunucuAdresi adres;
  std::string_view ana_makine = metin;
  if (const auto iki_nokta = metin.rfind(':'); iki_nokta != std::string_view::npos) {
    // "host:" leaves an empty port text, which is refused; only a text without ":" keeps the
    // default port.
    const auto port = port_coz(metin.substr(iki_nokta + 1));
    if (!port) return std::nullopt;
    adres.port = *port;
    ana_makine = metin.substr(0, iki_nokta);
  }
  // A second ":" stays in the host part, where the character rule refuses it.
  if (!ana_makine_gecerli_mi(ana_makine)) return std::nullopt;
  adres.ana_makine = std::string(ana_makine);
  return adres;
}

}  // namespace velto
