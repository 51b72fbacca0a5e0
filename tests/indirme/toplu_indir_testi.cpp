#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <thread>

#include "base/ozet.hpp"
#include "core/hata_yazimi.hpp"
#include "indirme/indir.hpp"
#include "indirme/ortak.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using deneme::BeklemeKaydi;
using deneme::Cevap;
using deneme::GeciciKlasor;
using deneme::rastgele_baytlar;
using deneme::YerelSunucu;

// Progress calls of one batch, with the thread each came from.
struct IlerlemeKaydi {
  struct Cagri {
    std::uint64_t bitti;
    std::uint64_t toplam;
    std::thread::id is;
  };
  std::mutex kilit;
  std::vector<Cagri> cagrilar;

  std::function<void(std::uint64_t, std::uint64_t)> islev() {
    return [this](std::uint64_t bitti, std::uint64_t toplam) {
      std::lock_guard k(kilit);
      cagrilar.push_back({bitti, toplam, std::this_thread::get_id()});
    };
  }
};

class TopluIndirTesti : public ::testing::Test {
 protected:
  // An item served by the test server at "/{ad}" into the destination folder.
  IndirmeOgesi oge(const std::string& ad, const std::string& icerik,
                   std::vector<fs::path> adaylar = {}) {
    sunucu_.yanit("/" + ad, 200, icerik);
    return IndirmeOgesi{sunucu_.adres("/" + ad), hedef_ / "objects" / ad, sha1_hex(icerik),
                        std::move(adaylar), icerik.size()};
  }
  fs::path aday(const std::string& ad, const std::string& icerik) {
    const fs::path yol = klasor_ / ".minecraft" / ad;
    deneme::dosya_yaz(yol, icerik);
    return yol;
  }

  BeklemeKaydi bekleme_;
  GeciciKlasor klasor_;
  const fs::path hedef_ = klasor_ / "mc";
  YerelSunucu sunucu_{YerelSunucu::Tur::https, YerelSunucu::Baglanti::tut};
  IlerlemeKaydi ilerleme_;
};

