#include "platform/ileti_kutusu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/klasorler.hpp"
#include "support/gecici_klasor.hpp"
#include "yardim.hpp"

#ifndef _WIN32
#include "platform/posix/ileti_kutusu_ic.hpp"
#endif

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

const std::string soru_metni =
    "VeltoMC Launcher ve oyun dosyaları kaldırılsın mı?\n\nDünyaların ve ayarların silinmez.";

#ifdef _WIN32
// Without a display (as in the test run) MessageBoxW cannot show anything and returns at once;
// the question must then come out as No, never as a silent Yes.
TEST(IletiKutusu, GosterilemeyenSoruHayirSayilir) {
  auto kutu = sistem_ileti_kutusu();
  EXPECT_FALSE(kutu->soru(soru_metni));
}
#else
// The Linux fallbacks, with fake dialog programs on a PATH of their own. Each fake writes its
// arguments, separated by NUL bytes, to a file and answers with the exit code it was made with.
class LinuxKutusu : public ::testing::Test {
 protected:
  void sahte_program(const std::string& ad, int cevap) {
    const fs::path yol = bin_ / ad;
    deneme::yaz(yol, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" +
                         (bin_ / (ad + ".args")).string() + "'\nexit " + std::to_string(cevap) +
                         "\n");
    fs::permissions(yol, fs::perms::owner_all);
  }
  std::vector<std::string> argumanlar(const std::string& ad) {
    std::vector<std::string> sonuc;
    const std::string metin = deneme::icerik(bin_ / (ad + ".args"));
    std::size_t bas = 0;
    for (std::size_t son; (son = metin.find('\0', bas)) != std::string::npos; bas = son + 1) {
      sonuc.push_back(metin.substr(bas, son - bas));
    }
    return sonuc;
  }

  velto::deneme::GeciciKlasor bin_{"velto-kutu"};
  velto::deneme::OrtamDegiskeni path_{"PATH", bin_.yol().string()};
  velto::deneme::OrtamDegiskeni display_{"DISPLAY", ":velto-yok"};
  velto::deneme::OrtamDegiskeni wayland_{"WAYLAND_DISPLAY", std::nullopt};
  std::unique_ptr<IletiKutusu> kutu_ = ileti_kutusu_gtksiz("VeltoMC Launcher");
};

TEST_F(LinuxKutusu, ZenityCevabiAlinir) {
  for (const auto& [kod, cevap] : {std::pair{0, true}, std::pair{1, false}}) {
    sahte_program("zenity", kod);
    EXPECT_EQ(kutu_->soru(soru_metni), cevap) << kod;
    const std::vector<std::string> beklenen = {"--question", "--no-markup",
                                               "--title=VeltoMC Launcher", "--text=" + soru_metni};
    EXPECT_EQ(argumanlar("zenity"), beklenen);
  }
  kutu_->bilgi("WebView2 kurulamadı.");
  const std::vector<std::string> bilgi = {"--info", "--no-markup", "--title=VeltoMC Launcher",
                                          "--text=WebView2 kurulamadı."};
  EXPECT_EQ(argumanlar("zenity"), bilgi);
}

TEST_F(LinuxKutusu, ZenityYoksaKdialog) {
  sahte_program("kdialog", 0);
  EXPECT_TRUE(kutu_->soru(soru_metni));
  const std::vector<std::string> beklenen = {"--title", "VeltoMC Launcher", "--yesno", soru_metni};
  EXPECT_EQ(argumanlar("kdialog"), beklenen);
}

TEST_F(LinuxKutusu, KimseCevaplayamazsaHataAkisiVeHayir) {
  sahte_program("zenity", 5);  // zenity's own failure: it could not show the box
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(kutu_->soru(soru_metni));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "VeltoMC Launcher: " + soru_metni + "\n");
}

TEST_F(LinuxKutusu, EkranYoksaProgramCalismaz) {
  sahte_program("zenity", 0);
  ortam_ayarla("DISPLAY", std::nullopt);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(kutu_->soru(soru_metni));
  kutu_->bilgi("bilgi");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "VeltoMC Launcher: " + soru_metni + "\nVeltoMC Launcher: bilgi\n");
  EXPECT_FALSE(fs::exists(bin_ / "zenity.args"));
}
#endif

}  // namespace
}  // namespace velto::platform
