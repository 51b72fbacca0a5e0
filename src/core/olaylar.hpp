#pragma once

#include <string_view>

// The names of the events the program sends to every page.
namespace velto {

// Installation progress; the payload is an `ilerleme` record {yazi, oran}.
inline constexpr std::string_view kurulum_olayi = "kurulum";
// The game client has started; the payload is null.
inline constexpr std::string_view oyun_acildi_olayi = "oyun-acildi";
// The game client has ended; the payload is its signed exit code (-1 when it is unknown).
inline constexpr std::string_view oyun_kapandi_olayi = "oyun-kapandi";

}  // namespace velto