TEST_F(TopluIndirTesti, ReusesWhatIsPresentAndDownloadsTheRest) {
  const std::string a = rastgele_baytlar(40'000, 1);
  const std::string b = rastgele_baytlar(50'000, 2);
  const std::string c = rastgele_baytlar(60'000, 3);
  const std::string d = rastgele_baytlar(70'000, 4);
  const std::string e = rastgele_baytlar(80'000, 5);
  std::string a_bozuk = a;
  a_bozuk[0] = static_cast<char>(a_bozuk[0] ^ 1);
  std::string d_bozuk = d;
  d_bozuk[100] = static_cast<char>(d_bozuk[100] ^ 1);

  const std::vector<IndirmeOgesi> ogeler{
      // Present with the right size: trusted without reading, even though it is damaged.
      oge("a", a),
      // A candidate that is missing, then one of the right size and SHA-1: copied.
      oge("b", b, {klasor_ / "yok", aday("b", b)}),
      // A candidate of another size, then a damaged one of the right size, then the right one.
      oge("c", c, {aday("c1", c + "x"), aday("c2", std::string(c.size(), 'c')), aday("c3", c)}),
      // Only a damaged candidate of the right size: downloaded.
      oge("d", d, {aday("d", d_bozuk)}),
      // Nothing anywhere: downloaded.
      oge("e", e),
  };
  deneme::dosya_yaz(ogeler[0].hedef, a_bozuk);
  const std::uint64_t toplam = a.size() + b.size() + c.size() + d.size() + e.size();

  const auto sonuc = toplu_indir(ogeler, 3, ilerleme_.islev(), bekleme_.islev());

  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_EQ(deneme::dosya_icerigi(ogeler[0].hedef), a_bozuk);
  EXPECT_EQ(deneme::dosya_icerigi(ogeler[1].hedef), b);
  EXPECT_EQ(deneme::dosya_icerigi(ogeler[2].hedef), c);
  EXPECT_EQ(deneme::dosya_icerigi(ogeler[3].hedef), d);
  EXPECT_EQ(deneme::dosya_icerigi(ogeler[4].hedef), e);
  EXPECT_EQ(sunucu_.istek_sayisi("/a"), 0);
  EXPECT_EQ(sunucu_.istek_sayisi("/b"), 0);
  EXPECT_EQ(sunucu_.istek_sayisi("/c"), 0);
  EXPECT_EQ(sunucu_.istek_sayisi("/d"), 1);
  EXPECT_EQ(sunucu_.istek_sayisi("/e"), 1);
  // The candidates are left as they were, and no partial file stays next to the destinations.
  EXPECT_EQ(deneme::dosya_icerigi(klasor_ / ".minecraft" / "d"), d_bozuk);
  EXPECT_EQ(deneme::klasor_icerigi(hedef_ / "objects"),
            (std::vector<std::string>{"a", "b", "c", "d", "e"}));

  std::lock_guard k(ilerleme_.kilit);
  ASSERT_FALSE(ilerleme_.cagrilar.empty());
  for (const auto& c : ilerleme_.cagrilar) {
    EXPECT_EQ(c.is, std::this_thread::get_id());
    EXPECT_EQ(c.toplam, toplam);
    EXPECT_LE(c.bitti, toplam);
  }
  EXPECT_EQ(ilerleme_.cagrilar.back().bitti, toplam);
}

// A repair names the destinations it found damaged: they are replaced, each only once its verified
// copy is whole, and a candidate that proves to be the file still saves the download.
TEST_F(TopluIndirTesti, DamagedDestinationsAreReplacedWhenAskedTo) {
  const std::string a = rastgele_baytlar(30'000, 11);
  const std::string b = rastgele_baytlar(40'000, 12);
  const std::string c = rastgele_baytlar(50'000, 13);
  std::vector<IndirmeOgesi> ogeler{oge("a", a), oge("b", b, {aday("b", b)}), oge("c", c)};
  for (const IndirmeOgesi& o : ogeler) {
    deneme::dosya_yaz(o.hedef, std::string(static_cast<std::size_t>(o.boyut), 'x'));
  }
  sunucu_.yanit("/c", 404, "yok");

  const auto sonuc =
      toplu_indir(ogeler, 3, ilerleme_.islev(), bekleme_.islev(), VarOlanDosya::yeniden_indir);

  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), (Hata{HataTuru::ag, "404", indirme::neden::sunucu_reddetti}));
  EXPECT_EQ(deneme::dosya_icerigi(ogeler[0].hedef), a);
  EXPECT_EQ(deneme::dosya_icerigi(ogeler[1].hedef), b);
  // The copy that could not be had leaves the damaged file as it was, and no partial file.
  EXPECT_EQ(deneme::dosya_icerigi(ogeler[2].hedef), std::string(c.size(), 'x'));
  EXPECT_EQ(sunucu_.istek_sayisi("/a"), 1);
  EXPECT_EQ(sunucu_.istek_sayisi("/b"), 0);
  EXPECT_EQ(deneme::klasor_icerigi(hedef_ / "objects"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TopluIndirTesti, ItemOfUnknownSizeIsDownloaded) {
  const std::string icerik = rastgele_baytlar(5'000);
  IndirmeOgesi o = oge("f", icerik);
  o.boyut = 0;
  deneme::dosya_yaz(o.hedef, "eski içerik");
  ASSERT_TRUE(toplu_indir({o}, 24, ilerleme_.islev(), bekleme_.islev()).has_value());
  EXPECT_EQ(deneme::dosya_icerigi(o.hedef), icerik);
  std::lock_guard k(ilerleme_.kilit);
  ASSERT_FALSE(ilerleme_.cagrilar.empty());
  EXPECT_EQ(ilerleme_.cagrilar.back().bitti, 0u);
  EXPECT_EQ(ilerleme_.cagrilar.back().toplam, 0u);
}

// An item's size bounds its download: a longer body fails the batch instead of filling the disk.
TEST_F(TopluIndirTesti, BodyLongerThanTheItemsSizeFails) {
  const std::string icerik = rastgele_baytlar(300'000);
  IndirmeOgesi o = oge("uzun", icerik);
  o.boyut = 1'000;
  o.sha1 = sha1_hex(icerik.substr(0, 1'000));
  const auto sonuc = toplu_indir({o}, 2, ilerleme_.islev(), bekleme_.islev());
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(),
            (Hata{HataTuru::ag, "body longer than 1000 bytes", indirme::neden::indirilemedi}));
  EXPECT_EQ(sunucu_.istek_sayisi("/uzun"), 5);
  EXPECT_EQ(deneme::klasor_icerigi(hedef_ / "objects"), std::vector<std::string>{});
}

TEST_F(TopluIndirTesti, ManyItemsOnSeveralWorkers) {
  std::vector<IndirmeOgesi> ogeler;
  for (int i = 0; i < 40; ++i) {
    ogeler.push_back(oge("n" + std::to_string(i), rastgele_baytlar(1'000 + i * 97, i)));
  }
  const auto sonuc = toplu_indir(ogeler, 4, ilerleme_.islev(), bekleme_.islev());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  for (const IndirmeOgesi& o : ogeler) {
    EXPECT_EQ(dosya_ozeti(OzetTuru::sha1, o.hedef), o.sha1) << o.hedef;
  }
  EXPECT_EQ(sunucu_.istekler().size(), 40u);
}

TEST_F(TopluIndirTesti, NoWorkersStillDoesTheWork) {
  const IndirmeOgesi o = oge("tek", "bir");
  ASSERT_TRUE(toplu_indir({o}, 0, {}, bekleme_.islev()).has_value());
  EXPECT_EQ(deneme::dosya_icerigi(o.hedef), "bir");
}

// After an error no worker takes a new item; work already running finishes. The item on the
// second worker is answered only once the first worker's item has failed for the fifth time.
struct HataDurumu {
  const char* ad;
  bool ikinci_bozuk;  // the second worker's item fails differently, or succeeds
};

void PrintTo(const HataDurumu& d, std::ostream* os) {
  *os << d.ad;
}

class IlkHataTesti : public TopluIndirTesti, public ::testing::WithParamInterface<HataDurumu> {};

TEST_P(IlkHataTesti, FirstErrorWins) {
  const bool ikinci_bozuk = GetParam().ikinci_bozuk;
  const std::string yavas = rastgele_baytlar(20'000, 7);
  sunucu_.yanit("/kayip", 404, "yok");
  auto ilk_hata_bitti = [this] { return sunucu_.istek_sayisi("/kayip") >= 5; };
  sunucu_.isle("/yavas", [&, ilk_hata_bitti](const deneme::AlinanIstek&) {
    const auto son = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ilk_hata_bitti() && std::chrono::steady_clock::now() < son) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Time for the first worker to store its error before this answer arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return Cevap{200, ikinci_bozuk ? yavas + "!" : yavas, {}};
  });
  const std::vector<IndirmeOgesi> ogeler{
      {sunucu_.adres("/kayip"), hedef_ / "kayip", sha1_hex("x"), {}, 1},
      {sunucu_.adres("/yavas"), hedef_ / "yavas", sha1_hex(yavas), {}, yavas.size()},
      oge("sonraki", "sonraki"),
  };

  const auto sonuc = toplu_indir(ogeler, 2, ilerleme_.islev(), bekleme_.islev());

  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), (Hata{HataTuru::ag, "404", indirme::neden::sunucu_reddetti}));
  EXPECT_EQ(sunucu_.istek_sayisi("/yavas"), ikinci_bozuk ? 5 : 1);
  EXPECT_EQ(fs::exists(hedef_ / "yavas"), !ikinci_bozuk);
  EXPECT_EQ(sunucu_.istek_sayisi("/sonraki"), 0);
  std::lock_guard k(ilerleme_.kilit);
  // Progress went on while the second worker waited, and ends with the whole total.
  ASSERT_GE(ilerleme_.cagrilar.size(), 2u);
  const std::uint64_t toplam = 1 + yavas.size() + 7;
  EXPECT_EQ(ilerleme_.cagrilar.back().bitti, toplam);
  EXPECT_EQ(ilerleme_.cagrilar.back().toplam, toplam);
  for (const auto& c : ilerleme_.cagrilar) EXPECT_EQ(c.is, std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(Indirme, IlkHataTesti,
                         ::testing::Values(HataDurumu{"later_worker_fails_differently", true},
                                           HataDurumu{"later_worker_finishes_its_item", false}),
                         [](const auto& bilgi) { return std::string(bilgi.param.ad); });

TEST_F(TopluIndirTesti, FullDiskEndsTheBatch) {
  // The destination's partial file is a link to /dev/full, so the write reports a full disk.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here (Windows has no always-full device, nor has Wine)";
  const IndirmeOgesi o = oge("dolu", rastgele_baytlar(10'000));
  fs::create_directories(o.hedef.parent_path());
  const std::string simdiki = yarim_yolu(o.hedef).filename().string();
  const auto n = std::stoull(simdiki.substr(std::string("dolu.yarim-").size()));
  fs::create_symlink("/dev/full", o.hedef.parent_path() / ("dolu.yarim-" + std::to_string(n + 1)));

  const auto sonuc = toplu_indir({o}, 4, {}, bekleme_.islev());

  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().tur, HataTuru::disk_dolu) << sonuc.error();
  EXPECT_EQ(sonuc.error().neden, indirme::neden::yer_kalmadi);
  EXPECT_EQ(bekleme_.sureler(), std::vector<long long>{0});
  EXPECT_EQ(deneme::klasor_icerigi(o.hedef.parent_path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace velto
