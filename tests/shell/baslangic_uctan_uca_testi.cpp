// The start sequence end to end: copies of a program that runs the real sequence (with a window
// that only reports, tests/shell/baslangic_deneyi.cpp) are started as real processes in a fresh
// home folder, as a downloaded file, as the installed copy and from a build-output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/kayit_defteri.hpp"
#include "platform/kisayol.hpp"
#include "platform/surec.hpp"
#include "platform/yollar.hpp"
#include "setup/kaldir.hpp"
#include "setup/webview2.hpp"
#include "setup/yerlestir.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using platform::OrtamDegisikligi;

struct Cikti {
  std::vector<Json> olaylar;
  std::int32_t kod = -12345;

  std::vector<Json> hepsi(std::string_view olay) const {
    std::vector<Json> secilen;
    for (const Json& o : olaylar) {
      if (o["olay"] == olay) secilen.push_back(o);
    }
    return secilen;
  }
  bool var_mi(std::string_view olay) const { return !hepsi(olay).empty(); }
};

std::string olay_dokumu(const Cikti& c) {
  std::string metin;
  for (const Json& o : c.olaylar) metin += o.dump() + "\n";
  return metin;
}

// Reads one JSON line of a program's output; none at its end.
std::optional<Json> sonraki_olay(platform::Surec& surec) {
  auto satir = surec.satir_oku();
  EXPECT_TRUE(satir.has_value()) << satir.error();
  if (!satir || !*satir) return std::nullopt;
  return Json::parse(**satir);
}

// The same bytes in both files, read in blocks (the programs are large).
bool ayni_dosya(const fs::path& a, const fs::path& b) {
  std::error_code k1, k2;
  if (fs::file_size(a, k1) != fs::file_size(b, k2) || k1 || k2) return false;
  std::ifstream oa(a, std::ios::binary), ob(b, std::ios::binary);
  std::vector<char> ta(1 << 20), tb(1 << 20);
  while (oa && ob) {
    oa.read(ta.data(), static_cast<std::streamsize>(ta.size()));
    ob.read(tb.data(), static_cast<std::streamsize>(tb.size()));
    if (oa.gcount() != ob.gcount() ||
        !std::equal(ta.begin(), ta.begin() + oa.gcount(), tb.begin())) {
      return false;
    }
  }
  return oa.eof() && ob.eof();
}

// Every file under a folder with its content (programs, being large, with their size).
std::map<std::string, std::string> agac(const fs::path& kok) {
  std::map<std::string, std::string> dosyalar;
  std::error_code kod;
  for (fs::recursive_directory_iterator i(kok, kod), son; !kod && i != son; i.increment(kod)) {
    if (!i->is_regular_file()) continue;
    const std::string ad = fs::relative(i->path(), kok).string();
    if (i->path().extension() == ".exe") {
      dosyalar[ad] = "program, " + std::to_string(i->file_size()) + " bayt";
    } else {
      dosyalar[ad] = deneme::dosya_icerigi(i->path()).value_or("(okunamadı)");
    }
  }
  return dosyalar;
}

class Baslangic : public ::testing::Test {
 protected:
  deneme::GeciciKlasor kok{"velto-baslangic"};
  fs::path ev = kok / "ev";
  // The registry stand-in of the programs under test (in their configuration folder), for this
  // process's reads and writes.
  deneme::OrtamDegiskeni yapilandirma{"XDG_CONFIG_HOME", (kok / "ev/.config").string()};
  fs::path yerel = ev / ".local/share/VeltoMC";
  fs::path kurulu = yerel / "VeltoMC Launcher.exe";
  fs::path veri = ev / ".config/VeltoMC";
  fs::path menu = ev / ".local/share/applications/VeltoMC Launcher.desktop";
  fs::path masaustu = ev / "Desktop/VeltoMC Launcher.desktop";
  fs::path indirilen = kok / "İndirilenler/VeltoMC Launcher.exe";

  void SetUp() override {
    auto kendisi = platform::calisan_program();
    ASSERT_TRUE(kendisi.has_value());
    const fs::path deney = kendisi->parent_path() / "baslangic_deneyi";
    fs::create_directories(indirilen.parent_path());
    fs::copy_file(deney, indirilen);

    fs::create_directories(ev);
    fs::create_directories(kok / "calisma");
    fs::permissions(kok / "calisma", fs::perms::owner_all);
    fs::create_directories(kok / "tmp");
  }

