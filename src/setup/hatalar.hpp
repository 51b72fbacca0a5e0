#pragma once

#include <string_view>

#include "core/hata.hpp"

// The failures of the launcher's own installation that the command surface words apart
// (`Hata::neden`). Detail of yerlestirilemedi: the system's text (kind yazma, or disk_dolu for a
// full disk). A running file that cannot be located is unnamed (kind ic): its detail is shown.
namespace velto::setup::neden {

inline constexpr std::string_view yerlestirilemedi = "setup.yerlestirilemedi";

}  // namespace velto::setup::neden
