#include "platform/klasorler.hpp"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/windows/ortak.hpp"

namespace velto::platform {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> bilinen_klasor(REFKNOWNFOLDERID kimlik) {
  PWSTR yol = nullptr;
  const HRESULT sonuc = SHGetKnownFolderPath(kimlik, 0, nullptr, &yol);
  std::optional<fs::path> klasor;
  if (SUCCEEDED(sonuc) && yol) klasor = fs::path(yol);
  // Freed on failure too, as SHGetKnownFolderPath requires; a null pointer is fine here.
  CoTaskMemFree(yol);
  return klasor;
}

std::optional<fs::path> mutlak(std::optional<fs::path> yol) {
  if (!yol || !yol->is_absolute()) return std::nullopt;
  return yol;
}

// The variable when it names an absolute folder, else the known folder.
std::optional<fs::path> degisken_ya_da_bilinen(std::string_view ad, REFKNOWNFOLDERID kimlik) {
  if (auto deger = mutlak(ortam_yolu(ad))) return deger;
  return mutlak(bilinen_klasor(kimlik));
}

}  // namespace

std::optional<fs::path> ortam_yolu(std::string_view ad) {
  const std::wstring isim = genis(ad);
  std::wstring deger(64, L'\0');
  for (;;) {
    // Cleared first because an empty value need not touch the last error, and an old "not found"
    // would then be taken for this call's answer.
    SetLastError(ERROR_SUCCESS);
    const DWORD boy =
        GetEnvironmentVariableW(isim.c_str(), deger.data(), static_cast<DWORD>(deger.size()));
    // An empty value also answers 0, but without "not found".
    if (boy == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return fs::path();
    }
    // On success the count leaves out the NUL, so it is below the buffer size. A 64-character
    // value first answers 65, the buffer grows to 65, and the next round answers 64.
    if (boy < deger.size()) {
      deger.resize(boy);
      return fs::path(deger);
    }
    deger.resize(boy);  // too small: `boy` counts the terminating NUL
  }
}

bool ortam_var_mi(std::string_view ad) {
  return ortam_yolu(ad).has_value();
}

std::optional<std::string> ortam_degiskeni(std::string_view ad) {
  auto deger = ortam_yolu(ad);
  // Windows allows unpaired surrogates, which have no UTF-8 form. Such a value gives none here
  // although ortam_var_mi says true.
  if (!deger || !gecerli_utf16(deger->native())) return std::nullopt;
  return utf8(deger->native());
}

Bos ortam_ayarla(std::string_view ad, const std::optional<std::string>& deger) {
  const std::wstring isim = genis(ad);
  const std::wstring metin = deger ? genis(*deger) : std::wstring();
  // A null value removes the variable, while an empty string keeps it with an empty value.
  if (!SetEnvironmentVariableW(isim.c_str(), deger ? metin.c_str() : nullptr)) {
    // Removing a variable that is not there is not a failure.
    if (!deger && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return {};
    return son_hata_metni();
  }
  return {};
}

std::optional<fs::path> appdata_klasoru() {
  return degisken_ya_da_bilinen("APPDATA", FOLDERID_RoamingAppData);
}

std::optional<fs::path> localappdata_klasoru() {
  return degisken_ya_da_bilinen("LOCALAPPDATA", FOLDERID_LocalAppData);
}

std::optional<fs::path> dolasan_uygulama_verisi_klasoru() {
  return bilinen_klasor(FOLDERID_RoamingAppData);
}

std::optional<fs::path> masaustu_klasoru() {
  return bilinen_klasor(FOLDERID_Desktop);
}

std::optional<fs::path> baslat_menusu_programlari() {
  // Built on the shell's roaming folder, not on APPDATA; whether the resulting folder exists is
  // not checked.
  auto dolasan = dolasan_uygulama_verisi_klasoru();
  if (!dolasan) return std::nullopt;
  return *dolasan / L"Microsoft" / L"Windows" / L"Start Menu" / L"Programs";
}

}  // namespace velto::platform