  // A fresh user session: HOME and the XDG folders in the temporary folder, normal mode, no
  // display (so no dialog program could answer for the test).
  std::vector<OrtamDegisikligi> ortam(std::vector<OrtamDegisikligi> ek) const {
    std::vector<OrtamDegisikligi> o = {
        {"HOME", platform::SistemMetni(ev)},
        {"XDG_CONFIG_HOME", platform::SistemMetni(ev / ".config")},
        {"XDG_DATA_HOME", platform::SistemMetni(ev / ".local/share")},
        {"XDG_RUNTIME_DIR", platform::SistemMetni(kok / "calisma")},
        {"TMPDIR", platform::SistemMetni(kok / "tmp")},
    };
    for (const char* ad :
         {"XDG_DESKTOP_DIR", "APPDATA", "LOCALAPPDATA", "VELTO_DENEME", "VELTO_VERI",
          "VELTO_KURULUM", "DISPLAY", "WAYLAND_DISPLAY", "VELTO_DENEY_CEVAP",
          "VELTO_DENEY_KOMUTLAR", "VELTO_DENEY_ONE_GEL", "VELTO_DENEY_WEBVIEW",
          "VELTO_DENEY_WEBVIEW2_ADRESI"}) {
      o.push_back({ad, std::nullopt});
    }
    o.insert(o.end(), ek.begin(), ek.end());
    return o;
  }

  platform::Komut komut(const fs::path& program, std::vector<std::string> argumanlar,
                        std::vector<OrtamDegisikligi> ek) const {
    platform::Komut k;
    k.program = program;
    for (auto& a : argumanlar) k.argumanlar.emplace_back(a);
    k.ortam = ortam(std::move(ek));
    k.cikti = platform::Boru{};
    return k;
  }

  // Runs the program and reads until every copy it started has ended too (they share the
  // output).
  Cikti calistir(const fs::path& program, std::vector<std::string> argumanlar = {},
                 std::vector<OrtamDegisikligi> ek = {}) const {
    Cikti c;
    auto surec = platform::baslat(komut(program, std::move(argumanlar), std::move(ek)));
    EXPECT_TRUE(surec.has_value()) << surec.error();
    if (!surec) return c;
    while (auto olay = sonraki_olay(*surec)) c.olaylar.push_back(std::move(*olay));
    c.kod = surec->bekle().value_or(-12345);
    return c;
  }

  // The installed copy: this program, with extra bytes to tell it apart, and the version its
  // uninstall entry names.
  void kurulu_koy(const std::optional<std::string>& surum, const std::string& ek = "#kurulu") {
    fs::remove_all(yerel);
    ASSERT_TRUE(platform::defter_agaci_sil(setup::kaldirma_anahtari));
    fs::create_directories(yerel);
    fs::copy_file(indirilen, kurulu);
    std::ofstream(kurulu, std::ios::binary | std::ios::app) << ek;
    if (surum) {
      ASSERT_TRUE(platform::defter_yaz(setup::kaldirma_anahtari, {{"DisplayVersion", *surum}}));
    }
  }

  std::optional<std::string> kayitli_surum() const {
    return platform::defter_metni_oku(setup::kaldirma_anahtari, "DisplayVersion");
  }

  static std::string kanonik(const fs::path& yol) { return fs::canonical(yol).string(); }

  void kisayol_kurulu_gosterir(const fs::path& dosya) {
    auto kisayol = platform::kisayol_oku(dosya);
    ASSERT_TRUE(kisayol.has_value()) << dosya << ": " << kisayol.error();
    EXPECT_EQ(kisayol->hedef, kurulu);
  }
};

