#include "platform/gecici.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/yollar.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "yardim.hpp"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;
using velto::deneme::OrtamDegiskeni;

// Where the temporary folder comes from, and that a relative value is never taken: it would
// be a folder inside whatever folder is current.
TEST(Gecici, KlasorTamYolOlur) {
  velto::deneme::GeciciKlasor kok("velto-gecici");
  const std::string tam = utf8_metin(kok.yol());
  struct Durum {
    const char* ad;
    std::optional<std::string> birinci;   // TMP on Windows, TMPDIR here
    std::optional<std::string> ikinci;    // TEMP on Windows (not read here)
    std::optional<std::string> beklenen;  // none: an error
  };
  const Durum durumlar[] = {
      {"tam yol", tam, std::nullopt, tam},
      {"göreli", "tmp", std::nullopt, std::nullopt},
#ifdef _WIN32
      {"sonunda ters bölü", tam + "\\", std::nullopt, tam},
      {"sürücüsüz kök", "\\tmp", std::nullopt, std::nullopt},
      {"TMP yok, TEMP tam", std::nullopt, tam, tam},
      {"TMP boş, TEMP göreli", "", "tmp", std::nullopt},
      {"TMP tam, TEMP göreli", tam, "tmp", tam},
#else
      {"yok", std::nullopt, std::nullopt, "/tmp"},
      {"boş", "", std::nullopt, "/tmp"},
#endif
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
#ifdef _WIN32
    OrtamDegiskeni birinci("TMP", d.birinci), ikinci("TEMP", d.ikinci);
#else
    OrtamDegiskeni birinci("TMPDIR", d.birinci);
#endif
    const Sonuc<fs::path> klasor = gecici_klasoru();
    if (d.beklenen) {
      ASSERT_TRUE(klasor) << klasor.error();
      EXPECT_EQ(utf8_metin(*klasor), *d.beklenen);
    } else {
      ASSERT_FALSE(klasor) << utf8_metin(*klasor);
      EXPECT_NE(klasor.error().find("tam bir yol değil"), std::string::npos) << klasor.error();
    }
  }
}

// Each call makes a folder of its own, empty, named after the prefix and 16 hexadecimal digits.
TEST(Gecici, YeniKlasorHerSeferindeBaska) {
  velto::deneme::GeciciKlasor kok("velto-gecici");
  std::set<fs::path> klasorler;
  for (int i = 0; i < 3; ++i) {
    const Sonuc<fs::path> klasor = yeni_klasor_olustur(kok.yol(), "VeltoMC-WebView2");
    ASSERT_TRUE(klasor) << klasor.error();
    EXPECT_EQ(klasor->parent_path(), kok.yol());
    const std::string ad = klasor->filename().string();
    ASSERT_EQ(ad.size(), std::string("VeltoMC-WebView2-").size() + 16) << ad;
    EXPECT_TRUE(ad.starts_with("VeltoMC-WebView2-")) << ad;
    EXPECT_EQ(ad.find_first_not_of("0123456789abcdef", 17), std::string::npos) << ad;
    EXPECT_TRUE(fs::is_directory(*klasor));
    EXPECT_TRUE(fs::is_empty(*klasor));
#ifndef _WIN32
    // The parent is often /tmp, which every user shares.
    EXPECT_EQ(fs::status(*klasor).permissions(), fs::perms::owner_all);
#endif
    klasorler.insert(*klasor);
  }
  EXPECT_EQ(klasorler.size(), 3u);
}

TEST(Gecici, YeniKlasorYapilamazsaHata) {
  velto::deneme::GeciciKlasor kok("velto-gecici");
  deneme::yaz(kok / "dosya", "x");
  struct Durum {
    const char* ad;
    fs::path ust;
    const char* parca;
  };
  const Durum durumlar[] = {
      {"göreli", fs::path("tmp"), "tam bir yol değil"},
      {"boş", fs::path(), "tam bir yol değil"},
      {"üst klasör yok", kok / "yok", "klasör açılamadı"},
      {"üstü bir dosya", kok / "dosya", "klasör açılamadı"},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const Sonuc<fs::path> klasor = yeni_klasor_olustur(d.ust, "VeltoMC-WebView2");
    ASSERT_FALSE(klasor) << utf8_metin(*klasor);
    EXPECT_NE(klasor.error().find(d.parca), std::string::npos) << klasor.error();
  }
  EXPECT_FALSE(fs::exists(kok / "yok"));
  EXPECT_FALSE(fs::exists(fs::path("tmp")));
}

}  // namespace
}  // namespace velto::platform
