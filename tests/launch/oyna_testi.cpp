#include "launch/oyna.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "install/kurulum.hpp"
#include "mods/islem.hpp"
#include "mods/kayit.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using nlohmann::ordered_json;

// What the watch told the application, in order: events as "olay:NAME", window actions as
// "kucult" and "geri_getir"; with the game-open flag as it was at each moment.
struct Gozlemci {
  // Guards the lists and the exit code, which the watch thread writes. Tests read them without it
  // only once the closing event has arrived or when no game was started.
  std::mutex kilit;
  std::condition_variable degisti;
  std::vector<std::string> sira;
  // Runs parallel to sira: entry i is the flag at the moment of action i.
  std::vector<bool> bayrak;
  // Empty until the game has ended, so it also serves as the condition that kapanisi_bekle waits
  // for.
  std::optional<std::int32_t> kapanis_kodu;
  std::function<void()> kapaninca;  // runs on the watch thread in reaction to "oyun-kapandi"

  void ekle(std::string ne, bool acik) {
    std::lock_guard k(kilit);
    sira.push_back(std::move(ne));
    bayrak.push_back(acik);
    degisti.notify_all();
  }

  // Waits (at most 20 seconds) for "oyun-kapandi".
  bool kapanisi_bekle() {
    std::unique_lock k(kilit);
    // The predicate is checked before sleeping, so a game that ended before this call is not
    // missed. False means that the time ran out.
    return degisti.wait_for(k, 20s, [this] { return kapanis_kodu.has_value(); });
  }
};

// The callbacks share ownership of the observer, but they hold the flag by reference. The flag
// therefore has to outlive the watch, which is why the fixture waits for the end of a running
// game.
OyunPenceresi pencere_yap(const std::shared_ptr<Gozlemci>& g, std::atomic<bool>& bayrak) {
  return {
      .olay =
          [g, &bayrak](std::string_view ad, const ordered_json& veri) {
            // Runs before the event is recorded and without the lock held, so its effects are
            // complete by the time a waiting test wakes up.
            if (ad == "oyun-kapandi" && g->kapaninca) g->kapaninca();
            g->ekle("olay:" + std::string(ad), bayrak.load());
            // The code is set after the event is in the list. A test woken by it therefore sees
            // the whole sequence, "olay:oyun-kapandi" included.
            if (ad == "oyun-kapandi") {
              std::lock_guard k(g->kilit);
              g->kapanis_kodu = veri.get<std::int32_t>();
              g->degisti.notify_all();
            }
          },
      .kucult = [g, &bayrak] { g->ekle("kucult", bayrak.load()); },
      .geri_getir_ve_odakla = [g, &bayrak] { g->ekle("geri_getir", bayrak.load()); },
  };
}

class Oyna : public testing::Test {
 protected:
  void SetUp() override {
    // The stand-in client as the installed package's program, with a resources folder.
    program_kur(istemci_programi(yerel_));
    fs::create_directories(kaynak_klasoru(yerel_));
    // Has to follow program_kur, because the control file goes beside whatever program_ points to.
    ayar({});
    ortam_.adimlar.api_adresi = [] { return std::string("https://api.ornek/istemci"); };
  }

  void TearDown() override {
    // A client still held running is let go, so no watch outlives the test.
    deneme::dosya_yaz(kok_ / "birak", "");
    // Waits only if a launch succeeded; after a refused one no closing event comes and the wait
    // would last the full 20 seconds.
    if (izleniyor_) {
      EXPECT_TRUE(gozlemci_->kapanisi_bekle());
    }
  }

  // Also moves program_, from which ayar and kayit take their folder. A test that installs a
  // second copy has to write its settings again.
  void program_kur(const fs::path& hedef) {
    fs::create_directories(hedef.parent_path());
    fs::copy_file(SAHTE_ISTEMCI_PROGRAMI, hedef, fs::copy_options::overwrite_existing);
    program_ = hedef;
  }

  // The stand-in's control file beside the program it runs as.
  void ayar(json a) {
    deneme::dosya_yaz(program_.parent_path() / "sahte-istemci.json", a.dump());
  }

