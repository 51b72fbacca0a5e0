#include "status/durum.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "support/hata_yazimi.hpp"

namespace velto {
namespace {

using nlohmann::json;

struct MotdDurumu {
  const char* ad;
  // Held as a JSON value rather than text, so a row can pass a string, an object, an array or a
  // number straight to the function without parsing.
  json aciklama;
  std::string beklenen;
};

class Motd : public testing::TestWithParam<MotdDurumu> {};

TEST_P(Motd, DuzMetneCevrilir) {
  EXPECT_EQ(motd_metni(GetParam().aciklama), GetParam().beklenen);
}

// The rows that cut multi-byte characters need caps that fall inside one.
static_assert(motd_tavani % 3 != 0 && surum_tavani % 3 != 0);

std::string dizi_tekrar(std::string_view parca, std::size_t kez) {
  std::string metin;
  for (std::size_t i = 0; i < kez; ++i) metin += parca;
  return metin;
}

// `derinlik` arrays around a string: the string sits at level derinlik + 1.
json ic_ice(int derinlik, json ic) {
  // Each pass wraps the value once more, so ic_ice(16, "derin") puts the string at level 17, the
  // last one read, and 17 passes put it at level 18. json::array is spelled out because bare
  // braces around a JSON value can be taken as a copy instead of a one-element array.
  for (int i = 0; i < derinlik; ++i) ic = json::array({ic});
  return ic;
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, Motd,
    testing::Values(
        MotdDurumu{"duz_metin", "Merhaba", "Merhaba"},
        MotdDurumu{"renk_kodlari_cikar", "\u00a7aYe\u00a7lsil", "Yesil"},
        MotdDurumu{"koddan_sonraki_cok_baytli_karakter", "a\u00a7\u00e7b\u00a7\u20acc", "abc"},
        MotdDurumu{"sondaki_yalniz_isaret", "son\u00a7", "son"},
        MotdDurumu{"art_arda_isaretler", "\u00a7\u00a7x", "x"},
        MotdDurumu{"nesne_text_sonra_extra",
                   json{{"extra", json::array({"b", json{{"text", "\u00a7lc"}}})},
                        {"text", "\u00a7aa"},
                        {"color", "red"}},
                   "abc"},
        MotdDurumu{"dizi_sirayla", json::array({"a", json::array({"b", "c"}), 5, nullptr}), "abc"},
        MotdDurumu{"text_metin_degilse_icine_girilir",
                   json{{"text", json::array({"x", "y"})}}, "xy"},
        MotdDurumu{"baska_turler_bos", 42, ""},
        MotdDurumu{"on_yedinci_seviye_okunur", ic_ice(16, "derin"), "derin"},
        MotdDurumu{"on_sekizinci_seviye_okunmaz", ic_ice(17, "derin"), ""},
        MotdDurumu{"sinir_gecilince_durur",
                   json::array({std::string(1999, 'a'), "bc", "d", "e"}),
                   std::string(1999, 'a') + "bc"},
        MotdDurumu{"siniri_gecen_metin_butun_eklenir",
                   json::array({std::string(1990, 'a'), std::string(50, 'b'), "c"}),
                   std::string(1990, 'a') + std::string(50, 'b')},
        MotdDurumu{"tam_2000_bayt_devam_eder",
                   json::array({std::string(2000, 'a'), "b", "c"}),
                   std::string(2000, 'a') + "b"},
        // The string that crosses the 2000-byte mark is appended whole only up to the cap.
        MotdDurumu{"tek_dev_metin_tavanda_kesilir", std::string(1'000'000, 'a'),
                   std::string(motd_tavani, 'a')},
        MotdDurumu{"tavan_butun_metne_uygulanir",
                   json::array({std::string(1990, 'a'), std::string(10'000, 'b')}),
                   std::string(1990, 'a') + std::string(motd_tavani - 1990, 'b')},
        // The cap is no multiple of 3: the last whole euro sign (3 bytes) ends a byte short of it.
        MotdDurumu{"tavan_karakteri_bolmez", dizi_tekrar("\u20ac", 2000),
                   dizi_tekrar("\u20ac", motd_tavani / 3)},
        MotdDurumu{"renk_kodlari_tavana_sayilmaz",
                   dizi_tekrar("\u00a7a", 3000) + std::string(motd_tavani, 'c'),
                   std::string(motd_tavani, 'c')}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

struct CozmeDurumu {
  const char* ad;
  std::string metin;
  // Either the expected failure (of kind bozuk) or, when empty, the expected result.
  std::string_view neden;
  // Defaulted so that rows expecting an error can leave it out; an empty `hata` is what marks a
  // row as a success.
  SunucuDurumu beklenen{};
};

class DurumMetni : public testing::TestWithParam<CozmeDurumu> {};

TEST_P(DurumMetni, SonucaCevrilir) {
  const auto& d = GetParam();
  auto sonuc = durum_metnini_coz(d.metin);
  if (!d.neden.empty()) {
    ASSERT_FALSE(sonuc.has_value());
    EXPECT_EQ(sonuc.error().tur, HataTuru::bozuk) << sonuc.error();
    EXPECT_EQ(sonuc.error().neden, d.neden) << sonuc.error();
    return;
  }
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_EQ(sonuc->cevrimici, d.beklenen.cevrimici);
  EXPECT_EQ(sonuc->en_fazla, d.beklenen.en_fazla);
  EXPECT_EQ(sonuc->motd, d.beklenen.motd);
  EXPECT_EQ(sonuc->surum, d.beklenen.surum);
  EXPECT_EQ(sonuc->simge, d.beklenen.simge);
}

const std::string png = "data:image/png;base64,iVBORw0KGgo=";

// A PNG data address of exactly `boy` bytes.
std::string png_boyunda(std::size_t boy) {
  const std::string onek = "data:image/png;base64,";
  return onek + std::string(boy - onek.size(), 'A');
}

// A status text with the player counts and the members `uyeler` (JSON text, without braces).
std::string oyunculu(const std::string& uyeler) {
  return R"({"players":{"max":1,"online":0},)" + uyeler + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, DurumMetni,
    testing::Values(
        CozmeDurumu{"tam_durum",
                    R"({"version":{"name":"26.3","protocol":1},"players":{"max":100,"online":7},
                        "description":{"text":"\u00a7aVelto"},"favicon":")" +
                        png + R"("})",
                    "",
                    {7, 100, 0, "Velto", "26.3", png}},
        CozmeDurumu{"negatif_cevrimici_aynen",
                    R"({"players":{"max":5,"online":-3}})",
                    "",
                    {-3, 5, 0, "", "", std::nullopt}},
        CozmeDurumu{"int64_sinirlari",
                    R"({"players":{"max":9223372036854775807,"online":-9223372036854775808}})",
                    "",
                    {INT64_MIN, INT64_MAX, 0, "", "", std::nullopt}},
        CozmeDurumu{"png_olmayan_simge",
                    R"({"players":{"max":1,"online":0},"favicon":"data:image/jpeg;base64,AAAA"})",
                    "",
                    {0, 1, 0, "", "", std::nullopt}},
        CozmeDurumu{"yalniz_onek_simge_22_bayt",
                    R"({"players":{"max":1,"online":0},"favicon":"data:image/png;base64,"})",
                    "",
                    {0, 1, 0, "", "", "data:image/png;base64,"}},
        CozmeDurumu{"metin_olmayan_simge",
                    R"({"players":{"max":1,"online":0},"favicon":5})",
                    "",
                    {0, 1, 0, "", "", std::nullopt}},
        CozmeDurumu{"surum_adi_metin_degil",
                    R"({"players":{"max":1,"online":0},"version":{"name":3}})",
                    "",
                    {0, 1, 0, "", "", std::nullopt}},
        CozmeDurumu{"surum_adi_tavanda_aynen",
                    oyunculu(R"("version":{"name":")" + std::string(surum_tavani, 'v') + R"("})"),
                    "",
                    {0, 1, 0, "", std::string(surum_tavani, 'v'), std::nullopt}},
        // Nor is this cap: whole euro signs (3 bytes each) only, one byte short of it.
        CozmeDurumu{"uzun_surum_adi_karakter_sinirinda_kesilir",
                    oyunculu(R"("version":{"name":")" + dizi_tekrar("\u20ac", 1000) + R"("})"),
                    "",
                    {0, 1, 0, "", dizi_tekrar("\u20ac", surum_tavani / 3), std::nullopt}},
        CozmeDurumu{"simge_tavanda_kalir",
                    oyunculu(R"("favicon":")" + png_boyunda(simge_tavani) + R"(")"),
                    "",
                    {0, 1, 0, "", "", png_boyunda(simge_tavani)}},
        CozmeDurumu{"simge_tavandan_buyukse_yok",
                    oyunculu(R"("favicon":")" + png_boyunda(simge_tavani + 1) + R"(")"),
                    "",
                    {0, 1, 0, "", "", std::nullopt}},
        CozmeDurumu{"oyuncular_yok",
                    R"({"version":{"name":"x"},"description":"m","favicon":")" + png + R"("})",
                    durum_neden::oyuncu_sayisi_yok},
        CozmeDurumu{"max_yok", R"({"players":{"online":1}})", durum_neden::oyuncu_sayisi_yok},
        CozmeDurumu{"kesirli_sayi", R"({"players":{"max":10,"online":1.5}})",
                    durum_neden::oyuncu_sayisi_yok},
        CozmeDurumu{"metin_sayi", R"({"players":{"max":"10","online":1}})",
                    durum_neden::oyuncu_sayisi_yok},
        CozmeDurumu{"int64_ustu", R"({"players":{"max":9223372036854775808,"online":1}})",
                    durum_neden::oyuncu_sayisi_yok},
        CozmeDurumu{"nesne_degil", R"([1,2])", durum_neden::oyuncu_sayisi_yok}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// Builds the nested description as text, so the depth can go far beyond what would be sensible to
// build as a JSON value.
std::string ic_ice_metin(int derinlik) {
  return R"({"players":{"max":1,"online":0},"description":)" + std::string(derinlik, '[') +
         R"("derin")" + std::string(derinlik, ']') + "}";
}

// Nesting past the followed levels is read and skipped; nesting as deep as a hostile server can
// send within the size limit is refused by the JSON reader before anything recurses over it.
TEST(DurumMetni, CokDerinAciklama) {
  auto okunan = durum_metnini_coz(ic_ice_metin(400));
  ASSERT_TRUE(okunan.has_value()) << okunan.error();
  EXPECT_EQ(okunan->motd, "");

  auto reddedilen = durum_metnini_coz(ic_ice_metin(400'000));
  ASSERT_FALSE(reddedilen.has_value());
  EXPECT_EQ(reddedilen.error().tur, HataTuru::bozuk) << reddedilen.error();
  EXPECT_TRUE(reddedilen.error().neden.empty()) << "the reader's text says it";
  EXPECT_TRUE(reddedilen.error().ayrinti.starts_with("nested deeper than")) << reddedilen.error();
}

TEST(DurumMetni, JsonDegilseOkuyucununHatasi) {
  auto sonuc = durum_metnini_coz("{bozuk");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().tur, HataTuru::bozuk) << sonuc.error();
  EXPECT_TRUE(sonuc.error().neden.empty()) << "the reader's text says it";
  EXPECT_NE(sonuc.error().ayrinti.find("parse error"), std::string::npos) << sonuc.error();
}

// Comparing the dumped text fixes the member order as well as the values. The order is not
// alphabetical, "ms" stands before "motd", so a JSON type that sorts its keys would fail here. A
// missing icon is written as null, not dropped.
TEST(DurumJson, UyelerBelirliSirada) {
  SunucuDurumu d{-1, 20, 35, "m", "26.3", std::nullopt};
  EXPECT_EQ(durum_json(d).dump(),
            R"({"cevrimici":-1,"en_fazla":20,"ms":35,"motd":"m","surum":"26.3","simge":null})");
  d.simge = png;
  EXPECT_EQ(durum_json(d)["simge"], png);
}

}  // namespace
}  // namespace velto
