#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/dosya.hpp"
#include "indirme/indir.hpp"
#include "install/kurulum.hpp"
#include "install/minecraft.hpp"
#include "install/paket.hpp"
#include "platform/dosya.hpp"
#include "support/baglanti.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/mojang_taklidi.hpp"
#include "taklitler/sahte_paket.hpp"
#include "taklitler/yerel_sunucu.hpp"
#include "taklitler/zip_yapici.hpp"

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

namespace velto {
namespace {

namespace fs = std::filesystem;
using deneme::dosya_icerigi;
using deneme::dosya_yaz;
using nlohmann::json;

// The reports are matched against these texts in full, so a changed wording makes oranlar return
// an empty list rather than a near match.
constexpr std::string_view indiriliyor = "Oyun indiriliyor";
constexpr std::string_view guncelleniyor = "Oyun güncelleniyor";
constexpr std::string_view minecraft_yazisi = "Minecraft dosyaları indiriliyor";
constexpr std::string_view hazirlaniyor = "Oyun hazırlanıyor, birkaç dakika sürer";
constexpr std::string_view hazirlik_hatasi =
    "Oyun dosyaları hazırlanamadı. Bilgisayarı yeniden başlatıp dene; sürerse Discord'dan "
    "kurulum.log dosyasını gönder.";

// The package is built once for the process and shared by the tests. If building fails, the first
// caller reports the reason and an empty string is kept, so later tests fail for lack of a usable
// package.
const std::string& paket_baytlari() {
  static const std::string baytlar = [] {
    Sonuc<std::string> paket = deneme::sahte_paket();
    if (!paket) ADD_FAILURE() << paket.error();
    return paket.value_or("");
  }();
  return baytlar;
}

// The order of the members matters: sunucu_ must exist before mojang_ and yayin_, which are built
// from it, and kok_ before the paths made from it.
class Kurulum : public ::testing::Test {
 protected:
  // Set before any thread of the fixture starts: the preparation must not inherit them.
  deneme::OrtamDegiskeni mc_dizini_{"KESTREL_MINECRAFT_DIR", "/yanlis/mc"};
  // The first test reads both variables back from the preparation's own record and expects null.
  deneme::OrtamDegiskeni server_jar_{"KESTREL_SERVER_JAR", "/yanlis/server.jar"};

  deneme::GeciciKlasor kok_;
  const fs::path g_ = kok_ / "yerel";
  const fs::path v_ = kok_ / "veri";
  deneme::YerelSunucu sunucu_;
  deneme::MojangTaklidi mojang_{sunucu_};
  deneme::YayinTaklidi yayin_{sunucu_};

  std::mutex kilit_;
  // Appends are guarded by kilit_; the tests read the list without the lock, but only after
  // oyunu_kur has returned. It grows across several runs in a test unless it is cleared.
  std::vector<Ilerleme> raporlar_;
  int disk_sorgusu_ = 0;
  // Far above the 3.5 GB that a fresh installation asks for. An empty value stands for free space
  // that could not be found out, which does not stop the installation.
  std::optional<std::uint64_t> bos_alan_ = 100'000'000'000;
  KurulumOrtami ortam_;

  // Only the Mojang side is published here. Until a test calls yayinla, the release manifest
  // answers 404.
  void SetUp() override {
    mojang_.yayinla();
    ortam_.bekle = [](std::chrono::milliseconds) {};
    ortam_.yayin = yayin_.kaynak();
    // Reads bos_alan_ at the time of the call, so a test can change the value after SetUp.
    ortam_.bos_alan = [this](const fs::path&) {
      ++disk_sorgusu_;
      return bos_alan_;
    };
    ortam_.mojang = mojang_.kaynaklar(kok_ / "appdata/.minecraft");
  }

  // Passes ortam_ as it is at this moment, so a move function replaced between two calls takes
  // effect in the next run.
  Bos kur(const fs::path& g) {
    return oyunu_kur(
        g, v_,
        [this](const Ilerleme& i) {
          std::lock_guard kilit(kilit_);
          raporlar_.push_back(i);
        },
        ortam_);
  }
  Bos kur() { return kur(g_); }

  void yayinla(const std::string& surum, std::string paket = paket_baytlari()) {
    yayin_.yayinla({.oyun_surumu = surum, .paket = std::move(paket)});
  }

  // An installed package of version `surum`, as an earlier run left it.
  void paketi_koy(const std::string& surum) {
    dosya_yaz(kok_ / "eski.zip", paket_baytlari());
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(paketi_ac(kok_ / "eski.zip", g_ / "oyun").has_value());
    // Without this mark the unpacked folder does not count as an installed version.
    dosya_yaz(g_ / "oyun/surum.txt", surum);
  }
  // Resources built for `surum`: the stand-in's check passes for that version.
  void kaynaklari_koy(const std::string& surum) { dosya_yaz(g_ / "kaynak/kaynak.txt", surum); }
  // The mark in hazir.txt must equal the package version for the game to count as ready. The
  // resources carry their own version, which the preparation's check compares.
  void hazir_koy(const std::string& surum) {
    paketi_koy(surum);
    kaynaklari_koy(surum);
    dosya_yaz(g_ / "kaynak/hazir.txt", surum);
  }

  void hazirlik_ayari(const json& ayar) { dosya_yaz(g_ / "sahte-hazirlik.json", ayar.dump()); }
  // Gives one entry for each start of the preparation, oldest first, and an empty list when it has
  // not run. Only text closed by a line feed is parsed, so an unfinished last line is left out.
  std::vector<json> hazirlik_kaydi() {
    std::vector<json> satirlar;
    std::string metin = dosya_icerigi(g_ / "sahte-hazirlik-kayit.jsonl").value_or("");
    for (std::size_t bas = 0, son; (son = metin.find('\n', bas)) != std::string::npos;
         bas = son + 1) {
      satirlar.push_back(json::parse(metin.substr(bas, son - bas)));
    }
    return satirlar;
  }

