#include "platform/kabuk.hpp"

#include <windows.h>

#include <string>

#include "platform/windows/ortak.hpp"
#include "platform/windows/surec_ic.hpp"

namespace velto::platform {

namespace fs = std::filesystem;

namespace {

// A program of the Windows folder (explorer) or of the system folder (cmd), by full path, so
// that no program of the same name elsewhere is taken.
fs::path windows_programi(UINT (*klasor)(LPWSTR, UINT), const wchar_t* ad) {
  std::wstring yol(MAX_PATH, L'\0');
  const UINT boy = klasor(yol.data(), static_cast<UINT>(yol.size()));
  yol.resize(boy < yol.size() ? boy : 0);
  return fs::path(yol) / ad;
}

}  // namespace

Bos kabukla_ac(const SistemMetni& hedef) {
  Komut komut;
  komut.program = windows_programi(GetWindowsDirectoryW, L"explorer.exe");
  komut.argumanlar = {hedef};
  auto surec = baslat(komut);  // not waited for: the handle is let go at once
  if (!surec) return hata(surec.error());
  return {};
}

Bos yorumlayicida_calistir(const SistemMetni& satir) {
  Komut komut;
  komut.program = windows_programi(GetSystemDirectoryW, L"cmd.exe");
  komut.pencere = Pencere::yok;
  auto surec = ham_satirla_baslat(komut, L"cmd " + satir.yerel());
  if (!surec) return hata(surec.error());
  return {};
}

SistemMetni gecikmeli_silme_satiri(const fs::path& dosya) {
  return SistemMetni(fs::path(L"/C ping -n 4 127.0.0.1 >nul & del /Q \"" + dosya.native() + L"\""));
}

}  // namespace velto::platform
