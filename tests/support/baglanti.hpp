#pragma once

// Links for tests: a player's link or junction inside a folder the launcher deletes. Header only,
// so that every test program can make them without another library.

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#endif

namespace velto::deneme {

enum class BaglantiTuru {
  sembolik,  // a symbolic link
  kavsak,    // Windows: a junction (mount point); it needs no privilege, unlike a symbolic link
};

inline const char* ad(BaglantiTuru tur) {
  return tur == BaglantiTuru::kavsak ? "kavsak" : "sembolik";
}

#ifdef _WIN32
namespace baglanti_ic {

// Wine's own exports: present only when the program runs under Wine.
inline bool wine_mi() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

inline bool yeniden_ayristirma_noktasi_mi(const std::filesystem::path& yol) {
  const DWORD nitelik = GetFileAttributesW(yol.c_str());
  return nitelik != INVALID_FILE_ATTRIBUTES && (nitelik & FILE_ATTRIBUTE_REPARSE_POINT);
}

inline std::wstring genis(const char* utf8) {
  const int boy = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring metin(boy > 0 ? boy - 1 : 0, L'\0');
  if (boy > 1) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, metin.data(), boy);
  return metin;
}

// Wine 8 has no junctions and its CreateSymbolicLinkW makes nothing, but it shows a Unix
// symbolic link to a folder as a reparse-point folder, the way Windows shows a directory link. So
// under Wine the link is made by the host's ln; Wine starts Unix programs without a way to wait
// for them, so the link is awaited (5 s at most).
inline std::optional<std::string> wine_baglantisi(const std::filesystem::path& hedef,
                                                  const std::filesystem::path& baglanti) {
  using UnixAdi = char*(CDECL*)(const wchar_t*);
  using DosAdi = wchar_t*(CDECL*)(const char*);
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  auto unix_adi = reinterpret_cast<UnixAdi>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_unix_file_name")));
  auto dos_adi = reinterpret_cast<DosAdi>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_dos_file_name")));
  if (!unix_adi || !dos_adi) return "Wine without its file name exports";
  const auto unix_yolu = [&](const std::filesystem::path& yol) {
    char* ad = unix_adi(std::filesystem::absolute(yol).c_str());
    std::wstring sonuc = ad ? genis(ad) : std::wstring();
    HeapFree(GetProcessHeap(), 0, ad);
    return sonuc;
  };
  wchar_t* ln = dos_adi("/bin/ln");
  if (!ln) return "no /bin/ln";
  std::wstring program = ln;
  HeapFree(GetProcessHeap(), 0, ln);
  std::wstring komut = L"ln -s -- \"" + unix_yolu(hedef) + L"\" \"" + unix_yolu(baglanti) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), komut.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    return "starting ln: " + std::to_string(GetLastError());
  }
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  for (int i = 0; i < 200; ++i) {
    if (yeniden_ayristirma_noktasi_mi(baglanti)) return std::nullopt;
    Sleep(25);
  }
  return "ln made no link in 5 s";
}

}  // namespace baglanti_ic
#endif

// Whether this system can delete a folder link. Wine 8 cannot (RemoveDirectoryW takes the link
// for its target and answers "not empty"), so there a link that is never entered stays, and the
// delete reports the failure.
inline bool klasor_baglantisi_silinebilir() {
#ifdef _WIN32
  return !baglanti_ic::wine_mi();
#else
  return true;
#endif
}

// The kinds of folder link this system has.
inline std::vector<BaglantiTuru> klasor_baglanti_turleri() {
#ifdef _WIN32
  return {BaglantiTuru::kavsak, BaglantiTuru::sembolik};
#else
  return {BaglantiTuru::sembolik};
#endif
}

