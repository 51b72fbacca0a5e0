#pragma once

#include <string_view>

#include "core/hata.hpp"

// The failures of the social commands outside the web API that the command surface words apart
// (`Hata::neden`). Detail of the two folder and write failures: the system's text (kind yazma,
// or disk_dolu for a full disk). A failure of the desktop's opener is unnamed: its text is shown.
namespace velto::sosyal::neden {

inline constexpr std::string_view secim_gecersiz = "sosyal.secim_gecersiz";      // gecersiz
inline constexpr std::string_view klasor_acilamadi = "sosyal.klasor_acilamadi";  // yazma
inline constexpr std::string_view secim_yazilamadi = "sosyal.secim_yazilamadi";  // yazma
inline constexpr std::string_view hedef_bilinmiyor = "sosyal.hedef_bilinmiyor";  // gecersiz

}  // namespace velto::sosyal::neden
