// A stand-in for Microsoft's WebView2Loader.dll with only the version query, built beside the
// Windows test program so that the runtime probe can be checked without the real runtime.
#include <windows.h>

#include <objbase.h>

#include <cstring>

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR tarayici_klasoru, LPWSTR* surum) {
  // The launcher asks about the installed runtime, never about a browser folder of its own.
  if (tarayici_klasoru) return E_INVALIDARG;
  static const wchar_t metin[] = L"123.0.2420.47";
  *surum = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof metin));
  if (!*surum) return E_OUTOFMEMORY;
  std::memcpy(*surum, metin, sizeof metin);
  return S_OK;
}
