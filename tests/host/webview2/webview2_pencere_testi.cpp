// The WebView2 window host, run against the stand-in loader (sahte_yukleyici.cpp): what it asks
// the runtime for, how it answers page requests and messages, and what its window does.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/iz.hpp"
#include "host/pencere.hpp"
#include "host/varliklar.hpp"
#include "platform/yollar.hpp"
#include "sahte_yukleyici.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto {
namespace {

constexpr std::string_view koken = "https://velto.uygulama/";
const std::wstring wkoken = L"https://velto.uygulama/";

std::vector<std::string> kayitlar() {
  std::string metin(static_cast<std::size_t>(sahte_kayitlar(nullptr, 0)), '\0');
  sahte_kayitlar(metin.data(), static_cast<int>(metin.size()));
  std::vector<std::string> satirlar;
  std::size_t bas = 0;
  for (std::size_t son; (son = metin.find('\n', bas)) != std::string::npos; bas = son + 1) {
    satirlar.push_back(metin.substr(bas, son - bas));
  }
  return satirlar;
}

// Position of the first recorded call that starts with `onek`, or -1.
int sira(std::string_view onek) {
  const auto k = kayitlar();
  for (std::size_t i = 0; i < k.size(); ++i) {
    if (k[i].starts_with(onek)) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> baslayanlar(std::string_view onek) {
  std::vector<std::string> sonuc;
  for (auto& s : kayitlar()) {
    if (s.starts_with(onek)) sonuc.push_back(s);
  }
  return sonuc;
}

std::string utf8(const std::wstring& metin) {
  return platform::utf8_metin(std::filesystem::path(metin));
}

// The bridge's side: writes down what reaches it and answers at once, or holds the answer back
// for a message that carries "gec" (as a background command does).
class KayitKanali : public SayfaKanali {
 public:
  std::vector<std::string> mesajlar;
  std::vector<std::function<void(std::string)>> bekleyenler;
  int yuklenme = 0;
  int boyut = 0;

  void mesaj_al(std::string_view mesaj, std::function<void(std::string)> yanitla) override {
    mesajlar.emplace_back(mesaj);
    if (mesaj.find("\"gec\"") != std::string_view::npos) {
      bekleyenler.push_back(std::move(yanitla));
      return;
    }
    yanitla(R"({"sonuc":"tamam"})");
  }
  void sayfa_yukleniyor() override { ++yuklenme; }
  void boyut_degisti() override { ++boyut; }
};

class WebView2Pencere : public ::testing::Test {
 protected:
  deneme::GeciciKlasor kok{"velto-webview2"};
  KayitKanali kanal;
  std::unique_ptr<Pencere> pencere;
  HWND hwnd = nullptr;

  std::unique_ptr<Iz> iz;

  void ac(bool kurulum_sayfasi) {
    sahte_kayitlari_sil();
    iz = std::make_unique<Iz>(kok / "iz.jsonl");
    PencereOrtami ortam;
    ortam.veri_klasoru = kok / "webview";
    ortam.iz = iz.get();
    auto p = pencere_olustur(pencere_ayarlari(kurulum_sayfasi, true), ortam);
    ASSERT_TRUE(p.has_value()) << p.error();
    pencere = std::move(*p);
    hwnd = sahte_ebeveyn();
    ASSERT_TRUE(IsWindow(hwnd));
  }

  // Runs the window's loop with `adimlar` as its first job; the loop ends with 77 after it,
  // unless the steps ended it themselves.
  int calistir(std::function<void()> adimlar) {
    pencere->ana_iplige_gonder([this, adimlar = std::move(adimlar)] {
      adimlar();
      pencere->ana_iplige_gonder([this] { pencere->dongu_bitir(77); });
    });
    return pencere->calistir(kanal);
  }
};

struct PencereSatiri {
  const char* ad;
  bool kurulum;
  const wchar_t* baslik;
  const char* sayfa;
  bool boyutlanir;
};

TEST_F(WebView2Pencere, AcilirkenIstenenlerVeSayfa) {
  const PencereSatiri satirlar[] = {
      {"launcher", false, L"VeltoMC Launcher", "index.html", true},
      {"kurulum", true, L"VeltoMC Kurulum", "kurulum.html", false},
  };
  for (const auto& s : satirlar) {
    SCOPED_TRACE(s.ad);
    ac(s.kurulum);
    const auto veri = utf8((kok / "webview").wstring());
    EXPECT_EQ(sira("CreateCoreWebView2EnvironmentWithOptions browser=(yok) data=" + veri +
                   " options=yok"),
              0)
        << "the installed runtime, our own data folder";
    EXPECT_GE(sira("CreateCoreWebView2Controller"), 0);
    EXPECT_EQ(baslayanlar("AddWebResourceRequestedFilter"),
              std::vector<std::string>{"AddWebResourceRequestedFilter https://velto.uygulama/* 0"});
    for (const char* olay : {"add_WebResourceRequested", "add_WebMessageReceived",
                             "add_NavigationStarting", "add_NewWindowRequested",
                             "add_PermissionRequested", "settings.put_AreDevToolsEnabled 0",
                             "settings.put_AreHostObjectsAllowed 0",
                             "settings.put_IsWebMessageEnabled 1"}) {
      EXPECT_GE(sira(olay), 0) << olay;
    }

    wchar_t baslik[64]{};
    GetWindowTextW(hwnd, baslik, 64);
    EXPECT_STREQ(baslik, s.baslik);
    const LONG_PTR bicim = GetWindowLongPtrW(hwnd, GWL_STYLE);
    EXPECT_EQ(bicim & WS_CAPTION, 0) << "frameless";
    EXPECT_EQ((bicim & WS_THICKFRAME) != 0, s.boyutlanir);
    EXPECT_EQ((bicim & WS_MAXIMIZEBOX) != 0, s.boyutlanir);
    EXPECT_FALSE(IsWindowVisible(hwnd)) << "test mode keeps the window hidden";

    EXPECT_EQ(calistir([] {}), 77);
    const std::string gezinme = "Navigate " + std::string(koken) + s.sayfa;
    EXPECT_EQ(baslayanlar("Navigate "), std::vector<std::string>{gezinme});
    // A page request before the filter would go to the network.
    EXPECT_LT(sira("AddWebResourceRequestedFilter"), sira("Navigate "));
    EXPECT_LT(sira("add_WebResourceRequested"), sira("Navigate "));
    pencere.reset();
  }
}

TEST_F(WebView2Pencere, WebView2YoksaPencereAcilmaz) {
  sahte_ortam_hatasi(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  PencereOrtami ortam;
  ortam.veri_klasoru = kok / "webview";
  auto p = pencere_olustur(pencere_ayarlari(false, true), ortam);
  sahte_ortam_hatasi(S_OK);
  ASSERT_FALSE(p.has_value());
  EXPECT_NE(p.error().find("WebView2 açılamadı: 0x80070002"), std::string::npos) << p.error();
}

struct VarlikSatiri {
  const char* ad;
  std::wstring adres;
  int durum;
  const char* tur;  // the page's media type for a served page
  std::string govde;
};

std::vector<std::string> satirlara_bol(const std::wstring& basliklar) {
  std::vector<std::string> sonuc;
  std::string metin = utf8(basliklar);
  std::size_t bas = 0;
  while (bas <= metin.size()) {
    std::size_t son = metin.find("\r\n", bas);
    if (son == std::string::npos) son = metin.size();
    sonuc.push_back(metin.substr(bas, son - bas));
    bas = son + 2;
  }
  return sonuc;
}

// Every page request under our origin is answered from the embedded files with the content
// security policy; anything else is "not found", never a file from elsewhere.
TEST_F(WebView2Pencere, SayfalarGomuluDosyalardanPolitikaylaGelir) {
  const std::string sayfa = "<!doctype html><title>VeltoMC</title><p>Ağaç ışık</p>";
  const std::string resim("\x89PNG\r\n\x1a\n\0\0\xff\x7f", 12);
  const VarlikSatiri satirlar[] = {
      {"sayfa", wkoken + L"index.html", 200, "text/html; charset=utf-8", sayfa},
      {"kok", wkoken, 200, "text/html; charset=utf-8", sayfa},
      {"sorgu ve parca", wkoken + L"kopru.js?v=2#son", 200, "text/javascript; charset=utf-8",
       "window.deneme = 1;\n"},
      {"ikili", wkoken + L"resim/logo.png", 200, "image/png", resim},
      {"bilinmeyen", wkoken + L"yok.html", 404, nullptr, "Sayfa bulunamadı"},
      {"ust klasor", wkoken + L"resim/../index.html", 404, nullptr, "Sayfa bulunamadı"},
      {"ters bolu", wkoken + L"resim\\logo.png", 404, nullptr, "Sayfa bulunamadı"},
      {"baska koken", L"https://baska.example/index.html", 404, nullptr, "Sayfa bulunamadı"},
      {"benzer koken", L"https://velto.uygulama.example/index.html", 404, nullptr,
       "Sayfa bulunamadı"},
  };
  ac(false);
  const std::string politika = "Content-Security-Policy: " + icerik_guvenlik_politikasi();
  for (const auto& s : satirlar) {
    SCOPED_TRACE(s.ad);
    const SahteYanit* y = sahte_kaynak_iste(s.adres.c_str());
    ASSERT_EQ(y->durum, s.durum);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(y->govde), y->govde_boyu), s.govde);
    const auto basliklar = satirlara_bol(y->basliklar);
    if (s.tur) {
      EXPECT_EQ(basliklar, (std::vector<std::string>{"Content-Type: " + std::string(s.tur),
                                                     politika,
                                                     "X-Content-Type-Options: nosniff",
                                                     "X-Frame-Options: SAMEORIGIN",
                                                     "Referrer-Policy: no-referrer"}));
    } else {
      EXPECT_EQ(basliklar, std::vector<std::string>{"Content-Type: text/plain; charset=utf-8"});
    }
  }

  // The trace names every request's path, whether it was found, and the policy sent with it.
  iz.reset();
  std::ifstream akis(kok / "iz.jsonl");
  std::vector<nlohmann::json> izler;
  for (std::string satir; std::getline(akis, satir);) izler.push_back(nlohmann::json::parse(satir));
  ASSERT_EQ(izler.size(), std::size(satirlar));
  EXPECT_EQ(izler[0]["olay"], "varlik");
  EXPECT_EQ(izler[0]["yol"], "/index.html");
  EXPECT_EQ(izler[0]["bulundu"], true);
  EXPECT_EQ(izler[0]["csp"], icerik_guvenlik_politikasi());
  EXPECT_EQ(izler[2]["yol"], "/kopru.js") << "without query and fragment";
  EXPECT_EQ(izler[4]["bulundu"], false);
  EXPECT_FALSE(izler[4].contains("csp"));
  EXPECT_EQ(izler[7]["yol"], "") << "another origin has no path of ours";
  EXPECT_EQ(izler[7]["bulundu"], false);
}

// A page message reaches the bridge word for word; the answer goes back with the message's
// number, only to the document that asked and only from our own pages.
TEST_F(WebView2Pencere, IletilerKopruyeCevaplarSayfaya) {
  ac(false);
  const std::wstring sayfa = wkoken + L"index.html";
  calistir([&] {
    sahte_kayitlari_sil();
    struct Satir {
      const char* ad;
      std::wstring kaynak;
      std::wstring ileti;
      std::vector<std::string> kopruye;
      std::vector<std::string> sayfaya;
    };
    const Satir satirlar[] = {
        {"komut", sayfa, LR"({"tur":"komut","ad":"surum","argumanlar":{"ad":"Işıl"},"no":5})",
         {R"({"tur":"komut","ad":"surum","argumanlar":{"ad":"Işıl"},"no":5})"},
         {R"(PostWebMessageAsJson {"no":5,"cevap":{"sonuc":"tamam"}})"}},
        {"hazir cevapsiz", sayfa, LR"({"tur":"hazir","no":0})", {R"({"tur":"hazir","no":0})"}, {}},
        {"baska kokenden", L"https://baska.example/", LR"({"tur":"komut","ad":"surum","no":6})", {},
         {}},
        {"numarasiz", sayfa, LR"({"tur":"pencere","islem":"kucuk_mu"})",
         {R"({"tur":"pencere","islem":"kucuk_mu"})"}, {}},
    };
    for (const auto& s : satirlar) {
      SCOPED_TRACE(s.ad);
      kanal.mesajlar.clear();
      sahte_kayitlari_sil();
      EXPECT_EQ(sahte_ileti(s.kaynak.c_str(), s.ileti.c_str()), S_OK);
      EXPECT_EQ(kanal.mesajlar, s.kopruye);
      EXPECT_EQ(baslayanlar("PostWebMessage"), s.sayfaya);
    }

    // A background command answers later, on the window's thread.
    sahte_kayitlari_sil();
    sahte_ileti(sayfa.c_str(), LR"({"tur":"komut","ad":"gec","no":9})");
    ASSERT_EQ(kanal.bekleyenler.size(), 1u);
    EXPECT_TRUE(baslayanlar("PostWebMessage").empty());
    kanal.bekleyenler[0](R"({"hata":"Oyun zaten açık"})");
    EXPECT_EQ(baslayanlar("PostWebMessage"),
              std::vector<std::string>{R"(PostWebMessageAsJson {"no":9,"cevap":{"hata":"Oyun zaten açık"}})"});

    // Its page was replaced meanwhile: the new page numbers from 1 again and must not get it.
    sahte_kayitlari_sil();
    sahte_ileti(sayfa.c_str(), LR"({"tur":"komut","ad":"gec","no":1})");
    ASSERT_EQ(kanal.bekleyenler.size(), 2u);
    const int yuklenme = kanal.yuklenme;
    EXPECT_FALSE(sahte_gezinme(sayfa.c_str()));
    EXPECT_EQ(kanal.yuklenme, yuklenme + 1);
    kanal.bekleyenler[1](R"({"sonuc":null})");
    EXPECT_TRUE(baslayanlar("PostWebMessage").empty());
  });
}

// The host reads a message's number with the program's JSON reader and its depth guard. A
// message nested deeper than the reader takes has no number the host can trust: nothing is posted
// back for it, while the bridge, which refuses it with the same reader, still gets it word for
// word. One at the guard's depth is answered as usual.
TEST_F(WebView2Pencere, CokDerinIletininNumarasinaGuvenilmez) {
  ac(false);
  const std::wstring sayfa = wkoken + L"index.html";
  // The message object and its arguments are two levels; `diziler` arrays go inside them.
  auto ileti = [](std::size_t diziler) {
    return LR"({"tur":"komut","ad":"surum","argumanlar":{"a":)" + std::wstring(diziler, L'[') +
           std::wstring(diziler, L']') + LR"(},"no":7})";
  };
  struct Satir {
    const char* ad;
    std::size_t diziler;
    bool cevaplanir;
  };
  const Satir satirlar[] = {
      {"sinirda", 510, true},
      {"sinirin bir ustu", 511, false},
      {"iki yuz bin", 200'000, false},
  };
  const std::string cevap = R"(PostWebMessageAsJson {"no":7,"cevap":{"sonuc":"tamam"}})";
  calistir([&] {
    for (const auto& s : satirlar) {
      SCOPED_TRACE(s.ad);
      kanal.mesajlar.clear();
      sahte_kayitlari_sil();
      const std::wstring metin = ileti(s.diziler);
      EXPECT_EQ(sahte_ileti(sayfa.c_str(), metin.c_str()), S_OK);
      EXPECT_EQ(kanal.mesajlar, std::vector<std::string>{utf8(metin)});
      std::vector<std::string> beklenen;
      if (s.cevaplanir) beklenen.push_back(cevap);
      EXPECT_EQ(baslayanlar("PostWebMessage"), beklenen);
    }
  });
}

// Events come from any thread and run as a script of the page on the window's thread, byte for
// byte (a crashed client's exit status arrives negative, Turkish text unharmed).
TEST_F(WebView2Pencere, OlaylarHerIpliktenPencereIpligindeCalisir) {
  ac(false);
  const std::string betik =
      R"(window.__veltoKopru&&window.__veltoKopru.olay("oyun-kapandi",-1073741819))";
  const std::string turkce = R"(window.__veltoKopru&&window.__veltoKopru.olay("kurulum",{"yazi":"İndiriliyor · ağ","oran":0.5}))";
  const auto pencere_ipligi = std::this_thread::get_id();
  std::vector<std::thread::id> iplikler;
  calistir([&] {
    sahte_kayitlari_sil();
    std::thread baska([&] {
      for (const std::string* b : {&betik, &turkce}) {
        pencere->ana_iplige_gonder([&, b] {
          iplikler.push_back(std::this_thread::get_id());
          pencere->betik_calistir(*b);
        });
      }
    });
    baska.join();
  });
  EXPECT_EQ(iplikler, (std::vector<std::thread::id>{pencere_ipligi, pencere_ipligi}));
  EXPECT_EQ(baslayanlar("ExecuteScript "),
            (std::vector<std::string>{"ExecuteScript " + betik, "ExecuteScript " + turkce}));
}

TEST_F(WebView2Pencere, PencereIslevleri) {
  ac(false);
  calistir([&] {
    EXPECT_FALSE(pencere->kucuk_mu());
    pencere->kucult();
    EXPECT_TRUE(pencere->kucuk_mu());
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_GE(sira("put_IsVisible 0"), 0) << "a minimised web view stops drawing";
    pencere->geri_getir();
    EXPECT_FALSE(pencere->kucuk_mu());
    EXPECT_GE(sira("put_IsVisible 1"), 0);
    pencere->ekrani_kapla();
    EXPECT_TRUE(IsZoomed(hwnd));
    pencere->ekrani_kapla();
    EXPECT_FALSE(IsZoomed(hwnd));
  });
  EXPECT_GT(kanal.boyut, 0) << "the bridge hears of size and state changes";
}

// Dragging hands the press to the system's move loop as a press on a title bar; focusing gives
// the keyboard to the web view.
WNDPROC asil_islem = nullptr;
std::vector<WPARAM> baslik_basislari;
LRESULT CALLBACK basis_kaydet(HWND h, UINT ileti, WPARAM w, LPARAM l) {
  if (ileti == WM_NCLBUTTONDOWN) {
    baslik_basislari.push_back(w);
    return 0;  // no move loop in a test
  }
  return CallWindowProcW(asil_islem, h, ileti, w, l);
}

TEST_F(WebView2Pencere, SurukleVeOdakla) {
  ac(false);
  asil_islem = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&basis_kaydet)));
  baslik_basislari.clear();
  calistir([&] {
    sahte_kayitlari_sil();
    pencere->surukle();
    pencere->odakla();
  });
  EXPECT_EQ(baslik_basislari, std::vector<WPARAM>{HTCAPTION});
  EXPECT_EQ(baslayanlar("MoveFocus"), std::vector<std::string>{"MoveFocus 0"});
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(asil_islem));
}

