#include "platform/gecici.hpp"

#include <windows.h>

#include <cwchar>
#include <optional>
#include <random>
#include <string>

#include "platform/klasorler.hpp"
#include "platform/windows/ortak.hpp"
#include "platform/yollar.hpp"

namespace velto::platform {

namespace fs = std::filesystem;

Sonuc<fs::path> gecici_klasoru() {
  // GetTempPathW takes the first of TMP and TEMP that is set and makes a relative value full
  // against the current folder: such a value is refused before it gets there.
  for (const char* ad : {"TMP", "TEMP"}) {
    const std::optional<fs::path> deger = ortam_yolu(ad);
    if (!deger || deger->empty()) continue;
    if (!deger->is_absolute()) {
      return hata(std::string("geçici klasör tam bir yol değil: ") + ad + "=" + utf8_metin(*deger));
    }
    break;
  }
  std::wstring yol(MAX_PATH + 1, L'\0');
  DWORD boy = GetTempPathW(static_cast<DWORD>(yol.size()), yol.data());
  if (boy > yol.size()) {
    yol.resize(boy);
    boy = GetTempPathW(static_cast<DWORD>(yol.size()), yol.data());
  }
  if (boy == 0 || boy > yol.size()) {
    return hata("geçici klasör bulunamadı: " + son_hata_metni().error());
  }
  yol.resize(boy);
  // The answer ends in a backslash; the folder is the path without it (a drive root stays as is).
  fs::path klasor(yol);
  if (!klasor.has_filename() && klasor.has_relative_path()) klasor = klasor.parent_path();
  // A root without a drive ("\tmp") is not a full path either.
  if (!klasor.is_absolute()) return hata("geçici klasör tam bir yol değil: " + utf8_metin(klasor));
  return klasor;
}

Sonuc<fs::path> yeni_klasor_olustur(const fs::path& ust, std::string_view onek) {
  if (!ust.is_absolute()) return hata("klasör tam bir yol değil: " + utf8_metin(ust));
  std::random_device kaynak;
  DWORD son = ERROR_SUCCESS;
  for (int deneme = 0; deneme < 8; ++deneme) {
    wchar_t ek[20];
    std::swprintf(ek, 20, L"-%08x%08x", kaynak(), kaynak());
    const fs::path yol = ust / (genis(onek) + ek);
    // A folder the call made itself: an existing name, whatever it is, fails with
    // ERROR_ALREADY_EXISTS. Its access rights are those the parent hands down.
    if (CreateDirectoryW(yol.c_str(), nullptr)) return yol;
    son = GetLastError();
    if (son != ERROR_ALREADY_EXISTS) break;
  }
  return hata("klasör açılamadı (" + utf8_metin(ust) + "): " + kod_metni(son).error());
}

}  // namespace velto::platform
