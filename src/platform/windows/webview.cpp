#include "platform/webview.hpp"

#include <windows.h>

#include <objbase.h>

#include "platform/windows/ortak.hpp"
#include "platform/windows/webview2_yukleyici.hpp"

namespace velto::platform {

std::optional<std::string> webview_surumu(const std::filesystem::path& yukleyici_klasoru) {
  // No loader, beside the program or carried by it: no runtime.
  Sonuc<HMODULE> yukleyici = webview2_yukleyicisi(yukleyici_klasoru);
  if (!yukleyici) return std::nullopt;
  using Sorgu = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
  // Through the generic function type: FARPROC itself does not match the query's signature.
  auto sorgu = reinterpret_cast<Sorgu>(reinterpret_cast<void (*)()>(
      GetProcAddress(*yukleyici, "GetAvailableCoreWebView2BrowserVersionString")));
  std::optional<std::string> surum;
  LPWSTR metin = nullptr;
  // No browser folder of our own: the installed evergreen runtime is asked for.
  if (sorgu && SUCCEEDED(sorgu(nullptr, &metin)) && metin) surum = utf8(metin);
  CoTaskMemFree(metin);
  FreeLibrary(*yukleyici);
  return surum;
}

}  // namespace velto::platform
