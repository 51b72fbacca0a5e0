/*
 * Exercises the download functions against a local test server, real temporary folders and a
 * recorder that takes the place of the pauses between attempts. Most tests follow one path: set up
 * a route, start a download to a destination or into memory, then compare the result, the recorded
 * pauses, the number of requests, the progress counter and what is left in the folder. The failure
 * cases sit in tables whose rows hold functions, because the server and the body they need exist
 * only once a test runs. The recorder appends and is not cleared, so a test that makes several
 * downloads has to allow for the earlier entries.
 */
#include <gtest/gtest.h>
#ifdef __linux__
#include <sys/mount.h>
#endif

#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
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

// The wait function is called before every attempt, the first time with 0, so the length of this
// list is also the number of attempts dosya_indir makes before it gives up.
const std::vector<long long> bes_bekleme{0, 1'000, 3'000, 8'000, 15'000};
// kucuk_indir gives up one attempt sooner: the same pauses without the last 15 s.
const std::vector<long long> dort_bekleme{0, 1'000, 3'000, 8'000};

// The error a download is expected to fail with: its kind, its name, and its detail (none: any
// non-empty detail, where it is a library's or the system's text).
struct BeklenenHata {
  HataTuru tur;
  std::string_view neden;
  std::optional<std::string> ayrinti = std::nullopt;
};

// Callers must first make sure that the result holds an error. The checks are non-fatal, so one
// run shows every field that differs.
void hata_bekle(const Hata& h, const BeklenenHata& b) {
  EXPECT_EQ(h.tur, b.tur) << h;
  EXPECT_EQ(h.neden, b.neden) << h;
  if (b.ayrinti) {
    EXPECT_EQ(h.ayrinti, *b.ayrinti);
  } else {
    EXPECT_FALSE(h.ayrinti.empty()) << h;
  }
}

namespace neden = indirme::neden;
// The detail is left open because it quotes both digests, which differ from row to row;
// WatchedDownloadUsesSha256 checks its exact wording.
const BeklenenHata bozuk_cikti{HataTuru::bozuk, neden::bozuk_cikti};

// gtest builds a new object for each test, so the server, the folder, the counter and the recorded
// pauses start afresh every time.
class DosyaIndirTesti : public ::testing::Test {
 protected:
  // The 0 stands for an unknown size, so nothing bounds the body here. Tests that need a bound
  // call dosya_indir themselves.
  IndirmeSonucu indir(const std::string& yol, const fs::path& hedef, const std::string& ozet,
                      OzetTuru tur = OzetTuru::sha1) {
    return dosya_indir(sunucu_.adres(yol), hedef, ozet, tur, sayac_, 0, bekleme_.islev());
  }

  BeklemeKaydi bekleme_;
  GeciciKlasor klasor_;
  YerelSunucu sunucu_;
  IlerlemeSayaci sayac_{0};
  // Larger than the 64 KiB file system of FullDiskStopsAtOnce, so that one must overflow, and
  // evenly divisible into the four parts of 75,000 bytes that the watched download receives.
  const std::string govde_ = rastgele_baytlar(300'000);
};

TEST_F(DosyaIndirTesti, DownloadsThroughPartialFileAndVerifies) {
  sunucu_.yanit("/a", 200, govde_);
  const struct {
    OzetTuru tur;
    std::string ozet;
  } turler[] = {{OzetTuru::sha1, sha1_hex(govde_)}, {OzetTuru::sha256, sha256_hex(govde_)}};
  std::uint64_t beklenen_sayac = 0;
  for (const auto& t : turler) {
    // Neither "yeni" nor "alt" exists at first, so the download has to create the whole chain. The
    // start of the digest in the name keeps the two destinations apart.
    const fs::path hedef = klasor_ / "yeni" / "alt" / ("dosya-" + t.ozet.substr(0, 4) + ".bin");
    ASSERT_TRUE(indir("/a", hedef, t.ozet, t.tur).has_value());
    beklenen_sayac += govde_.size();
    EXPECT_EQ(deneme::dosya_icerigi(hedef), govde_);
    // The counter adds up over downloads and is not reset by them: 300,000 after the first,
    // 600,000 after the second.
    EXPECT_EQ(sayac_.load(), beklenen_sayac);
  }
  // No partial file is left behind, and the first attempt did not wait.
  EXPECT_EQ(deneme::klasor_icerigi(klasor_ / "yeni" / "alt").size(), 2u);
  // One zero per download, since each one succeeds at its first attempt.
  EXPECT_EQ(bekleme_.sureler(), (std::vector<long long>{0, 0}));
}

TEST_F(DosyaIndirTesti, ReplacesAnExistingDestination) {
  sunucu_.yanit("/a", 200, govde_);
  const fs::path hedef = klasor_ / "x.jar";
  deneme::dosya_yaz(hedef, "eski");
  ASSERT_TRUE(indir("/a", hedef, sha1_hex(govde_)).has_value());
  EXPECT_EQ(deneme::dosya_icerigi(hedef), govde_);
}

TEST_F(DosyaIndirTesti, EmptyBodyIsAFile) {
  sunucu_.yanit("/bos", 200, "");
  const fs::path hedef = klasor_ / "bos";
  ASSERT_TRUE(indir("/bos", hedef, sha1_hex("")).has_value());
  EXPECT_EQ(deneme::dosya_icerigi(hedef), "");
}

// Failures that are retried: all five attempts are made after the pauses 0, 1, 3, 8 and 15 s,
// the last error is returned, no file is left and the counter is back where it started.
struct TekrarDurumu {
  // Also becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores only.
  const char* ad;
  // Called inside the test with the fixture's own server; the table itself is built before any
  // server exists.
  std::function<void(YerelSunucu&, const std::string& govde)> kur;
  std::function<std::string(const std::string& govde)> ozet;
  BeklenenHata hata;
};

// gtest finds this by its name when it prints a parameter; without it, failure messages would show
// the raw bytes of the struct.
void PrintTo(const TekrarDurumu& d, std::ostream* os) {
  *os << d.ad;
}

class TekrarTesti : public DosyaIndirTesti, public ::testing::WithParamInterface<TekrarDurumu> {};

TEST_P(TekrarTesti, FiveAttemptsThenTheLastError) {
  const TekrarDurumu& d = GetParam();
  d.kur(sunucu_, govde_);
  // Starting above zero tells giving back the failed bytes apart from resetting the counter: the
  // end value must be 1,000 again, not 0.
  sayac_ = 1'000;  // bytes of other downloads of the same job

  const auto sonuc = indir("/a", klasor_ / "hedef.zip", d.ozet(govde_));

  ASSERT_FALSE(sonuc.has_value());
  hata_bekle(sonuc.error(), d.hata);
  EXPECT_EQ(bekleme_.sureler(), bes_bekleme);
  EXPECT_EQ(sunucu_.istek_sayisi("/a"), 5);
  EXPECT_EQ(sayac_.load(), 1'000u);
  // The listing covers the whole temporary folder, so it also catches a partial file left by any
  // of the five attempts.
  EXPECT_EQ(deneme::klasor_icerigi(klasor_.yol()), std::vector<std::string>{});
}

// The status_503 row sends the right body, whose digest would match, so only the status can make
// it fail. The digest_mismatch row does the reverse: a good status with one byte too many.
INSTANTIATE_TEST_SUITE_P(
    Indirme, TekrarTesti,
    ::testing::Values(
        TekrarDurumu{"status_404",
                     [](YerelSunucu& s, const std::string&) { s.yanit("/a", 404, "yok"); },
                     [](const std::string& g) { return sha1_hex(g); },
                     BeklenenHata{HataTuru::ag, neden::sunucu_reddetti, "404"}},
        TekrarDurumu{"status_503",
                     [](YerelSunucu& s, const std::string& g) { s.yanit("/a", 503, g); },
                     [](const std::string& g) { return sha1_hex(g); },
                     BeklenenHata{HataTuru::ag, neden::sunucu_reddetti, "503"}},
        TekrarDurumu{"digest_mismatch",
                     [](YerelSunucu& s, const std::string& g) { s.yanit("/a", 200, g + "x"); },
                     [](const std::string& g) { return sha1_hex(g); }, bozuk_cikti},
        // Compared as text: the right digest spelled in capitals never matches.
        TekrarDurumu{"uppercase_expected_digest",
                     [](YerelSunucu& s, const std::string& g) { s.yanit("/a", 200, g); },
                     [](const std::string& g) {
                       std::string ozet = sha1_hex(g);
                       // Digits stay as they are and only a to f change, so the text still names
                       // the same digest but is no longer equal to it.
                       for (char& c : ozet) c = static_cast<char>(std::toupper(c));
                       return ozet;
                     },
                     bozuk_cikti},
        TekrarDurumu{"body_breaks_off",
                     [](YerelSunucu& s, const std::string& g) {
                       // The answer announces 300,000 bytes and the connection breaks after
                       // 100,000. This must come back as a network error, not as a damaged file.
                       s.yarim("/a", g.substr(0, 100'000), g.size(), deneme::Kesinti::kopar);
                     },
                     [](const std::string& g) { return sha1_hex(g); },
                     BeklenenHata{HataTuru::ag, neden::indirilemedi}}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// A known size bounds the body: a longer or endless one stops as soon as it passes the size,
// instead of being written until the disk is full.
TEST_F(DosyaIndirTesti, KnownSizeBoundsTheBody) {
  struct Durum {
    const char* ad;
    std::function<void(YerelSunucu&)> kur;
    // An upper limit, not an exact length: in the last row 1,000 bytes arrive for a size of 2,000
    // and the download succeeds, because the digest matches.
    std::uint64_t boyut;
    // For the bodies that are too long this is the digest of exactly the allowed first bytes. A
    // download that merely cut the body at the limit would therefore pass its digest check, and
    // the test would notice that no error came back.
    std::string ozet;
    std::optional<std::string> ayrinti;  // of the error; none: the download succeeds
  };
  const std::string tam = govde_.substr(0, 1'000);
  const std::vector<Durum> tablo = {
      {"longer than the size", [&](YerelSunucu& s) { s.yanit("/a", 200, govde_); }, 1'000,
       sha1_hex(tam), "body longer than 1000 bytes"},
      {"endless",
       [&](YerelSunucu& s) {
         // Announces 2^40 bytes, sends 300,000 and then stalls without closing. The download has
         // to stop on passing 50,000 and must not wait for the rest.
         s.yarim("/a", govde_, std::size_t{1} << 40, deneme::Kesinti::durakla);
       },
       50'000, sha1_hex(govde_.substr(0, 50'000)), "body longer than 50000 bytes"},
      {"exactly the size", [&](YerelSunucu& s) { s.yanit("/a", 200, tam); }, 1'000, sha1_hex(tam),
       std::nullopt},
      {"shorter than the size", [&](YerelSunucu& s) { s.yanit("/a", 200, tam); }, 2'000,
       sha1_hex(tam), std::nullopt},
  };
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    // A server and a folder of its own for each row, so that the request count and the folder
    // listing below belong to this row alone.
    YerelSunucu sunucu;
    d.kur(sunucu);
    GeciciKlasor klasor;
    sayac_ = 0;
    // The recorder is shared by all rows, so only what is added after this point counts. The
    // second row, for example, starts at entry 5, after the five pauses of the first.
    const std::size_t onceki_beklemeler = bekleme_.sureler().size();
    const auto sonuc = dosya_indir(sunucu.adres("/a"), klasor / "f.bin", d.ozet, OzetTuru::sha1,
                                   sayac_, d.boyut, bekleme_.islev());
    if (!d.ayrinti) {
      ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
      EXPECT_EQ(deneme::dosya_icerigi(klasor / "f.bin"), tam);
      // Rows that succeed end here; the checks below are for the failing ones.
      continue;
    }
    ASSERT_FALSE(sonuc.has_value());
    hata_bekle(sonuc.error(), {HataTuru::ag, neden::indirilemedi, *d.ayrinti});
    const std::vector<long long> beklemeler = bekleme_.sureler();
    EXPECT_EQ(std::vector<long long>(beklemeler.begin() + onceki_beklemeler, beklemeler.end()),
              bes_bekleme);
    EXPECT_EQ(sunucu.istek_sayisi("/a"), 5);
    EXPECT_EQ(sayac_.load(), 0u);
    EXPECT_EQ(deneme::klasor_icerigi(klasor.yol()), std::vector<std::string>{});
  }
}

TEST_F(DosyaIndirTesti, FailedAttemptGivesItsBytesBack) {
  // The first answer is damaged, the second is right: the counter holds the file's size once.
  auto n = std::make_shared<std::atomic<int>>(0);
  // The handler runs outside the test's thread, hence the atomic count. The damaged body loses its
  // first byte and gains a "!", so its length is still 300,000 and only the digest gives it away.
  sunucu_.isle("/a", [this, n](const deneme::AlinanIstek&) {
    return Cevap{200, (*n)++ == 0 ? govde_.substr(1) + "!" : govde_, {}};
  });
  sayac_ = 7;
  ASSERT_TRUE(indir("/a", klasor_ / "f", sha1_hex(govde_)).has_value());
  // 300,007 in all. If the failed attempt kept its bytes, this would be 600,007.
  EXPECT_EQ(sayac_.load(), 7 + govde_.size());
  EXPECT_EQ(bekleme_.sureler(), (std::vector<long long>{0, 1'000}));
  EXPECT_EQ(deneme::klasor_icerigi(klasor_.yol()), std::vector<std::string>{"f"});
}

TEST_F(DosyaIndirTesti, NoServerIsRetriedWithTheClientsDescription) {
  // The address has to be taken while the server runs; once it is stopped, nothing answers there.
  const std::string adres = sunucu_.adres("/a");
  sunucu_.durdur();
  const auto sonuc =
      dosya_indir(adres, klasor_ / "f", sha1_hex(govde_), OzetTuru::sha1, sayac_, 0, bekleme_.islev());
  ASSERT_FALSE(sonuc.has_value());
  hata_bekle(sonuc.error(), {HataTuru::ag, neden::indirilemedi});
  EXPECT_EQ(bekleme_.sureler(), bes_bekleme);
}

TEST_F(DosyaIndirTesti, FolderThatCannotBeMade) {
  sunucu_.yanit("/a", 200, govde_);
  // A plain file stands where a folder is needed, so "alt" cannot be created below it.
  deneme::dosya_yaz(klasor_ / "dosya", "bir dosya, klasör değil");
  const auto sonuc = indir("/a", klasor_ / "dosya" / "alt" / "f", sha1_hex(govde_));
  ASSERT_FALSE(sonuc.has_value());
  hata_bekle(sonuc.error(), {HataTuru::yazma, neden::klasor_acilamadi});
  // Unlike a full disk, this error goes through all five attempts, and each of them still sends
  // its request.
  EXPECT_EQ(sunucu_.istek_sayisi("/a"), 5);
}

// A full disk is not retried: one attempt, no pause after it, no partial file, counter restored.
void disk_dolu_bekle(const IndirmeSonucu& sonuc, const BeklemeKaydi& bekleme,
                     const YerelSunucu& sunucu, const IlerlemeSayaci& sayac, std::uint64_t onceki) {
  // A failed ASSERT leaves only this helper, which keeps error() from being called on a success;
  // the calling test carries on with its own checks.
  ASSERT_FALSE(sonuc.has_value());
  hata_bekle(sonuc.error(), {HataTuru::disk_dolu, neden::yer_kalmadi});
  // The single 0 is the wait before the first attempt. A retry would have added 1,000.
  EXPECT_EQ(bekleme.sureler(), std::vector<long long>{0});
  EXPECT_EQ(sunucu.istek_sayisi("/a"), 1);
  EXPECT_EQ(sayac.load(), onceki);
}

TEST_F(DosyaIndirTesti, FullDiskStopsAtOnce) {
  // A real file system that fills up: a 64 KiB tmpfs. Mounting needs privileges.
#ifndef __linux__
  GTEST_SKIP() << "no small file system can be mounted here (Wine has no mount of its own)";
#else
  const fs::path kucuk = klasor_ / "kucuk";
  fs::create_directories(kucuk);
  // Mounting fails without the needed rights, and the test is then skipped before the guard below
  // exists, so nothing is unmounted that was never mounted.
  if (::mount("tmpfs", kucuk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  // Unmounts however the test ends. As a local object it is destroyed before the fixture's
  // members, so the mount is gone by the time the temporary folder is removed; MNT_DETACH works
  // even if something still has the mount in use.
  struct Ayir {
    fs::path yol;
    ~Ayir() { ::umount2(yol.c_str(), MNT_DETACH); }
  } ayir{kucuk};
  sunucu_.yanit("/a", 200, govde_);
  sayac_ = 5;

  const auto sonuc = indir("/a", kucuk / "oyun.zip", sha1_hex(govde_));

  disk_dolu_bekle(sonuc, bekleme_, sunucu_, sayac_, 5);
  EXPECT_EQ(deneme::klasor_icerigi(kucuk), std::vector<std::string>{});
#endif
}

TEST_F(DosyaIndirTesti, FullDiskThroughThePartialFile) {
  // Without privileges: the next partial file's name is a link to /dev/full, whose writes fail
  // with "no space left on device". Also shows the partial file's exact name.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here (Windows has no always-full device, nor has Wine)";
  const fs::path hedef = klasor_ / "oyun.zip";
  // This call itself uses up a number. If it gives "oyun.yarim-7", the download's own call will
  // get "oyun.yarim-8", which is where the link has to be. Another call to yarim_yolu in between
  // would make the download miss the link.
  const std::string simdiki = yarim_yolu(hedef).filename().string();  // "oyun.yarim-N"
  const auto n = std::stoull(simdiki.substr(std::string("oyun.yarim-").size()));
  const fs::path sonraki = klasor_ / ("oyun.yarim-" + std::to_string(n + 1));
  fs::create_symlink("/dev/full", sonraki);
  sunucu_.yanit("/a", 200, govde_);

  const auto sonuc = indir("/a", hedef, sha1_hex(govde_));

  disk_dolu_bekle(sonuc, bekleme_, sunucu_, sayac_, 0);
  // The test put the link there, so an empty folder shows that the download also removed the entry
  // under the partial file's name.
  EXPECT_EQ(deneme::klasor_icerigi(klasor_.yol()), std::vector<std::string>{});
}

// Only the last extension is replaced: "b.c.jar" keeps "b.c". A name such as ".gizli" has no
// extension by the rules of std::filesystem, so it is kept whole.
TEST(YarimYolu, ReplacesTheExtensionWithANewNumber) {
  const struct {
    fs::path hedef;
    std::string ad;  // without the number
  } durumlar[] = {
      {"a/oyun.zip", "a/oyun.yarim-"}, {"a/oyun", "a/oyun.yarim-"},
      {"a/b.c.jar", "a/b.c.yarim-"},   {"a/.gizli", "a/.gizli.yarim-"},
      {"a/4f3a9c", "a/4f3a9c.yarim-"},
  };
  std::optional<unsigned long long> onceki;
  for (const auto& d : durumlar) {
    const std::string yol = yarim_yolu(d.hedef).generic_string();
    ASSERT_TRUE(yol.starts_with(d.ad)) << yol;
    const auto n = std::stoull(yol.substr(d.ad.size()));
    // stoull stops quietly at the first character that is no digit and accepts leading zeros.
    // Writing the number back shows that the rest of the name is the plain number and nothing
    // else.
    EXPECT_EQ(std::to_string(n), yol.substr(d.ad.size()));
    if (onceki) {
      // The destinations differ, yet the numbers follow each other without a gap: one count serves
      // all names.
      EXPECT_EQ(n, *onceki + 1);
    }
    onceki = n;
  }
}

TEST(YarimYolu, NoTwoThreadsShareANumber) {
  // Each thread fills a list of its own, so the lists need no lock and yarim_yolu is the only
  // thing the threads share.
  std::vector<std::string> adlar[4];
  {
    // The jthreads join when this block ends; the lists may be read only after that.
    std::vector<std::jthread> isler;
    for (auto& liste : adlar) {
      isler.emplace_back([&liste] {
        for (int i = 0; i < 500; ++i) liste.push_back(yarim_yolu("x.bin").string());
      });
    }
  }
  std::set<std::string> hepsi;
  for (const auto& liste : adlar) hepsi.insert(liste.begin(), liste.end());
  // 4 threads times 500 names; a number handed out twice would make the set smaller.
  EXPECT_EQ(hepsi.size(), 2'000u);
}

TEST_F(DosyaIndirTesti, WatchedDownloadReportsFromAnotherThread) {
  // Four parts a quarter of a second apart, so that the reporter runs while bytes arrive.
  std::vector<std::string> parcalar;
  for (std::size_t i = 0; i < 4; ++i) parcalar.push_back(govde_.substr(i * 75'000, 75'000));
  sunucu_.damla("/a", parcalar, std::chrono::milliseconds(250));
  struct Cagri {
    double oran;
    std::thread::id is;
  };
  std::mutex kilit;
  std::vector<Cagri> cagrilar;
  const Dosya dosya{"1.0.0", sunucu_.adres("/a"), sha256_hex(govde_), govde_.size()};

  // The callback runs on the reporter's thread while the download is under way, so the list is
  // guarded by the lock.
  const auto sonuc = dosya_indir_izle(dosya, klasor_ / "oyun.zip", sayac_, [&](double oran) {
    std::lock_guard k(kilit);
    cagrilar.push_back({oran, std::this_thread::get_id()});
  });

  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_EQ(deneme::dosya_icerigi(klasor_ / "oyun.zip"), govde_);
  std::lock_guard k(kilit);
  ASSERT_GE(cagrilar.size(), 3u);
  double onceki = 0;
  for (const Cagri& c : cagrilar) {
    EXPECT_NE(c.is, std::this_thread::get_id());
    EXPECT_GE(c.oran, onceki);
    EXPECT_LE(c.oran, 1.0);
    onceki = c.oran;
  }
  EXPECT_GT(onceki, 0.0);
  // At least one report came before the file was complete; a reporter that only announced the end
  // would fail here.
  EXPECT_LT(cagrilar.front().oran, 1.0);
}

TEST_F(DosyaIndirTesti, WatchedDownloadOfUnknownSizeReportsBytes) {
  sunucu_.damla("/a", {govde_.substr(0, 1'000), govde_.substr(1'000, 1'000)},
                std::chrono::milliseconds(400));
  // Atomic because the reporter writes it from its own thread.
  std::atomic<double> son{0};
  const Dosya dosya{"1.0.0", sunucu_.adres("/a"), sha256_hex(govde_.substr(0, 2'000)), 0};
  ASSERT_TRUE(dosya_indir_izle(dosya, klasor_ / "f", sayac_, [&](double oran) { son = oran; }));
  // The fraction is the counter itself when the size is unknown; callers clamp it.
  EXPECT_GE(son.load(), 1'000.0);
}

TEST_F(DosyaIndirTesti, WatchedDownloadUsesSha256) {
  sunucu_.yanit("/a", 200, govde_);
  // The SHA-1 of the right body stands where a SHA-256 is expected, so the download can only fail
  // if the watched path really compares SHA-256.
  const Dosya dosya{"1.0.0", sunucu_.adres("/a"), sha1_hex(govde_), govde_.size()};
  // Passing the recorder matters here: the five pauses add up to 27 s.
  const auto sonuc = dosya_indir_izle(dosya, klasor_ / "f", sayac_, [](double) {}, bekleme_.islev());
  ASSERT_FALSE(sonuc.has_value());
  hata_bekle(sonuc.error(), {HataTuru::bozuk, neden::bozuk_cikti,
                             "digest " + sha256_hex(govde_) + ", expected " + sha1_hex(govde_)});
  EXPECT_EQ(bekleme_.sureler(), bes_bekleme);
}

// ---- kucuk_indir ----------------------------------------------------------------------------

struct KucukDurum {
  const char* ad;
  std::vector<Cevap> cevaplar;  // one per attempt; the last one repeats
  // Receives the text of the good document and returns the digest that kucuk_indir is told to
  // expect.
  std::function<std::string(const std::string& govde)> sha1;
  std::optional<std::string> sonuc;   // the body, or none for a failure to connect
  std::vector<long long> beklemeler;  // the pauses taken
  std::string stderr_sonu;            // the diagnostic line's end (after the address)
};

void PrintTo(const KucukDurum& d, std::ostream* os) {
  *os << d.ad;
}

class KucukIndirTesti : public ::testing::TestWithParam<KucukDurum> {
 protected:
  BeklemeKaydi bekleme_;
  YerelSunucu sunucu_;
};

TEST_P(KucukIndirTesti, Attempts) {
  const KucukDurum& d = GetParam();
  // Picks the answer for each request and, at the end, tells how many requests came.
  std::atomic<std::size_t> sira{0};
  sunucu_.isle("/belge.json", [&](const deneme::AlinanIstek&) {
    const std::size_t i = sira++;
    // Past the end of the list the last answer repeats: with three answers the indices run 0, 1,
    // 2, 2. The list must not be empty, or size() - 1 would wrap round.
    return d.cevaplar[std::min(i, d.cevaplar.size() - 1)];
  });
  const std::string adres = sunucu_.adres("/belge.json");

  ::testing::internal::CaptureStderr();
  const auto sonuc = kucuk_indir(adres, d.sha1("{\"id\":1}"), bekleme_.islev());
  // Fetched before the first check, because a failing ASSERT would leave the test with the capture
  // still open, and gtest allows only one at a time.
  const std::string hata_akisi = ::testing::internal::GetCapturedStderr();

  if (d.sonuc) {
    ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
    EXPECT_EQ(*sonuc, *d.sonuc);
    // Nothing is printed on success, not even for attempts that failed before it, as in
    // third_attempt_passes.
    EXPECT_EQ(hata_akisi, "");
  } else {
    ASSERT_FALSE(sonuc.has_value());
    hata_bekle(sonuc.error(), {HataTuru::ag, neden::baglanilamadi, adres + ": " + d.stderr_sonu});
    EXPECT_EQ(hata_akisi, "indirilemedi: " + adres + ": " + d.stderr_sonu + "\n");
  }
  EXPECT_EQ(bekleme_.sureler(), d.beklemeler);
  // Every pause is followed by exactly one request, so both counts agree: 3 for
  // third_attempt_passes, 4 when all attempts fail.
  EXPECT_EQ(sira.load(), d.beklemeler.size());
}

// The same text as the one Attempts hands to the sha1 functions; if one changes without the other,
// the matching rows fail.
const Cevap belge{200, "{\"id\":1}", {}};

// In last_attempt_decides_the_line three answers have status 500 and the fourth is a 200 with a
// wrong body, so the error speaks of a damaged file and not of the status. The status_404 row
// sends the good document and expects no digest, which leaves the status as the only reason to
// fail.
INSTANTIATE_TEST_SUITE_P(
    Indirme, KucukIndirTesti,
    ::testing::Values(KucukDurum{"empty_sha1_accepts_any_body",
                                 {Cevap{200, "ne olursa", {}}},
                                 [](const std::string&) { return std::string(); },
                                 "ne olursa",
                                 {0},
                                 ""},
                      KucukDurum{"matching_sha1",
                                 {belge},
                                 [](const std::string& g) { return sha1_hex(g); },
                                 "{\"id\":1}",
                                 {0},
                                 ""},
                      KucukDurum{"wrong_body_every_time",
                                 {Cevap{200, "{\"id\":2}", {}}},
                                 [](const std::string& g) { return sha1_hex(g); },
                                 std::nullopt,
                                 dort_bekleme,
                                 "dosya bozuk"},
                      KucukDurum{"uppercase_sha1_never_matches",
                                 {belge},
                                 [](const std::string& g) {
                                   std::string s = sha1_hex(g);
                                   for (char& c : s) c = static_cast<char>(std::toupper(c));
                                   return s;
                                 },
                                 std::nullopt,
                                 dort_bekleme,
                                 "dosya bozuk"},
                      KucukDurum{"status_404_every_time",
                                 {Cevap{404, "{\"id\":1}", {}}},
                                 [](const std::string&) { return std::string(); },
                                 std::nullopt,
                                 dort_bekleme,
                                 "sunucu 404 dedi"},
                      KucukDurum{"last_attempt_decides_the_line",
                                 {Cevap{500, "", {}}, Cevap{500, "", {}}, Cevap{500, "", {}},
                                  Cevap{200, "bozuk", {}}},
                                 [](const std::string& g) { return sha1_hex(g); },
                                 std::nullopt,
                                 dort_bekleme,
                                 "dosya bozuk"},
                      KucukDurum{"third_attempt_passes",
                                 {Cevap{503, "", {}}, Cevap{200, "bozuk", {}}, belge},
                                 [](const std::string& g) { return sha1_hex(g); },
                                 "{\"id\":1}",
                                 {0, 1'000, 3'000},
                                 ""}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// A small document is held in memory whole; an endless answer stops at the cap (64 MiB in the
// program; 1 MiB here, so the test stays quick).
TEST(KucukIndir, EndlessDocumentStopsAtTheCap) {
  constexpr std::size_t sinir = 1 << 20;
  BeklemeKaydi bekleme;
  YerelSunucu sunucu;
  // Sends one byte more than the cap and then stalls, with 2^40 bytes announced. That single byte
  // must be enough to end each attempt.
  sunucu.yarim("/sonsuz.json", std::string(sinir + 1, '['), std::size_t{1} << 40,
               deneme::Kesinti::durakla);
  const std::string adres = sunucu.adres("/sonsuz.json");
  ::testing::internal::CaptureStderr();
  const auto sonuc = kucuk_indir(adres, "", bekleme.islev(), sinir);
  const std::string hata_akisi = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(sonuc.has_value());
  hata_bekle(sonuc.error(),
             {HataTuru::ag, neden::baglanilamadi, adres + ": body longer than 1048576 bytes"});
  EXPECT_EQ(hata_akisi, "indirilemedi: " + adres + ": body longer than 1048576 bytes\n");
  EXPECT_EQ(bekleme.sureler(), dort_bekleme);
  // A body of exactly the cap is whole, at the first attempt.
  sunucu.yanit("/tam.json", 200, std::string(sinir, ' '));
  EXPECT_EQ(kucuk_indir(sunucu.adres("/tam.json"), "", bekleme.islev(), sinir), std::string(sinir, ' '));
  // The four pauses of the failed download plus a single one for this success.
  EXPECT_EQ(bekleme.sureler().size(), dort_bekleme.size() + 1);
}

TEST(KucukIndir, NoServerFailsToConnect) {
  BeklemeKaydi bekleme;
  std::string adres;
  {
    // The server lives only in this block; after it the address is well formed but nobody listens
    // there.
    YerelSunucu sunucu;
    adres = sunucu.adres("/belge.json");
  }
  ::testing::internal::CaptureStderr();
  const auto sonuc = kucuk_indir(adres, "", bekleme.islev());
  const std::string hata_akisi = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(sonuc.has_value());
  hata_bekle(sonuc.error(), {HataTuru::ag, neden::baglanilamadi});
  EXPECT_TRUE(sonuc.error().ayrinti.starts_with(adres + ": ")) << sonuc.error();
  EXPECT_EQ(hata_akisi, "indirilemedi: " + sonuc.error().ayrinti + "\n");
  EXPECT_TRUE(hata_akisi.starts_with("indirilemedi: " + adres + ": ")) << hata_akisi;
  // The wording after the address is the client's own, so the test asks only that the line be
  // longer than its fixed parts, that is, that some description follows.
  EXPECT_GT(hata_akisi.size(), ("indirilemedi: " + adres + ": \n").size());
  EXPECT_EQ(bekleme.sureler(), dort_bekleme);
}

// ---- parca_indir ----------------------------------------------------------------------------

// The server library cuts a body to the range a request names; the status is the route's own.
struct ParcaDurumu {
  const char* ad;
  int durum;
  // When smaller than the full 100,000, the file ends inside the part: with 99,500 bytes, a part
  // of 1,000 from 99,000 can bring only 500 and must be refused.
  std::size_t govde_boyu;  // of the whole file the route holds
  std::uint64_t bas;
  std::uint64_t uzunluk;
  // Whether parca_indir is expected to return the bytes.
  bool verir;
};

TEST(ParcaIndir, OnlyExactlyThePartAskedFor) {
  const std::string dosya = rastgele_baytlar(100'000, 9);
  const ParcaDurumu durumlar[] = {
      {"a part with status 206", 206, dosya.size(), 99'000, 1'000, true},
      {"a part from the start", 206, dosya.size(), 0, 10, true},
      {"the whole file with status 200", 200, dosya.size(), 99'000, 1'000, false},
      {"a file shorter than the part", 206, 99'500, 99'000, 1'000, false},
      {"an error status", 404, dosya.size(), 0, 10, false},
  };
  for (const ParcaDurumu& d : durumlar) {
    SCOPED_TRACE(d.ad);
    YerelSunucu sunucu;
    sunucu.isle("/paket.zip", [&](const deneme::AlinanIstek&) {
      return Cevap{d.durum, dosya.substr(0, d.govde_boyu), {}};
    });
    const auto parca = parca_indir(sunucu.adres("/paket.zip"), d.bas, d.uzunluk);
    // Exactly one request even for the failing rows: parca_indir does not retry. The check is
    // fatal because the next line reads the first entry.
    ASSERT_EQ(sunucu.istekler().size(), 1u);
    // The end of a Range is inclusive, hence the - 1: 1,000 bytes from 99,000 are
    // "bytes=99000-99999", and 10 from the start are "bytes=0-9".
    EXPECT_EQ(sunucu.istekler()[0].baslik("Range"),
              "bytes=" + std::to_string(d.bas) + "-" + std::to_string(d.bas + d.uzunluk - 1));
    if (!d.verir) {
      EXPECT_FALSE(parca.has_value());
      continue;
    }
    ASSERT_TRUE(parca.has_value());
    EXPECT_EQ(*parca, dosya.substr(d.bas, d.uzunluk));
  }
}

TEST(ParcaIndir, NothingToAskOrNoServer) {
  std::string adres;
  {
    YerelSunucu sunucu;
    adres = sunucu.adres("/paket.zip");
    // An inclusive range cannot express zero bytes, and 0 + 0 - 1 would wrap round in unsigned
    // arithmetic. The call must return nothing without sending a request, which the next line
    // confirms.
    EXPECT_FALSE(parca_indir(adres, 0, 0).has_value());
    EXPECT_EQ(sunucu.istekler().size(), 0u);
  }
  // The server is gone by now, so a valid range also ends without a value.
  EXPECT_FALSE(parca_indir(adres, 0, 10).has_value());
}

}  // namespace
}  // namespace velto