// A downloaded launcher in a fresh home folder shows the installer page; the page installs it
// (desktop box ticked) and hands over to the installed copy, which is then in the desktop menu.
// Uninstalling asks first: No changes nothing; Yes removes the program, its shortcuts, its entry
// and the downloaded game files, keeps the data root, and the program file disappears a few
// seconds later. A second uninstall finds nothing and still ends normally.
TEST_F(Baslangic, KurulurMenudeGorunurKaldirilirVeriKalir) {
  Cikti kurulum = calistir(
      indirilen, {},
      {{"VELTO_DENEY_KOMUTLAR", R"([["kur_launcher",{"kisayol":true}],["kur_bitir",{}]])"}});
  EXPECT_EQ(kurulum.kod, 0);
  const auto pencereler = kurulum.hepsi("pencere");
  ASSERT_EQ(pencereler.size(), 2u) << olay_dokumu(kurulum);
  EXPECT_EQ(pencereler[0]["kurulum_sayfasi"], true);
  EXPECT_EQ(pencereler[0]["calisan"], kanonik(indirilen));
  EXPECT_EQ(pencereler[1]["kurulum_sayfasi"], false);
  EXPECT_EQ(pencereler[1]["calisan"], kanonik(kurulu));
  for (const Json& c : kurulum.hepsi("cevap")) EXPECT_EQ(c["cevap"], nullptr) << c.dump();

  EXPECT_TRUE(ayni_dosya(kurulu, indirilen));
  kisayol_kurulu_gosterir(menu);
  kisayol_kurulu_gosterir(masaustu);
  EXPECT_EQ(kayitli_surum(), "1.0.2");
  EXPECT_EQ(platform::defter_metni_oku(setup::kaldirma_anahtari, "UninstallString"),
            "\"" + kurulu.string() + "\" --kaldir");

  for (const char* ad : {"oyun/saves/Dünya/level.dat", "oyun/velto-modlar.json", "oyun/options.txt",
                         "velto/hesap.json"}) {
    deneme::dosya_yaz(veri / ad, ad);
  }
  for (const char* ad :
       {"oyun/surum.txt", "kaynak/hazir.txt", "java/bin/java", "mc/x.jar", "indirme/oyun.zip"}) {
    deneme::dosya_yaz(yerel / ad, ad);
  }
  const auto ev_once = agac(ev);
  const auto veri_once = agac(veri);

  Cikti hayir = calistir(kurulu, {"--kaldir"}, {{"VELTO_DENEY_CEVAP", "hayir"}});
  EXPECT_EQ(hayir.kod, 0);
  ASSERT_EQ(hayir.olaylar.size(), 1u) << olay_dokumu(hayir);
  EXPECT_EQ(hayir.olaylar[0]["olay"], "soru");
  EXPECT_EQ(hayir.olaylar[0]["metin"], setup::kaldirma_sorusu);
  EXPECT_EQ(agac(ev), ev_once) << "answering No changes nothing";

  Cikti evet =
      calistir(kurulu, {"--guncellendi", "--kaldir", "x"}, {{"VELTO_DENEY_CEVAP", "evet"}});
  EXPECT_EQ(evet.kod, 0);
  ASSERT_EQ(evet.olaylar.size(), 1u) << olay_dokumu(evet);
  EXPECT_EQ(evet.olaylar[0]["olay"], "soru");
  EXPECT_FALSE(fs::exists(menu));
  EXPECT_FALSE(fs::exists(masaustu));
  EXPECT_EQ(kayitli_surum(), std::nullopt);
  for (const char* ad : {"oyun", "kaynak", "java", "mc", "indirme"}) {
    EXPECT_FALSE(fs::exists(yerel / ad)) << ad;
  }
  EXPECT_EQ(agac(veri), veri_once);
  bool silindi = false;
  for (int i = 0; i < 100 && !silindi; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    silindi = !fs::exists(kurulu);
  }
  EXPECT_TRUE(silindi) << "the delayed command deletes the program file";

  Cikti ikinci = calistir(indirilen, {"--kaldir"}, {{"VELTO_DENEY_CEVAP", "evet"}});
  EXPECT_EQ(ikinci.kod, 0);
  EXPECT_FALSE(ikinci.var_mi("pencere")) << olay_dokumu(ikinci);
  EXPECT_EQ(agac(veri), veri_once);
}

// A downloaded copy hands over to the installed one: an older or unknown installed version is
// replaced first, an equal or newer one is started as it is.
TEST_F(Baslangic, DevretmeKurulumuSurumuneGore) {
  struct Satir {
    const char* ad;
    std::optional<std::string> kayitli;
    bool degistirilir;
  };
  const Satir satirlar[] = {{"kayıt yok", std::nullopt, true},
                            {"eski", "1.0.1", true},
                            {"aynı", "1.0.2", false},
                            {"yeni", "1.0.3", false}};
  for (const Satir& s : satirlar) {
    SCOPED_TRACE(s.ad);
    kurulu_koy(s.kayitli);
    Cikti c = calistir(indirilen);
    EXPECT_EQ(c.kod, 0);
    const auto pencereler = c.hepsi("pencere");
    ASSERT_EQ(pencereler.size(), 1u) << olay_dokumu(c);
    EXPECT_EQ(pencereler[0]["calisan"], kanonik(kurulu));
    EXPECT_EQ(pencereler[0]["kurulum_sayfasi"], false);
    EXPECT_EQ(ayni_dosya(kurulu, indirilen), s.degistirilir);
    // The installed copy then registers its own version and deletes the moved-aside file.
    EXPECT_EQ(kayitli_surum(), "1.0.2");
    for (const auto& g : fs::directory_iterator(yerel)) {
      EXPECT_FALSE(g.path().filename().string().starts_with("eski-")) << g.path();
    }
  }
}

