#include "install/dokular.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/base64.hpp"
#include "install/minecraft.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/zip_yapici.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string doku_yolu(const std::string& ad) {
  return "assets/minecraft/textures/" + ad + ".png";
}

std::string adres(const std::string& baytlar) {
  return "data:image/png;base64," + base64_yaz(baytlar);
}

class Dokular : public testing::Test {
 protected:
  // A jar holding each (name, bytes) pair as a texture.
  void jar_yap(const fs::path& yol, const std::vector<std::pair<std::string, std::string>>& ogeler) {
    deneme::ZipYapici zip;
    zip.dosya("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n");
    for (const auto& [ad, baytlar] : ogeler) zip.dosya(doku_yolu(ad), baytlar);
    fs::create_directories(yol.parent_path());
    ASSERT_TRUE(zip.dosyaya(yol).has_value());
  }

  // A version folder of the player's Minecraft with its jar, modified at `yas` before now.
  fs::path surum_yap(const std::string& surum,
                     const std::vector<std::pair<std::string, std::string>>& ogeler,
                     std::chrono::seconds yas) {
    const fs::path jar = minecraft_ / "versions" / surum / (surum + ".jar");
    jar_yap(jar, ogeler);
    fs::last_write_time(jar, zaman_ - yas);
    return jar;
  }

  deneme::GeciciKlasor kok_;
  const fs::path yerel_ = kok_ / "yerel";
  const fs::path minecraft_ = kok_ / "appdata/.minecraft";
  const fs::file_time_type zaman_ = fs::file_time_type::clock::now();
};

TEST_F(Dokular, AdaylarinSirasi) {
  const fs::path eski = surum_yap("1.19", {}, 300s);
  const fs::path yeni = surum_yap("1.21", {}, 100s);
  const fs::path bizimki = surum_yap("26.3", {}, 900s);  // oldest, still first
  const fs::path orta = surum_yap("1.20", {}, 200s);
  // Not candidates: a folder without its jar, a jar named after another folder, a folder
  // named like a jar.
  fs::create_directories(minecraft_ / "versions/bos");
  jar_yap(minecraft_ / "versions/ad/baska.jar", {});
  fs::create_directories(minecraft_ / "versions/klasor/klasor.jar");

  EXPECT_EQ(doku_adaylari(yerel_, minecraft_),
            (std::vector<fs::path>{oyun_jari(yerel_), bizimki, yeni, orta, eski}));
}

// Equal times keep the order in which the folder listing gave the versions.
TEST_F(Dokular, EsitZamanlarListeSirasinda) {
  for (const char* s : {"a", "b", "c", "d"}) surum_yap(s, {}, 50s);
  std::vector<fs::path> beklenen = {oyun_jari(yerel_)};
  for (const auto& g : fs::directory_iterator(minecraft_ / "versions")) {
    beklenen.push_back(g.path() / (g.path().filename().string() + ".jar"));
  }
  EXPECT_EQ(doku_adaylari(yerel_, minecraft_), beklenen);
}

TEST_F(Dokular, MinecraftYoksaAdayYalnizKendiJarimiz) {
  EXPECT_EQ(doku_adaylari(yerel_, minecraft_), std::vector<fs::path>{oyun_jari(yerel_)});
  EXPECT_EQ(dokular(yerel_, minecraft_, {"block/stone"}), std::nullopt);
}

TEST_F(Dokular, KendiJarimizOnceGelir) {
  jar_yap(oyun_jari(yerel_), {{"block/stone", "bizim"}, {"item/bone", "kemik"}});
  surum_yap("26.3", {{"block/stone", "onun"}, {"item/bone", "kemik"}}, 0s);
  auto sonuc = dokular(yerel_, minecraft_, {"item/bone", "block/stone"});
  ASSERT_TRUE(sonuc.has_value());
  EXPECT_EQ(*sonuc, (std::vector<Doku>{{"item/bone", adres("kemik")},
                                       {"block/stone", adres("bizim")}}));
}

struct AtlamaDurumu {
  const char* ad;
  // What the launcher's own jar holds: nothing (no file), a texture too many bytes long, a
  // missing name, or not a zip at all.
  enum { yok, cok_buyuk, eksik, zip_degil } kendi;
};

class DokuAtlama : public Dokular, public testing::WithParamInterface<AtlamaDurumu> {};

// A candidate that cannot give every name is passed over for the next.
TEST_P(DokuAtlama, SonrakiAdayaGecilir) {
  const std::string siniri_asan(en_fazla_doku + 1, 'x');
  switch (GetParam().kendi) {
    case AtlamaDurumu::yok:
      break;
    case AtlamaDurumu::cok_buyuk:
      jar_yap(oyun_jari(yerel_), {{"block/stone", siniri_asan}, {"block/cherry_log", "k"}});
      break;
    case AtlamaDurumu::eksik:
      jar_yap(oyun_jari(yerel_), {{"block/stone", "t"}});
      break;
    case AtlamaDurumu::zip_degil:
      fs::create_directories(oyun_jari(yerel_).parent_path());
      deneme::dosya_yaz(oyun_jari(yerel_), "bu bir zip değil");
      break;
  }
  // An old version without the cherry log, newer than the one that has everything.
  surum_yap("1.16", {{"block/stone", "eski"}}, 10s);
  surum_yap("1.20", {{"block/stone", "t"}, {"block/cherry_log", "kiraz"}}, 20s);

  auto sonuc = dokular(yerel_, minecraft_, {"block/stone", "block/cherry_log"});
  ASSERT_TRUE(sonuc.has_value());
  EXPECT_EQ(*sonuc,
            (std::vector<Doku>{{"block/stone", adres("t")}, {"block/cherry_log", adres("kiraz")}}));
}

INSTANTIATE_TEST_SUITE_P(Tablo, DokuAtlama,
                         testing::Values(AtlamaDurumu{"kendi_jarimiz_yok", AtlamaDurumu::yok},
                                         AtlamaDurumu{"sinirdan_buyuk_doku",
                                                      AtlamaDurumu::cok_buyuk},
                                         AtlamaDurumu{"eksik_doku", AtlamaDurumu::eksik},
                                         AtlamaDurumu{"zip_olmayan_jar", AtlamaDurumu::zip_degil}),
                         [](const auto& bilgi) { return std::string(bilgi.param.ad); });

TEST_F(Dokular, SinirdakiBoyOkunur) {
  const std::string tam(en_fazla_doku, '\x89');
  jar_yap(oyun_jari(yerel_), {{"block/stone", tam}});
  auto sonuc = dokular(yerel_, minecraft_, {"block/stone"});
  ASSERT_TRUE(sonuc.has_value());
  EXPECT_EQ(sonuc->front().adres, adres(tam));
}

TEST_F(Dokular, HicbiriHepsiniVermezseYok) {
  jar_yap(oyun_jari(yerel_), {{"block/stone", "a"}});
  surum_yap("26.3", {{"block/dirt", "b"}}, 0s);
  EXPECT_EQ(dokular(yerel_, minecraft_, {"block/stone", "block/dirt"}), std::nullopt);
}

}  // namespace
}  // namespace velto
