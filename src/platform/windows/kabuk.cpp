#include "platform/kabuk.hpp"

#include <windows.h>

#include <optional>
#include <string>

#include "platform/windows/ortak.hpp"
#include "platform/windows/surec_ic.hpp"
#include "platform/yollar.hpp"

namespace velto::platform {

namespace fs = std::filesystem;

namespace {

fs::path windows_klasoru(UINT (*klasor)(LPWSTR, UINT)) {
  std::wstring yol(MAX_PATH, L'\0');
  const UINT boy = klasor(yol.data(), static_cast<UINT>(yol.size()));
  yol.resize(boy < yol.size() ? boy : 0);
  return fs::path(yol);
}

// A program of the Windows folder (explorer) or of the system folder (cmd, ping), by full path,
// so that no program of the same name elsewhere is taken.
fs::path windows_programi(UINT (*klasor)(LPWSTR, UINT), const wchar_t* ad) {
  return windows_klasoru(klasor) / ad;
}

// What cmd would still read inside double quotes, or what ends them: none when the path can
// stand there as plain text.
std::optional<std::string> tirnakta_sorun(const std::wstring& yol) {
  for (const wchar_t c : yol) {
    if (c == L'%') return "\"%\" (cmd tırnak içinde de %AD% açar)";
    if (c == L'"') return "çift tırnak";
    if (c < 0x20 || c == 0x7F) return "denetim karakteri";
  }
  return std::nullopt;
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
  // Not the folder of the program being removed, nor whatever folder the caller is in.
  komut.calisma_klasoru = windows_klasoru(GetSystemDirectoryW);
  komut.pencere = Pencere::yok;
  auto surec = ham_satirla_baslat(komut, L"cmd " + satir.yerel());
  if (!surec) return hata(surec.error());
  return {};
}

Sonuc<SistemMetni> gecikmeli_silme_satiri(const fs::path& dosya) {
  const fs::path ping = windows_programi(GetSystemDirectoryW, L"ping.exe");
  for (const fs::path& yol : {dosya, ping}) {
    if (!yol.is_absolute()) return hata("silme satırı: tam bir yol değil: " + utf8_metin(yol));
    if (auto sorun = tirnakta_sorun(yol.native())) {
      return hata("silme satırı: yolda " + *sorun + ": " + utf8_metin(yol));
    }
  }
  return SistemMetni(fs::path(L"/D /V:OFF /S /C \"\"" + ping.native() +
                              L"\" -n 4 127.0.0.1 >nul & del /Q \"" + dosya.native() + L"\"\""));
}

}  // namespace velto::platform