TEST_F(Baslangic, GelistiriciKopyasiYerindeCalisir) {
  kurulu_koy("1.0.2");
  const fs::path gelistirici = kok / "proje/target/debug/VeltoMC Launcher.exe";
  fs::create_directories(gelistirici.parent_path());
  fs::copy_file(indirilen, gelistirici);
  Cikti c = calistir(gelistirici);
  const auto pencereler = c.hepsi("pencere");
  ASSERT_EQ(pencereler.size(), 1u) << olay_dokumu(c);
  EXPECT_EQ(pencereler[0]["calisan"], kanonik(gelistirici));
  EXPECT_EQ(fs::file_size(kurulu), fs::file_size(indirilen) + 7) << "the installed file stays";
}

// A second start brings the running launcher's window forward and ends; a start after an update
// skips that check and opens its own window.
TEST_F(Baslangic, IkinciBaslatmaIlkiniOneGetirirVeBiter) {
  kurulu_koy("1.0.2");
  auto ilk = platform::baslat(komut(kurulu, {}, {{"VELTO_DENEY_ONE_GEL", "1"}}));
  ASSERT_TRUE(ilk.has_value()) << ilk.error();
  for (;;) {
    auto olay = sonraki_olay(*ilk);
    ASSERT_TRUE(olay.has_value()) << "the first launcher ended before its window was ready";
    if ((*olay)["olay"] == "hazir") break;
  }

  Cikti guncellendi = calistir(kurulu, {"--guncellendi"});
  EXPECT_EQ(guncellendi.hepsi("pencere").size(), 1u) << olay_dokumu(guncellendi);

  Cikti ikinci = calistir(kurulu);
  EXPECT_EQ(ikinci.kod, 0);
  EXPECT_FALSE(ikinci.var_mi("pencere")) << olay_dokumu(ikinci);

  std::vector<std::string> ilkin_kalani;
  while (auto olay = sonraki_olay(*ilk)) ilkin_kalani.push_back((*olay)["olay"]);
  EXPECT_EQ(ilkin_kalani, std::vector<std::string>{"one-geldi"});
  EXPECT_EQ(ilk->bekle(), 0);
}

// The installed copy deletes the files a self-update moved aside ("eski-" ... ".exe", also the
// 9-byte "eski-.exe") and registers again when the entry names another version, with a desktop
// shortcut only when the player has one.
TEST_F(Baslangic, KuruluKopyaToparlar) {
  for (bool masaustu_var : {true, false}) {
    SCOPED_TRACE(masaustu_var ? "masaüstü kısayolu var" : "masaüstü kısayolu yok");
    kurulu_koy("1.0.1");
    fs::remove(masaustu);
    fs::remove(menu);
    if (masaustu_var) deneme::dosya_yaz(masaustu, "eski kısayol");
    for (const char* ad : {"eski-.exe", "eski-4242.exe", "eski.exe", "eski-1.txt"}) {
      deneme::dosya_yaz(yerel / ad, "x");
    }
    Cikti c = calistir(kurulu);
    EXPECT_EQ(c.hepsi("pencere").size(), 1u) << olay_dokumu(c);
    EXPECT_FALSE(fs::exists(yerel / "eski-.exe"));
    EXPECT_FALSE(fs::exists(yerel / "eski-4242.exe"));
    EXPECT_TRUE(fs::exists(yerel / "eski.exe"));
    EXPECT_TRUE(fs::exists(yerel / "eski-1.txt"));
    EXPECT_EQ(kayitli_surum(), "1.0.2");
    kisayol_kurulu_gosterir(menu);
    if (masaustu_var) {
      kisayol_kurulu_gosterir(masaustu);
    } else {
      EXPECT_FALSE(fs::exists(masaustu));
    }
  }
}

