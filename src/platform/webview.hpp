#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velto::platform {

// The version of the installed web-view runtime, or none when it is not installed.
// Windows: the WebView2 loader is asked with GetAvailableCoreWebView2BrowserVersionString and no
// browser folder. The loader is the one the program carries, placed in `yukleyici_klasoru`, or,
// in a developer build that carries none, the one beside the program
// (platform/windows/webview2_yukleyici.hpp); no loader, or one that
// cannot be placed or loaded, counts as "not installed", so nothing of the WebView2 SDK is needed
// to build. Linux: the WebKitGTK library libwebkit2gtk-4.1.so.0 can be loaded; its version comes
// from webkit_get_*_version (`yukleyici_klasoru` is not used).
std::optional<std::string> webview_surumu(const std::filesystem::path& yukleyici_klasoru);

}  // namespace velto::platform
