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

// When the user's application-data folders cannot be found the program does not run at all:
// anything it wrote or deleted would land in whatever folder it was started from.
inline constexpr std::string_view klasor_bulunamadi =
    "Kullanıcı klasörleri bulunamadı, VeltoMC Launcher açılamıyor. Oturumu kapatıp yeniden "
    "açtıktan sonra dene.";

}  // namespace velto
