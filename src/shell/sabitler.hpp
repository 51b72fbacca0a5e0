#pragma once

#include <string_view>

#include "core/surum.hpp"
#include "core/urun.hpp"

namespace velto {

inline constexpr std::string_view kurulum_penceresi_basligi = "VeltoMC Kurulum";
inline constexpr std::string_view uygulama_kimligi = "com.veltomc.launcher";

inline constexpr std::string_view tek_kopya_adi = "VeltoMC-Launcher-acik";
inline constexpr std::string_view kaldir_secenegi = "--kaldir";
inline constexpr std::string_view guncellendi_secenegi = "--guncellendi";

}  // namespace velto
