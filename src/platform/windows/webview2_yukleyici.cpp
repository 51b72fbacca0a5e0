#include "platform/windows/webview2_yukleyici.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/dosya.hpp"
#include "platform/hata.hpp"
#include "platform/windows/ortak.hpp"
#include "platform/yollar.hpp"

namespace velto::platform {

namespace {

namespace fs = std::filesystem;

// The loader this program carries, none when the build put none in.
std::optional<std::string_view> tasinan_yukleyici() {
  HMODULE program = GetModuleHandleW(nullptr);
  HRSRC kaynak = FindResourceW(program, webview2_yukleyici_kaynagi, RT_RCDATA);
  if (!kaynak) return std::nullopt;
  HGLOBAL yuklu = LoadResource(program, kaynak);
  const DWORD boy = SizeofResource(program, kaynak);
  const void* veri = yuklu ? LockResource(yuklu) : nullptr;
  if (!veri || boy == 0) return std::nullopt;
  return std::string_view(static_cast<const char*>(veri), boy);
}

bool dosya_var_mi(const fs::path& yol) {
  const DWORD nitelik = GetFileAttributesW(yol.c_str());
  return nitelik != INVALID_FILE_ATTRIBUTES && !(nitelik & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether the file holds exactly `baytlar`; false when it is missing or cannot be read.
bool ayni_mi(const fs::path& yol, std::string_view baytlar) {
  auto dosya = DosyaTutamaci::okumak_icin_ac(yol);
  if (!dosya) return false;
  std::string tampon(64 * 1024, '\0');
  std::size_t konum = 0;
  for (;;) {
    auto okunan = dosya->oku(tampon.data(), tampon.size());
    if (!okunan) return false;
    if (*okunan == 0) return konum == baytlar.size();
    if (*okunan > baytlar.size() - konum) return false;
    if (std::string_view(tampon.data(), *okunan) != baytlar.substr(konum, *okunan)) return false;
    konum += *okunan;
  }
}

Beklenmeyen<std::string> yazma_hatasi(const fs::path& yol, const std::error_code& kod) {
  return hata("WebView2Loader.dll yazılamadı (" + utf8_metin(yol) + "): " + sistem_metni(kod));
}

// Writes `baytlar` to a sibling of `hedef` that only this process uses, flushes it and renames
// it over `hedef`.
Bos yerlestir(const fs::path& hedef, std::string_view baytlar) {
  std::error_code kod;
  fs::create_directories(hedef.parent_path(), kod);
  if (kod) return yazma_hatasi(hedef.parent_path(), kod);
  fs::path gecici = hedef;
  gecici += L"." + std::to_wstring(GetCurrentProcessId()) + L".yeni";
  auto yazildi = [&]() -> SistemSonucu<void> {
    auto dosya = DosyaTutamaci::ac(gecici, Acilis::bosalt);
    if (!dosya) return Beklenmeyen(dosya.error());
    if (auto y = dosya->yaz(baytlar); !y) return y;
    if (auto d = dosya->diske_yaz(); !d) return d;
    return dosya->kapat();
  }();
  if (!yazildi) {
    fs::remove(gecici, kod);
    return yazma_hatasi(gecici, yazildi.error());
  }
  if (auto tasindi = yerine_tasi(gecici, hedef); !tasindi) {
    fs::remove(gecici, kod);
    // Another start of the program may have put the same loader there meanwhile and hold it
    // loaded, which keeps it from being replaced.
    if (ayni_mi(hedef, baytlar)) return {};
    return yazma_hatasi(hedef, tasindi.error());
  }
  return {};
}

Sonuc<HMODULE> yukle(const fs::path& yol) {
  HMODULE modul = LoadLibraryExW(yol.c_str(), nullptr,
                                 LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!modul) {
    const std::string neden = son_hata_metni().error();
    return hata("WebView2Loader.dll yüklenemedi (" + utf8_metin(yol) + "): " + neden);
  }
  return modul;
}

// A developer build's loader: the one beside the running program.
Sonuc<HMODULE> yanindaki_yukleyici() {
  Sonuc<fs::path> program = calisan_program();
  if (!program) return hata("WebView2Loader.dll aranamadı: " + program.error());
  const fs::path yaninda = program->parent_path() / webview2_yukleyici_adi;
  if (!dosya_var_mi(yaninda)) {
    return hata("WebView2Loader.dll yok: program taşımıyor, programın yanında da değil");
  }
  return yukle(yaninda);
}

}  // namespace

Sonuc<HMODULE> webview2_yukleyicisi(const fs::path& klasor) {
  const std::optional<std::string_view> baytlar = tasinan_yukleyici();
  if (!baytlar) return yanindaki_yukleyici();
  if (klasor.empty()) return hata("WebView2Loader.dll için klasör verilmedi");
  // A relative folder would be one in the current folder, where nothing is ever loaded from.
  if (!klasor.is_absolute()) {
    return hata("WebView2Loader.dll için klasör tam bir yol değil: " + utf8_metin(klasor));
  }
  const fs::path hedef = klasor / webview2_yukleyici_adi;
  if (!ayni_mi(hedef, *baytlar)) {
    if (Bos yerlesti = yerlestir(hedef, *baytlar); !yerlesti) return Beklenmeyen(yerlesti.error());
  }
  return yukle(hedef);
}

}  // namespace velto::platform
