#pragma once

#include <optional>
#include <string>

namespace velto::platform {

// The version of the installed web-view runtime, or none when it is not installed.
// Windows: the WebView2 loader (WebView2Loader.dll, found at run time) is asked with
// GetAvailableCoreWebView2BrowserVersionString and no browser folder; a missing loader counts as
// "not installed", so nothing of the WebView2 SDK is needed to build. Linux: the WebKitGTK
// library libwebkit2gtk-4.1.so.0 can be loaded; its version comes from webkit_get_*_version.
std::optional<std::string> webview_surumu();

}  // namespace velto::platform
