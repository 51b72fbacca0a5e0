/*
 * Drives the start sequence against a recording fake instead of the real system and checks both
 * the decision it returns and the outside actions it took. A test sets the fake's fields to
 * describe a machine state, runs the sequence through the fixture, then looks up entries in the
 * fake's action log. Where one test runs the sequence several times, the log carries over until it
 * is cleared. The last test goes one level higher and checks how the decision, the window's result
 * and the exit code fit together.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "shell/baslangic.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto {
namespace {

// Records every outside action of the start sequence. Paths are real files in a temporary
// folder, because "is this the installed copy" compares canonical paths.
class SahteKancalar : public BaslangicKancalari {
 public:
  fs::path calisan, kurulu;
  std::optional<std::string> surum;
  // The defaults describe a run where the runtime is present and placing and starting succeed, so
  // a test sets just the answers it wants to differ.
  bool onay = false, webview = true, yerlestirme_basarili = true, baslatma_basarili = true;
  bool baska_kopya = false, masaustu_kisayolu = false;
  std::vector<fs::path> klasor;

  // Holds the recorded calls in the order they happened. The path getters, the folder listing and
  // the desktop shortcut query leave no entry, so an empty log does not rule those out.
  std::vector<std::string> olanlar;

  fs::path calisan_program() override { return calisan; }
  fs::path kurulu_program() override { return kurulu; }
  std::optional<std::string> kayitli_surum() override {
    olanlar.push_back("kayit-oku");
    return surum;
  }
  bool kaldirma_onayi() override {
    olanlar.push_back("soru");
    return onay;
  }
  void kaldir() override { olanlar.push_back("kaldir"); }
  bool webview_hazirla() override {
    olanlar.push_back("webview");
    return webview;
  }
  // The entry is written before the failure is returned, so the log shows attempts, not successes.
  Bos launcher_yerlestir(bool masaustu) override {
    olanlar.push_back(masaustu ? "yerlestir(masaustu)" : "yerlestir");
    if (!yerlestirme_basarili) return hata("olmadı");
    return {};
  }
  void launcher_kaydet(bool masaustu) override {
    olanlar.push_back(masaustu ? "kaydet(masaustu)" : "kaydet");
  }
  bool program_baslat(const fs::path& p) override {
    // Just the file name is logged. The downloaded and installed copies share one name, so this
    // entry does not tell which of the two was started.
    olanlar.push_back("baslat:" + p.filename().string());
    return baslatma_basarili;
  }
  bool baska_kopya_one_getirildi() override {
    olanlar.push_back("tek-kopya");
    return baska_kopya;
  }
  void bekle(std::chrono::milliseconds sure) override {
    olanlar.push_back("bekle:" + std::to_string(sure.count()));
  }
  std::vector<fs::path> yerel_klasor_listesi() override { return klasor; }
  void dosya_sil(const fs::path& yol) override {
    olanlar.push_back("sil:" + yol.filename().string());
  }
  bool masaustu_kisayolu_var_mi() override { return masaustu_kisayolu; }

  // Matches whole entries: "kaydet" does not find "kaydet(masaustu)", so a test that rules out
  // registration has to ask for both.
  bool oldu_mu(const std::string& olay) const {
    return std::find(olanlar.begin(), olanlar.end(), olay) != olanlar.end();
  }
};

// Creates missing parent folders too, and writes one byte, so the file is not actually empty.
void bos_dosya(const fs::path& yol) {
  fs::create_directories(yol.parent_path());
  std::ofstream(yol) << "x";
}

class BaslangicSirasi : public ::testing::Test {
 protected:
  deneme::GeciciKlasor kok;
  SahteKancalar k;
  fs::path indirilen() { return kok.yol() / "Downloads" / "VeltoMC Launcher.exe"; }
  fs::path kurulu() { return kok.yol() / "yerel" / "VeltoMC Launcher.exe"; }

  // The starting state is a downloaded copy with nothing at the installed path; tests that need an
  // installed copy create it themselves.
  void SetUp() override {
    k.kurulu = kurulu();
    k.calisan = indirilen();
    bos_dosya(indirilen());
  }
  // Puts the running program's path in front as the first argument, as in argv. It is read from
  // the fake at call time, so a test must set it before calling.
  BaslangicKarari calistir(std::vector<std::string> argumanlar, bool deneme = false,
                           bool kurulum = false) {
    argumanlar.insert(argumanlar.begin(), k.calisan.string());
    return baslangic_sirasi(
        {.argumanlar = argumanlar, .deneme = deneme, .kurulum_istendi = kurulum}, k);
  }
};

TEST_F(BaslangicSirasi, KaldirHerYerdeSecilirVePencereAcilmaz) {
  for (bool onay : {true, false}) {
    // A new fake empties the log, so a "kaldir" entry from the accepted round cannot leak into the
    // refused one. It also drops the paths, which are therefore set again.
    k = SahteKancalar{};
    k.calisan = indirilen();
    k.kurulu = kurulu();
    k.onay = onay;
    auto karar = calistir({"--guncellendi", "--kaldir"}, /*deneme=*/true);
    EXPECT_FALSE(karar.pencere_ac);
    EXPECT_EQ(karar.cikis_kodu, 0);
    EXPECT_EQ(k.oldu_mu("kaldir"), onay);
    EXPECT_FALSE(k.oldu_mu("webview"));
  }
}

