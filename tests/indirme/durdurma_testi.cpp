#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/dosya.hpp"
#include "base/ozet.hpp"
#include "core/durdurma.hpp"
#include "core/hata_yazimi.hpp"
#include "indirme/indir.hpp"
#include "indirme/ortak.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using deneme::GeciciKlasor;
using deneme::Kesinti;
using deneme::rastgele_baytlar;
using deneme::YerelSunucu;
using Saat = std::chrono::steady_clock;

// A stop ends within about a second; the bound leaves room for a loaded machine.
constexpr auto durma_siniri = std::chrono::seconds(5);

// What every stopped download ends with.
const Hata durduruldu{HataTuru::iptal, "stopped", indirme::neden::durduruldu};

std::string oku(const fs::path& yol) {
  return dosya_oku(yol).value_or("");
}

bool bekle_ki(const std::function<bool()>& kosul) {
  for (int i = 0; i < 200; ++i) {
    if (kosul()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return kosul();
}

std::vector<fs::path> yarim_dosyalar(const fs::path& klasor) {
  std::vector<fs::path> yarimlar;
  std::error_code kod;
  for (auto it = fs::recursive_directory_iterator(klasor, kod);
       !kod && it != fs::recursive_directory_iterator(); it.increment(kod)) {
    if (it->path().extension().string().starts_with(".yarim-")) yarimlar.push_back(it->path());
  }
  return yarimlar;
}

// A batch of three files whose middle one the server serves in a way chosen by the case; the
// stop comes once the case's moment has arrived.
struct Durum {
  const char* ad;
  // Serves "/b" (whose whole content is `b`) for the first batch.
  std::function<void(YerelSunucu&, const std::string& b)> b_sun;
  // The moment to stop: looked at every 25 ms.
  std::function<bool(const fs::path& objects)> an;
  bool yarim_kalir;        // the partial file of "b" stays beside it, as after a kill
  bool digerleri_biter;    // "a" and "c" are downloaded before the stop
  bool gercek_beklemeler;  // the pauses between attempts are really waited (stopped by the request)
};

class TopluDurdurmaTesti : public ::testing::TestWithParam<Durum> {
 protected:
  IndirmeOgesi oge(const std::string& ad, const std::string& icerik) {
    return IndirmeOgesi{
        sunucu_.adres("/" + ad), klasor_ / "objects" / ad, sha1_hex(icerik), {}, icerik.size()};
  }
  GeciciKlasor klasor_;
  YerelSunucu sunucu_{YerelSunucu::Tur::https, YerelSunucu::Baglanti::kapat};
};

TEST_P(TopluDurdurmaTesti, DurdurmaBirSaniyedeBitirirKalanSonrakiCalismadaTamamlanir) {
  const Durum& d = GetParam();
  const std::string a = rastgele_baytlar(30'000, 1);
  const std::string b = rastgele_baytlar(200'000, 2);
  const std::string c = rastgele_baytlar(40'000, 3);
  sunucu_.yanit("/a", 200, a);
  sunucu_.yanit("/c", 200, c);
  d.b_sun(sunucu_, b);
  const std::vector<IndirmeOgesi> ogeler{oge("a", a), oge("b", b), oge("c", c)};
  const fs::path objects = klasor_ / "objects";

  Durdurma durdurma;
  deneme::BeklemeKaydi kayit;
  const Bekleme bekleme = d.gercek_beklemeler ? Bekleme{} : kayit.islev();
  std::optional<IndirmeSonucu> sonuc;
  Saat::time_point bitis;
  std::thread is([&] {
    sonuc =
        toplu_indir(ogeler, 2, {}, bekleme, VarOlanDosya::boyutu_tutarsa_guven, durdurma.istek());
    bitis = Saat::now();
  });
  const bool geldi = bekle_ki([&] { return d.an(objects); });
  const auto istendi = Saat::now();
  durdurma.durdur();
  is.join();
  ASSERT_TRUE(geldi) << "the moment to stop never came";

  EXPECT_LT(bitis - istendi, durma_siniri);
  ASSERT_TRUE(sonuc.has_value());
  ASSERT_FALSE(sonuc->has_value());
  EXPECT_EQ(sonuc->error(), durduruldu);
  EXPECT_FALSE(fs::exists(objects / "b"));  // nothing unverified takes its name
  EXPECT_EQ(!yarim_dosyalar(objects).empty(), d.yarim_kalir);
  if (d.digerleri_biter) {
    EXPECT_EQ(oku(objects / "a"), a);
    EXPECT_EQ(oku(objects / "c"), c);
  }
  const int a_istegi = sunucu_.istek_sayisi("/a");

  // The next run finds what the stopped one finished and fetches only the rest.
  sunucu_.yanit("/b", 200, b);
  IndirmeSonucu sonraki = toplu_indir(ogeler, 2, {}, kayit.islev());
  ASSERT_TRUE(sonraki.has_value()) << sonraki.error();
  EXPECT_EQ(oku(objects / "a"), a);
  EXPECT_EQ(oku(objects / "b"), b);
  EXPECT_EQ(oku(objects / "c"), c);
  if (d.digerleri_biter) EXPECT_EQ(sunucu_.istek_sayisi("/a"), a_istegi);
}

bool var(const fs::path& yol) {
  std::error_code kod;
  return fs::exists(yol, kod);
}

INSTANTIATE_TEST_SUITE_P(
    Durumlar, TopluDurdurmaTesti,
    ::testing::Values(
        // The body stalls after its first 64 KiB, which the partial file holds once they all
        // arrived: nothing more comes to the body's callback, and the transfer is cut without
        // waiting for the read time-out.
        Durum{"govde_durakladi",
              [](YerelSunucu& s, const std::string& b) {
                s.yarim("/b", b.substr(0, 65'536), b.size(), Kesinti::durakla);
              },
              [](const fs::path& o) {
                if (!var(o / "a") || !var(o / "c")) return false;
                for (const fs::path& y : yarim_dosyalar(o)) {
                  std::error_code kod;
                  if (fs::file_size(y, kod) >= 65'536) return true;
                }
                return false;
              },
              true, true, false},
        // No answer at all: the request waiting for its status line is given up.
        Durum{"cevap_gelmedi", [](YerelSunucu& s, const std::string&) { s.cevapsiz("/b"); },
              [](const fs::path& o) { return var(o / "a") && var(o / "c"); }, false, true, false},
        // The server refuses: the stop comes while the batch sleeps before trying again.
        Durum{"yeniden_deneme_beklemesi",
              [](YerelSunucu& s, const std::string&) { s.yanit("/b", 503, "sonra"); },
              [](const fs::path& o) { return var(o / "a") && var(o / "c"); }, false, true, true}),
    [](const ::testing::TestParamInfo<Durum>& bilgi) { return std::string(bilgi.param.ad); });

// A request made before the batch starts leaves every item undone and asks the server nothing.
TEST(TopluDurdurma, OnceIstenenDurdurmadaHicIstekGitmez) {
  GeciciKlasor klasor;
  YerelSunucu sunucu;
  const std::string a = rastgele_baytlar(1'000, 7);
  sunucu.yanit("/a", 200, a);
  Durdurma durdurma;
  durdurma.durdur();
  IndirmeSonucu sonuc =
      toplu_indir({{sunucu.adres("/a"), klasor / "a", sha1_hex(a), {}, a.size()}}, 4, {}, {},
                  VarOlanDosya::boyutu_tutarsa_guven, durdurma.istek());
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), durduruldu);
  EXPECT_EQ(sunucu.istek_sayisi("/a"), 0);
  EXPECT_FALSE(fs::exists(klasor / "a"));
}

// A small document stops during the pause before its next attempt and says so, not that the
// network is down.
TEST(KucukIndirDurdurma, BeklemedeDurdurulurBaglantiMesajiVermez) {
  YerelSunucu sunucu;
  sunucu.yanit("/belge", 503, "sonra");
  Durdurma durdurma;
  std::thread durduran([&] {
    bekle_ki([&] { return sunucu.istek_sayisi("/belge") >= 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    durdurma.durdur();
  });
  const auto bas = Saat::now();
  HSonuc<std::string> sonuc =
      kucuk_indir(sunucu.adres("/belge"), "", {}, kucuk_belge_siniri, durdurma.istek());
  const auto sure = Saat::now() - bas;
  durduran.join();
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), durduruldu);
  // Without the stop the pauses alone take 12 s.
  EXPECT_LT(sure, durma_siniri);
  EXPECT_LT(sunucu.istek_sayisi("/belge"), 4);
}

}  // namespace
}  // namespace velto
