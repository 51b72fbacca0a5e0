#include "setup/webview2.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "ortak.hpp"
#include "platform/webview.hpp"
#include "platform/yollar.hpp"
#include "support/yerel_sunucu.hpp"

namespace velto::setup {
namespace {

using velto::deneme::YerelSunucu;

const std::string ilk = std::string(webview2_kurulacak);
const std::string ikinci = std::string(webview2_kurulamadi);

// Microsoft's link stands in as a local HTTPS server whose link redirects to a bootstrapper that
// writes down its arguments, may "install" the runtime (a marker file that the stand-in probe
// looks for) and ends with a chosen code: a shell script here, a stand-in program on Windows.
class WebView2 : public ::testing::Test {
 protected:
  velto::deneme::GeciciKlasor kok{"velto-webview2"};
  fs::path kurulu_isareti = kok / "calisma-zamani";
  fs::path argumanlar = kok / "argumanlar";
  YerelSunucu sunucu;
  int yoklama = 0;
  platform::KaydedenIletiKutusu kutu;

  WebView2Ortami ortam() {
    return WebView2Ortami{
        .yokla = [this]() -> std::optional<std::string> {
          ++yoklama;
          if (!fs::exists(kurulu_isareti)) return std::nullopt;
          return "120.0.2210.91";
        },
        .adres = sunucu.adres("/fwlink/p/?LinkId=2124703"),
        .dosya = kok / "tmp" / "VeltoMC-WebView2.exe",
    };
  }

