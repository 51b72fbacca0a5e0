// A stand-in for Microsoft's WebView2 bootstrapper, served to the bootstrap tests of the Windows
// build in place of the real program. Its environment says what it does:
//   VELTO_SAHTE_ONYUKLEYICI_KAYIT   file that gets its arguments, one a line
//   VELTO_SAHTE_ONYUKLEYICI_ISARET  file it creates, as if it installed the runtime (optional)
//   VELTO_SAHTE_ONYUKLEYICI_KOD     its exit code (default 0)
//   VELTO_SAHTE_ONYUKLEYICI_SURE    milliseconds it runs before it ends, as the real one runs while
//                                   it installs (default 0)
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring ortam(const wchar_t* ad) {
  wchar_t deger[2048];
  const DWORD n = GetEnvironmentVariableW(ad, deger, 2048);
  return n > 0 && n < 2048 ? std::wstring(deger, n) : std::wstring();
}

std::string utf8(const wchar_t* metin) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, metin, -1, nullptr, 0, nullptr, nullptr);
  std::string sonuc(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, metin, -1, sonuc.data(), n, nullptr, nullptr);
  return sonuc;
}

}  // namespace

int main() {
  int sayi = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &sayi);
  if (const std::wstring kayit = ortam(L"VELTO_SAHTE_ONYUKLEYICI_KAYIT"); !kayit.empty()) {
    if (FILE* f = _wfopen(kayit.c_str(), L"wb")) {
      for (int i = 1; i < sayi; ++i) std::fprintf(f, "%s\n", utf8(argv[i]).c_str());
      std::fclose(f);
    }
  }
  if (const std::wstring isaret = ortam(L"VELTO_SAHTE_ONYUKLEYICI_ISARET"); !isaret.empty()) {
    if (FILE* f = _wfopen(isaret.c_str(), L"wb")) std::fclose(f);
  }
  LocalFree(argv);
  if (const std::wstring sure = ortam(L"VELTO_SAHTE_ONYUKLEYICI_SURE"); !sure.empty()) {
    Sleep(static_cast<DWORD>(std::wcstoul(sure.c_str(), nullptr, 10)));
  }
  const std::wstring kod = ortam(L"VELTO_SAHTE_ONYUKLEYICI_KOD");
  return kod.empty() ? 0 : std::wcstol(kod.c_str(), nullptr, 10);
}