// Without the web-view runtime: the first message, the download of the bootstrapper, and either
// the second message and the end, or (the runtime got installed although the bootstrapper
// failed) the start goes on. A bootstrapper whose signature is refused is not run at all.
TEST_F(Baslangic, WebView2Yokken) {
  const fs::path isaret = kok / "calisma-zamani-kuruldu";
  deneme::YerelSunucu sunucu;
  sunucu.yonlendir("/fwlink/p/", "/MicrosoftEdgeWebview2Setup.exe");
  sunucu.yanit("/MicrosoftEdgeWebview2Setup.exe", 200,
               "#!/bin/sh\ntouch '" + isaret.string() + "'\nexit 1\n");
  deneme::YerelSunucu kapali;
  const std::string kapali_adres = kapali.adres("/fwlink/p/?LinkId=2124703");
  kapali.durdur();

  Cikti agsiz =
      calistir(indirilen, {},
               {{"VELTO_DENEY_WEBVIEW", "yok"}, {"VELTO_DENEY_WEBVIEW2_ADRESI", kapali_adres}});
  EXPECT_EQ(agsiz.kod, 0);
  ASSERT_EQ(agsiz.olaylar.size(), 2u) << olay_dokumu(agsiz);
  EXPECT_EQ(agsiz.olaylar[0]["metin"], setup::webview2_kurulacak);
  EXPECT_EQ(agsiz.olaylar[1]["metin"], setup::webview2_kurulamadi);

  Cikti imzasiz =
      calistir(indirilen, {},
               {{"VELTO_DENEY_WEBVIEW", platform::SistemMetni(isaret)},
                {"VELTO_DENEY_WEBVIEW2_ADRESI", sunucu.adres("/fwlink/p/?LinkId=2124703")}});
  EXPECT_EQ(imzasiz.kod, 0);
  ASSERT_EQ(imzasiz.olaylar.size(), 2u) << olay_dokumu(imzasiz);
  EXPECT_EQ(imzasiz.olaylar[0]["metin"], setup::webview2_kurulacak);
  EXPECT_EQ(imzasiz.olaylar[1]["metin"], setup::webview2_kurulamadi);
  EXPECT_FALSE(fs::exists(isaret)) << "the unsigned bootstrapper ran";

  Cikti kurulan =
      calistir(indirilen, {},
               {{"VELTO_DENEY_WEBVIEW", platform::SistemMetni(isaret)},
                {"VELTO_DENEY_WEBVIEW2_ADRESI", sunucu.adres("/fwlink/p/?LinkId=2124703")},
                {"VELTO_DENEY_WEBVIEW2_IMZALI", ""}});
  ASSERT_EQ(kurulan.olaylar.size(), 2u) << olay_dokumu(kurulan);
  EXPECT_EQ(kurulan.olaylar[0]["metin"], setup::webview2_kurulacak);
  EXPECT_EQ(kurulan.olaylar[1]["olay"], "pencere");
  EXPECT_EQ(kurulan.olaylar[1]["kurulum_sayfasi"], true);
  // The bootstrapper ran from a folder of its own in the temporary folder, gone afterwards.
  EXPECT_TRUE(fs::is_empty(kok / "tmp"));
}

// Test mode shows the installer page on request without any installation logic, and installing
// from it writes no uninstall entry and no Start-menu shortcut; the "desktop" is the local folder.
TEST_F(Baslangic, DenemeKipiKayitYazmaz) {
  const fs::path deneme_verisi = kok / "deneme-verisi";
  Cikti c = calistir(indirilen, {},
                     {{"VELTO_DENEME", ""},
                      {"VELTO_KURULUM", ""},
                      {"VELTO_VERI", platform::SistemMetni(deneme_verisi)},
                      {"VELTO_DENEY_KOMUTLAR", R"([["kur_launcher",{"kisayol":true}]])"}});
  const auto pencereler = c.hepsi("pencere");
  ASSERT_EQ(pencereler.size(), 1u) << olay_dokumu(c);
  EXPECT_EQ(pencereler[0]["kurulum_sayfasi"], true);
  ASSERT_EQ(c.hepsi("cevap").size(), 1u);
  EXPECT_EQ(c.hepsi("cevap")[0]["cevap"], nullptr);
  EXPECT_TRUE(ayni_dosya(deneme_verisi / "yerel/VeltoMC Launcher.exe", indirilen));
  EXPECT_TRUE(fs::exists(deneme_verisi / "yerel/VeltoMC Launcher.desktop"));
  EXPECT_FALSE(fs::exists(ev / ".config/velto-kayit"));
  EXPECT_FALSE(fs::exists(menu));
  EXPECT_FALSE(fs::exists(masaustu));
}

}  // namespace
}  // namespace velto
