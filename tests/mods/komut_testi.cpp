// The mod commands end to end: the real command surface in its own process (velto-komut)
// against a signed-distribution host started by this test.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

#include "base/base64.hpp"
#include "mods/kayit.hpp"
#include "platform/surec.hpp"
#include "support/hata_yazimi.hpp"
#include "taklitler/dagitim_sahnesi.hpp"

namespace velto::mods {
namespace {

using deneme::dosya_icerigi;
using deneme::OrtamDegiskeni;
using Json = nlohmann::json;

// kod starts at -1, so a process that never started cannot be mistaken for one that exited with 0
// or 1.
struct Cikti {
  int kod = -1;
  std::string satir;  // standard output without its line feed
};

// Each test gets its own distribution host and its own data folder. baslat hands over nothing but
// the command and its arguments, so the child learns of the host, keys and folder through the
// environment variables set here. Those members follow sahne_ and veri_ because their values are
// taken from them.
class ModKomutlari : public ::testing::Test {
 protected:
  deneme::DagitimSahnesi sahne_;
  deneme::GeciciKlasor veri_{"velto-komut"};
  OrtamDegiskeni veri_degiskeni_{"VELTO_VERI", veri_.yol().string()};
  OrtamDegiskeni kok_{"VELTO_DENEME_KOK_ANAHTARLAR", sahne_.kok_anahtarlar()};
  OrtamDegiskeni taban_{"VELTO_DENEME_DAGITIM_TABANI", sahne_.taban()};
  // The variable OpenSSL reads for its file of trusted certificates, pointed here at the tests'
  // own authority.
  OrtamDegiskeni sertifika_{"SSL_CERT_FILE", deneme::deneme_ca_pem().string()};
  // The eight-byte PNG signature followed by plain text: enough to be reported as image/png,
  // though it is no real picture.
  const std::string png_ = std::string("\x89PNG\r\n\x1a\n", 8) + "icon";
  Json dizin_;  // the index SetUp publishes

  void SetUp() override {
    // alpha requires helper, so installing alpha alone must bring in both packages.
    const std::string govde = deneme::mod_paketi({"helper"}, "alpha");
    const std::string yardimci = deneme::mod_paketi({}, "helper");
    Json alpha = {{"id", "alpha"},      {"name", "Alpha"},
                  {"summary", "First"}, {"authors", {"Me"}},
                  {"kind", "mod"},      {"downloads", 7},
                  {"license", "MIT"},   {"icon", sahne_.dosya_yayinla("alpha.png", png_)}};
    alpha["versions"] = {deneme::surum_nesnesi("1.0", "alpha.kmod",
                                               sahne_.dosya_yayinla("alpha.kmod", govde), govde)};
    // Leaves out summary, authors, license and icon. The listing must show the first three as
    // empty strings, and asking for the icon must give null.
    Json helper = {{"id", "helper"}, {"name", "Helper"}, {"kind", "mod"}, {"downloads", 3}};
    helper["versions"] = {deneme::surum_nesnesi(
        "2.0", "helper.kmod", sahne_.dosya_yayinla("helper.kmod", yardimci), yardimci)};
    // This is what the listing test sees as "dunya"; alpha, whose version gets no such change, is
    // listed as "istemci".
    helper["versions"][0]["side"] = "server";
    dizin_ = {{"schema", 1}, {"projects", {alpha, helper}}};
    sahne_.dizin_yayinla(dizin_);
  }