TEST_F(BaslangicSirasi, DenemeKipiHicbirKurulumIsiYapmaz) {
  bos_dosya(kurulu());
  struct Satir {
    bool kurulum;
    bool kurulum_sayfasi;
  };
  for (Satir s : {Satir{false, false}, Satir{true, true}}) {
    k.olanlar.clear();
    auto karar = calistir({}, /*deneme=*/true, s.kurulum);
    EXPECT_TRUE(karar.pencere_ac);
    EXPECT_EQ(karar.kurulum_sayfasi, s.kurulum_sayfasi);
    // The message after << is evaluated just when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(k.olanlar.empty()) << "test mode touched: " << k.olanlar.front();
  }
}

TEST_F(BaslangicSirasi, KurulumIstegiDenemeOlmadanEtkisiz) {
  bos_dosya(kurulu());
  k.calisan = kurulu();
  k.surum = "1.0.2";
  auto karar = calistir({}, /*deneme=*/false, /*kurulum=*/true);
  EXPECT_TRUE(karar.pencere_ac);
  EXPECT_FALSE(karar.kurulum_sayfasi);
}

TEST_F(BaslangicSirasi, KuruluKopyaYokkenKurulumSayfasi) {
  auto karar = calistir({});
  EXPECT_TRUE(karar.pencere_ac);
  EXPECT_TRUE(karar.kurulum_sayfasi);
  EXPECT_FALSE(k.oldu_mu("tek-kopya"));  // the installer page takes no single-instance lock
}

TEST_F(BaslangicSirasi, KuruluYerindeKlasorVeyaBaglantiKurulumSayfasiDemek) {
  fs::create_directories(kurulu());
  EXPECT_TRUE(calistir({}).kurulum_sayfasi);
  // The folder is empty, so remove can delete it; the symlink could not be created while something
  // still occupied the path.
  fs::remove(kurulu());
  bos_dosya(kok.yol() / "baska.exe");
  fs::create_symlink(kok.yol() / "baska.exe", kurulu());
  EXPECT_TRUE(calistir({}).kurulum_sayfasi);
}

TEST_F(BaslangicSirasi, DevretmeSurumeGoreYerlestirir) {
  bos_dosya(kurulu());
  struct Satir {
    std::optional<std::string> kayitli;
    bool yerlestirir;
  };
  // The running version is 1.0.2. No recorded version counts as older, and "2" counts as newer
  // although it has fewer parts.
  const Satir satirlar[] = {
      {std::nullopt, true}, {"1.0.1", true}, {"1.0.2", false}, {"1.0.3", false}, {"2", false}};
  for (const auto& s : satirlar) {
    k.olanlar.clear();
    k.surum = s.kayitli;
    auto karar = calistir({});
    EXPECT_FALSE(karar.pencere_ac) << s.kayitli.value_or("(yok)");
    EXPECT_EQ(k.oldu_mu("yerlestir(masaustu)"), s.yerlestirir) << s.kayitli.value_or("(yok)");
    EXPECT_TRUE(k.oldu_mu("baslat:VeltoMC Launcher.exe"));
  }
}

TEST_F(BaslangicSirasi, DevretmeBasarisizsaBuradaCalisir) {
  bos_dosya(kurulu());
  // Round 0 fails at placement; round 1 places the file but fails to start it. No version is
  // recorded, so placement is attempted in both.
  for (int durum = 0; durum < 2; ++durum) {
    k.olanlar.clear();
    k.yerlestirme_basarili = durum != 0;
    k.baslatma_basarili = false;
    auto karar = calistir({});
    EXPECT_TRUE(karar.pencere_ac);
    EXPECT_FALSE(karar.kurulum_sayfasi);
    EXPECT_TRUE(k.oldu_mu("tek-kopya"));
  }
  // A failed placement does not even try to start the older installed copy.
  k.olanlar.clear();
  k.yerlestirme_basarili = false;
  calistir({});
  EXPECT_FALSE(k.oldu_mu("baslat:VeltoMC Launcher.exe"));
}