  void onyukleyici(int cikis_kodu, bool kurar) {
    sunucu.yonlendir("/fwlink/p/", "/indir/MicrosoftEdgeWebview2Setup.exe");
    sunucu.yanit("/indir/MicrosoftEdgeWebview2Setup.exe", 200,
                 onyukleyici_govdesi(cikis_kodu, kurar));
    fs::create_directories(kok / "tmp");
  }

#ifdef _WIN32
  // The stand-in bootstrapper program built beside this test (sahte_onyukleyici.cpp); its
  // environment, which the launcher passes on, tells it what to do.
  std::optional<velto::deneme::OrtamDegiskeni> kayit_, isaret_, kod_;
  std::string onyukleyici_govdesi(int cikis_kodu, bool kurar) {
    kayit_.reset();
    isaret_.reset();
    kod_.reset();
    kayit_.emplace("VELTO_SAHTE_ONYUKLEYICI_KAYIT", argumanlar.string());
    isaret_.emplace("VELTO_SAHTE_ONYUKLEYICI_ISARET",
                    kurar ? std::optional<std::string>(kurulu_isareti.string()) : std::nullopt);
    kod_.emplace("VELTO_SAHTE_ONYUKLEYICI_KOD", std::to_string(cikis_kodu));
    auto program = platform::calisan_program();
    EXPECT_TRUE(program.has_value());
    return deneme::icerik(program->parent_path() / "sahte_onyukleyici.exe");
  }
#else
  // A shell script that writes down its arguments, may "install" the runtime and ends with the
  // chosen code.
  std::string onyukleyici_govdesi(int cikis_kodu, bool kurar) {
    std::string betik = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argumanlar.string() + "'\n";
    if (kurar) betik += "touch '" + kurulu_isareti.string() + "'\n";
    betik += "exit " + std::to_string(cikis_kodu) + "\n";
    return betik;
  }
#endif
};

TEST_F(WebView2, CalismaZamaniVarsaHicbirSeyGostermezIndirmez) {
  velto::deneme::dosya_yaz(kurulu_isareti, "");
  onyukleyici(0, true);
  EXPECT_TRUE(webview2_hazirla(ortam(), kutu));
  EXPECT_TRUE(kutu.bilgiler.empty());
  EXPECT_TRUE(sunucu.istekler().empty());
  EXPECT_EQ(yoklama, 1);
}

TEST_F(WebView2, OnyukleyiciIndirilirCalistirilirBasarisiSorulmadanKabul) {
  onyukleyici(0, false);
  EXPECT_TRUE(webview2_hazirla(ortam(), kutu));
  EXPECT_EQ(kutu.bilgiler, std::vector<std::string>{ilk});
  EXPECT_EQ(deneme::icerik(argumanlar), "/silent\n/install\n");
  EXPECT_EQ(yoklama, 1) << "exit code 0 is trusted without asking again";

  const auto istekler = sunucu.istekler();
  ASSERT_EQ(istekler.size(), 2u);
  EXPECT_EQ(istekler[0].hedef, "/fwlink/p/?LinkId=2124703");
  EXPECT_EQ(istekler[0].yontem, "GET");
  EXPECT_EQ(istekler[0].baslik("User-Agent"), "VeltoMC-Launcher");
  EXPECT_EQ(istekler[1].yol, "/indir/MicrosoftEdgeWebview2Setup.exe");
}

// Every way the installation can fail ends in a second look for the runtime; only when it is
// still missing does the player see the second message.
TEST_F(WebView2, BasarisizlikIkinciYoklamayaGider) {
  struct Satir {
    const char* ad;
    int kod;          // the bootstrapper's exit code
    bool kurar;       // it installs the runtime all the same
    bool sunucu_var;  // the link answers at all
    bool bulunur;     // the link leads to the bootstrapper (else 404)
    bool yazilir;     // the temporary folder takes the file
    bool sonuc;
    bool calisti;  // the bootstrapper ran
  };
  const Satir satirlar[] = {
      {"kod 1 ama kuruldu", 1, true, true, true, true, true, true},
      {"kod 1 kurulmadi", 1, false, true, true, true, false, true},
      {"ag yok", 0, true, false, true, true, false, false},
      {"404", 0, true, true, false, true, false, false},
      {"dosya yazilamaz", 0, true, true, true, false, false, false},
  };
  for (const Satir& s : satirlar) {
    SCOPED_TRACE(s.ad);
    fs::remove(kurulu_isareti);
    fs::remove(argumanlar);
    fs::remove_all(kok / "tmp");
    kutu = platform::KaydedenIletiKutusu{};
    yoklama = 0;
    if (s.bulunur) {
      onyukleyici(s.kod, s.kurar);
    } else {
      sunucu.yanit("/fwlink/p/", 404, "bulunamadı");
      fs::create_directories(kok / "tmp");
    }
    WebView2Ortami o = ortam();
    if (!s.yazilir) o.dosya = kok / "yok" / "VeltoMC-WebView2.exe";
    if (!s.sunucu_var) {
      YerelSunucu kapali;
      o.adres = kapali.adres("/fwlink/p/?LinkId=2124703");
      kapali.durdur();
    }
    EXPECT_EQ(webview2_hazirla(o, kutu), s.sonuc);
    const std::vector<std::string> mesajlar =
        s.sonuc ? std::vector<std::string>{ilk} : std::vector<std::string>{ilk, ikinci};
    EXPECT_EQ(kutu.bilgiler, mesajlar);
    EXPECT_EQ(yoklama, 2);
    EXPECT_EQ(fs::exists(argumanlar), s.calisti);
    if (!s.bulunur) {
      EXPECT_FALSE(fs::exists(o.dosya)) << "an error page is never written";
    }
  }
}

// The file left by an earlier run is replaced, not appended to.
TEST_F(WebView2, OncekiDosyaninUzerineYazar) {
  onyukleyici(0, false);
  velto::deneme::dosya_yaz(ortam().dosya, std::string(100000, 'x'));
  EXPECT_TRUE(webview2_hazirla(ortam(), kutu));
  EXPECT_EQ(deneme::icerik(ortam().dosya), onyukleyici_govdesi(0, false));
}

#ifdef _WIN32
// The real probe asks the loader (a stand-in beside this test that reports the runtime once the
// stand-in bootstrapper has "installed" it): a failing bootstrapper that still installed counts as
// success, and only a runtime still missing shows the second message.
TEST_F(WebView2, YukleyiciKurulumdanSonraCalismaZamaniniBulur) {
  struct Satir {
    const char* ad;
    int kod;
    bool kurar;
    bool sonuc;
  };
  const Satir satirlar[] = {
      {"kod 0", 0, true, true},
      {"kod 1 ama kuruldu", 1, true, true},
      {"kod 1 kurulmadi", 1, false, false},
  };
  velto::deneme::OrtamDegiskeni isaret("VELTO_SAHTE_WEBVIEW2_ISARETI", kurulu_isareti.string());
  for (const Satir& s : satirlar) {
    SCOPED_TRACE(s.ad);
    fs::remove(kurulu_isareti);
    kutu = platform::KaydedenIletiKutusu{};
    ASSERT_EQ(platform::webview_surumu({}), std::nullopt);
    onyukleyici(s.kod, s.kurar);
    WebView2Ortami o = ortam();
    o.yokla = [] { return platform::webview_surumu({}); };
    EXPECT_EQ(webview2_hazirla(o, kutu), s.sonuc);
    const std::vector<std::string> mesajlar =
        s.sonuc ? std::vector<std::string>{ilk} : std::vector<std::string>{ilk, ikinci};
    EXPECT_EQ(kutu.bilgiler, mesajlar);
    EXPECT_EQ(deneme::icerik(argumanlar), "/silent\n/install\n");
    EXPECT_EQ(platform::webview_surumu({}).has_value(), s.kurar);
  }
}
#endif

}  // namespace
}  // namespace velto::setup