  // Starts the command in its own process with standard error discarded.
  static Sonuc<platform::Surec> baslat(std::string_view komut, std::string_view argumanlar) {
    platform::Komut k{.program = VELTO_KOMUT,
                      .argumanlar = {komut, argumanlar},
                      .cikti = platform::Boru{},
                      .hata = platform::BosAygit{}};
    return platform::baslat(k);
  }
  // Its answer line and exit code; the test program's own time limit bounds a command that
  // hangs.
  static Cikti bitir(Sonuc<platform::Surec>& surec) {
    // A failed start gives the default Cikti, so the caller's comparison fails instead of the test
    // crashing.
    if (!surec) return {};
    Cikti cikti;
    while (true) {
      auto satir = surec->satir_oku();
      // Ends on a read error as well as at the end of the output, hence the two checks and the
      // double dereference below.
      if (!satir || !*satir) break;
      // Further lines are joined with a line feed rather than dropped, so a command that prints
      // more than its one answer fails the comparison.
      if (!cikti.satir.empty()) cikti.satir += '\n';
      cikti.satir += **satir;
    }
    // Waits only after the output is drained; a child blocked on a full pipe would never exit.
    const auto kod = surec->bekle();
    cikti.kod = kod ? *kod : -1;
    return cikti;
  }
  Cikti calistir(std::string_view komut, std::string_view argumanlar = "{}") {
    auto surec = baslat(komut, argumanlar);
    return bitir(surec);
  }
};

TEST_F(ModKomutlari, ListInstallSwitchIconAndRemove) {
  const Cikti liste = calistir("mod_listesi", R"({"zorla":true})");
  EXPECT_EQ(liste.kod, 0);
  // The whole line is compared, so member order counts too. boyut comes from building the same
  // package again, which relies on mod_paketi giving the same size for the same arguments.
  EXPECT_EQ(liste.satir,
            R"({"sonuc":{"modlar":[)"
            R"({"id":"alpha","ad":"Alpha","ozet":"First","yazarlar":"Me","tur":"istemci",)"
            R"("surum":"1.0","boyut":)" +
                std::to_string(deneme::mod_paketi({"helper"}, "alpha").size()) +
                R"(,"indirme":7,"lisans":"MIT","resmi":false,"yuklu":false,"acik":false,)"
                R"("guncelleme":false,"uyari":null},)"
                R"({"id":"helper","ad":"Helper","ozet":"","yazarlar":"","tur":"dunya",)"
                R"("surum":"2.0","boyut":)" +
                std::to_string(deneme::mod_paketi({}, "helper").size()) +
                R"(,"indirme":3,"lisans":"","resmi":false,"yuklu":false,"acik":false,)"
                R"("guncelleme":false,"uyari":null}],)"
                R"("tarih":"2026-12-01T10:00:00Z","cevrimdisi":false,"gosterilmeyen":0}})");

  const Cikti kur = calistir("mod_yukle", R"({"id":"alpha"})");
  EXPECT_EQ(kur.kod, 0);
  EXPECT_EQ(kur.satir, R"({"sonuc":null})");
  const fs::path oyun = veri_ / "oyun";
  EXPECT_TRUE(fs::exists(oyun / "kestrel-mods" / "alpha.kmod"));
  EXPECT_TRUE(fs::exists(oyun / "kestrel-mods" / "helper.kmod"));
  // The required mod is switched on before the one that needs it, so helper's line comes first.
  EXPECT_EQ(dosya_icerigi(oyun / anahtar_dosyasi_adi), "mod.helper:true\nmod.alpha:true\n");

  EXPECT_EQ(calistir("mod_ac_kapat", R"({"id":"alpha","acik":false})").satir, R"({"sonuc":null})");
  EXPECT_EQ(dosya_icerigi(oyun / anahtar_dosyasi_adi), "mod.helper:true\nmod.alpha:false\n");

  // The icon comes back as a data URL holding the published bytes in base64.
  EXPECT_EQ(calistir("mod_ikon", R"({"id":"alpha"})").satir,
            R"({"sonuc":"data:image/png;base64,)" + base64_yaz(png_) + R"("})");
  EXPECT_EQ(calistir("mod_ikon", R"({"id":"helper"})").satir, R"({"sonuc":null})");

  EXPECT_EQ(calistir("mod_kaldir", R"({"id":"alpha"})").satir, R"({"sonuc":null})");
  EXPECT_FALSE(fs::exists(oyun / "kestrel-mods" / "alpha.kmod"));
  // Removing it a second time is an error: exit code 1, and a "hata" member in place of "sonuc".
  const Cikti tekrar = calistir("mod_kaldir", R"({"id":"alpha"})");
  EXPECT_EQ(tekrar.kod, 1);
  EXPECT_EQ(tekrar.satir, R"({"hata":"Bu paket yüklü değil"})");
}

// Two launcher processes changing the mods at the same moment (the window and the command
// runner, say) take turns on the game folder's lock: every change lands.
TEST_F(ModKomutlari, CommandsOfSeveralProcessesAtOnceAllTakeEffect) {
  const std::vector<std::string> idler = {"one", "two",   "three", "four", "five",
                                          "six", "seven", "eight", "nine"};
  Json projeler = Json::array();
  for (const std::string& id : idler) {
    const std::string govde = deneme::mod_paketi({}, id);
    Json proje = {{"id", id}, {"name", id}, {"kind", "mod"}};
    proje["versions"] = {deneme::surum_nesnesi("1.0", id + ".kmod",
                                               sahne_.dosya_yayinla(id + ".kmod", govde), govde)};
    projeler.push_back(std::move(proje));
  }
  // Replaces the index from SetUp, so alpha and helper are no longer on offer in this test.
  sahne_.dizin_yayinla({{"schema", 1}, {"projects", projeler}});
  // One installed and switched on before, switched off by one of the processes.
  ASSERT_EQ(calistir("mod_yukle", R"({"id":"one"})").satir, R"({"sonuc":null})");

  std::vector<Sonuc<platform::Surec>> surecler;
  // Starts at 1 because "one" is already installed. With the switch command below, nine processes
  // are started before any is waited for, so they can compete for the lock.
  for (std::size_t i = 1; i < idler.size(); ++i) {
    surecler.push_back(baslat("mod_yukle", R"({"id":")" + idler[i] + R"("})"));
  }
  surecler.push_back(baslat("mod_ac_kapat", R"({"id":"one","acik":false})"));
  for (auto& surec : surecler) {
    const Cikti cikti = bitir(surec);
    EXPECT_EQ(cikti.kod, 0) << cikti.satir;
    EXPECT_EQ(cikti.satir, R"({"sonuc":null})");
  }

  const fs::path oyun = veri_ / "oyun";
  const Kayitlar kayitlar = kayitlari_oku(oyun);
  // All nine records must be there. If two processes read the file, each added its own record and
  // wrote it back without taking turns, one record would be lost.
  EXPECT_EQ(kayitlar.size(), idler.size()) << dosya_icerigi(oyun / kayit_dosyasi_adi).value_or("");
  for (const std::string& id : idler) {
    EXPECT_TRUE(kayitlar.contains(id)) << id;
    EXPECT_TRUE(fs::exists(oyun / "kestrel-mods" / (id + ".kmod"))) << id;
  }
  // Every id but the first: "one" was switched off while the other eight were being installed and
  // switched on.
  EXPECT_EQ(acik_modlar(oyun), (std::set<std::string>(idler.begin() + 1, idler.end())))
      << dosya_icerigi(oyun / anahtar_dosyasi_adi).value_or("");
}

// The listing switches revoked mods off, a write of its own: only then does it wait while an
// action of another process holds the lock (a download may take minutes), and it answers once
// that one is done. With nothing to switch off it answers at once.
TEST_F(ModKomutlari, ListingWaitsForTheLockOnlyToSwitchARevokedModOff) {
  ASSERT_EQ(calistir("mod_yukle", R"({"id":"alpha"})").satir, R"({"sonuc":null})");
  const fs::path oyun = veri_ / "oyun";
  const Kayitlar kayitlar = kayitlari_oku(oyun);
  ASSERT_TRUE(kayitlar.contains("alpha"));
  struct Durum {
    const char* ad;
    bool iptal;  // the index revokes the installed alpha
  };
  // The order matters: the second pass switches alpha off for good, so the pass that expects it to
  // stay on has to run first.
  for (const Durum& d : {Durum{"nothing revoked", false}, Durum{"alpha revoked", true}}) {
    SCOPED_TRACE(d.ad);
    Json dizin = dizin_;
    if (d.iptal) {
      // Revocation goes by the package's hash, taken from the installed record, not by the id.
      dizin["revoked"] = {{{"sha256", kayitlar.at("alpha").sha256}, {"reason", "bad build"}}};
    }
    sahne_.dizin_yayinla(dizin);
    // The test itself plays the other process by holding the lock of the same game folder.
    auto kilit = ModKilidi::al(oyun);
    ASSERT_TRUE(kilit) << kilit.error();
    std::optional<ModKilidi> tutulan(std::move(*kilit));
    // Runs on its own thread because bitir blocks until the command ends, while this thread has to
    // watch the time and release the lock.
    auto liste = std::async(std::launch::async, [this] {
      auto surec = baslat("mod_listesi", R"({"zorla":true})");
      return bitir(surec);
    });
    if (d.iptal) {
      EXPECT_EQ(liste.wait_for(std::chrono::milliseconds(1500)), std::future_status::timeout);
      // Only the revoked pass lets go here. In the other pass the lock is held until the end of
      // the loop body, so the answer below has to arrive in spite of it.
      tutulan.reset();
    }
    ASSERT_EQ(liste.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const Cikti cikti = liste.get();
    EXPECT_EQ(cikti.kod, 0);
    EXPECT_TRUE(cikti.satir.starts_with(R"({"sonuc":{"modlar":[)")) << cikti.satir;
    // Still on when nothing was revoked, off once the listing has applied the revocation.
    EXPECT_EQ(acik_modlar(oyun).contains("alpha"), !d.iptal);
  }
}

TEST_F(ModKomutlari, ErrorsAreOneTurkishText) {
  EXPECT_EQ(calistir("mod_yukle", R"({"id":"nope"})").satir, R"({"hata":"Bu paket dizinde yok"})");
  EXPECT_EQ(calistir("mod_ac_kapat", R"({"id":"nope","acik":true})").satir,
            R"({"hata":"Bu mod yüklü değil"})");
  // An id the index does not have gets null from the icon command, the same answer as a mod
  // without an icon, whereas installing or switching an unknown id is an error.
  EXPECT_EQ(calistir("mod_ikon", R"({"id":"No-Id"})").satir, R"({"sonuc":null})");
}

}  // namespace
}  // namespace velto::mods
