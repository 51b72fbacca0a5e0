#include "platform/yollar.hpp"

#include <windows.h>

#include "platform/windows/ortak.hpp"

namespace velto::platform {

namespace fs = std::filesystem;

Sonuc<fs::path> calisan_program() {
  std::wstring yol(MAX_PATH, L'\0');
  for (;;) {
    const DWORD boy = GetModuleFileNameW(nullptr, yol.data(), static_cast<DWORD>(yol.size()));
    if (boy == 0) return son_hata_metni();
    if (boy < yol.size()) {
      yol.resize(boy);
      return fs::path(yol);
    }
    yol.resize(yol.size() * 2);  // cut short: try again with more room
  }
}

std::optional<fs::path> kanonik_yol(const fs::path& yol) {
  // Opening the file itself (a folder needs backup semantics) and asking for its final name
  // resolves links and gives the spelling the file system keeps.
  Tutamac dosya(CreateFileW(yol.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!dosya) return std::nullopt;
  std::wstring ad(MAX_PATH, L'\0');
  for (;;) {
    const DWORD boy =
        GetFinalPathNameByHandleW(dosya.get(), ad.data(), static_cast<DWORD>(ad.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (boy == 0) return std::nullopt;
    if (boy < ad.size()) {
      ad.resize(boy);
      break;
    }
    ad.resize(boy);
  }
  // "\\?\C:\..." becomes "C:\...", "\\?\UNC\server\share" becomes "\\server\share".
  if (ad.starts_with(L"\\\\?\\UNC\\")) return fs::path(L"\\\\" + ad.substr(8));
  if (ad.starts_with(L"\\\\?\\")) return fs::path(ad.substr(4));
  return fs::path(ad);
}

std::string utf8_metin(const fs::path& yol) {
  return utf8(yol.native());
}

fs::path utf8_yol(std::string_view metin) {
  return fs::path(genis(metin));
}

}  // namespace velto::platform
