// A program that carries no WebView2 loader and has none beside it, like a developer build on a
// player's machine: there is no loader and the probe answers "not installed", also when a loader
// lies in the current folder or in a folder on PATH. Those folders are never searched, so a DLL
// planted there is not loaded.
#include "platform/windows/webview2_yukleyici.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/klasorler.hpp"
#include "platform/webview.hpp"
#include "platform/yollar.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "webview2_yukleyici_yardim.hpp"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

// Puts back the current folder and PATH as they were.
class SurecDurumu {
 public:
  SurecDurumu() : klasor_(fs::current_path()), path_(ortam_degiskeni("PATH")) {}
  ~SurecDurumu() {
    std::error_code kod;
    fs::current_path(klasor_, kod);
    (void)ortam_ayarla("PATH", path_);
  }
  SurecDurumu(const SurecDurumu&) = delete;
  SurecDurumu& operator=(const SurecDurumu&) = delete;
  const std::optional<std::string>& path() const { return path_; }

 private:
  fs::path klasor_;
  std::optional<std::string> path_;
};

TEST(YukleyicisizProgram, YukleyiciYokSurumYok) {
  ASSERT_EQ(FindResourceW(GetModuleHandleW(nullptr), webview2_yukleyici_kaynagi, RT_RCDATA),
            nullptr);
  ASSERT_FALSE(fs::exists(deneme::program_klasoru() / "WebView2Loader.dll"));

  velto::deneme::GeciciKlasor kok{"velto-yukleyicisiz"};
  const fs::path ekilen = kok / "ekilen";
  fs::create_directories(ekilen);
  ASSERT_TRUE(fs::copy_file(deneme::sahte_yukleyici(), ekilen / "WebView2Loader.dll"));
  {
    // The planted file is a working loader: by its full path it loads and has the query.
    HMODULE modul = LoadLibraryExW((ekilen / "WebView2Loader.dll").c_str(), nullptr,
                                   LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    ASSERT_NE(modul, nullptr);
    deneme::YukluModul yuklu(modul);
    ASSERT_NE(GetProcAddress(modul, "GetAvailableCoreWebView2BrowserVersionString"), nullptr);
  }

  struct Durum {
    const char* ad;
    bool calisma_klasorunde;
    bool path_uzerinde;
  };
  const Durum durumlar[] = {
      {"hiçbir yerde", false, false},
      {"çalışma klasöründe", true, false},
      {"PATH üzerindeki bir klasörde", false, true},
  };
  const fs::path klasor = kok / "yerel" / "webview2-yukleyici";
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    SurecDurumu eski;
    if (d.calisma_klasorunde) fs::current_path(ekilen);
    if (d.path_uzerinde) {
      ASSERT_TRUE(ortam_ayarla("PATH", utf8_metin(ekilen) + ";" + eski.path().value_or("")));
    }

    deneme::yuklenmemeli(webview2_yukleyicisi(klasor), "WebView2Loader.dll");
    EXPECT_EQ(webview_surumu(klasor), std::nullopt);
    EXPECT_FALSE(fs::exists(klasor));
  }
}

}  // namespace
}  // namespace velto::platform
