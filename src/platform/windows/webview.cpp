#include "platform/webview.hpp"

#include <windows.h>

#include <objbase.h>

#include "platform/windows/ortak.hpp"

namespace velto::platform {

std::optional<std::string> webview_surumu() {
  // The loader is looked up at run time beside the program and in the system folders (never in
  // the current folder), so the build needs nothing of the WebView2 SDK. No loader: no runtime.
  HMODULE yukleyici =
      LoadLibraryExW(L"WebView2Loader.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!yukleyici) return std::nullopt;
  using Sorgu = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
  // Through the generic function type: FARPROC itself does not match the query's signature.
  auto sorgu = reinterpret_cast<Sorgu>(reinterpret_cast<void (*)()>(
      GetProcAddress(yukleyici, "GetAvailableCoreWebView2BrowserVersionString")));
  std::optional<std::string> surum;
  LPWSTR metin = nullptr;
  // No browser folder of our own: the installed evergreen runtime is asked for.
  if (sorgu && SUCCEEDED(sorgu(nullptr, &metin)) && metin) surum = utf8(metin);
  CoTaskMemFree(metin);
  FreeLibrary(yukleyici);
  return surum;
}

}  // namespace velto::platform