// Closing ends the loop with 0, closes the web view and takes the window away.
TEST_F(WebView2Pencere, KapatDonguyuSifirlaBitirir) {
  ac(false);
  pencere->ana_iplige_gonder([&] { pencere->kapat(); });
  EXPECT_EQ(pencere->calistir(kanal), 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_GE(sira("Close"), 0);
  // Jobs sent after the window went are dropped, not run on a dead window.
  bool calisti = false;
  pencere->ana_iplige_gonder([&] { calisti = true; });
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  EXPECT_FALSE(calisti);
}

TEST_F(WebView2Pencere, KurulumPenceresiBuyumez) {
  ac(true);
  calistir([&] {
    pencere->ekrani_kapla();
    EXPECT_FALSE(IsZoomed(hwnd));
  });
}

struct KenarSatiri {
  const char* ad;
  double x, y;  // fractions of the client area; negative: that many pixels from the far edge
  LRESULT launcher;
};

// The frameless launcher window resizes from a band along its border, which the web view leaves
// free; the installer window does not resize at all.
TEST_F(WebView2Pencere, KenarlarBoyutlandirir) {
  const KenarSatiri satirlar[] = {
      {"sol ust kose", 1, 1, HTTOPLEFT},
      {"sol kenar", 1, 0.5, HTLEFT},
      {"sag kenar", -2, 0.5, HTRIGHT},
      {"ust kenar", 0.5, 2, HTTOP},
      {"alt kenar", 0.5, -1, HTBOTTOM},
      {"sag alt kose", -1, -1, HTBOTTOMRIGHT},
      {"sag ust kose", -3, 3, HTTOPRIGHT},
      {"sol alt kose", 0, -4, HTBOTTOMLEFT},
      {"orta", 0.5, 0.5, HTCLIENT},
      {"bandin hemen ici", 6, 0.5, HTCLIENT},
  };
  for (bool kurulum : {false, true}) {
    SCOPED_TRACE(kurulum ? "kurulum" : "launcher");
    ac(kurulum);
    const UINT dpi = GetDpiForWindow(hwnd);
    RECT alan{};
    GetClientRect(hwnd, &alan);
    const int en = kurulum ? 960 : 1360;
    const int boy = kurulum ? 600 : 799;
    RECT dis{};
    GetWindowRect(hwnd, &dis);
    EXPECT_EQ(alan.right, dis.right - dis.left) << "the whole window is client area";
    EXPECT_EQ(alan.bottom, dis.bottom - dis.top);
    // The system keeps a window within the screen it can be dragged on (Wine's display-less
    // screen is smaller than the launcher).
    const int istenen_en = MulDiv(en, dpi, 96);
    const int istenen_boy = MulDiv(boy, dpi, 96);
    if (istenen_en < GetSystemMetrics(SM_CXSCREEN) && istenen_boy < GetSystemMetrics(SM_CYSCREEN)) {
      EXPECT_EQ(alan.right, istenen_en);
      EXPECT_EQ(alan.bottom, istenen_boy);
    } else {
      EXPECT_LE(alan.right, istenen_en);
      EXPECT_LE(alan.bottom, istenen_boy);
    }
    const int bant = kurulum ? 0 : MulDiv(6, dpi, 96);
    EXPECT_EQ(baslayanlar("put_Bounds").back(),
              "put_Bounds " + std::to_string(bant) + "," + std::to_string(bant) + "," +
                  std::to_string(alan.right - bant) + "," + std::to_string(alan.bottom - bant));

    for (const auto& s : satirlar) {
      SCOPED_TRACE(s.ad);
      auto konum = [](double d, LONG boyut) {
        if (d < 0) return static_cast<LONG>(boyut + d);
        return static_cast<LONG>(d < 1 ? d * boyut : d);
      };
      POINT p{konum(s.x, alan.right), konum(s.y, alan.bottom)};
      ClientToScreen(hwnd, &p);
      const LRESULT vurus = SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
      EXPECT_EQ(vurus, kurulum ? HTCLIENT : s.launcher);
    }

    MINMAXINFO sinir{};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&sinir));
    if (!kurulum) {
      EXPECT_EQ(sinir.ptMinTrackSize.x, MulDiv(960, dpi, 96));
      EXPECT_EQ(sinir.ptMinTrackSize.y, MulDiv(564, dpi, 96));
    }
    pencere.reset();
  }
}

TEST_F(WebView2Pencere, SayfalarYalnizKendiSayfalarimizdaGezinir) {
  struct Satir {
    const char* ad;
    std::wstring adres;
    bool iptal;
  };
  const Satir satirlar[] = {
      {"kurulum sayfasi", wkoken + L"kurulum.html", false},
      {"bos sayfa", L"about:blank", false},
      {"dis site", L"https://example.com/", true},
      {"dosya", L"file:///C:/Windows/win.ini", true},
      {"benzer ad", L"https://velto.uygulama.example/", true},
  };
  ac(false);
  calistir([&] {
    for (const auto& s : satirlar) {
      SCOPED_TRACE(s.ad);
      const int yuklenme = kanal.yuklenme;
      EXPECT_EQ(sahte_gezinme(s.adres.c_str()) != FALSE, s.iptal);
      EXPECT_EQ(kanal.yuklenme, yuklenme + (s.iptal ? 0 : 1)) << "the bridge holds events back";
    }
    EXPECT_TRUE(sahte_yeni_pencere(L"https://example.com/"));
    EXPECT_EQ(sahte_izin(), 2) << "denied";
  });
}

}  // namespace
}  // namespace velto
