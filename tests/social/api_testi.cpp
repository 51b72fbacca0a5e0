// The API client: request shape, the outcome mapping in its order, the body limit and the
// test-mode overrides of the addresses.
#include <gtest/gtest.h>

#include "social/api.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto::sosyal {
namespace {

using deneme::AlinanIstek;
using deneme::Kesinti;
using deneme::YerelSunucu;

// Built with the client's own api_hatasi, so the tests state the kod and the text and leave the
// shape of the object to it.
Json hata_nesnesi(std::string_view kod, std::string_view metin) {
  return api_hatasi(kod, metin);
}

class ApiIstegi : public testing::Test {
 protected:
  // The client adds "/v1/" and the path to this base, so "durum" arrives as /istemci/v1/durum.
  std::string taban() const { return sunucu_.adres("/istemci"); }
  YerelSunucu sunucu_;
};

// beklenen holds either a value or an error, so a single comparison checks both the outcome and
// its contents. ad shows up when a row fails.
struct EslemeDurumu {
  const char* ad;
  int durum;
  std::string govde;
  ApiSonuc beklenen;
};

TEST_F(ApiIstegi, CevaplarSirasiylaEslenir) {
  const std::string html = "<!doctype html><html><body>Bakım</body></html>";
  const std::string sunucu_hatasi = R"({"kod":"jeton","hata":"Oturum bitti","x":1})";
  // The status picks the branch. Below 400 the body must be exactly one JSON value, otherwise the
  // result is anlasilmadi; 204 fails this way because it is empty. From 400 on, an object whose
  // hata is a string is passed on whole, with or without kod, and everything else becomes
  // sunucu_kapali.
  const EslemeDurumu durumlar[] = {
      {"200 JSON is the value", 200, R"({"a":[1,2],"b":null})",
       Json::parse(R"({"a":[1,2],"b":null})")},
      {"200 scalar is the value", 200, "false", Json(false)},
      {"200 HTML", 200, html, Beklenmeyen(hata_nesnesi("ag", anlasilmadi))},
      {"200 empty body", 200, "", Beklenmeyen(hata_nesnesi("ag", anlasilmadi))},
      {"200 not UTF-8", 200, "\"\xff\xfe\"", Beklenmeyen(hata_nesnesi("ag", anlasilmadi))},
      {"200 two values", 200, "{} {}", Beklenmeyen(hata_nesnesi("ag", anlasilmadi))},
      {"204 no body", 204, "", Beklenmeyen(hata_nesnesi("ag", anlasilmadi))},
      {"401 object with extra member kept", 401, sunucu_hatasi,
       Beklenmeyen(Json::parse(sunucu_hatasi))},
      {"400 object without kod kept", 400, R"({"hata":"Olmaz"})",
       Beklenmeyen(Json::parse(R"({"hata":"Olmaz"})"))},
      {"400 hata not a string", 400, R"({"kod":"x","hata":5})",
       Beklenmeyen(hata_nesnesi("ag", sunucu_kapali))},
      {"403 no hata", 403, R"({"kod":"x"})", Beklenmeyen(hata_nesnesi("ag", sunucu_kapali))},
      {"404 array", 404, R"(["hata"])", Beklenmeyen(hata_nesnesi("ag", sunucu_kapali))},
      {"500 empty", 500, "", Beklenmeyen(hata_nesnesi("ag", sunucu_kapali))},
      {"502 HTML", 502, html, Beklenmeyen(hata_nesnesi("ag", sunucu_kapali))},
  };
  for (const EslemeDurumu& d : durumlar) {
    // Each row replaces the answer of the same path.
    sunucu_.yanit("/istemci/v1/durum", d.durum, d.govde);
    EXPECT_EQ(api_istegi(taban(), std::nullopt, "durum", std::nullopt), d.beklenen) << d.ad;
  }
}

TEST_F(ApiIstegi, SunucuHatasindakiUyeSirasiKorunur) {
  sunucu_.yanit("/istemci/v1/ayar", 409, R"({"z":true,"hata":"Dolu","kod":"dolu"})");
  auto sonuc = api_istegi(taban(), std::nullopt, "ayar", Json::object());
  ASSERT_FALSE(sonuc.has_value());
  // Comparing the dumped text checks the order of the members too, and that the unknown z is kept.
  EXPECT_EQ(sonuc.error().dump(), R"({"z":true,"hata":"Dolu","kod":"dolu"})");
}

TEST_F(ApiIstegi, YonlendirmeIzlenmez) {
  // The target would give a valid value, so following the redirect would show in the result as
  // well as in the count.
  sunucu_.yanit("/hedef", 200, "{}");
  sunucu_.yonlendir("/istemci/v1/durum", "/hedef", 302);
  EXPECT_EQ(api_istegi(taban(), std::nullopt, "durum", std::nullopt),
            ApiSonuc(Beklenmeyen(hata_nesnesi("ag", anlasilmadi))));
  EXPECT_EQ(sunucu_.istek_sayisi("/hedef"), 0);

  // A 3xx answer is below 400: a JSON body of it is the value.
  sunucu_.isle("/istemci/v1/profil", [](const AlinanIstek&) {
    return deneme::Cevap{301, R"({"tasindi":1})", {{"Location", "/hedef"}}};
  });
  EXPECT_EQ(api_istegi(taban(), std::nullopt, "profil", std::nullopt),
            ApiSonuc(Json::parse(R"({"tasindi":1})")));
  EXPECT_EQ(sunucu_.istek_sayisi("/hedef"), 0);
}

TEST_F(ApiIstegi, GovdeSiniriIkiMilyonBayt) {
  // A JSON string of exactly the limit is read whole; one byte more is cut and fails to parse.
  const std::string tam = "\"" + std::string(govde_siniri - 2, 'a') + "\"";
  sunucu_.yanit("/istemci/v1/durum", 200, tam);
  auto sonuc = api_istegi(taban(), std::nullopt, "durum", std::nullopt);
  ASSERT_TRUE(sonuc.has_value());
  EXPECT_EQ(sonuc->get<std::string>().size(), govde_siniri - 2);

  // One more letter pushes the closing quote past the limit. What is left is an open string, which
  // isn't JSON.
  sunucu_.yanit("/istemci/v1/durum", 200, "\"" + std::string(govde_siniri - 1, 'a') + "\"");
  EXPECT_EQ(api_istegi(taban(), std::nullopt, "durum", std::nullopt),
            ApiSonuc(Beklenmeyen(hata_nesnesi("ag", anlasilmadi))));

  // A well-formed error that is too long is cut as well, so its own text is lost and the general
  // sunucu_kapali takes its place.
  const std::string buyuk_hata = R"({"kod":"k","hata":")" + std::string(govde_siniri, 'h') + "\"}";
  sunucu_.yanit("/istemci/v1/durum", 400, buyuk_hata);
  EXPECT_EQ(api_istegi(taban(), std::nullopt, "durum", std::nullopt),
            ApiSonuc(Beklenmeyen(hata_nesnesi("ag", sunucu_kapali))));
}

