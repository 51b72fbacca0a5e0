#include "platform/ileti_kutusu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/klasorler.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "yardim.hpp"

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/yollar.hpp"
#else
#include "platform/posix/ileti_kutusu_ic.hpp"
#endif

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

const std::string soru_metni =
    "VeltoMC Launcher ve oyun dosyaları kaldırılsın mı?\n\nDünyaların ve ayarların silinmez.";

#ifdef _WIN32
// The real MessageBoxW, answered by a second thread that finds the box by its caption, reads its
// text and buttons and presses one. (The Wine test run uses Wine's display-less driver, where
// windows exist but nobody sees them.)
struct Gorulen {
  std::wstring metin;
  bool evet = false, hayir = false, tamam = false;
};

// Whether this session can create a window at all. A Wine desktop that came up without a display
// driver refuses every window, and MessageBoxW then fails at once; that says nothing about the
// launcher, so the box tests are skipped there instead of reporting a fault.
bool pencere_olusturulabilir() {
  HWND deneme = CreateWindowExW(0, L"STATIC", L"velto-deneme", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!deneme) return false;
  DestroyWindow(deneme);
  return true;
}

template <class Goster>
Gorulen kutuya_bas(int dugme, Goster goster) {
  Gorulen gorulen;
  std::thread basici([&] {
    for (int i = 0; i < 1000; ++i) {
      HWND kutu = FindWindowW(L"#32770", L"VeltoMC Launcher");
      if (!kutu) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      wchar_t metin[512] = {};
      GetDlgItemTextW(kutu, 0xFFFF, metin, 512);  // the box's text control
      gorulen.metin = metin;
      gorulen.evet = GetDlgItem(kutu, IDYES) != nullptr;
      gorulen.hayir = GetDlgItem(kutu, IDNO) != nullptr;
      gorulen.tamam = GetDlgItem(kutu, IDOK) != nullptr;
      PostMessageW(kutu, WM_COMMAND, MAKEWPARAM(dugme, BN_CLICKED), 0);
      return;
    }
  });
  goster();
  basici.join();
  return gorulen;
}

TEST(IletiKutusu, SoruEvetVeHayirDugmeleriyleSorulur) {
  if (!pencere_olusturulabilir()) GTEST_SKIP() << "no window can be created in this session";
  auto kutu = sistem_ileti_kutusu();
  for (const auto& [dugme, cevap] : {std::pair{IDYES, true}, std::pair{IDNO, false}}) {
    bool alinan = !cevap;
    const auto gorulen = kutuya_bas(dugme, [&] { alinan = kutu->soru(soru_metni); });
    EXPECT_EQ(alinan, cevap);
    EXPECT_TRUE(gorulen.evet);
    EXPECT_TRUE(gorulen.hayir);
    EXPECT_FALSE(gorulen.tamam);
    EXPECT_EQ(gorulen.metin, utf8_yol(soru_metni).native());
  }
}

TEST(IletiKutusu, BilgiTekTamamDugmesiyleGosterilir) {
  if (!pencere_olusturulabilir()) GTEST_SKIP() << "no window can be created in this session";
  auto kutu = sistem_ileti_kutusu();
  const std::string metin = "WebView2 kurulamadı. İnternetini kontrol edip launcher'ı yeniden aç.";
  const auto gorulen = kutuya_bas(IDOK, [&] { kutu->bilgi(metin); });
  EXPECT_TRUE(gorulen.tamam);
  EXPECT_FALSE(gorulen.evet);
  EXPECT_EQ(gorulen.metin, utf8_yol(metin).native());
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