  // Null when there is no record, which the tests read as "the client never ran".
  json kayit() const {
    auto metin = deneme::dosya_icerigi(program_.parent_path() / "sahte-istemci-kayit.json");
    return metin ? json::parse(*metin) : json();
  }

  Bos oyna_(const std::string& ad, std::optional<std::string> sunucu = std::nullopt) {
    auto sonuc = oyna(ad, sunucu, bayrak_, ortam_, pencere_yap(gozlemci_, bayrak_));
    // Tells TearDown that a watch is running. Tests that call oyna directly have to set this
    // themselves.
    if (sonuc) izleniyor_ = true;
    return sonuc;
  }

  // Plays and waits for the end of the game; the exit code.
  std::optional<std::int32_t> oyna_ve_bekle(const std::string& ad,
                                            std::optional<std::string> sunucu = std::nullopt) {
    auto sonuc = oyna_(ad, std::move(sunucu));
    EXPECT_TRUE(sonuc.has_value()) << sonuc.error();
    if (!sonuc) return std::nullopt;
    EXPECT_TRUE(gozlemci_->kapanisi_bekle());
    // The end has been waited for here, so TearDown need not wait again. If the wait timed out,
    // the returned code is empty and the caller's comparison fails.
    izleniyor_ = false;
    return gozlemci_->kapanis_kodu;
  }

  // The order matters: the two data folders are derived from this one, and ortam_ from them.
  deneme::GeciciKlasor kok_;
  const fs::path veri_ = kok_ / "veri";
  const fs::path yerel_ = kok_ / "yerel";
  fs::path program_;
  std::atomic<bool> bayrak_{false};
  OyunOrtami ortam_{.veri = veri_, .yerel = yerel_, .deneme = true};
  std::shared_ptr<Gozlemci> gozlemci_ = std::make_shared<Gozlemci>();
  bool izleniyor_ = false;
};

// --- Checks before anything happens ------------------------------------------------------------

struct AdDurumu {
  // Doubles as the test's name in GoogleTest, so it may contain only ASCII letters, digits and
  // underscores and must be unique in its table.
  const char* ad;
  std::string oyuncu;
  bool gecerli;
};

class OyuncuAdi : public testing::TestWithParam<AdDurumu> {};

TEST_P(OyuncuAdi, Kural) {
  EXPECT_EQ(oyuncu_adi_gecerli_mi(GetParam().oyuncu), GetParam().gecerli);
}

// The limits are tested on both sides: 2 and 17 characters fail, 3 and 16 pass. "ağa" has three
// letters but fails, since only ASCII letters, digits and the underscore count.
INSTANTIATE_TEST_SUITE_P(
    Tablo, OyuncuAdi,
    testing::Values(AdDurumu{"iki_harf", "ab", false}, AdDurumu{"uc_harf", "abc", true},
                    AdDurumu{"on_alti", "abcdefghijklmnop", true},
                    AdDurumu{"on_yedi", "abcdefghijklmnopq", false},
                    AdDurumu{"harf_rakam_alt_cizgi", "Oyuncu_1", true},
                    AdDurumu{"turkce_c", "Oyuncuç", false}, AdDurumu{"turkce_g", "ağa", false},
                    AdDurumu{"bosluk", "Oyun cu", false}, AdDurumu{"bos", "", false},
                    AdDurumu{"tire", "oyun-cu", false}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

struct RetDurumu {
  const char* ad;
  std::string oyuncu;
  std::optional<std::string> sunucu;
  std::string hata;
};

// Takes the launch fixture and adds table rows to it, so SetUp runs afresh for each row.
class OynaReddi : public Oyna, public testing::WithParamInterface<RetDurumu> {};

TEST_P(OynaReddi, BayrakDegismezIstemciBaslamaz) {
  // Shows whether the installation step was reached; a refused launch must stop before it.
  bool kuruldu = false;
  ortam_.adimlar.oyunu_kur = [&] {
    kuruldu = true;
    return Bos{};
  };
  auto sonuc = oyna_(GetParam().oyuncu, GetParam().sunucu);
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), GetParam().hata);
  EXPECT_FALSE(bayrak_.load());
  EXPECT_FALSE(kuruldu);
  EXPECT_TRUE(kayit().is_null());
}

