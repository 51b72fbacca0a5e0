// The WebView2 loader that this program carries: the build put the stand-in of sahte_webview2.cpp
// in as its resource, the way the launcher carries Microsoft's loader. It is placed in the folder
// it is given and loaded from there, left alone when the same file is there already, replaced
// when the file there differs, and a loader beside the program is not looked at.
#include "platform/windows/webview2_yukleyici.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "platform/webview.hpp"
#include "platform/windows/ortak.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "webview2_yukleyici_yardim.hpp"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

// The stand-in's answer to the version query.
constexpr const char* sahte_surum = "123.0.2420.47";

// The bytes this program carries, read through the system's resource calls.
std::string tasinan() {
  HMODULE program = GetModuleHandleW(nullptr);
  HRSRC kaynak = FindResourceW(program, webview2_yukleyici_kaynagi, RT_RCDATA);
  if (!kaynak) return {};
  const void* veri = LockResource(LoadResource(program, kaynak));
  if (!veri) return {};
  return std::string(static_cast<const char*>(veri), SizeofResource(program, kaynak));
}

std::size_t dosya_sayisi(const fs::path& klasor) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(klasor), fs::directory_iterator()));
}

class TasinanYukleyici : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(baytlar.size(), 0u) << "the program carries no loader";
    ASSERT_EQ(velto::deneme::dosya_icerigi(deneme::sahte_yukleyici()), baytlar);
    ASSERT_FALSE(fs::exists(yaninda)) << "a loader lies beside the test program";
  }

  velto::deneme::GeciciKlasor kok{"velto-yukleyici"};
  const fs::path klasor = kok / "yerel" / "webview2-yukleyici";
  const fs::path hedef = klasor / "WebView2Loader.dll";
  const fs::path yaninda = deneme::program_klasoru() / "WebView2Loader.dll";
  const std::string baytlar = tasinan();
};

// What lies in the folder when the program starts, and whether the loader is then written anew.
// Every start loads the loader from the folder and leaves nothing else there.
TEST_F(TasinanYukleyici, KlasoreYerlesirFarkliysaYenilenir) {
  using Hazirlik = std::function<void(const fs::path& hedef, const std::string& baytlar)>;
  struct Durum {
    const char* ad;
    Hazirlik hazirla;
    bool yeniden_yazilir;
  };
  const Durum durumlar[] = {
      {"klasör yok", [](const fs::path&, const std::string&) {}, true},
      {"ikinci açılış, aynı dosya",
       [](const fs::path& h, const std::string&) {
         auto modul = webview2_yukleyicisi(h.parent_path());
         ASSERT_TRUE(modul) << modul.error();
         FreeLibrary(*modul);
       },
       false},
      {"aynı boyda bozuk",
       [](const fs::path& h, const std::string& b) {
         std::string bozuk = b;
         bozuk[bozuk.size() / 2] ^= 0x5A;
         velto::deneme::dosya_yaz(h, bozuk);
       },
       true},
      {"yarım yazılmış",
       [](const fs::path& h, const std::string& b) {
         velto::deneme::dosya_yaz(h, b.substr(0, b.size() / 2));
       },
       true},
      {"boş dosya", [](const fs::path& h, const std::string&) { velto::deneme::dosya_yaz(h, ""); },
       true},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    std::error_code kod;
    fs::remove_all(klasor, kod);
    ASSERT_FALSE(kod) << kod.message();
    d.hazirla(hedef, baytlar);
    // An old time on what is there: a file written anew carries the time of now.
    const fs::file_time_type eski = std::chrono::floor<std::chrono::seconds>(
        fs::file_time_type::clock::now() - std::chrono::hours(48));
    if (fs::exists(hedef)) fs::last_write_time(hedef, eski);

    {
      auto modul = webview2_yukleyicisi(klasor);
      ASSERT_TRUE(modul) << modul.error();
      deneme::YukluModul yuklu(*modul);
      EXPECT_TRUE(fs::equivalent(deneme::modul_dosyasi(*modul), hedef))
          << deneme::modul_dosyasi(*modul);
    }
    EXPECT_EQ(velto::deneme::dosya_icerigi(hedef), baytlar);
    if (d.yeniden_yazilir) {
      EXPECT_GT(fs::last_write_time(hedef), eski);
    } else {
      EXPECT_EQ(fs::last_write_time(hedef), eski);
    }
    EXPECT_EQ(dosya_sayisi(klasor), 1u) << "a sibling file was left behind";
    EXPECT_EQ(webview_surumu(klasor), sahte_surum);
  }
}

// A loader beside the program is never taken by a program that carries one: a downloaded
// program's folder may hold a WebView2Loader.dll planted there. The carried one is placed and
// loaded all the same.
TEST_F(TasinanYukleyici, PrograminYanindakiniKullanmaz) {
  ASSERT_TRUE(fs::copy_file(deneme::sahte_yukleyici(), yaninda));
  struct Silici {
    fs::path yol;
    ~Silici() {
      std::error_code kod;
      fs::remove(yol, kod);
    }
  } silici{yaninda};

  {
    auto modul = webview2_yukleyicisi(klasor);
    ASSERT_TRUE(modul) << modul.error();
    deneme::YukluModul yuklu(*modul);
    EXPECT_TRUE(fs::equivalent(deneme::modul_dosyasi(*modul), hedef))
        << deneme::modul_dosyasi(*modul);
  }
  EXPECT_TRUE(velto::deneme::dosya_icerigi(hedef) == baytlar)
      << "the carried loader was not placed";
  EXPECT_EQ(webview_surumu(klasor), sahte_surum);
}

// Where the loader cannot be placed, the error says so and the probe answers "not installed".
TEST_F(TasinanYukleyici, YerlesemezseHataVeSurumYok) {
  velto::deneme::dosya_yaz(kok / "dosya", "bir dosya");
  struct Durum {
    const char* ad;
    fs::path klasor;
  };
  const Durum durumlar[] = {
      {"klasör verilmedi", fs::path()},
      {"göreli klasör", fs::path("yerel") / "webview2-yukleyici"},
      {"klasörün yerinde bir dosya", kok / "dosya"},
      {"yolun üstünde bir dosya", kok / "dosya" / "alt"},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    deneme::yuklenmemeli(webview2_yukleyicisi(d.klasor), "WebView2Loader.dll");
    EXPECT_EQ(webview_surumu(d.klasor), std::nullopt);
  }
  EXPECT_EQ(velto::deneme::dosya_icerigi(kok / "dosya"), "bir dosya");
}

// A different loader that another program holds open without letting it be deleted cannot be
// replaced: an error, the old file stays as it was and the sibling file is gone.
TEST_F(TasinanYukleyici, AcikTutulanEskiDosyaDegismezseHata) {
  velto::deneme::dosya_yaz(hedef, "eski yükleyici");
  Tutamac tutan(CreateFileW(hedef.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(tutan) << son_hata_metni().error();

  deneme::yuklenmemeli(webview2_yukleyicisi(klasor), "yazılamadı");
  tutan.kapat();
  EXPECT_EQ(velto::deneme::dosya_icerigi(hedef), "eski yükleyici");
  EXPECT_EQ(dosya_sayisi(klasor), 1u) << "a sibling file was left behind";
}

}  // namespace
}  // namespace velto::platform
