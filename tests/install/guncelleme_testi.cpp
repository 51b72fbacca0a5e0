/*
 * Checks how guncelleme_bak swaps the installed launcher for a published one, and what stays on
 * disk when a step fails. Each test starts from a program file in a temporary folder, may change
 * ortam_ or the folder, and then compares file contents. In a good run the download waits as
 * yeni.exe, the running file moves to eski-4242.exe, and yeni.exe takes its place.
 */
#include <gtest/gtest.h>

#include <string>

#include "indirme/indir.hpp"
#include "install/guncelleme.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/sahte_paket.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using deneme::dosya_icerigi;
using deneme::dosya_yaz;

class Guncelleme : public ::testing::Test {
 protected:
  deneme::GeciciKlasor yerel_;
  deneme::GeciciKlasor veri_;
  deneme::YerelSunucu sunucu_;
  // Holds on to sunucu_, so it must be declared after it: members are initialised in the order of
  // declaration.
  deneme::YayinTaklidi yayin_{sunucu_};
  const fs::path kurulu_ = yerel_ / "VeltoMC Launcher.exe";
  // The number is the surec_kimligi set in SetUp; the two must change together.
  const fs::path eski_ = yerel_ / "eski-4242.exe";
  const fs::path yeni_ = yerel_ / "yeni.exe";
  GuncellemeOrtami ortam_;

  void SetUp() override {
    dosya_yaz(kurulu_, "çalışan launcher");
    ortam_ = GuncellemeOrtami{
        .yerel = yerel_.yol(),
        .kurulu = kurulu_,
        .calisan = kurulu_,
        .surec_kimligi = 4242,
        .tasi = GuncellemeOrtami::varsayilan_tasi,
        .bekle = [](std::chrono::milliseconds) {},
    };
  }

  // Publishes first, then checks once. Without sha256 the manifest carries a digest that fits the
  // file.
  bool bak(const std::string& surum, std::optional<std::string> sha256 = std::nullopt) {
    yayin_.yayinla({.launcher_surumu = surum,
                    .launcher = "yeni launcher",
                    .launcher_sha256 = std::move(sha256)});
    return guncelleme_bak(veri_.yol(), yayin_.kaynak(), ortam_);
  }

  // Says nothing about yeni.exe, which may rightly remain after a failed move.
  void hicbir_sey_degismedi() {
    EXPECT_EQ(dosya_icerigi(kurulu_), "çalışan launcher");
    EXPECT_FALSE(fs::exists(eski_));
  }
};

TEST_F(Guncelleme, YeniSurumYerineKonur) {
  EXPECT_TRUE(bak("1.0.3"));
  EXPECT_EQ(dosya_icerigi(kurulu_), "yeni launcher");
  EXPECT_EQ(dosya_icerigi(eski_), "çalışan launcher");  // the running file, moved aside
  EXPECT_FALSE(fs::exists(yeni_));
  EXPECT_FALSE(fs::exists(yerel_ / "indirme/launcher.exe"));
}

TEST_F(Guncelleme, AyniYaDaEskiSurumIndirilmez) {
  // The longer version must come last: it is installed, after which the checks that nothing
  // changed would fail for any version following it.
  for (const char* surum : {"1.0.2", "1.0.1", "1.0.2.0" /* longer is greater */}) {
    SCOPED_TRACE(surum);
    const bool sonuc = bak(surum);
    if (std::string(surum) == "1.0.2.0") {
      EXPECT_TRUE(sonuc);
      continue;
    }
    EXPECT_FALSE(sonuc);
    EXPECT_EQ(yayin_.launcher_istekleri(), 0);
    hicbir_sey_degismedi();
  }
}

TEST_F(Guncelleme, KuruluKopyaDegilseManifestYineAlinir) {
  dosya_yaz(yerel_ / "indirme/VeltoMC Launcher.exe", "indirilen kopya");
  // The running program is now not the installed file, so nothing may be replaced even though
  // 1.0.3 is newer.
  ortam_.calisan = yerel_ / "indirme/VeltoMC Launcher.exe";
  EXPECT_FALSE(bak("1.0.3"));
  EXPECT_EQ(yayin_.manifest_istekleri(), 1);
  EXPECT_EQ(yayin_.launcher_istekleri(), 0);
  EXPECT_EQ(dosya_icerigi(veri_ / "velto/yayin.txt"), "1");  // the rollback record moved on
  hicbir_sey_degismedi();
}

TEST_F(Guncelleme, YanlisOzetHicbirSeyiDegistirmez) {
  // 64 hex digits are the right length for SHA-256, so the digest is well formed and fails only on
  // comparison.
  EXPECT_FALSE(bak("1.0.3", std::string(64, 'f')));
  // A lower bound only, so the test leaves open how often a failed download is repeated.
  EXPECT_GE(yayin_.launcher_istekleri(), 1);
  EXPECT_FALSE(fs::exists(yeni_));
  hicbir_sey_degismedi();
}

TEST_F(Guncelleme, KuruluDosyaKenaraAlinamazsaYeniExeKalir) {
  // A non-empty folder of the moved-aside name: renaming the program file onto it fails.
  dosya_yaz(eski_ / "engel", "x");
  EXPECT_FALSE(bak("1.0.3"));
  EXPECT_EQ(dosya_icerigi(kurulu_), "çalışan launcher");
  EXPECT_EQ(dosya_icerigi(yeni_), "yeni launcher");

  // The next attempt replaces the waiting yeni.exe and succeeds once the way is free.
  fs::remove_all(eski_);
  EXPECT_TRUE(bak("1.0.3"));
  EXPECT_EQ(dosya_icerigi(kurulu_), "yeni launcher");
  EXPECT_FALSE(fs::exists(yeni_));
}

TEST_F(Guncelleme, SonTasimaBasarisizsaKuruluDosyaGeriGelir) {
  // Copied before tasi is replaced; calling ortam_.tasi inside the lambda would make it call
  // itself.
  const auto gercek = ortam_.tasi;
  ortam_.tasi = [&](const fs::path& eski, const fs::path& yeni) {
    // Only moves from yeni.exe fail. Moving the installed file aside and back still works, which
    // lets the test see it restored.
    if (eski == yeni_) return std::make_error_code(std::errc::permission_denied);
    return gercek(eski, yeni);
  };
  EXPECT_FALSE(bak("1.0.3"));
  hicbir_sey_degismedi();
  EXPECT_EQ(dosya_icerigi(yeni_), "yeni launcher");
}

TEST_F(Guncelleme, ManifestYoksaFalse) {
  // Called directly because bak() would publish a manifest first.
  EXPECT_FALSE(guncelleme_bak(veri_.yol(), yayin_.kaynak(), ortam_));  // answers 404
  hicbir_sey_degismedi();
}

}  // namespace
}  // namespace velto