TEST_F(BaslangicSirasi, GelistiriciKopyasiYerindeCalisirKilitAlmaz) {
  bos_dosya(kurulu());
  k.calisan = kok.yol() / "proje" / "target" / "debug" / "VeltoMC Launcher.exe";
  bos_dosya(k.calisan);
  auto karar = calistir({});
  EXPECT_TRUE(karar.pencere_ac);
  EXPECT_FALSE(karar.kurulum_sayfasi);
  EXPECT_FALSE(k.oldu_mu("tek-kopya"));
  EXPECT_FALSE(k.oldu_mu("baslat:VeltoMC Launcher.exe"));
}

TEST_F(BaslangicSirasi, IkinciKopyaIlkiniOneGetirirVeBiter) {
  bos_dosya(kurulu());
  k.calisan = kurulu();
  k.baska_kopya = true;
  auto karar = calistir({});
  EXPECT_FALSE(karar.pencere_ac);
  EXPECT_FALSE(k.oldu_mu("kaydet") || k.oldu_mu("kaydet(masaustu)"));
}

TEST_F(BaslangicSirasi, GuncellemedenSonraBekler_KilidiAtlar_Toparlar) {
  bos_dosya(kurulu());
  k.calisan = kurulu();
  k.surum = "1.0.1";
  k.masaustu_kisayolu = true;
  // The sequence picks by name from this list; the files need not exist, since the fake just
  // records deletions. A name needs both the "eski-" start and the ".exe" end: "eski-.exe" has
  // nothing between them and still qualifies, while "eski77.exe" lacks the dash.
  k.klasor = {kok.yol() / "eski-77.exe", kok.yol() / "eski-.exe", kok.yol() / "eski77.exe",
              kok.yol() / "oyun"};
  auto karar = calistir({"--guncellendi"});
  EXPECT_TRUE(karar.pencere_ac);
  EXPECT_EQ(k.olanlar.front(), "bekle:1500");
  EXPECT_FALSE(k.oldu_mu("tek-kopya"));
  EXPECT_TRUE(k.oldu_mu("sil:eski-77.exe"));
  EXPECT_TRUE(k.oldu_mu("sil:eski-.exe"));
  EXPECT_FALSE(k.oldu_mu("sil:eski77.exe"));
  EXPECT_FALSE(k.oldu_mu("sil:oyun"));
  EXPECT_TRUE(k.oldu_mu("kaydet(masaustu)"));
}

TEST_F(BaslangicSirasi, AyniSurumKayitliysaYenidenKaydetmez) {
  bos_dosya(kurulu());
  k.calisan = kurulu();
  k.surum = "1.0.2";
  calistir({});
  EXPECT_TRUE(k.oldu_mu("tek-kopya"));
  EXPECT_FALSE(k.oldu_mu("kaydet") || k.oldu_mu("kaydet(masaustu)"));
  k.olanlar.clear();
  // With the recorded version gone, the same start registers again, without the desktop form
  // because the fake reports no such shortcut.
  k.surum = std::nullopt;
  calistir({});
  EXPECT_TRUE(k.oldu_mu("kaydet"));
}

TEST_F(BaslangicSirasi, WebviewYoksaSurecBiter) {
  k.webview = false;
  EXPECT_FALSE(calistir({}).pencere_ac);
  EXPECT_FALSE(calistir({"--guncellendi"}).pencere_ac);
}

// The whole start: the window opens only when the sequence asks for it, its exit code becomes
// the process's, and a window that cannot open is reported with exit code 1.
TEST_F(BaslangicSirasi, BaslatPencereninKodunuVerir) {
  bos_dosya(kurulu());
  k.calisan = kurulu();
  k.surum = "1.0.2";
  // Gets one element per opened window, holding the installer page flag it was opened with.
  std::vector<bool> acilanlar;
  auto girdi = [&](std::vector<std::string> argumanlar) {
    argumanlar.insert(argumanlar.begin(), k.calisan.string());
    return BaslangicGirdisi{.argumanlar = argumanlar};
  };
  // Returns 7 so that the window's own code cannot be confused with the 0 of a normal end or the 1
  // of a failed window.
  const PencereAcici yedi = [&](bool kurulum_sayfasi) -> Sonuc<int> {
    acilanlar.push_back(kurulum_sayfasi);
    return 7;
  };
  EXPECT_EQ(baslat(girdi({}), k, yedi), 7);
  EXPECT_EQ(acilanlar, std::vector<bool>{false});

  EXPECT_EQ(baslat(girdi({"--kaldir"}), k, yedi), 0);
  // The one element is from the first start; a second would mean the uninstall run had opened a
  // window.
  EXPECT_EQ(acilanlar.size(), 1u) << "uninstalling opens no window";

  ::testing::internal::CaptureStderr();
  const int kod = baslat(girdi({}), k, [](bool) -> Sonuc<int> { return hata("pencere yok"); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "VeltoMC Launcher açılamadı: pencere yok\n");
  EXPECT_EQ(kod, 1);
}

}  // namespace
}  // namespace velto