  // Keeps the order in which the reports came, so a test can compare the result by position.
  std::vector<double> oranlar(std::string_view yazi) {
    std::vector<double> sonuc;
    for (const Ilerleme& r : raporlar_) {
      if (r.yazi == yazi) sonuc.push_back(r.oran);
    }
    return sonuc;
  }
  // Counts the documents as well as the files, so zero means that Mojang's side was not contacted
  // for anything it publishes.
  int mojang_istekleri() {
    int sayi = 0;
    for (const auto& [goreli, icerik] : mojang_.dosyalar()) sayi += mojang_.istek_sayisi(goreli);
    return sayi;
  }
};

TEST_F(Kurulum, HicbirSeyYokkenIndirAcHazirla) {
  yayinla("2.0.0");
  Bos kuruldu = kur();
  ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();

  EXPECT_EQ(disk_sorgusu_, 1);
  EXPECT_EQ(yayin_.paket_istekleri(), 1);
  EXPECT_EQ(kurulu_surum(g_), "2.0.0");
  EXPECT_TRUE(oyun_hazir_mi(g_));
  EXPECT_EQ(dosya_icerigi(g_ / "oyun/surum.txt"), "2.0.0");
  EXPECT_EQ(dosya_icerigi(g_ / "kaynak/hazir.txt"), "2.0.0");

  // Progress: the download within its share, then the Minecraft files, the preparation and done.
  ASSERT_FALSE(raporlar_.empty());
  EXPECT_EQ(raporlar_.front().yazi, indiriliyor);
  EXPECT_EQ(raporlar_.front().oran, 0);
  // In a fresh installation the package has the first tenth of the bar; the Minecraft files follow
  // from 0.1 to 0.7.
  for (double oran : oranlar(indiriliyor)) EXPECT_LE(oran, 0.1);
  EXPECT_EQ(oranlar(minecraft_yazisi), std::vector<double>{0.1});
  const std::vector<double> hazirlik = oranlar(hazirlaniyor);
  ASSERT_EQ(hazirlik.size(), 4u);  // the start and the fractions 0, 0.5 and 1
  // The preparation fills 0.7 to 0.99, so a fraction f is shown as 0.7 + 0.29 * f: 0.5 gives 0.845
  // and 1 gives 0.99. The first two values are equal because the start and the fraction 0 fall on
  // the same point.
  EXPECT_DOUBLE_EQ(hazirlik[0], 0.7);
  EXPECT_DOUBLE_EQ(hazirlik[1], 0.7);
  EXPECT_DOUBLE_EQ(hazirlik[2], 0.845);
  EXPECT_DOUBLE_EQ(hazirlik[3], 0.99);
  EXPECT_EQ(raporlar_.back().yazi, "Hazır");
  EXPECT_EQ(raporlar_.back().oran, 1);
  for (std::size_t i = 1; i < raporlar_.size(); ++i) {
    // Equal neighbours are allowed, a step back is not. This holds across stages too, so the
    // shares must join without overlapping.
    EXPECT_GE(raporlar_[i].oran, raporlar_[i - 1].oran) << raporlar_[i].yazi;
  }

  // Only what the preparation alone needed is gone.
  EXPECT_FALSE(fs::exists(g_ / "mc/libraries"));
  EXPECT_FALSE(fs::exists(g_ / "mc/assets/objects"));
  EXPECT_FALSE(fs::exists(g_ / "mc/server.jar"));
  EXPECT_FALSE(fs::exists(g_ / "oyun/.local"));
  EXPECT_TRUE(fs::is_regular_file(g_ / "mc/versions/26.3/26.3.json"));
  EXPECT_TRUE(fs::is_regular_file(oyun_jari(g_)));
  EXPECT_TRUE(fs::is_regular_file(g_ / "mc/assets/indexes/19.json"));
  EXPECT_TRUE(fs::is_regular_file(g_ / "java/bin/java.exe"));
  EXPECT_EQ(dosya_icerigi(g_ / "kaynak/kaynak.txt"), "2.0.0");
  // The archive and both helper folders of the swap are gone once the run has succeeded.
  EXPECT_FALSE(fs::exists(g_ / "indirme/oyun.zip"));
  EXPECT_FALSE(fs::exists(g_ / "oyun-yeni"));
  EXPECT_FALSE(fs::exists(g_ / "oyun-eski"));

  // The log holds every line of the preparation, standard error included.
  const std::string log = dosya_icerigi(v_ / "kurulum.log").value_or("");
  // Each text includes its line feed, so the lines must have stayed whole even though two streams
  // go into one log.
  for (const char* satir : {"{\"fraction\": 0}\n", "{\"fraction\": 0.5}\n", "{\"fraction\": 1}\n",
                            "sahte hazırlık çalıştı\n"}) {
    EXPECT_NE(log.find(satir), std::string::npos) << satir << " in:\n" << log;
  }

  // The check ran first and failed (nothing prepared); then the full run as the contract says.
  const std::vector<json> kayit = hazirlik_kaydi();
  ASSERT_EQ(kayit.size(), 2u);
  const std::string oyun = (g_ / "oyun").string(), mc = (g_ / "mc").string();
  EXPECT_EQ(kayit[0]["argv"],
            json({"--check", "--root", oyun, "--output", (g_ / "kaynak").string()}));
  EXPECT_EQ(kayit[1]["argv"],
            json({"--prepare", "--complete", "--progress", "json", "--root", oyun, "--output",
                  (g_ / "kaynak").string(), "--minecraft-dir", mc, "--server-jar",
                  (g_ / "mc" / "server.jar").string(), "--java-home", (g_ / "java").string()}));
  // Compares the folders themselves rather than their spelling, as the temporary folder may be
  // reached through a link.
  EXPECT_TRUE(fs::equivalent(kayit[1]["cwd"].get<std::string>(), g_ / "oyun"));
  EXPECT_EQ(kayit[1]["ortam"]["JAVA_HOME"], (g_ / "java").string());
  EXPECT_TRUE(kayit[1]["ortam"]["KESTREL_MINECRAFT_DIR"].is_null());
  EXPECT_TRUE(kayit[1]["ortam"]["KESTREL_SERVER_JAR"].is_null());
}

TEST_F(Kurulum, PaketKuruluHazirlanmamisDenetimGecer) {
  // The state of a run that stopped after the resources were built but before hazir.txt was
  // written. A passing check is enough to write the mark, so no package, Minecraft file or full
  // preparation is needed.
  paketi_koy("2.0.0");
  kaynaklari_koy("2.0.0");
  yayinla("2.0.0");
  Bos kuruldu = kur();
  ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();

  EXPECT_EQ(yayin_.paket_istekleri(), 0);
  // Free space is asked for whenever the game is not ready, even if it turns out that nothing has
  // to be downloaded.
  EXPECT_EQ(disk_sorgusu_, 1);
  EXPECT_EQ(mojang_istekleri(), 0);
  ASSERT_EQ(raporlar_.size(), 1u);
  EXPECT_EQ(raporlar_[0].yazi, "Hazır");
  EXPECT_EQ(raporlar_[0].oran, 1);
  EXPECT_EQ(dosya_icerigi(g_ / "kaynak/hazir.txt"), "2.0.0");
  const std::vector<json> kayit = hazirlik_kaydi();
  ASSERT_EQ(kayit.size(), 1u);
  EXPECT_EQ(kayit[0]["argv"][0], "--check");
}

TEST_F(Kurulum, PaketKuruluHazirlanmamisDenetimGecmez) {
  paketi_koy("2.0.0");
  yayinla("2.0.0");
  Bos kuruldu = kur();
  ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();

  EXPECT_EQ(yayin_.paket_istekleri(), 0);
  EXPECT_TRUE(oranlar(indiriliyor).empty());
  ASSERT_FALSE(raporlar_.empty());
  // The download stage is skipped in full, without even a report at 0, because the installed
  // version equals the published one.
  EXPECT_EQ(raporlar_.front().yazi, minecraft_yazisi);
  EXPECT_EQ(raporlar_.back().yazi, "Hazır");
  EXPECT_TRUE(oyun_hazir_mi(g_));
}

TEST_F(Kurulum, HazirVeGuncelseHicbirSeyYapilmaz) {
  hazir_koy("2.0.0");
  yayinla("2.0.0");
  Bos kuruldu = kur();
  ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();
  EXPECT_TRUE(raporlar_.empty());
  EXPECT_EQ(disk_sorgusu_, 0);
  EXPECT_EQ(yayin_.manifest_istekleri(), 1);
  EXPECT_EQ(yayin_.paket_istekleri(), 0);
  // Not even the check is started: a matching hazir.txt alone decides that the game is ready.
  EXPECT_TRUE(hazirlik_kaydi().empty());
}

TEST_F(Kurulum, HazirVeEskiyseDiskeBakmadanGuncellenir) {
  hazir_koy("1.0.0");
  bos_alan_ = 0;  // would refuse a fresh installation
  yayinla("2.0.0");
  Bos kuruldu = kur();
  ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();

  EXPECT_EQ(disk_sorgusu_, 0);
  ASSERT_FALSE(raporlar_.empty());
  EXPECT_EQ(raporlar_.front().yazi, guncelleniyor);
  EXPECT_EQ(raporlar_.front().oran, 0);
  // An update gives the package download up to 0.95 of the bar, where a fresh installation gives
  // it 0.1, as mostly the download is left to do.
  for (double oran : oranlar(guncelleniyor)) EXPECT_LE(oran, 0.95);
  EXPECT_EQ(raporlar_.back().yazi, "Hazır");
  EXPECT_EQ(kurulu_surum(g_), "2.0.0");
  EXPECT_TRUE(oyun_hazir_mi(g_));
  EXPECT_FALSE(fs::exists(g_ / "oyun-eski"));
  // The resources of 1.0.0 did not fit 2.0.0: the check failed and the preparation ran.
  const std::vector<json> kayit = hazirlik_kaydi();
  ASSERT_EQ(kayit.size(), 2u);
  EXPECT_EQ(kayit[1]["argv"][0], "--prepare");
}

// The package folders the update deletes (a leftover oyun-yeni and oyun-eski, then the replaced
// package) may hold links to the player's folders: those folders keep every file. Where links
// cannot be deleted (Wine) only the replaced package holds one: a leftover that stays would
// rightly stop the update.
class KurulumBaglanti : public Kurulum,
                        public ::testing::WithParamInterface<deneme::BaglantiTuru> {};

TEST_P(KurulumBaglanti, GuncellemeBaglantilariIzlemez) {
  hazir_koy("1.0.0");
  const fs::path oyuncunun = kok_ / "oyuncunun";
  std::vector<std::pair<fs::path, fs::path>> baglantilar = {
      {oyuncunun / "kurulu", g_ / "oyun/saves"}};
  if (deneme::klasor_baglantisi_silinebilir()) {
    baglantilar.emplace_back(oyuncunun / "yeni", g_ / "oyun-yeni/saves");
    baglantilar.emplace_back(oyuncunun / "eski", g_ / "oyun-eski/saves");
  }
  for (const auto& [hedef, baglanti] : baglantilar) {
    dosya_yaz(hedef / "Dünya/level.dat", hedef.filename().string());
    fs::create_directories(baglanti.parent_path());
    if (auto neden = deneme::klasor_baglantisi_yap(hedef, baglanti, GetParam())) {
      GTEST_SKIP() << "cannot make a " << deneme::ad(GetParam()) << " here: " << *neden;
    }
  }
  yayinla("2.0.0");
  Bos kuruldu = kur();
  ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();
  EXPECT_EQ(kurulu_surum(g_), "2.0.0");
  for (const auto& [hedef, baglanti] : baglantilar) {
    SCOPED_TRACE(baglanti.string());
    EXPECT_EQ(dosya_icerigi(hedef / "Dünya/level.dat"), hedef.filename().string());
  }
  EXPECT_FALSE(fs::exists(g_ / "oyun-yeni"));
  if (deneme::klasor_baglantisi_silinebilir()) EXPECT_FALSE(fs::exists(g_ / "oyun-eski"));
}

// After the preparation the installation deletes the libraries, the asset objects and the server
// jar: never through a link. A player may link mc, or one folder in it, to a shared .minecraft,
// whose files stay whole.
TEST_P(KurulumBaglanti, HazirlikSonrasiSilmeBaglantiArdinaGecmez) {
  struct Durum {
    const char* baglanti;             // below the local folder
    const char* hedefteki_kutuphane;  // a library as the target holds it after the installation
  };
  yayinla("2.0.0");
  for (const Durum& d : {Durum{"mc", "libraries/com/ornek/a/1.0/a-1.0.jar"},
                         Durum{"mc/libraries", "com/ornek/a/1.0/a-1.0.jar"}}) {
    SCOPED_TRACE(d.baglanti);
    // A local folder of its own for each case: where links cannot be deleted (Wine), an earlier
    // case's folder cannot be emptied.
    const std::string ad = std::string(d.baglanti) == "mc" ? "mc" : "kutuphane";
    const fs::path yerel = kok_ / ("yerel-" + ad);
    const fs::path paylasilan = kok_ / ("paylasilan-" + ad);
    dosya_yaz(paylasilan / "oyuncunun.txt", "paylaşılan");
    fs::create_directories((yerel / d.baglanti).parent_path());
    if (auto neden = deneme::klasor_baglantisi_yap(paylasilan, yerel / d.baglanti, GetParam())) {
      GTEST_SKIP() << "cannot make a " << deneme::ad(GetParam()) << " here: " << *neden;
    }
    Bos kuruldu = kur(yerel);
    ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();
    EXPECT_TRUE(oyun_hazir_mi(yerel));
    EXPECT_EQ(dosya_icerigi(paylasilan / "oyuncunun.txt"), "paylaşılan");
    EXPECT_TRUE(fs::is_regular_file(paylasilan / d.hedefteki_kutuphane));
    if (ad == "mc") {
      EXPECT_TRUE(fs::is_regular_file(paylasilan / "server.jar"));
      EXPECT_TRUE(fs::is_directory(paylasilan / "assets/objects"));
    } else {
      EXPECT_FALSE(fs::exists(yerel / "mc/server.jar"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Turler, KurulumBaglanti,
                         ::testing::ValuesIn(deneme::klasor_baglanti_turleri()),
                         [](const auto& bilgi) { return std::string(deneme::ad(bilgi.param)); });

TEST_F(Kurulum, ManifestYoksaHazirOyunOynanir) {
  // Nothing published: the manifest address answers 404.
  Bos kuruldu = kur();
  ASSERT_FALSE(kuruldu.has_value());
  EXPECT_EQ(kuruldu.error(), baglanti_mesaji);

  paketi_koy("1.0.0");  // installed but never prepared is not ready either
  kuruldu = kur();
  ASSERT_FALSE(kuruldu.has_value());
  EXPECT_EQ(kuruldu.error(), baglanti_mesaji);

  hazir_koy("1.0.0");
  kuruldu = kur();
  ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();
  // The list was not cleared between the three runs, so this also shows that the two failed ones
  // reported nothing.
  EXPECT_TRUE(raporlar_.empty());
  EXPECT_EQ(disk_sorgusu_, 0);
}

TEST_F(Kurulum, TazeKurulumIcinDiskYeri) {
  yayinla("2.0.0");
  struct Durum {
    std::optional<std::uint64_t> bos;
    bool kurulur;
  };
  // The limit is inclusive: one byte below 3.5 GB is refused, exactly 3.5 GB is enough, and an
  // unknown amount is let through.
  const Durum durumlar[] = {{3'499'999'999, false}, {3'500'000'000, true}, {std::nullopt, true}};
  int n = 0;
  for (const Durum& d : durumlar) {
    // Every row gets its own folder, as an installation finished by one row would make the next
    // one ready. n has already moved on when it is printed, so the row for g0 shows 1.
    const fs::path g = kok_ / ("g" + std::to_string(n++));
    bos_alan_ = d.bos;
    raporlar_.clear();
    // The server's count runs on across rows, so a refusal is measured against the count just
    // before it.
    const int paket_once = yayin_.paket_istekleri();
    Bos kuruldu = kur(g);
    EXPECT_EQ(kuruldu.has_value(), d.kurulur) << n;
    if (d.kurulur) continue;
    EXPECT_EQ(kuruldu.error(),
              "Diskte yer az: oyun için en az 3,5 GB boş yer aç, sonra yeniden dene.");
    EXPECT_TRUE(raporlar_.empty());
    EXPECT_EQ(yayin_.paket_istekleri(), paket_once);
  }
}

TEST_F(Kurulum, KacakZipGirdisiKuruluPaketeDokunmaz) {
  hazir_koy("1.0.0");
  // Adds one entry that points a level above the folder being unpacked; written out, it would land
  // at g_ / "kacak.txt", which is checked below.
  Sonuc<std::string> kacak = deneme::sahte_paket({{"../kacak.txt", "dışarıda", std::nullopt}});
  ASSERT_TRUE(kacak.has_value()) << kacak.error();
  yayinla("2.0.0", *kacak);
  Bos kuruldu = kur();
  ASSERT_FALSE(kuruldu.has_value());
  EXPECT_EQ(kuruldu.error(), "Oyun paketi açılamadı: geçersiz yol");
  EXPECT_FALSE(fs::exists(g_ / "kacak.txt"));
  // The new package is unpacked beside the installed one and swapped in only when complete, so a
  // failure while unpacking leaves the old game playable.
  EXPECT_EQ(kurulu_surum(g_), "1.0.0");
  EXPECT_TRUE(oyun_hazir_mi(g_));
}

TEST_F(Kurulum, EskiPaketTutuluyorsaIlkTasimaBasarisiz) {
  hazir_koy("1.0.0");
  yayinla("2.0.0");
  // A running client holds its package folder: moving it aside is refused.
  ortam_.klasor_tasi = [this](const fs::path& eski, const fs::path& yeni) {
    if (eski == g_ / "oyun") return std::make_error_code(std::errc::device_or_resource_busy);
    return KurulumOrtami::varsayilan_klasor_tasi(eski, yeni);
  };
  Bos kuruldu = kur();
  ASSERT_FALSE(kuruldu.has_value());
  EXPECT_EQ(kuruldu.error(), "Oyun açık görünüyor. Oyunu kapatıp yeniden dene.");
  EXPECT_EQ(kurulu_surum(g_), "1.0.0");
  EXPECT_TRUE(oyun_hazir_mi(g_));

  // Once the client has ended, the next run downloads and unpacks again and then swaps.
  ortam_.klasor_tasi = KurulumOrtami::varsayilan_klasor_tasi;
  kuruldu = kur();
  ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();
  EXPECT_EQ(yayin_.paket_istekleri(), 2);
  EXPECT_EQ(kurulu_surum(g_), "2.0.0");
}

// A game started while the update downloads (the flag the command reads) keeps its package: the
// swap waits for the next run, which downloads again and swaps.
TEST_F(Kurulum, OyunIndirmeSirasindaAcilirsaTakasYapilmaz) {
  struct Durum {
    const char* ad;
    bool kurulu;   // a ready 1.0.0 is installed
    bool kurulur;  // the first run ends installed
  };
  const Durum durumlar[] = {
      {"an update waits for the next run", true, false},
      {"a fresh installation has no package to keep", false, true},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    fs::remove_all(g_);
    if (d.kurulu) hazir_koy("1.0.0");
    yayinla("2.0.0");
    const int paket_once = yayin_.paket_istekleri();
    // The game counts as started once the package has been asked for.
    ortam_.oyun_acik_mi = [&] { return yayin_.paket_istekleri() > paket_once; };
    Bos kuruldu = kur();
    EXPECT_EQ(kuruldu.has_value(), d.kurulur);
    if (!d.kurulur) {
      ASSERT_FALSE(kuruldu.has_value());
      EXPECT_EQ(kuruldu.error(), "Oyun açık görünüyor. Oyunu kapatıp yeniden dene.");
      EXPECT_EQ(kurulu_surum(g_), "1.0.0");
      EXPECT_TRUE(oyun_hazir_mi(g_));
      EXPECT_FALSE(fs::exists(g_ / "oyun-eski"));
    }
    ortam_.oyun_acik_mi = [] { return false; };
    kuruldu = kur();
    ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();
    EXPECT_EQ(kurulu_surum(g_), "2.0.0");
    EXPECT_TRUE(oyun_hazir_mi(g_));
  }
}

// Two installations at once (two commands, or two launcher processes): the second waits for the
// first, then finds the game ready and does nothing. The package is fetched once and the folder
// ends whole.
TEST_F(Kurulum, AyniAndaIkiKurulumBirbiriniBekler) {
  yayinla("2.0.0");
  // Served slowly, so that the second installation starts while the first downloads.
  std::vector<std::string> parcalar;
  const std::string& paket = paket_baytlari();
  const std::size_t boy = paket.size() / 8 + 1;
  for (std::size_t i = 0; i < paket.size(); i += boy) parcalar.push_back(paket.substr(i, boy));
  sunucu_.damla("/indir/oyun.zip", parcalar, std::chrono::milliseconds(100));

  auto birinci = std::async(std::launch::async, [this] { return kur(); });
  auto ikinci = std::async(std::launch::async, [this] { return kur(); });
  ASSERT_EQ(birinci.wait_for(std::chrono::seconds(120)), std::future_status::ready);
  ASSERT_EQ(ikinci.wait_for(std::chrono::seconds(120)), std::future_status::ready);
  for (Bos sonuc : {birinci.get(), ikinci.get()}) {
    EXPECT_TRUE(sonuc.has_value()) << sonuc.error();
  }
  EXPECT_EQ(yayin_.paket_istekleri(), 1);
  EXPECT_EQ(yayin_.manifest_istekleri(), 2);
  EXPECT_EQ(kurulu_surum(g_), "2.0.0");
  EXPECT_TRUE(oyun_hazir_mi(g_));
  EXPECT_FALSE(fs::exists(g_ / "oyun-yeni"));
  EXPECT_FALSE(fs::exists(g_ / "oyun-eski"));
  EXPECT_FALSE(fs::exists(g_ / "indirme/oyun.zip"));
  EXPECT_EQ(hazirlik_kaydi().size(), 2u) << "one check and one preparation";
  EXPECT_EQ(oranlar("Hazır").size(), 1u);
}

// The lock is a file in the local folder: an installation of another process holding it keeps
// this one from reading the installed state until it lets go.
TEST_F(Kurulum, BaskaKurulumunKilidiBeklenir) {
  hazir_koy("1.0.0");
  yayinla("2.0.0");
  auto kilit = platform::DosyaTutamaci::ac(g_ / kurulum_kilidi_adi, platform::Acilis::olustur);
  ASSERT_TRUE(kilit.has_value());
  ASSERT_TRUE(kilit->kilitle(platform::KilitTuru::ozel).has_value());

  auto kurulum = std::async(std::launch::async, [this] { return kur(); });
  ASSERT_EQ(kurulum.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout);
  EXPECT_EQ(yayin_.paket_istekleri(), 0);
  {
    std::lock_guard k(kilit_);
    EXPECT_TRUE(raporlar_.empty());
  }
  // Meanwhile the other installation finished 2.0.0.
  hazir_koy("2.0.0");
  ASSERT_TRUE(kilit->kapat().has_value());

  ASSERT_EQ(kurulum.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  Bos sonuc = kurulum.get();
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_EQ(yayin_.paket_istekleri(), 0);
  EXPECT_TRUE(raporlar_.empty()) << "ready and current: nothing to do";
}

#if defined(__linux__)
// Sets or clears the immutable flag; false when this file system or this user cannot.
bool degismez_yap(const fs::path& klasor, bool ac) {
  const int fd = ::open(klasor.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int bayraklar = 0;
  bool oldu = ::ioctl(fd, FS_IOC_GETFLAGS, &bayraklar) == 0;
  bayraklar = ac ? (bayraklar | FS_IMMUTABLE_FL) : (bayraklar & ~FS_IMMUTABLE_FL);
  oldu = oldu && ::ioctl(fd, FS_IOC_SETFLAGS, &bayraklar) == 0;
  ::close(fd);
  return oldu;
}
#elif defined(_WIN32)
// Holds the folder open (or lets it go) the way a running game holds its working folder: the
// handle does not share deletion, so the folder can be neither renamed nor removed meanwhile.
bool degismez_yap(const fs::path& klasor, bool ac) {
  static HANDLE tutulan = INVALID_HANDLE_VALUE;
  if (tutulan != INVALID_HANDLE_VALUE) CloseHandle(tutulan);
  tutulan = INVALID_HANDLE_VALUE;
  if (!ac) return true;
  tutulan = CreateFileW(klasor.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  return tutulan != INVALID_HANDLE_VALUE;
}
#endif

#if defined(__linux__) || defined(_WIN32)
TEST_F(Kurulum, TasinamayanKlasorGercekDosyaSistemiyle) {
  hazir_koy("1.0.0");
  yayinla("2.0.0");
  if (!degismez_yap(g_ / "oyun", true)) GTEST_SKIP() << "the immutable flag is not available here";
  Bos kuruldu = kur();
  degismez_yap(g_ / "oyun", false);
  ASSERT_FALSE(kuruldu.has_value());
  EXPECT_EQ(kuruldu.error(), "Oyun açık görünüyor. Oyunu kapatıp yeniden dene.");
  EXPECT_EQ(kurulu_surum(g_), "1.0.0");
}
#endif

TEST_F(Kurulum, YeniPaketYerineKonamazsaSonrakiCalismaTazeKurar) {
  hazir_koy("1.0.0");
  yayinla("2.0.0");
  ortam_.klasor_tasi = [this](const fs::path& eski, const fs::path& yeni) {
    // Lets the old package move to oyun-eski and then refuses the second move, the one that puts
    // oyun-yeni in place.
    if (eski == g_ / "oyun-yeni") return std::make_error_code(std::errc::permission_denied);
    return KurulumOrtami::varsayilan_klasor_tasi(eski, yeni);
  };
  Bos kuruldu = kur();
  ASSERT_FALSE(kuruldu.has_value());
  EXPECT_TRUE(kuruldu.error().starts_with("Oyun yerine konamadı: ")) << kuruldu.error();
  // This failure leaves no installed package at all, unlike a refused first move, so the game is
  // not ready until another run succeeds.
  EXPECT_FALSE(fs::exists(g_ / "oyun"));
  EXPECT_EQ(dosya_icerigi(g_ / "oyun-eski/surum.txt"), "1.0.0");  // not moved back

  ortam_.klasor_tasi = KurulumOrtami::varsayilan_klasor_tasi;
  kuruldu = kur();
  ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();
  // The first run still found a ready game and did not ask, so the single query belongs to the
  // second run.
  EXPECT_EQ(disk_sorgusu_, 1);  // no ready installation any more: a fresh one
  EXPECT_FALSE(fs::exists(g_ / "oyun-eski"));
  EXPECT_TRUE(oyun_hazir_mi(g_));
}

TEST_F(Kurulum, HazirlikSatirlariIlerlemeyeDonusur) {
  // Of these seven lines three become progress: 0.5, 0.25 and 2. Plain text, a fraction that is
  // not a number, an object without a fraction and a lone carriage return change nothing on the
  // bar.
  hazirlik_ayari({{"satirlar",
                   {R"({"fraction": 0.5})", "JSON olmayan satır", " \t{\"fraction\": 0.25} ",
                    R"({"fraction": 2})", R"({"fraction": "yarım"})", R"({"durum": 1})",
                    "\r"}}});
  yayinla("2.0.0");
  Bos kuruldu = kur();
  ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();
  const std::vector<double> hazirlik = oranlar(hazirlaniyor);
  // The start adds one value to the three fractions. Here 0.25 gives 0.7 + 0.29 * 0.25 = 0.7725,
  // so the bar may go back when the program does, and 2 would give 1.28 but is held at 1.
  ASSERT_EQ(hazirlik.size(), 4u);
  EXPECT_DOUBLE_EQ(hazirlik[0], 0.7);
  EXPECT_DOUBLE_EQ(hazirlik[1], 0.845);
  EXPECT_DOUBLE_EQ(hazirlik[2], 0.7725);  // white space around an object is still JSON
  EXPECT_DOUBLE_EQ(hazirlik[3], 1.0);
  const std::string log = dosya_icerigi(v_ / "kurulum.log").value_or("");
  for (const char* satir : {"JSON olmayan satır\n", "{\"fraction\": \"yarım\"}\n",
                            "{\"durum\": 1}\n", "{\"fraction\": 2}\n"}) {
    EXPECT_NE(log.find(satir), std::string::npos) << satir << " in:\n" << log;
  }
  EXPECT_EQ(log.find('\r'), std::string::npos);
}

struct HazirlikHatasi {
  const char* ad;
  json satirlar;
  std::string standart_hata;
};

TEST_F(Kurulum, HazirlikBasarisizOlursa) {
  yayinla("2.0.0");
  // The last error line wins, so "ikinci" is expected although "birinci" came first, with a
  // progress line between them. Without an error line a fixed text takes its place.
  const HazirlikHatasi durumlar[] = {
      {"hata satırlarıyla",
       json::array({R"({"error": "birinci"})", R"({"fraction": 0.2})", R"({"error": "ikinci"})"}),
       "hazırlık hatası: ikinci\n"},
      {"hata satırı olmadan", json::array({R"({"fraction": 0.2})"}),
       "hazırlık hatası: (hata satırı gelmedi)\n"},
  };
  for (const HazirlikHatasi& d : durumlar) {
    SCOPED_TRACE(d.ad);
    // A non-zero exit code is what makes the run fail; the printed lines only supply the detail.
    hazirlik_ayari({{"satirlar", d.satirlar}, {"cikis", 4}});
    ::testing::internal::CaptureStderr();
    Bos kuruldu = kur();
    // The capture has to end before an assertion can leave the test, because googletest allows
    // only one capture of standard error at a time.
    const std::string standart_hata = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(kuruldu.has_value());
    // The player sees the same message for both rows; the program's own words go to standard
    // error.
    EXPECT_EQ(kuruldu.error(), hazirlik_hatasi);
    EXPECT_NE(standart_hata.find(d.standart_hata), std::string::npos) << standart_hata;
    EXPECT_FALSE(oyun_hazir_mi(g_));
    EXPECT_FALSE(fs::exists(g_ / "kaynak/hazir.txt"));
    // Nothing is cleaned up after a failed preparation: the next attempt needs the files.
    EXPECT_TRUE(fs::exists(g_ / "mc/server.jar"));
    EXPECT_TRUE(fs::exists(g_ / "mc/libraries"));
  }
  // The package stayed installed; the next run goes straight to the preparation.
  hazirlik_ayari(json::object());
  Bos kuruldu = kur();
  ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();
  // One download serves all three runs, since the package was in place before the first
  // preparation failed.
  EXPECT_EQ(yayin_.paket_istekleri(), 1);
}

TEST_F(Kurulum, HazirlikProgramiYoksaBaslatilamaz) {
  Sonuc<std::string> istemci = dosya_oku(deneme::sahte_istemci_programi());
  ASSERT_TRUE(istemci.has_value()) << istemci.error();
  deneme::ZipYapici zip;
  // The package holds a client but no preparation program. It therefore unpacks and counts as
  // installed, and the run first fails when the preparation is to be started.
  zip.dosya("target/fast/VeltoMC.exe", *istemci, 0755);
  Sonuc<std::string> paket = zip.bellege();
  ASSERT_TRUE(paket.has_value());
  yayinla("2.0.0", *paket);
  Bos kuruldu = kur();
  ASSERT_FALSE(kuruldu.has_value());
  EXPECT_TRUE(kuruldu.error().starts_with("Hazırlık başlatılamadı: ")) << kuruldu.error();
  EXPECT_FALSE(oyun_hazir_mi(g_));
}

TEST_F(Kurulum, GunlukAcilamazsa) {
  // A plain file where the data folder belongs, so kurulum.log cannot be created under it.
  dosya_yaz(v_, "veri klasörü yerine bir dosya");
  yayinla("2.0.0");
  Bos kuruldu = kur();
  ASSERT_FALSE(kuruldu.has_value());
  EXPECT_TRUE(kuruldu.error().starts_with("Günlük açılamadı: ")) << kuruldu.error();
}

TEST_F(Kurulum, PaketIndirilemezse) {
  struct Durum {
    const char* ad;
    std::optional<std::string> sha256;
    int durum;
    std::string hata;
  };
  const Durum durumlar[] = {
      {"bozuk özet", std::string(64, '0'), 200, "İnen dosya bozuk çıktı"},
      {"sunucu 404", std::nullopt, 404, std::string(baglanti_mesaji)},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    yayin_.yayinla({.oyun_surumu = "2.0.0", .paket = paket_baytlari(), .paket_sha256 = d.sha256});
    // Set after publishing, so that it replaces the good answer. The manifest stays reachable and
    // only the package is missing.
    if (d.durum != 200) sunucu_.yanit("/indir/oyun.zip", d.durum, "yok");
    Bos kuruldu = kur();
    ASSERT_FALSE(kuruldu.has_value());
    EXPECT_EQ(kuruldu.error(), d.hata);
    EXPECT_FALSE(fs::exists(g_ / "oyun"));
    // A download that was turned down leaves no archive behind for a later run to mistake for a
    // good one.
    EXPECT_FALSE(fs::exists(g_ / "indirme/oyun.zip"));
  }
}

TEST_F(Kurulum, YerelKlasorAcilamazsa) {
  dosya_yaz(kok_ / "dosya", "klasör değil");
  yayinla("2.0.0");
  // The parent of the requested folder is a plain file, so the folder cannot be made on any
  // system.
  Bos kuruldu = kur(kok_ / "dosya/yerel");
  ASSERT_FALSE(kuruldu.has_value());
  EXPECT_TRUE(kuruldu.error().starts_with("Klasör açılamadı: ")) << kuruldu.error();
}

// One row describes the files to lay out and the two answers expected. An empty optional means
// that the file is not written, or, for kurulu, that no installed version is found.
struct IsaretDurumu {
  const char* ad;
  std::optional<std::string> surum_txt;
  enum { dosya, klasor, yok } istemci;
  std::optional<std::string> hazir_txt;
  std::optional<std::string> kurulu;
  bool hazir;
};

TEST(KurulumIsaretleri, SurumVeHazirlik) {
  // A version counts as installed only if surum.txt exists and the client is a regular file. Ready
  // asks in addition that hazir.txt names the same version. White space around either text is cut
  // off, so " 2.0.0\r\n" and "\t2.0.0 \n" match.
  const IsaretDurumu durumlar[] = {
      {"hazır", "2.0.0", IsaretDurumu::dosya, "2.0.0", "2.0.0", true},
      {"boşluklarla", " 2.0.0\r\n", IsaretDurumu::dosya, "\t2.0.0 \n", "2.0.0", true},
      {"hazırlanmamış", "2.0.0", IsaretDurumu::dosya, std::nullopt, "2.0.0", false},
      {"eski hazırlık", "2.0.0", IsaretDurumu::dosya, "1.0.0", "2.0.0", false},
      {"istemci yok", "2.0.0", IsaretDurumu::yok, "2.0.0", std::nullopt, false},
      {"istemci bir klasör", "2.0.0", IsaretDurumu::klasor, "2.0.0", std::nullopt, false},
      {"sürüm yok", std::nullopt, IsaretDurumu::dosya, "2.0.0", std::nullopt, false},
  };
  for (const IsaretDurumu& d : durumlar) {
    SCOPED_TRACE(d.ad);
    // A new folder for each row, so that files of one row cannot satisfy the next.
    deneme::GeciciKlasor g;
    if (d.surum_txt) dosya_yaz(g / "oyun/surum.txt", *d.surum_txt);
    if (d.istemci == IsaretDurumu::dosya) dosya_yaz(istemci_programi(g.yol()), "exe");
    if (d.istemci == IsaretDurumu::klasor) fs::create_directories(istemci_programi(g.yol()));
    if (d.hazir_txt) dosya_yaz(g / "kaynak/hazir.txt", *d.hazir_txt);
    EXPECT_EQ(kurulu_surum(g.yol()), d.kurulu);
    EXPECT_EQ(oyun_hazir_mi(g.yol()), d.hazir);
  }
}

}  // namespace
}  // namespace velto

namespace velto {
namespace {

// Where an installation is stopped: what the case puts in its way, the moment the stop comes
// (looked at every 25 ms) and what the stopped run has left.
class KurulumDurdurma;
struct DurdurmaNoktasi {
  const char* ad;
  std::function<void(KurulumDurdurma&)> hazirla;
  std::function<bool(KurulumDurdurma&)> an;
  std::function<void(KurulumDurdurma&)> kaldir;  // takes the obstacle away for the next run
  bool paket_kurulu;                             // the stopped run swapped the package in
};

class KurulumDurdurma : public Kurulum, public ::testing::WithParamInterface<DurdurmaNoktasi> {
 public:
  using Kurulum::g_;
  using Kurulum::hazirlik_ayari;
  using Kurulum::kilit_;
  using Kurulum::mojang_;
  using Kurulum::raporlar_;
  using Kurulum::sunucu_;
  using Kurulum::yayin_;

  std::optional<platform::DosyaTutamaci> baska_kilit;
  std::string paket_yolu;

  bool rapor_var(std::string_view yazi, double en_az) {
    std::lock_guard k(kilit_);
    for (const Ilerleme& r : raporlar_) {
      if (r.yazi == yazi && r.oran >= en_az) return true;
    }
    return false;
  }
  static bool yarim_var(const fs::path& klasor) {
    std::error_code kod;
    for (auto it = fs::recursive_directory_iterator(klasor, kod);
         !kod && it != fs::recursive_directory_iterator(); it.increment(kod)) {
      if (it->path().extension().string().starts_with(".yarim-")) return true;
    }
    return false;
  }
};

// Every path below `k`, one a line: what a failed case had reached.
std::string icerik_listesi(const fs::path& k) {
  std::string s;
  std::error_code kod;
  for (auto it = fs::recursive_directory_iterator(k, kod);
       !kod && it != fs::recursive_directory_iterator(); it.increment(kod)) {
    s += it->path().string() + "\n";
  }
  return s;
}

TEST_P(KurulumDurdurma, DurdurmaBirSaniyedeBitirirSonrakiKurulumTamamlar) {
  const DurdurmaNoktasi& d = GetParam();
  const Yayin m = yayin_.yayinla({.oyun_surumu = "2.0.0", .paket = paket_baytlari()});
  paket_yolu = m.oyun.adres.substr(sunucu_.taban().size());
  d.hazirla(*this);

  Durdurma durdurma;
  ortam_.durdurma = durdurma.istek();
  auto kurulum = std::async(std::launch::async, [this] { return kur(); });
  bool geldi = false;
  for (int i = 0; i < 800 && !geldi; ++i) {
    geldi = d.an(*this);
    if (!geldi) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  const auto istendi = std::chrono::steady_clock::now();
  durdurma.durdur();
  // A stop ends within about a second; 5 s leaves room for a loaded machine.
  const bool bitti = kurulum.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  const auto sure = std::chrono::steady_clock::now() - istendi;
  if (!bitti) d.kaldir(*this);  // so that the run ends and the test can report
  Bos sonuc = kurulum.get();
  ASSERT_TRUE(geldi) << "the moment to stop never came; " << (sonuc ? "" : sonuc.error()) << "\n"
                     << icerik_listesi(g_);
  EXPECT_TRUE(bitti) << std::chrono::duration_cast<std::chrono::milliseconds>(sure).count()
                     << " ms";
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), kurulum_durduruldu);

  // Nothing is marked done that was not: the package is in or out whole, never ready.
  EXPECT_FALSE(oyun_hazir_mi(g_));
  EXPECT_FALSE(fs::exists(g_ / "kaynak/hazir.txt"));
  EXPECT_EQ(kurulu_surum(g_).has_value(), d.paket_kurulu);
  if (d.paket_kurulu) EXPECT_EQ(kurulu_surum(g_), "2.0.0");

  // The next run, unstopped, resumes and ends ready.
  d.kaldir(*this);
  ortam_.durdurma = {};
  Bos sonraki = kur();
  ASSERT_TRUE(sonraki.has_value()) << sonraki.error();
  EXPECT_TRUE(oyun_hazir_mi(g_));
  EXPECT_EQ(dosya_icerigi(g_ / "kaynak/hazir.txt"), "2.0.0");
}

INSTANTIATE_TEST_SUITE_P(
    Noktalar, KurulumDurdurma,
    ::testing::Values(
        // Another installation holds the lock: the wait for it ends.
        DurdurmaNoktasi{"kilit_beklenirken",
                        [](KurulumDurdurma& t) {
                          std::error_code kod;
                          fs::create_directories(t.g_, kod);
                          auto k = platform::DosyaTutamaci::ac(t.g_ / kurulum_kilidi_adi,
                                                               platform::Acilis::olustur);
                          ASSERT_TRUE(k.has_value());
                          ASSERT_TRUE(k->kilitle(platform::KilitTuru::ozel).has_value());
                          t.baska_kilit.emplace(std::move(*k));
                        },
                        [](KurulumDurdurma&) { return true; },
                        [](KurulumDurdurma& t) { t.baska_kilit.reset(); }, false},
        // The package's body stalls halfway: its partial file stays, nothing is unpacked.
        DurdurmaNoktasi{"paket_inerken",
                        [](KurulumDurdurma& t) {
                          const std::string& p = paket_baytlari();
                          t.sunucu_.yarim(t.paket_yolu, p.substr(0, p.size() / 2), p.size(),
                                          deneme::Kesinti::durakla);
                        },
                        [](KurulumDurdurma& t) {
                          return t.rapor_var(indiriliyor, 0) &&
                                 KurulumDurdurma::yarim_var(t.g_ / "indirme");
                        },
                        [](KurulumDurdurma& t) {
                          t.yayin_.yayinla({.oyun_surumu = "2.0.0", .paket = paket_baytlari()});
                        },
                        false},
        // A Minecraft file stalls: the package stays installed, unprepared.
        DurdurmaNoktasi{"minecraft_dosyalari_inerken",
                        [](KurulumDurdurma& t) {
                          const std::string& jar = t.mojang_.dosyalar().at("mc/server.jar");
                          t.sunucu_.yarim(t.mojang_.istek_yolu("mc/server.jar"),
                                          jar.substr(0, jar.size() / 2), jar.size(),
                                          deneme::Kesinti::durakla);
                        },
                        [](KurulumDurdurma& t) {
                          return t.rapor_var(minecraft_yazisi, 0.1) &&
                                 KurulumDurdurma::yarim_var(t.g_ / "mc");
                        },
                        [](KurulumDurdurma& t) {
                          t.sunucu_.yanit(t.mojang_.istek_yolu("mc/server.jar"), 200,
                                          t.mojang_.dosyalar().at("mc/server.jar"));
                        },
                        true},
        // The preparation runs long: the program is ended, the resources stay unready.
        DurdurmaNoktasi{"hazirlik_surerken",
                        [](KurulumDurdurma& t) {
                          t.hazirlik_ayari({{"bekle_ms", 60'000}});
                        },
                        [](KurulumDurdurma& t) { return t.rapor_var(hazirlaniyor, 0.99); },
                        [](KurulumDurdurma& t) { t.hazirlik_ayari(json::object()); }, true}),
    [](const ::testing::TestParamInfo<DurdurmaNoktasi>& bilgi) {
      return std::string(bilgi.param.ad);
    });

}  // namespace
}  // namespace velto
