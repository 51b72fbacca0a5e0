#include "setup/webview2.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ortak.hpp"
#include "platform/imza.hpp"
#include "platform/webview.hpp"
#include "platform/yollar.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto::setup {
namespace {

using velto::deneme::YerelSunucu;

const std::string ilk = std::string(webview2_kurulacak);
const std::string ikinci = std::string(webview2_kurulamadi);

// Microsoft's link stands in as a local HTTPS server whose link redirects to a bootstrapper that
// writes down its arguments, may "install" the runtime (a marker file that the stand-in probe
// looks for) and ends with a chosen code: a shell script here, a stand-in program on Windows.
// Neither is signed, so the signature check is one that writes down what it was asked about and
// answers as the test says; ImzasizOnyukleyiciReddedilir puts the system's check back.
class WebView2 : public ::testing::Test {
 protected:
  velto::deneme::GeciciKlasor kok{"velto-webview2"};
  fs::path kurulu_isareti = kok / "calisma-zamani";
  fs::path argumanlar = kok / "argumanlar";
  fs::path gecici = kok / "tmp";
  YerelSunucu sunucu;
  int yoklama = 0;
  platform::KaydedenIletiKutusu kutu;
  // Every file the check was asked about, with the bytes it held at that moment.
  struct Soru {
    fs::path dosya;
    std::string icerik;
  };
  std::vector<Soru> sorular;
  bool imzali = true;

  WebView2Ortami ortam() {
    return WebView2Ortami{
        .yokla = [this]() -> std::optional<std::string> {
          ++yoklama;
          if (!fs::exists(kurulu_isareti)) return std::nullopt;
          return "120.0.2210.91";
        },
        .adres = sunucu.adres("/fwlink/p/?LinkId=2124703"),
        .gecici = gecici,
        .dogrula = [this](const fs::path& dosya) -> Bos {
          sorular.push_back({dosya, deneme::icerik(dosya)});
          if (!imzali) return hata("imzalayan Microsoft değil: CN=Başkası");
          return {};
        },
    };
  }

  void onyukleyici(int cikis_kodu, bool kurar) {
    sunucu.yonlendir("/fwlink/p/", "/indir/MicrosoftEdgeWebview2Setup.exe");
    sunucu.yanit("/indir/MicrosoftEdgeWebview2Setup.exe", 200,
                 onyukleyici_govdesi(cikis_kodu, kurar));
    fs::create_directories(gecici);
  }

