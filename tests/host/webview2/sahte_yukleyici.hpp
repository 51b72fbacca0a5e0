#pragma once

// The test side of the stand-in WebView2Loader.dll (sahte_yukleyici.cpp). The stand-in plays the
// WebView2 runtime for the window host: it writes down every call the host makes, one line each
// ("Navigate https://...", "settings.put_AreDevToolsEnabled 0", ...), and lets a test deliver
// what the runtime would deliver (a resource request, a page message, a navigation, ...) to the
// handlers the host registered. Everything runs on the calling thread, which must be the window's.

#include <windows.h>

#include <cstddef>

#ifdef SAHTE_YUKLEYICI_YAPILIYOR
#define SAHTE_API extern "C" __declspec(dllexport)
#else
#define SAHTE_API extern "C" __declspec(dllimport)
#endif

// The recorded calls so far, one per line, UTF-8; copies at most `boyut` bytes and answers the
// whole length.
SAHTE_API int sahte_kayitlar(char* hedef, int boyut);
SAHTE_API void sahte_kayitlari_sil();

// The next environment creation fails with `kod` (S_OK: it succeeds again).
SAHTE_API void sahte_ortam_hatasi(HRESULT kod);

// The answer the host put into a resource request, valid until the next request.
struct SahteYanit {
  int durum;                    // -1 when the host set no response
  const wchar_t* neden;         // reason phrase
  const wchar_t* basliklar;     // raw header lines as the host passed them
  const unsigned char* govde;   // the body the host's stream held
  std::size_t govde_boyu;
};
SAHTE_API const SahteYanit* sahte_kaynak_iste(const wchar_t* adres);

// A page message (window.chrome.webview.postMessage of a string) from the document at `kaynak`.
SAHTE_API HRESULT sahte_ileti(const wchar_t* kaynak, const wchar_t* metin);
// A navigation of the main frame; answers whether the host cancelled it.
SAHTE_API BOOL sahte_gezinme(const wchar_t* adres);
// A new window asked for by the page; answers whether the host handled (refused) it.
SAHTE_API BOOL sahte_yeni_pencere(const wchar_t* adres);
// A permission the page asks for; answers the state the host set (0 default, 1 allow, 2 deny).
SAHTE_API int sahte_izin();
// The parent window the host gave the web view.
SAHTE_API HWND sahte_ebeveyn();