// An empty server text is an error, while no server at all is allowed. The row with name "x" and
// server "h:1:2" is wrong twice and shows that the server is checked first.
INSTANTIATE_TEST_SUITE_P(
    Tablo, OynaReddi,
    testing::Values(
        RetDurumu{"bos_sunucu_metni", "Oyuncu_1", "", "Sunucu adresi geçersiz"},
        RetDurumu{"port_sifir", "Oyuncu_1", "h:0", "Sunucu adresi geçersiz"},
        RetDurumu{"sunucu_hatasi_once_gelir", "x", "h:1:2", "Sunucu adresi geçersiz"},
        RetDurumu{"kisa_ad", "ab", std::nullopt, "Oyuncu adı 3-16 harf, rakam ya da _ olmalı"},
        RetDurumu{"gecerli_sunucu_gecersiz_ad", "ç ç", "oyna.ornek.com",
                  "Oyuncu adı 3-16 harf, rakam ya da _ olmalı"}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// --- The launch ----------------------------------------------------------------------------------

// The stand-in client prints through the C runtime's text streams, which end a line with CR LF on
// Windows (as a Java client there does); the log keeps the client's bytes as they came.
#ifdef _WIN32
const std::string satir_sonu = "\r\n";
#else
const std::string satir_sonu = "\n";
#endif

TEST_F(Oyna, KomutSatiriOrtamKlasorVeAyarlar) {
  ayar({{"cikti", {"çıktı satırı"}}, {"hata", {"hata satırı"}}});
  ASSERT_EQ(oyna_ve_bekle("Oyuncu_1"), 0);

  const json k = kayit();
  const fs::path oyun = veri_ / "oyun";
  // Compares the whole list, so an additional or reordered argument fails too.
  EXPECT_EQ(k["argv"], json({"--resources", kaynak_klasoru(yerel_).string(), "--game-dir",
                             oyun.string(), "--name", "Oyuncu_1"}));
  // The client reports the folder as the system resolves it, so the expected path needs its
  // symbolic links resolved as well.
  EXPECT_EQ(fs::path(k["cwd"].get<std::string>()), fs::canonical(oyun));
  EXPECT_EQ(k["ortam"]["KESTREL_HOME"], (veri_ / "ev").string());
  EXPECT_EQ(k["ortam"]["VELTO_HD"], (veri_ / "velto").string());
  EXPECT_EQ(k["ortam"]["VELTO_API"], "https://api.ornek/istemci");
  EXPECT_TRUE(fs::is_directory(veri_ / "ev"));
  EXPECT_EQ(deneme::dosya_icerigi(oyun / "options.txt"),
            "lang:tr_tr\nonboardAccessibility:false\n");
  // The two lines are 11 and 27 bytes with their line feeds, 38 together; a carriage return would
  // change the number.
  EXPECT_EQ(varsayilan_ayarlar.size(), 38u);
  // Both streams in the one log.
  EXPECT_EQ(deneme::dosya_icerigi(veri_ / "oyun-cikti.log"),
            "çıktı satırı" + satir_sonu + "hata satırı" + satir_sonu);
}

TEST_F(Oyna, SunucuMetniDegismedenVerilir) {
  // Read as a number the port would be 25566, and host names ignore case. Neither may be tidied
  // up: the client gets the text as typed.
  ASSERT_EQ(oyna_ve_bekle("Oyuncu_1", "Oyna.Ornek.com:+025566"), 0);
  const json argv = kayit()["argv"];
  // Six fixed arguments plus the server pair, which therefore sits at indexes 6 and 7.
  ASSERT_EQ(argv.size(), 8u);
  EXPECT_EQ(argv[6], "--server");
  EXPECT_EQ(argv[7], "Oyna.Ornek.com:+025566");
}

TEST_F(Oyna, VarOlanAyarlarDokunulmaz) {
  // An existing file is kept whole; the defaults are not merged in, or the accessibility line
  // would turn up here.
  deneme::dosya_yaz(veri_ / "oyun/options.txt", "lang:en_us\nfov:90\n");
  ASSERT_EQ(oyna_ve_bekle("Oyuncu_1"), 0);
  EXPECT_EQ(deneme::dosya_icerigi(veri_ / "oyun/options.txt"), "lang:en_us\nfov:90\n");
}

// The mod pass sees the previous game's log; the new game's output replaces it only afterwards.
TEST_F(Oyna, ModGecisiOncekiGunluguGorur) {
  deneme::dosya_yaz(veri_ / "oyun-cikti.log", "önceki oyunun çöküşü\n");
  std::optional<std::string> gorulen;
  ortam_.adimlar.bozuk_modlari_kapat = [&](const fs::path& oyun, const fs::path& gunluk) {
    EXPECT_EQ(oyun, veri_ / "oyun");
    // Must be read inside the step, since the file holds the new game's output by the time the
    // test continues.
    gorulen = deneme::dosya_icerigi(gunluk);
  };
  ayar({{"cikti", {"yeni"}}});
  ASSERT_EQ(oyna_ve_bekle("Oyuncu_1"), 0);
  EXPECT_EQ(gorulen, "önceki oyunun çöküşü\n");
  EXPECT_EQ(deneme::dosya_icerigi(veri_ / "oyun-cikti.log"), "yeni" + satir_sonu);
}

struct CikisDurumu {
  const char* ad;
  json ayar;
  // Signed, so a large Windows status turns negative: 0xC0000005 is 3221225477, and subtracting
  // 4294967296 gives -1073741819.
  std::int32_t kod;
};

class OyunCikisi : public Oyna, public testing::WithParamInterface<CikisDurumu> {};

// "oyun-acildi" then "oyun-kapandi" with the signed exit status; the flag is already clear when
// the event goes out.
TEST_P(OyunCikisi, OlaylarVeKod) {
  ayar(GetParam().ayar);
  ASSERT_EQ(oyna_ve_bekle("Oyuncu_1"), GetParam().kod);
  EXPECT_EQ(gozlemci_->sira, (std::vector<std::string>{"olay:oyun-acildi", "olay:oyun-kapandi"}));
  EXPECT_EQ(gozlemci_->bayrak, (std::vector<bool>{true, false}));
  EXPECT_FALSE(bayrak_.load());
}

// The way a client ends that it did not choose.
CikisDurumu sert_cikis() {
#ifdef _WIN32
  // A crashed client: Windows ends it with the access violation 0xC0000005, which reaches the
  // page as a negative number.
  return {"cokmus", json{{"cok", true}}, -1073741819};
#else
  // A process cannot catch SIGKILL, so the client surely ends by the signal. The expected code is
  // the negated signal number, which keeps it apart from an ordinary exit status.
  return {"sinyalle_oldurulen", json{{"sinyal", SIGKILL}}, -SIGKILL};
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, OyunCikisi,
    testing::Values(CikisDurumu{"sifir", json::object(), 0},
                    CikisDurumu{"bir", json{{"cikis", 1}}, 1}, sert_cikis()),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// Outside test mode the window steps aside for the game and comes back after it, after the flag
// is cleared and before the event.
TEST_F(Oyna, PencereDenemeDisindaKuculurVeGeriGelir) {
  // The fixture runs in test mode by default, which is why the sequences in the other tests
  // contain no window actions.
  ortam_.deneme = false;
  ASSERT_EQ(oyna_ve_bekle("Oyuncu_1"), 0);
  EXPECT_EQ(gozlemci_->sira, (std::vector<std::string>{"olay:oyun-acildi", "kucult", "geri_getir",
                                                       "olay:oyun-kapandi"}));
  EXPECT_EQ(gozlemci_->bayrak, (std::vector<bool>{true, true, false, false}));
}

struct EkDurumu {
  const char* ad;
  bool deneme;
  std::vector<std::string> beklenen_ek;
};

class OyunEki : public Oyna, public testing::WithParamInterface<EkDurumu> {};

TEST_P(OyunEki, YalnizDenemedeBoslukladanBolunur) {
  ortam_.deneme = GetParam().deneme;
  // Splits at spaces, the tab and the no-break space U+00A0. The double space and the blanks at
  // both ends must not produce empty arguments, so the result is --a, b, c, d.
  ortam_.oyun_ek = " --a  b\tc\u00a0d ";
  ASSERT_EQ(oyna_ve_bekle("Oyuncu_1", "h"), 0);
  json beklenen = {"--server", "h"};
  for (const auto& e : GetParam().beklenen_ek) beklenen.push_back(e);
  const json argv = kayit()["argv"];
  ASSERT_GE(argv.size(), 6u);
  // Skips the six fixed arguments. The extras have to come after the server pair, and outside test
  // mode that pair is all that remains.
  EXPECT_EQ(json(std::vector<json>(argv.begin() + 6, argv.end())), beklenen);
}

INSTANTIATE_TEST_SUITE_P(Tablo, OyunEki,
                         testing::Values(EkDurumu{"deneme", true, {"--a", "b", "c", "d"}},
                                         EkDurumu{"deneme_disi", false, {}}),
                         [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// --- The installation step and the developer build ------------------------------------------

TEST_F(Oyna, KurulumHatasiBayragiBirakir) {
  // The flag is already taken when this step runs, so the error path has to give it back. The
  // step's message reaches the caller unchanged.
  ortam_.adimlar.oyunu_kur = [] { return Bos(hata("İnternete bağlanılamadı.")); };
  auto sonuc = oyna_("Oyuncu_1");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), "İnternete bağlanılamadı.");
  EXPECT_FALSE(bayrak_.load());
  EXPECT_TRUE(kayit().is_null());
  // Not even the opening event goes out, so the page never believes that a game started.
  EXPECT_TRUE(gozlemci_->sira.empty());
}

// Something thrown on the way (the command layer answers it as an error) ends the launch like
// an error does: the flag is free again and no client runs.
struct IstisnaDurumu {
  const char* ad;
  // Replaces one step of the launch with one that throws.
  std::function<void(OyunAdimlari&)> hazirla;
};

class KacanIstisna : public Oyna, public testing::WithParamInterface<IstisnaDurumu> {};

TEST_P(KacanIstisna, BayrakBirakilir) {
  GetParam().hazirla(ortam_.adimlar);
  // The exception passes through oyna to the caller; the flag still has to be released on the way
  // out.
  EXPECT_THROW(oyna_("Oyuncu_1"), std::runtime_error);
  EXPECT_FALSE(bayrak_.load());
  EXPECT_TRUE(kayit().is_null());
  EXPECT_TRUE(gozlemci_->sira.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, KacanIstisna,
    testing::Values(IstisnaDurumu{"kurulumda",
                                  [](OyunAdimlari& a) {
                                    // The return type has to be spelled out: a body that only
                                    // throws would be deduced as void, which does not fit a step
                                    // returning Bos.
                                    a.oyunu_kur = []() -> Bos {
                                      throw std::runtime_error("kurulum patladı");
                                    };
                                  }},
                    IstisnaDurumu{"kozmetikte",
                                  [](OyunAdimlari& a) {
                                    a.kozmetik_kur = []() -> Bos {
                                      throw std::runtime_error("kozmetik patladı");
                                    };
                                  }}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

struct HataDurumu {
  const char* ad;
  // Damages the working setup from SetUp in one place before the launch.
  std::function<void(OyunOrtami&, const fs::path& veri, const fs::path& yerel)> hazirla;
  // Only the beginning is compared, because some messages continue with the system's own text.
  std::string hata_basi;
};

class BaslatmaHatasi : public Oyna, public testing::WithParamInterface<HataDurumu> {};

TEST_P(BaslatmaHatasi, MesajVeBayrak) {
  GetParam().hazirla(ortam_, veri_, yerel_);
  auto sonuc = oyna_("Oyuncu_1");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_TRUE(sonuc.error().starts_with(GetParam().hata_basi)) << sonuc.error();
  EXPECT_FALSE(bayrak_.load());
  EXPECT_TRUE(kayit().is_null());
}

// Each row spoils one thing. A folder in the program's place counts as not installed, so existing
// is not enough. A plain file named like the game or home folder stops the folder's creation, and
// a folder named like the log stops the log from being opened.
INSTANTIATE_TEST_SUITE_P(
    Tablo, BaslatmaHatasi,
    testing::Values(
        HataDurumu{"program_yok",
                   [](OyunOrtami&, const fs::path&, const fs::path& y) {
                     fs::remove(istemci_programi(y));
                   },
                   "Oyun kurulu değil"},
        HataDurumu{"program_klasor",
                   [](OyunOrtami&, const fs::path&, const fs::path& y) {
                     fs::remove(istemci_programi(y));
                     fs::create_directories(istemci_programi(y));
                   },
                   "Oyun kurulu değil"},
        HataDurumu{"kaynaklar_yok",
                   [](OyunOrtami&, const fs::path&, const fs::path& y) {
                     fs::remove_all(kaynak_klasoru(y));
                   },
                   "Oyun kurulu değil"},
        HataDurumu{"oyun_klasoru_dosya",
                   [](OyunOrtami&, const fs::path& v, const fs::path&) {
                     deneme::dosya_yaz(v / "oyun", "dosya");
                   },
                   "Klasör açılamadı: "},
        HataDurumu{"ev_klasoru_dosya",
                   [](OyunOrtami&, const fs::path& v, const fs::path&) {
                     deneme::dosya_yaz(v / "ev", "dosya");
                   },
                   "Klasör açılamadı: "},
        HataDurumu{"gunluk_klasor",
                   [](OyunOrtami&, const fs::path& v, const fs::path&) {
                     fs::create_directories(v / "oyun-cikti.log");
                   },
                   "Günlük açılamadı: "},
        HataDurumu{"kozmetik_hatasi",
                   [](OyunOrtami& o, const fs::path&, const fs::path&) {
                     o.adimlar.kozmetik_kur = [] {
                       return Bos(hata("Kozmetikler yazılamadı: disk dolu"));
                     };
                   },
                   "Kozmetikler yazılamadı: disk dolu"}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

TEST_F(Oyna, GelistiriciIstemcisiKurulumsuzBaslar) {
  const fs::path p = kok_ / "istemci-derlemesi";
  // From here on the control file and the record belong to this copy, so the settings are written
  // again below.
  program_kur(p / "target/fast/kestrel-client.exe");
  fs::create_directories(p / ".local/kestrel-client/26.3");
  ayar({});
  ortam_.gelistirici_istemcisi = p;
  ortam_.adimlar.oyunu_kur = [] {
    ADD_FAILURE() << "no installation with a developer build";
    return Bos{};
  };
  ASSERT_EQ(oyna_ve_bekle("Oyuncu_1"), 0);
  // Index 1 is the value after --resources, which now points into the developer build and not into
  // the installed package.
  EXPECT_EQ(kayit()["argv"][1], (p / ".local" / "kestrel-client" / "26.3").string());
}

TEST_F(Oyna, GelistiriciIstemcisiProgramsizKuruluDegil) {
  const fs::path p = kok_ / "istemci-derlemesi";
  // The resources are there, so the missing program is the only reason for the error.
  fs::create_directories(p / ".local/kestrel-client/26.3");
  ortam_.gelistirici_istemcisi = p;  // the installed package is there, but not used
  ortam_.adimlar.oyunu_kur = [] {
    ADD_FAILURE() << "no installation with a developer build";
    return Bos{};
  };
  auto sonuc = oyna_("Oyuncu_1");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), "Oyun kurulu değil");
  EXPECT_FALSE(bayrak_.load());
}

// --- The flag -------------------------------------------------------------------------------

// From the moment the checks pass, the game counts as open: during a slow installation the flag
// is set and a second launch is refused.
TEST_F(Oyna, KurulumSirasindaOyunAcik) {
  // The first promise reports that the installation has begun, and the second holds it there while
  // the test tries another launch.
  std::promise<void> kurulum_basladi, kurulum_bitsin;
  auto bitsin = kurulum_bitsin.get_future();
  ortam_.adimlar.oyunu_kur = [&] {
    kurulum_basladi.set_value();
    // Bounded, because a failed assertion in the test leaves early and the destructor of the async
    // future then waits for this launch to finish.
    bitsin.wait_for(20s);
    return Bos{};
  };
  auto ilk = std::async(std::launch::async, [&] { return oyna_("Oyuncu_1"); });
  ASSERT_EQ(kurulum_basladi.get_future().wait_for(20s), std::future_status::ready);
  EXPECT_TRUE(bayrak_.load());
  // Calls oyna directly, since the fixture's helper would touch izleniyor_ from two threads. Empty
  // callbacks are enough, as a refused launch has no events to report.
  auto ikinci = oyna(std::string("Oyuncu_2"), std::nullopt, bayrak_, ortam_, {});
  ASSERT_FALSE(ikinci.has_value());
  EXPECT_EQ(ikinci.error(), "Oyun zaten açık");
  EXPECT_TRUE(bayrak_.load());
  kurulum_bitsin.set_value();
  // Joins the first launch, so its write to izleniyor_ is finished before TearDown reads it.
  EXPECT_TRUE(ilk.get().has_value());
}

TEST_F(Oyna, AyniAndaIkiOynadanBiriGecer) {
  // The client stays open until the file appears, which TearDown writes. Otherwise the first game
  // could end before the second launch asks, and both would succeed.
  ayar({{"bekle_dosya", (kok_ / "birak").string()}});
  std::promise<void> basla;
  // Shared, because both threads wait on the same starting signal.
  auto isaret = basla.get_future().share();
  auto bir = std::async(std::launch::async, [&] {
    isaret.wait();
    return oyna(std::string("Oyuncu_1"), std::nullopt, bayrak_, ortam_,
                pencere_yap(gozlemci_, bayrak_));
  });
  auto iki = std::async(std::launch::async, [&] {
    isaret.wait();
    return oyna(std::string("Oyuncu_2"), std::nullopt, bayrak_, ortam_,
                pencere_yap(gozlemci_, bayrak_));
  });
  basla.set_value();
  auto a = bir.get();
  auto b = iki.get();
  // Set before the assertions, so that TearDown waits for the winner's watch even if one of them
  // fails.
  izleniyor_ = a.has_value() || b.has_value();
  // Exactly one may succeed; two successes or two refusals both fail here.
  ASSERT_NE(a.has_value(), b.has_value());
  EXPECT_EQ(a ? b.error() : a.error(), "Oyun zaten açık");
  EXPECT_TRUE(bayrak_.load());
}

// A mod command is refused while the game runs and works in reaction to "oyun-kapandi": both
// read the one game-open flag of the application.
TEST_F(Oyna, ModKomutuOyunBitinceKabulEdilir) {
  ASSERT_FALSE(bayrak_.load());
  const fs::path oyun = veri_ / "oyun";
  fs::create_directories(oyun);
  ASSERT_TRUE(mods::kayitlari_yaz(
                  oyun, {{"ornek-mod", mods::Kayit{.dosya = "ornek.jar", .sha256 = "00", .ad = "Ö"}}})
                  .has_value());
  ayar({{"bekle_dosya", (kok_ / "birak").string()}});
  std::optional<mods::ModSonucu> kapaninca;
  gozlemci_->kapaninca = [&] {
    kapaninca = mods::mod_ac_kapat(veri_, bayrak_, "ornek-mod", false);
  };

  ASSERT_TRUE(oyna(std::string("Oyuncu_1"), std::nullopt, bayrak_, ortam_,
                   pencere_yap(gozlemci_, bayrak_))
                  .has_value());
  izleniyor_ = true;  // from here on the test ends only after the watch has
  auto oyun_sirasinda = mods::mod_ac_kapat(veri_, bayrak_, "ornek-mod", false);
  deneme::dosya_yaz(kok_ / "birak", "");
  ASSERT_TRUE(gozlemci_->kapanisi_bekle());

  ASSERT_FALSE(oyun_sirasinda.has_value());
  EXPECT_EQ(oyun_sirasinda.error().tur, HataTuru::oyun_acik);
  ASSERT_TRUE(kapaninca.has_value());
  EXPECT_TRUE(kapaninca->has_value()) << kapaninca->error().ayrinti;
  EXPECT_NE(deneme::dosya_icerigi(oyun / "kestrel-mods.txt")->find("ornek-mod"),
            std::string::npos);
}

}  // namespace
}  // namespace velto

namespace velto {
namespace {

// A stop ends the watch within its interval and nothing else: no "oyun-kapandi", the window is
// not brought back, the flag stays with the running game, and the client is not ended.
TEST_F(Oyna, DurdurmaIzlemeyiBitirirOyunuDegil) {
  ayar({{"bekle_dosya", (kok_ / "birak").string()}});
  ortam_.deneme = false;
  Durdurma durdurma;
  ortam_.durdurma = durdurma.istek();
  std::future<void> izleme;
  ortam_.izleme_yeri = [&izleme](std::function<void()> is) {
    izleme = std::async(std::launch::async, std::move(is));
  };
  ASSERT_TRUE(oyna_("Oyuncu_1").has_value());
  ASSERT_TRUE(izleme.valid());
  // Still watching: the client waits for its file.
  EXPECT_EQ(izleme.wait_for(300ms), std::future_status::timeout);

  const auto istendi = std::chrono::steady_clock::now();
  durdurma.durdur();
  ASSERT_EQ(izleme.wait_for(5s), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - istendi, 5s);
  izleniyor_ = false;
  {
    std::lock_guard k(gozlemci_->kilit);
    EXPECT_EQ(gozlemci_->sira, (std::vector<std::string>{"olay:oyun-acildi", "kucult"}));
  }
  EXPECT_TRUE(bayrak_.load());
  // The client was left running: it ends by itself once its file is there.
  EXPECT_TRUE(kayit().is_object());
}

struct KurulumDurdurmasi {
  const char* ad;
  // The installation step of the launch, handed the request to stop it with.
  std::function<Bos(Durdurma&)> kur;
};

class OynaKurulumDurdurmasi : public Oyna, public testing::WithParamInterface<KurulumDurdurmasi> {};

// A launch whose installation the stop ended, or that the stop reached after the installation,
// starts no client and gives the flag back.
TEST_P(OynaKurulumDurdurmasi, IstemciBaslamazBayrakBirakilir) {
  Durdurma durdurma;
  ortam_.durdurma = durdurma.istek();
  ortam_.adimlar.oyunu_kur = [&] { return GetParam().kur(durdurma); };
  std::thread durduran([&] {
    std::this_thread::sleep_for(100ms);
    durdurma.durdur();
  });
  const auto bas = std::chrono::steady_clock::now();
  Bos sonuc = oyna_("Oyuncu_1");
  durduran.join();
  EXPECT_LT(std::chrono::steady_clock::now() - bas, 5s);
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), kurulum_durduruldu);
  EXPECT_FALSE(bayrak_.load());
  EXPECT_TRUE(kayit().is_null()) << "the client was started";
  std::lock_guard k(gozlemci_->kilit);
  EXPECT_TRUE(gozlemci_->sira.empty());
}

INSTANTIATE_TEST_SUITE_P(Tablo, OynaKurulumDurdurmasi,
                         testing::Values(
                             // The installation waits and is stopped.
                             KurulumDurdurmasi{"kurulum_durdu",
                                               [](Durdurma& d) -> Bos {
                                                 if (d.istek().bekle(30s))
                                                   return hata(std::string(kurulum_durduruldu));
                                                 return {};
                                               }},
                             // The installation ended well, but the stop came meanwhile.
                             KurulumDurdurmasi{"kurulumdan_sonra_istendi",
                                               [](Durdurma& d) -> Bos {
                                                 (void)d.istek().bekle(30s);
                                                 return {};
                                               }}),
                         [](const auto& bilgi) { return std::string(bilgi.param.ad); });

}  // namespace
}  // namespace velto
