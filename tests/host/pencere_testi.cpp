#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/pencere.hpp"
#include "host/varliklar.hpp"

namespace velto {
namespace {

TEST(PencereAyarlari, KurulumVeLauncherSutunlari) {
  struct Durum {
    const char* ad;
    bool kurulum;
    bool deneme;
    std::string_view sayfa, baslik;
    int genislik, yukseklik;
    std::optional<int> en_az_genislik, en_az_yukseklik;
    bool boyutlanabilir, ortala, gorunur;
  };
  // The installer flag decides page, title, sizes and resizing. Test mode changes just two
  // columns, centring and visibility, so each test row otherwise repeats the row of its normal
  // mode.
  const Durum durumlar[] = {
      {"launcher", false, false, "index.html", "VeltoMC Launcher", 1360, 799, 960, 564, true, true,
       true},
      {"installer", true, false, "kurulum.html", "VeltoMC Kurulum", 960, 600, std::nullopt,
       std::nullopt, false, true, true},
      {"launcher, test mode", false, true, "index.html", "VeltoMC Launcher", 1360, 799, 960, 564,
       true, false, false},
      {"installer, test mode", true, true, "kurulum.html", "VeltoMC Kurulum", 960, 600,
       std::nullopt, std::nullopt, false, false, false},
  };
  for (const auto& d : durumlar) {
    const PencereAyarlari a = pencere_ayarlari(d.kurulum, d.deneme);
    EXPECT_EQ(a.sayfa, d.sayfa) << d.ad;
    EXPECT_EQ(a.baslik, d.baslik) << d.ad;
    EXPECT_EQ(a.genislik, d.genislik) << d.ad;
    EXPECT_EQ(a.yukseklik, d.yukseklik) << d.ad;
    EXPECT_EQ(a.en_az_genislik, d.en_az_genislik) << d.ad;
    EXPECT_EQ(a.en_az_yukseklik, d.en_az_yukseklik) << d.ad;
    EXPECT_EQ(a.boyutlanabilir, d.boyutlanabilir) << d.ad;
    // Has no column of its own: a window may be maximised exactly when it may be resized.
    EXPECT_EQ(a.buyutulebilir, d.boyutlanabilir) << d.ad;
    EXPECT_FALSE(a.cerceveli) << d.ad;
    EXPECT_EQ(a.ortala, d.ortala) << d.ad;
    EXPECT_EQ(a.gorunur, d.gorunur) << d.ad;
  }
}

// The band is half open. On the left x = 5.9 belongs to it and 6 doesn't; on the right it starts
// at 100 - 6 = 94, so 93.9 is inside the window. A point in two bands is a corner: (3, 77) is 3
// from the left and 80 - 77 = 3 from the bottom, hence `guneybati`.
TEST(KenarBul, KenarlarKoselerVeIc) {
  struct Durum {
    double x, y;
    Kenar beklenen;
  };
  // A 100 x 80 window with a 6 pixel band.
  const Durum durumlar[] = {
      {50, 40, Kenar::yok},       {0, 40, Kenar::bati},       {5.9, 40, Kenar::bati},
      {6, 40, Kenar::yok},        {99, 40, Kenar::dogu},      {94, 40, Kenar::dogu},
      {93.9, 40, Kenar::yok},     {50, 0, Kenar::kuzey},      {50, 79, Kenar::guney},
      {0, 0, Kenar::kuzeybati},   {99, 0, Kenar::kuzeydogu},  {0, 79, Kenar::guneybati},
      {99, 79, Kenar::guneydogu}, {3, 77, Kenar::guneybati},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(kenar_bul(d.x, d.y, 100, 80, 6), d.beklenen) << d.x << "," << d.y;
  }
}

TEST(Varliklar, YolaGoreBulunurTuruyleGelir) {
  struct Durum {
    const char* istek;
    const char* yol;  // nullptr: not served
    const char* tur;
  };
  // One leading slash is optional, and an empty path means index.html. Otherwise the name has to
  // match exactly: a second slash, "..", a query, a backslash or a bare folder name finds nothing.
  const Durum durumlar[] = {
      {"/", "index.html", "text/html; charset=utf-8"},
      {"", "index.html", "text/html; charset=utf-8"},
      {"/index.html", "index.html", "text/html; charset=utf-8"},
      {"kurulum.html", "kurulum.html", "text/html; charset=utf-8"},
      {"/kopru.js", "kopru.js", "text/javascript; charset=utf-8"},
      {"/font.css", "font.css", "text/css; charset=utf-8"},
      {"/three/three.module.js", "three/three.module.js", "text/javascript; charset=utf-8"},
      {"/three/three.core.js", "three/three.core.js", "text/javascript; charset=utf-8"},
      {"/yok.html", nullptr, nullptr},
      {"/three/../index.html", nullptr, nullptr},
      {"//index.html", nullptr, nullptr},
      {"/index.html?x=1", nullptr, nullptr},
      {"\\index.html", nullptr, nullptr},
      {"/three", nullptr, nullptr},
  };
  for (const auto& d : durumlar) {
    const Varlik* v = varlik_bul(d.istek);
    if (!d.yol) {
      EXPECT_EQ(v, nullptr) << d.istek;
      continue;
    }
    // An ASSERT because `v` is dereferenced below; a missing file ends the test, and the remaining
    // rows aren't tried.
    ASSERT_NE(v, nullptr) << d.istek;
    EXPECT_EQ(v->yol, d.yol);
    EXPECT_EQ(v->tur, d.tur);
    EXPECT_FALSE(v->veri.empty());
  }
}

// Strictly rising neighbours prove both things at once: a repeated path would compare equal and
// fail. A table with fewer than two entries passes.
TEST(Varliklar, SiraliVeTekil) {
  auto tablo = gomulu_varliklar();
  for (std::size_t i = 1; i < tablo.size(); ++i) EXPECT_LT(tablo[i - 1].yol, tablo[i].yol);
}

// Copies by length, so the embedded bytes need no closing zero.
std::string metin(const Varlik& v) {
  return std::string(reinterpret_cast<const char*>(v.veri.data()), v.veri.size());
}

// The fonts are data inside font.css: both families, and the latin-ext subset that carries
// ğ (U+011F), ş (U+015F), ı (U+0131) and İ (U+0130).
TEST(Varliklar, YazitipleriTurkceHarflerleGomulu) {
  const Varlik* font = varlik_bul("font.css");
  ASSERT_NE(font, nullptr);
  const std::string css = metin(*font);
  // No face may still point to a separate font file.
  EXPECT_EQ(css.find("url(./files"), std::string::npos);
  EXPECT_EQ(css.find(".woff)"), std::string::npos);
  for (const char* aile : {"'Unbounded'", "'Manrope'"}) {
    EXPECT_NE(css.find(aile), std::string::npos) << aile;
  }
  // The range runs from U+0100 to U+02BA and so takes in the four letters named above.
  EXPECT_NE(css.find("unicode-range: U+0100-02BA"), std::string::npos);
  // Every face is WOFF2 data: its base64 starts with that of the "wOF2" signature.
  std::size_t yuzler = 0;
  // Starting again at `i + 1` steps past the match just counted; from `i` the loop would never
  // end.
  for (std::size_t i = css.find("@font-face"); i != std::string::npos;
       i = css.find("@font-face", i + 1)) {
    ++yuzler;
  }
  std::size_t veriler = 0;
  // The final "g" holds two bits of the signature's "2" and the top four bits of the next byte, so
  // those four have to be zero.
  for (std::size_t i = css.find("data:font/woff2;base64,d09GMg"); i != std::string::npos;
       i = css.find("data:font/woff2;base64,d09GMg", i + 1)) {
    ++veriler;
  }
  // Keeps the comparison below from passing on 0 == 0 if the stylesheet had no faces.
  EXPECT_GE(yuzler, 4u);
  EXPECT_EQ(veriler, yuzler);
}

TEST(IcerikGuvenlikPolitikasi, PencereVeTarayiciKipi) {
  EXPECT_EQ(icerik_guvenlik_politikasi(),
            "default-src 'self'; connect-src ipc: data: blob:; img-src 'self' data: blob:; "
            "font-src 'self' data:; style-src 'self' 'unsafe-inline'; frame-ancestors 'self'");
  EXPECT_EQ(icerik_guvenlik_politikasi("http://127.0.0.1:8123"),
            "default-src 'self'; connect-src ipc: data: blob: http://127.0.0.1:8123; "
            "img-src 'self' data: blob:; font-src 'self' data:; style-src 'self' 'unsafe-inline'; "
            "frame-ancestors 'self'");
}

// The bridge is the same file in every host and the pages load it first.
TEST(Varliklar, SayfalarKopruyuIlkBetikOlarakYukler) {
  for (const char* sayfa : {"index.html", "kurulum.html"}) {
    const Varlik* v = varlik_bul(sayfa);
    ASSERT_NE(v, nullptr) << sayfa;
    const std::string html = metin(*v);
    const auto ilk_betik = html.find("<script");
    // Without this a page with no script at all would pass, as both searches would give `npos`.
    ASSERT_NE(ilk_betik, std::string::npos) << sayfa;
    // Equal positions mean that the first script tag is the bridge's; any script before it would
    // make `ilk_betik` smaller. The tag is matched letter for letter, so an added attribute fails
    // too.
    EXPECT_EQ(html.find("<script src=\"kopru.js\"></script>"), ilk_betik) << sayfa;
  }
}

}  // namespace
}  // namespace velto
