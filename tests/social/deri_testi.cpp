// `deri`: the name rule, the request, the PNG check and the cache.
#include <gtest/gtest.h>

#include "base/base64.hpp"
#include "social/deri.hpp"
#include "taklitler/api_taklidi.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto::sosyal {
namespace {

using deneme::dosya_icerigi;
using deneme::dosya_yaz;

// Eight signature bytes and a short tag, not decodable images. They are enough because the
// signature is what decides whether an answer counts as a PNG.
const std::string png_a = std::string("\x89PNG\r\n\x1a\n", 8) + "deri-a";
const std::string png_b = std::string("\x89PNG\r\n\x1a\n", 8) + "deri-b";

std::string adres(const std::string& png) {
  return "data:image/png;base64," + base64_yaz(png);
}

class Deri : public testing::Test {
 protected:
  // Skins are asked for under the site's base address, not the API's.
  std::optional<std::string> al(std::string_view ad) {
    return deri(veri_.yol(), api_.site_tabani(), ad);
  }
  deneme::YerelSunucu sunucu_;
  deneme::ApiTaklidi api_{sunucu_};
  deneme::GeciciKlasor veri_{"velto-deri"};
};

TEST_F(Deri, GecersizAdIstekYapmaz) {
  // A name has 3 to 16 ASCII letters, digits or underscores, after at most one leading dot that is
  // not counted. So ".ab" is too short with two, and the 17 letters are one too many.
  for (const char* ad : {"ab", "a-bc", "abcdefghijklmnopq", "", ".", ".ab", "..abc", "ab c", "abç",
                         "abc.", "abc/../x"}) {
    EXPECT_EQ(al(ad), std::nullopt) << ad;
  }
  EXPECT_TRUE(sunucu_.istekler().empty());
  // The name is checked before any disk work, so not even the data folder is created.
  EXPECT_FALSE(std::filesystem::exists(veri_ / "velto"));
  EXPECT_TRUE(deri_adi_gecerli_mi(".Abc_123456789012"));  // dot plus 16
  EXPECT_TRUE(deri_adi_gecerli_mi("abc"));
}

TEST_F(Deri, AdOlduguGibiIstenirKucukHarfleSaklanir) {
  api_.deri_koy(".Foo_Bar", png_a);
  EXPECT_EQ(al(".Foo_Bar"), adres(png_a));
  ASSERT_EQ(sunucu_.istekler().size(), 1u);
  const auto istek = sunucu_.istekler()[0];
  // The request keeps the name's case and dot, while the cache file name is lowered.
  EXPECT_EQ(istek.hedef, "/api/skin/tam-deri/.Foo_Bar");
  EXPECT_EQ(istek.yontem, "GET");
  EXPECT_FALSE(istek.baslik_var("Authorization"));
  EXPECT_EQ(istek.baslik("User-Agent"), "VeltoMC-Launcher");
  EXPECT_EQ(dosya_icerigi(veri_ / "velto" / "deriler" / ".foo_bar.png"), png_a);
}

TEST_F(Deri, BuyukKucukAdlarTekDosyaPaylasir) {
  api_.deri_koy("Foo", png_a);
  EXPECT_EQ(al("Foo"), adres(png_a));
  // A cached copy does not stop the second request: the fresh answer wins and overwrites the
  // shared file.
  api_.deri_koy("foo", png_b);
  EXPECT_EQ(al("foo"), adres(png_b));
  EXPECT_EQ(dosya_icerigi(veri_ / "velto" / "deriler" / "foo.png"), png_b);
  // Counting the directory entries also catches a temporary file left beside the skin.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(veri_ / "velto" / "deriler"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(Deri, PngOlmayanCevapSaklanmazOncekiDoner) {
  // Seeded as "Ali" and read back below as "ali": both spellings must give the same cache path.
  dosya_yaz(deri_onbellek_yolu(veri_.yol(), "Ali"), png_a);
  struct Durum {
    const char* ad;
    int durum;
    std::string govde;
  };
  const Durum durumlar[] = {
      {"200 HTML", 200, "<html>hata</html>"},
      {"200 three bytes", 200, "\x89PN"},
      {"404", 404, png_b},
      {"500 PNG body", 500, png_b},
  };
  for (const Durum& d : durumlar) {
    // Each row replaces the previous answer for this path. The three-byte body is a true prefix of
    // the signature, so a check that compares just the bytes received would wrongly accept it; the
    // last two rows show that a PNG body does not make up for an error status.
    sunucu_.yanit("/api/skin/tam-deri/Ali", d.durum, d.govde);
    EXPECT_EQ(al("Ali"), adres(png_a)) << d.ad;
    EXPECT_EQ(dosya_icerigi(deri_onbellek_yolu(veri_.yol(), "ali")), png_a) << d.ad;
  }
  sunucu_.yanit("/api/skin/tam-deri/Veli", 200, "<html>hata</html>");
  // With no earlier copy to fall back on, the bad answer yields nothing and leaves no file.
  EXPECT_EQ(al("Veli"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(deri_onbellek_yolu(veri_.yol(), "Veli")));
}

TEST_F(Deri, YalnizIlkIkiYuzBinBaytAlinir) {
  // png_a is 14 bytes, so the body has 250,014. The rest past 200,000 is cut off and the beginning
  // is still accepted, rather than the whole answer being refused.
  const std::string buyuk = png_a + std::string(250'000, 'x');
  sunucu_.yanit("/api/skin/tam-deri/Buyuk", 200, buyuk);
  EXPECT_EQ(al("Buyuk"), adres(buyuk.substr(0, 200'000)));
}

TEST(DeriAgsiz, OnbellekVarsaOYoksaHicbirSey) {
  deneme::GeciciKlasor veri("velto-deri-agsiz");
  std::string site;
  {
    // The server lives just for this block; afterwards its address is well formed but nothing
    // listens there, which stands for being offline.
    deneme::YerelSunucu kapanan;
    site = kapanan.taban();
  }
  dosya_yaz(deri_onbellek_yolu(veri.yol(), "Ali"), "onbellekteki");
  EXPECT_EQ(deri(veri.yol(), site, "ALI"), adres("onbellekteki"));  // no signature check here
  EXPECT_EQ(deri(veri.yol(), site, "Veli"), std::nullopt);
}

}  // namespace
}  // namespace velto::sosyal
