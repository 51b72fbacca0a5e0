#pragma once

#include <filesystem>

#include "core/sonuc.hpp"
#include "platform/surec.hpp"

// The desktop's own programs: opening an address or folder, and the command interpreter.
namespace velto::platform {

// Opens a web address or a folder as the desktop does, without waiting. Windows: the shell
// program `explorer` with the target as its single argument (addresses open in the default
// browser). Linux stand-in: `xdg-open` with the target. Error: the system's text of the failed
// start.
Bos kabukla_ac(const SistemMetni& hedef);

// Runs a command line of the system's command interpreter without a window and without waiting.
// Windows: `cmd` from the system folder, `satir` passed verbatim after the program name, without
// any further quoting. Linux stand-in: `/bin/sh -c satir`.
Bos yorumlayicida_calistir(const SistemMetni& satir);

// The interpreter line that deletes `dosya` about three seconds later, so that the process which
// started it can end first. Windows: "/C ping -n 4 127.0.0.1 >nul & del /Q " followed by the path
// in double quotes. Linux stand-in: "sleep 3; rm -f -- " followed by the path in single quotes.
SistemMetni gecikmeli_silme_satiri(const std::filesystem::path& dosya);

}  // namespace velto::platform