TEST_F(ApiIstegi, OkumaYaridaKesilirse) {
  // The server did answer, and the five characters that arrive aren't complete JSON, so this
  // counts as anlasilmadi and not as ulasilamadi.
  sunucu_.yarim("/istemci/v1/durum", "{\"a\":", 100, Kesinti::kopar);
  EXPECT_EQ(api_istegi(taban(), std::nullopt, "durum", std::nullopt),
            ApiSonuc(Beklenmeyen(hata_nesnesi("ag", anlasilmadi))));
}

TEST(ApiIstegiBaglanti, SunucuYoksaUlasilamadi) {
  std::string taban;
  {
    // The address is taken while the server lives. Leaving the block closes it, so nothing listens
    // there when the client calls.
    YerelSunucu kapanan;
    taban = kapanan.adres("/istemci");
  }
  EXPECT_EQ(api_istegi(taban, std::string("gizli-jeton"), "durum", std::nullopt),
            ApiSonuc(Beklenmeyen(hata_nesnesi("ag", ulasilamadi))));
}

TEST(ApiIstegiBaglanti, GuvenilmeyenSertifikaUlasilamadi) {
  YerelSunucu yabanci(YerelSunucu::Tur::https_yabanci);
  yabanci.yanit("/istemci/v1/durum", 200, "{}");
  EXPECT_EQ(api_istegi(yabanci.adres("/istemci"), std::nullopt, "durum", std::nullopt),
            ApiSonuc(Beklenmeyen(hata_nesnesi("ag", ulasilamadi))));
  // The handshake fails before the request is sent, so the server never sees a path or headers.
  EXPECT_EQ(yabanci.istek_sayisi("/istemci/v1/durum"), 0);
}