  // What lies in the temporary folder.
  std::vector<fs::path> gecicide_kalan() const {
    std::vector<fs::path> kalan;
    std::error_code kod;
    for (const auto& girdi : fs::directory_iterator(gecici, kod)) kalan.push_back(girdi.path());
    return kalan;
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
  EXPECT_TRUE(sorular.empty());
  EXPECT_EQ(yoklama, 1);
}

// The whole download reaches the check in a new folder of its own in the temporary folder; it
// runs from there, and nothing is left behind.
TEST_F(WebView2, OnyukleyiciIndirilirDogrulanirCalistirilir) {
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

  ASSERT_EQ(sorular.size(), 1u);
  const fs::path& dosya = sorular[0].dosya;
  EXPECT_EQ(sorular[0].icerik, onyukleyici_govdesi(0, false)) << "checked before it was whole";
  EXPECT_TRUE(dosya.is_absolute()) << dosya;
  EXPECT_EQ(dosya.filename(), "VeltoMC-WebView2.exe");
  EXPECT_EQ(dosya.parent_path().parent_path(), gecici);
  EXPECT_TRUE(dosya.parent_path().filename().string().starts_with("VeltoMC-WebView2-")) << dosya;
  EXPECT_TRUE(gecicide_kalan().empty());
}

// Every way the installation can fail ends in a second look for the runtime; only when it is
// still missing does the player see the second message. A file the check refuses is never run,
// and nothing of a run stays in the temporary folder.
TEST_F(WebView2, BasarisizlikIkinciYoklamayaGider) {
  enum class Gecici { var, yok, goreli, bulunamadi };
  struct Satir {
    const char* ad;
    int kod;          // the bootstrapper's exit code
    bool kurar;       // it installs the runtime all the same
    bool sunucu_var;  // the link answers at all
    bool bulunur;     // the link leads to the bootstrapper (else 404)
    bool imzali;      // the check accepts the file
    Gecici gecici;    // the temporary folder
    bool sonuc;
    bool indirildi;  // the link was asked
    bool soruldu;    // the downloaded file went to the check
    bool calisti;    // the bootstrapper ran
  };
  const Satir satirlar[] = {
      {"kod 1 ama kuruldu", 1, true, true, true, true, Gecici::var, true, true, true, true},
      {"kod 1 kurulmadi", 1, false, true, true, true, Gecici::var, false, true, true, true},
      {"ag yok", 0, true, false, true, true, Gecici::var, false, false, false, false},
      {"404", 0, true, true, false, true, Gecici::var, false, true, false, false},
      {"imza reddedildi", 0, true, true, true, false, Gecici::var, false, true, true, false},
      {"gecici klasor yok", 0, true, true, true, true, Gecici::yok, false, false, false, false},
      {"gecici klasor goreli", 0, true, true, true, true, Gecici::goreli, false, false, false,
       false},
      {"gecici klasor bulunamadi", 0, true, true, true, true, Gecici::bulunamadi, false, false,
       false, false},
  };
  for (const Satir& s : satirlar) {
    SCOPED_TRACE(s.ad);
    fs::remove(kurulu_isareti);
    fs::remove(argumanlar);
    fs::remove_all(gecici);
    kutu = platform::KaydedenIletiKutusu{};
    yoklama = 0;
    sorular.clear();
    imzali = s.imzali;
    YerelSunucu baglanti;  // a server of the row's own, so that its requests are counted alone
    if (s.bulunur) {
      baglanti.yonlendir("/fwlink/p/", "/indir/MicrosoftEdgeWebview2Setup.exe");
      baglanti.yanit("/indir/MicrosoftEdgeWebview2Setup.exe", 200,
                     onyukleyici_govdesi(s.kod, s.kurar));
    } else {
      baglanti.yanit("/fwlink/p/", 404, "bulunamadı");
    }
    fs::create_directories(gecici);
    WebView2Ortami o = ortam();
    o.adres = baglanti.adres("/fwlink/p/?LinkId=2124703");
    switch (s.gecici) {
      case Gecici::var:
        break;
      case Gecici::yok:
        o.gecici = kok / "yok";
        break;
      case Gecici::goreli:
        o.gecici = fs::path("tmp");
        break;
      case Gecici::bulunamadi:
        o.gecici = hata("geçici klasör bulunamadı");
        break;
    }
    if (!s.sunucu_var) baglanti.durdur();
    EXPECT_EQ(webview2_hazirla(o, kutu), s.sonuc);
    const std::vector<std::string> mesajlar =
        s.sonuc ? std::vector<std::string>{ilk} : std::vector<std::string>{ilk, ikinci};
    EXPECT_EQ(kutu.bilgiler, mesajlar);
    EXPECT_EQ(yoklama, 2);
    if (s.sunucu_var) EXPECT_EQ(!baglanti.istekler().empty(), s.indirildi);
    EXPECT_EQ(sorular.size(), s.soruldu ? 1u : 0u);
    EXPECT_EQ(fs::exists(argumanlar), s.calisti);
    EXPECT_EQ(gecicide_kalan(), std::vector<fs::path>{}) << "a file or folder was left behind";
    EXPECT_FALSE(fs::exists(kok / "yok"));
  }
}

// Nothing at a name known in advance is ever used: a file planted at the bootstrapper's name in
// the temporary folder is neither run nor changed, and each run takes a folder of its own.
TEST_F(WebView2, BilinenAdaKonanDosyaKullanilmaz) {
  onyukleyici(1, false);
  const fs::path ekilen = gecici / "VeltoMC-WebView2.exe";
  velto::deneme::dosya_yaz(ekilen, "ekilen program");
  EXPECT_FALSE(webview2_hazirla(ortam(), kutu));
  EXPECT_FALSE(webview2_hazirla(ortam(), kutu));
  ASSERT_EQ(sorular.size(), 2u);
  EXPECT_NE(sorular[0].dosya, ekilen);
  EXPECT_NE(sorular[0].dosya.parent_path(), sorular[1].dosya.parent_path());
  for (const Soru& soru : sorular) EXPECT_EQ(soru.icerik, onyukleyici_govdesi(1, false));
  EXPECT_EQ(deneme::icerik(ekilen), "ekilen program");
  EXPECT_EQ(gecicide_kalan(), std::vector<fs::path>{ekilen});
}

// The system's own check: the stand-in bootstrapper carries no signature, so it is refused and
// deleted without running, although it would have installed the runtime; the player reads the
// second message. (The Linux stand-in refuses every file: no Authenticode there.)
TEST_F(WebView2, ImzasizOnyukleyiciReddedilir) {
  onyukleyici(0, true);
  WebView2Ortami o = ortam();
  o.dogrula = platform::microsoft_imzali;
  EXPECT_FALSE(webview2_hazirla(o, kutu));
  EXPECT_EQ(kutu.bilgiler, (std::vector<std::string>{ilk, ikinci}));
  EXPECT_EQ(sunucu.istekler().size(), 2u) << "the file was downloaded";
  EXPECT_FALSE(fs::exists(argumanlar)) << "an unsigned bootstrapper ran";
  EXPECT_FALSE(fs::exists(kurulu_isareti));
  EXPECT_EQ(yoklama, 2);
  EXPECT_TRUE(gecicide_kalan().empty());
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
