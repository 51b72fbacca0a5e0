#include "platform/kisayol.hpp"

#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

#include "platform/windows/ortak.hpp"
#include "platform/yollar.hpp"

namespace velto::platform {

namespace fs = std::filesystem;

namespace {

// COM for the calling thread, as long as the object lives. A thread that already has COM in
// another apartment mode keeps it; shell links work in both.
class ComOturumu {
 public:
  ComOturumu() : sonuc_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComOturumu() {
    if (SUCCEEDED(sonuc_)) CoUninitialize();
  }
  ComOturumu(const ComOturumu&) = delete;
  ComOturumu& operator=(const ComOturumu&) = delete;

 private:
  HRESULT sonuc_;
};

Beklenmeyen<std::string> com_hatasi(HRESULT sonuc) {
  // Most shell failures are Win32 errors wrapped into an HRESULT; FormatMessageW knows both.
  if (HRESULT_FACILITY(sonuc) == FACILITY_WIN32) return kod_metni(HRESULT_CODE(sonuc));
  return kod_metni(static_cast<unsigned long>(sonuc));
}

HRESULT baglanti_olustur(Com<IShellLinkW>& baglanti, Com<IPersistFile>& dosya) {
  HRESULT s = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(baglanti.yer()));
  if (FAILED(s)) return s;
  return baglanti->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(dosya.yer()));
}

// The target from the link's item list, which holds the full Unicode path; GetPath may give a
// form narrowed to the ANSI code page (Wine does).
Sonuc<fs::path> hedef_yolu(IShellLinkW* baglanti) {
  std::wstring yol(32768, L'\0');
  PIDLIST_ABSOLUTE liste = nullptr;
  if (SUCCEEDED(baglanti->GetIDList(&liste)) && liste) {
    const bool oldu = SHGetPathFromIDListEx(liste, yol.data(), static_cast<DWORD>(yol.size()), 0);
    CoTaskMemFree(liste);
    if (oldu) {
      yol.resize(wcslen(yol.c_str()));
      return fs::path(yol);
    }
  }
  const HRESULT s =
      baglanti->GetPath(yol.data(), static_cast<int>(yol.size()), nullptr, SLGP_RAWPATH);
  if (FAILED(s)) return com_hatasi(s);
  yol.resize(wcslen(yol.c_str()));
  return fs::path(yol);
}

}  // namespace

Bos kisayol_yaz(const fs::path& yol, const Kisayol& kisayol) {
  ComOturumu com;
  Com<IShellLinkW> baglanti;
  Com<IPersistFile> dosya;
  HRESULT s = baglanti_olustur(baglanti, dosya);
  if (SUCCEEDED(s)) s = baglanti->SetPath(kisayol.hedef.c_str());
  if (SUCCEEDED(s)) s = baglanti->SetIconLocation(kisayol.simge.c_str(), kisayol.simge_sirasi);
  if (SUCCEEDED(s)) s = dosya->Save(yol.c_str(), TRUE);
  if (FAILED(s)) return com_hatasi(s);
  return {};
}

Sonuc<Kisayol> kisayol_oku(const fs::path& yol) {
  ComOturumu com;
  Com<IShellLinkW> baglanti;
  Com<IPersistFile> dosya;
  HRESULT s = baglanti_olustur(baglanti, dosya);
  if (SUCCEEDED(s)) s = dosya->Load(yol.c_str(), STGM_READ);
  if (FAILED(s)) return com_hatasi(s);
  auto hedef = hedef_yolu(baglanti.get());
  if (!hedef) return hata(hedef.error());
  std::wstring simge(32768, L'\0');
  int sira = 0;
  s = baglanti->GetIconLocation(simge.data(), static_cast<int>(simge.size()), &sira);
  if (FAILED(s)) return com_hatasi(s);
  simge.resize(wcslen(simge.c_str()));
  return Kisayol{*hedef, fs::path(simge), sira};
}

}  // namespace velto::platform

namespace velto::platform {

std::filesystem::path kisayol_dosya_adi(std::string_view ad) {
  return utf8_yol(std::string(ad) + ".lnk");
}

}  // namespace velto::platform