// Makes `baglanti` a link of the given kind to the folder `hedef` (its parent must exist). None
// when made, else why this system could not make it.
inline std::optional<std::string> klasor_baglantisi_yap(const std::filesystem::path& hedef,
                                                        const std::filesystem::path& baglanti,
                                                        BaglantiTuru tur) {
  namespace fs = std::filesystem;
#ifdef _WIN32
  const std::wstring mutlak = fs::absolute(hedef).native();
  if (tur == BaglantiTuru::sembolik) {
    // 0x2: SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE (developer mode).
    const bool oldu =
        CreateSymbolicLinkW(baglanti.c_str(), mutlak.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2);
    const DWORD hata = GetLastError();
    if (baglanti_ic::yeniden_ayristirma_noktasi_mi(baglanti)) return std::nullopt;
    if (baglanti_ic::wine_mi()) return baglanti_ic::wine_baglantisi(hedef, baglanti);
    return oldu ? "CreateSymbolicLinkW made no link"
                : "CreateSymbolicLinkW: " + std::to_string(hata);
  }
  if (!CreateDirectoryW(baglanti.c_str(), nullptr)) {
    return "CreateDirectoryW: " + std::to_string(GetLastError());
  }
  HANDLE h = CreateFileW(baglanti.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD hata = GetLastError();
    RemoveDirectoryW(baglanti.c_str());
    return "CreateFileW: " + std::to_string(hata);
  }
  // The mount-point form of REPARSE_DATA_BUFFER (ntifs.h, which mingw's user headers lack):
  // the NT name "\??\C:\..." then the printed name, each ending in a NUL.
  const std::wstring nt = L"\\??\\" + mutlak;
  std::wstring adlar = nt + L'\0' + mutlak + L'\0';
  struct Baslik {
    DWORD etiket;
    WORD veri_boyu;
    WORD ayrilmis;
    WORD nt_yeri, nt_boyu, basilan_yeri, basilan_boyu;
  };
  std::vector<char> tampon(sizeof(Baslik) + adlar.size() * sizeof(wchar_t));
  Baslik b{IO_REPARSE_TAG_MOUNT_POINT,
           static_cast<WORD>(tampon.size() - 8),
           0,
           0,
           static_cast<WORD>(nt.size() * sizeof(wchar_t)),
           static_cast<WORD>((nt.size() + 1) * sizeof(wchar_t)),
           static_cast<WORD>(mutlak.size() * sizeof(wchar_t))};
  std::memcpy(tampon.data(), &b, sizeof b);
  std::memcpy(tampon.data() + sizeof b, adlar.data(), adlar.size() * sizeof(wchar_t));
  DWORD donen = 0;
  const BOOL oldu = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, tampon.data(),
                                    static_cast<DWORD>(tampon.size()), nullptr, 0, &donen, nullptr);
  const DWORD hata = GetLastError();
  CloseHandle(h);
  if (oldu) return std::nullopt;
  RemoveDirectoryW(baglanti.c_str());
  return "FSCTL_SET_REPARSE_POINT: " + std::to_string(hata);
#else
  (void)tur;
  std::error_code kod;
  fs::create_directory_symlink(hedef, baglanti, kod);
  if (kod) return "symlink: " + kod.message();
  return std::nullopt;
#endif
}

// Makes `baglanti` a symbolic link to the file `hedef` (which need not exist).
inline std::optional<std::string> dosya_baglantisi_yap(const std::filesystem::path& hedef,
                                                       const std::filesystem::path& baglanti) {
#ifdef _WIN32
  // Wine shows a Unix link to a file as a plain file, so there is no file link to make there.
  const bool oldu = CreateSymbolicLinkW(baglanti.c_str(), hedef.c_str(), 0x2);
  const DWORD hata = GetLastError();
  if (baglanti_ic::yeniden_ayristirma_noktasi_mi(baglanti)) return std::nullopt;
  return oldu ? "CreateSymbolicLinkW made no link" : "CreateSymbolicLinkW: " + std::to_string(hata);
#else
  std::error_code kod;
  std::filesystem::create_symlink(hedef, baglanti, kod);
  if (kod) return "symlink: " + kod.message();
  return std::nullopt;
#endif
}

}  // namespace velto::deneme
