#pragma once

#include <windows.h>

#include <filesystem>

#include "core/sonuc.hpp"

// Microsoft's WebView2 loader, WebView2Loader.dll, comes with the WebView2 SDK: it is part neither
// of Windows nor of the WebView2 runtime, and a player's machine has none beside the launcher,
// which is one program file that installs and updates itself. So the program brings its own: the
// maker's build sets the CMake variable VELTO_WEBVIEW2_YUKLEYICI to the SDK package's x64
// WebView2Loader.dll, and the launcher carries that file inside itself as the RCDATA resource
// named below. At run time the program writes it to a folder of its own and loads it from there.
// A build configured without the variable carries none (the windows presets as they stand, this
// repository's tests): such a developer build, and only it, takes the loader beside the program.
// A program that carries a loader never looks beside itself, where a downloaded program's folder
// (Downloads) may hold a WebView2Loader.dll that some web page put there.
//
// The runtime probe (platform/webview.hpp) and the window host both get the loader here.
namespace velto::platform {

// The resource that carries the loader; the build's function velto_webview2_yukleyici_tasi
// (cmake/fonksiyonlar.cmake) writes it under this name.
inline constexpr wchar_t webview2_yukleyici_kaynagi[] = L"VELTO_WEBVIEW2_YUKLEYICI";
inline constexpr wchar_t webview2_yukleyici_adi[] = L"WebView2Loader.dll";

// The loaded loader module, which the caller frees with FreeLibrary or keeps.
//  1. The loader this program carries goes to `klasor`, a full path (made when missing; the
//     launcher's is its local folder's "webview2-yukleyici"), as WebView2Loader.dll. A file
//     already there is kept when it holds the same bytes; a missing or different one is
//     replaced: the bytes go to a sibling file of this process, are flushed to the disk and
//     renamed into place, so a half-written loader is never loaded. A loader beside the program
//     is not looked at.
//  2. A program that carries none (a developer build) loads the WebView2Loader.dll beside the
//     running program; `klasor` is not used.
//  3. Neither: an error.
// The loader is loaded by its full path only, and its own imports come from its folder and from
// System32: never a DLL of the same name from the current folder or PATH.
// Error: a text naming what was missing or which step failed, with the system's reason.
Sonuc<HMODULE> webview2_yukleyicisi(const std::filesystem::path& klasor);

}  // namespace velto::platform
