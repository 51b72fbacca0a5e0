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
// Windows: `cmd.exe` of the system folder (GetSystemDirectoryW) by its full path, started in the
// system folder, `satir` passed verbatim after the program name, without any further quoting.
// Linux stand-in: `/bin/sh -c satir`.
Bos yorumlayicida_calistir(const SistemMetni& satir);

// The interpreter line that deletes `dosya` about three seconds later, so that the process which
// started it can end first.
// Windows: `/D /V:OFF /S /C ""SYSTEM\ping.exe" -n 4 127.0.0.1 >nul & del /Q "DOSYA""`, SYSTEM
// being the system folder: ping by its full path, since cmd looks for a program in the current
// folder before PATH; no AutoRun command of the registry (/D); no delayed expansion, whatever the
// registry says (/V:OFF), so "!" is plain text; /S: cmd takes away exactly the outer pair of
// quotes. Inside double quotes cmd still expands %NAME%, a double quote ends the quoting and a
// line break ends the command, so a path holding "%", a double quote or a control character is
// refused, as is a relative path, which `del` would take in the system folder.
// Linux stand-in: "sleep 3; rm -f -- " followed by the path in single quotes; a relative path is
// refused.
// Error: the path and what in it was refused.
Sonuc<SistemMetni> gecikmeli_silme_satiri(const std::filesystem::path& dosya);

}  // namespace velto::platform
