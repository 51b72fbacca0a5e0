#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The server address rule shared by the launch (its --server check) and the server list ping.
namespace velto {

inline constexpr std::uint16_t varsayilan_sunucu_portu = 25565;

struct SunucuAdresi {
  std::string ana_makine;
  std::uint16_t port = varsayilan_sunucu_portu;

  bool operator==(const SunucuAdresi&) const = default;
};

// host[:port], split at the last ":". Without ":" the port is 25565. A port is an optional "+"
// and decimal digits with a value from 1 to 65535 (leading zeros allowed). The host is 1 to 253
// bytes of ASCII letters, digits, "-", "." and "_" and does not begin with "-"; so a second ":"
// and IPv6 literals are refused. None when the text breaks the rule.
std::optional<SunucuAdresi> sunucu_adresi_coz(std::string_view metin);

}  // namespace velto