TEST_F(ApiIstegi, GovdesizGetGovdeliPost) {
  sunucu_.yanit("/istemci/v1/durum", 200, "{}");
  sunucu_.yanit("/istemci/v1/istek", 200, "{}");
  // The query is passed on as written: %41 must not be decoded to "A".
  ASSERT_TRUE(api_istegi(taban(), std::nullopt, "durum?surum=7&x=%41", std::nullopt));
  ASSERT_TRUE(api_istegi(taban(), std::string("abc.def"), "istek", Json::object()));
  ASSERT_TRUE(
      api_istegi(taban(), std::string("abc.def"), "istek", Json{{"ad", "Çağrı"}, {"n", nullptr}}));
  const auto istekler = sunucu_.istekler();
  // Stops the test here if a request is missing, since the indexes below rely on there being
  // three.
  ASSERT_EQ(istekler.size(), 3u);

  const AlinanIstek& get = istekler[0];
  EXPECT_EQ(get.yontem, "GET");
  EXPECT_EQ(get.hedef, "/istemci/v1/durum?surum=7&x=%41");
  EXPECT_FALSE(get.baslik_var("Content-Type"));
  EXPECT_FALSE(get.baslik_var("Authorization"));
  EXPECT_EQ(get.baslik("User-Agent"), "VeltoMC-Launcher");

  const AlinanIstek& post = istekler[1];
  EXPECT_EQ(post.yontem, "POST");
  // An empty object is still a body: it makes the call a POST that sends "{}", while nullopt makes
  // it a GET without Content-Type.
  EXPECT_EQ(post.govde, "{}");
  EXPECT_EQ(post.baslik("Content-Type"), "application/json");
  EXPECT_EQ(post.baslik("Authorization"), "Bearer abc.def");

  EXPECT_EQ(istekler[2].govde, "{\"ad\":\"Çağrı\",\"n\":null}");
}

TEST(ApiAdresleri, DenemeKipindeGecersizKilinir) {
  struct Durum {
    const char* ad;
    bool deneme;
    std::optional<std::string> deger;
    const char* api;
    const char* site;
  };
  // The override counts only in test mode, and then it replaces both addresses as it stands: the
  // trailing slash stays and "/istemci" isn't added. Otherwise the API address is built from host
  // and port, while the site address is used as given.
  const Durum durumlar[] = {
      {"built in", false, std::nullopt, "https://oyun.ornek:8443/istemci", "https://site.ornek"},
      {"override ignored outside test mode", false, "https://127.0.0.1:1/x",
       "https://oyun.ornek:8443/istemci", "https://site.ornek"},
      {"test mode without override", true, std::nullopt, "https://oyun.ornek:8443/istemci",
       "https://site.ornek"},
      {"test mode with override, verbatim", true, "https://127.0.0.1:1/x/",
       "https://127.0.0.1:1/x/", "https://127.0.0.1:1/x/"},
  };
  for (const Durum& d : durumlar) {
    EXPECT_EQ(api_adresi(d.deneme, d.deger, "oyun.ornek:8443"), d.api) << d.ad;
    EXPECT_EQ(site_adresi(d.deneme, d.deger, "https://site.ornek"), d.site) << d.ad;
  }
}

}  // namespace
}  // namespace velto::sosyal
