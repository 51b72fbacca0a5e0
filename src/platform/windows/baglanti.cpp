#include "platform/baglanti.hpp"

#include <windows.h>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace velto::platform {

namespace fs = std::filesystem;

namespace {

std::error_code kod(DWORD deger) {
  return {static_cast<int>(deger), std::system_category()};
}

bool yok_kodu(DWORD deger) {
  return deger == ERROR_FILE_NOT_FOUND || deger == ERROR_PATH_NOT_FOUND;
}

std::wstring birlestir(const std::wstring& klasor, const wchar_t* ad) {
  std::wstring yol = klasor;
  if (!yol.empty() && yol.back() != L'\\' && yol.back() != L'/') yol.push_back(L'\\');
  return yol + ad;
}

std::error_code ogeyi_sil(const std::wstring& yol, DWORD nitelik);

// Deletes what lies in a real folder (never called for a reparse point). The entries are listed
// first, each with its own attributes as the folder holds them, so a link inside is seen as a
// link and never followed.
std::error_code icini_sil(const std::wstring& klasor) {
  std::vector<std::pair<std::wstring, DWORD>> girdiler;
  WIN32_FIND_DATAW veri;
  HANDLE arama = FindFirstFileExW(birlestir(klasor, L"*").c_str(), FindExInfoBasic, &veri,
                                  FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (arama == INVALID_HANDLE_VALUE) {
    const DWORD hata = GetLastError();
    return yok_kodu(hata) || hata == ERROR_NO_MORE_FILES ? std::error_code() : kod(hata);
  }
  do {
    const std::wstring_view ad = veri.cFileName;
    if (ad == L"." || ad == L"..") continue;
    girdiler.emplace_back(birlestir(klasor, veri.cFileName), veri.dwFileAttributes);
  } while (FindNextFileW(arama, &veri));
  const DWORD son = GetLastError();
  FindClose(arama);

  std::error_code ilk;
  if (son != ERROR_NO_MORE_FILES) ilk = kod(son);
  for (const auto& [yol, nitelik] : girdiler) {
    const std::error_code sorun = ogeyi_sil(yol, nitelik);
    if (sorun && !ilk) ilk = sorun;
  }
  return ilk;
}

std::error_code ogeyi_sil(const std::wstring& yol, DWORD nitelik) {
  const bool baglanti = (nitelik & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // A read-only file cannot be deleted. A link keeps its attribute: clearing it might reach
  // through to what the link points at.
  if (!baglanti && (nitelik & FILE_ATTRIBUTE_READONLY)) {
    SetFileAttributesW(yol.c_str(), nitelik & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  if (nitelik & FILE_ATTRIBUTE_DIRECTORY) {
    // RemoveDirectoryW on a junction or directory link removes the link alone.
    const std::error_code ic = baglanti ? std::error_code() : icini_sil(yol);
    if (!RemoveDirectoryW(yol.c_str())) {
      const DWORD hata = GetLastError();
      if (ic) return ic;
      if (!yok_kodu(hata)) return kod(hata);
    }
    return ic;
  }
  // DeleteFileW on a file link deletes the link, not its target.
  if (!DeleteFileW(yol.c_str())) {
    const DWORD hata = GetLastError();
    if (!yok_kodu(hata)) return kod(hata);
  }
  return {};
}

}  // namespace

SistemSonucu<YolTuru> yol_turu(const fs::path& yol) {
  // For a link or junction the attributes are the link's own, not its target's.
  const DWORD nitelik = GetFileAttributesW(yol.c_str());
  if (nitelik == INVALID_FILE_ATTRIBUTES) {
    const DWORD hata = GetLastError();
    if (yok_kodu(hata)) return YolTuru::yok;
    return Beklenmeyen(kod(hata));
  }
  if (nitelik & FILE_ATTRIBUTE_REPARSE_POINT) return YolTuru::baglanti;
  if (nitelik & FILE_ATTRIBUTE_DIRECTORY) return YolTuru::klasor;
  return YolTuru::dosya;
}

bool baglanti_mi(const fs::path& yol) {
  auto tur = yol_turu(yol);
  return tur && *tur == YolTuru::baglanti;
}

SistemSonucu<void> agaci_sil(const fs::path& yol) {
  const DWORD nitelik = GetFileAttributesW(yol.c_str());
  if (nitelik == INVALID_FILE_ATTRIBUTES) {
    const DWORD hata = GetLastError();
    if (yok_kodu(hata)) return {};
    return Beklenmeyen(kod(hata));
  }
  if (std::error_code sorun = ogeyi_sil(yol.native(), nitelik)) return Beklenmeyen(sorun);
  return {};
}

}  // namespace velto::platform
