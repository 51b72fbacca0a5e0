// A stand-in for Microsoft's WebView2Loader.dll with only the version query, built beside the
// Windows test programs so that the runtime probe can be checked without the real runtime.
//
// It answers the version "123.0.2420.47", or "not installed" while the environment variable
// VELTO_SAHTE_WEBVIEW2_ISARETI names a file that does not exist: a stand-in bootstrapper
// "installs" the runtime by creating that file.
#include <windows.h>

#include <objbase.h>

#include <cstring>

namespace {

bool kurulu() {
  wchar_t isaret[1024];
  const DWORD n = GetEnvironmentVariableW(L"VELTO_SAHTE_WEBVIEW2_ISARETI", isaret, 1024);
  if (n == 0 || n >= 1024) return true;
  return GetFileAttributesW(isaret) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR tarayici_klasoru, LPWSTR* surum) {
  // The launcher asks about the installed runtime, never about a browser folder of its own.
  if (tarayici_klasoru) return E_INVALIDARG;
  *surum = nullptr;
  if (!kurulu()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  static const wchar_t metin[] = L"123.0.2420.47";
  *surum = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof metin));
  if (!*surum) return E_OUTOFMEMORY;
  std::memcpy(*surum, metin, sizeof metin);
  return S_OK;
}
