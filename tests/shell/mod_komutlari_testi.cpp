// The mod commands through the command surface of one context: the context's cache serves every
// command of its run, and another context (another run) loads on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

#include "base/json.hpp"
#include "base/ozet.hpp"
#include "mods/dizin.hpp"
#include "shell/komutlar.hpp"
#include "taklitler/dagitim_sahnesi.hpp"
#include "shell/sessiz_uygulama.hpp"

namespace velto {
namespace {

using namespace std::chrono_literals;

using deneme::SessizUygulama;

// Each test gets fresh instances of these members, so counts and files don't carry over between
// tests. Contexts made by yeni_baglam read the clock through the fixture and must not outlive it.
class ModKomutlariBaglami : public ::testing::Test {
 protected:
  deneme::DagitimSahnesi sahne_;
  deneme::GeciciKlasor veri_{"velto-mod-baglam"};
  SessizUygulama uygulama_;
  // Declared last so that it is destroyed first, while the application and the scene that its jobs
  // may use still exist.
  IsciHavuzu havuz_;

  void SetUp() override {
    // The one version has no file, which is enough for listing and for icons; tests that install
    // publish their own index over this one.
    sahne_.dizin_yayinla({{"schema", 1},
                          {"projects",
                           {{{"id", "alpha"},
                             {"name", "Alpha"},
                             {"kind", "mod"},
                             {"versions", {{{"version", "1.0"}}}}}}}});
  }
  // A launcher run: its own context on the same data root, aged by the scene's clock.
  std::unique_ptr<Baglam> yeni_baglam() {
    auto b = std::make_unique<Baglam>();
    b->deneme = true;
    b->veri = veri_.yol();
    // The clock reads sahne_.an at each call, so adding to it also ages contexts that already
    // exist.
    b->saat = [this] { return sahne_.an; };
    b->mod_dizini = sahne_.kaynak();
    return b;
  }
  // Calls `ad` on the context and gives the answer line.
  std::string cagir(Baglam& baglam, std::string_view ad, const Json& argumanlar) {
    // The surface lives for one call only. Whatever two calls share must therefore sit in the
    // context, the pool or the data folder.
    KomutYuzeyi yuzey(baglam, uygulama_, havuz_);
    std::promise<Cevap> soz;
    auto gelecek = soz.get_future();
    // The future turns the callback into a plain return value. The callback may run only once: a
    // second set_value on the promise throws.
    yuzey.cagir(ad, argumanlar, [&](Cevap c) { soz.set_value(std::move(c)); });
    // A fatal assertion needs a void function, so a timeout comes back as text that fails the
    // caller's comparison.
    if (gelecek.wait_for(20s) != std::future_status::ready) return "<no answer>";
    return cevap_metni(gelecek.get());
  }
  // The error text of the answer line, or what the line was when it is no error.
  std::string hata_metni(Baglam& baglam, std::string_view ad, const Json& argumanlar) {
    const std::string satir = cagir(baglam, ad, argumanlar);
    auto cevap = json_oku(satir);
    // The type is checked before the value is read, because get<std::string>() throws on any other
    // JSON type.
    if (!cevap || !cevap->is_object() || !cevap->contains("hata") ||
        !(*cevap)["hata"].is_string()) {
      // The whole line goes into the returned text, so a failed comparison shows what the command
      // really answered.
      return "<no error: " + satir + ">";
    }
    return (*cevap)["hata"].get<std::string>();
  }
  // A mod project whose one version's file is `govde`, served by the scene.
  Json proje(const std::string& id, const std::string& govde) {
    // The file is published while the JSON is built. A test that later changes the entry's size or
    // url leaves the served bytes as they were.
    return {{"id", id},
            {"name", id},
            {"kind", "mod"},
            {"versions",
             {deneme::surum_nesnesi("1.0", id + ".kmod", sahne_.dosya_yayinla(id + ".kmod", govde),
                                    govde)}}};
  }
};

// Loads are counted by the scene's list requests: 1 after the first command, still 1 at 599
// seconds, 2 after a second context, 3 after a forced load.
TEST_F(ModKomutlariBaglami, OneRunLoadsOnceAnotherRunLoadsAgain) {
  auto ilk = yeni_baglam();
  const std::string liste = cagir(*ilk, "mod_listesi", {{"zorla", false}});
  ASSERT_TRUE(liste.starts_with(R"({"sonuc":{"modlar":[{"id":"alpha")")) << liste;
  EXPECT_EQ(sahne_.liste_istekleri(), 1);

  // Just inside the cache's life. ActionFailuresAnswerTheirSentence moves the clock 601 seconds to
  // have a new index noticed without zorla.
  sahne_.an += 599s;
  EXPECT_EQ(cagir(*ilk, "mod_listesi", {{"zorla", false}}), liste);
  // The entry has no icon, and that is answered with a null result, not with an error.
  EXPECT_EQ(cagir(*ilk, "mod_ikon", {{"id", "alpha"}}), R"({"sonuc":null})");
  EXPECT_EQ(sahne_.liste_istekleri(), 1) << "the run's cache served both commands";

  // The data root is the same as for the first context, so the extra request shows that files
  // there don't stand in for the cache.
  auto ikinci = yeni_baglam();
  EXPECT_EQ(cagir(*ikinci, "mod_listesi", {{"zorla", false}}), liste);
  EXPECT_EQ(sahne_.liste_istekleri(), 2) << "another run keeps a cache of its own";

  // The first context's copy is still only 599 seconds old, so zorla alone causes this load.
  EXPECT_EQ(cagir(*ilk, "mod_listesi", {{"zorla", true}}), liste);
  EXPECT_EQ(sahne_.liste_istekleri(), 3) << "zorla loads again";
}

// What the mods page shows for each failure of loading the index: the sentence, byte for byte.
TEST_F(ModKomutlariBaglami, IndexFailuresAnswerTheirSentence) {
  // One context serves all the rows, so their order matters: the first row needs a data root where
  // no list has been stored yet.
  auto baglam = yeni_baglam();
  // ic_ice(2) gives "[[]]". With 600 levels inside an object, the document passes the limit of 512
  // named in the expected sentence.
  auto ic_ice = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  // Serves `govde` under its digest and pins it with a new registry list.
  const auto ham = [this](const std::string& govde) {
    // Digest and size both fit the body, so the load gets past the pin and fails on the content
    // itself.
    sahne_.sunucu().yanit("/objects/" + sha256_hex(govde), 200, govde);
    sahne_.liste_yayinla(sha256_hex(govde), govde.size());
  };
  struct Durum {
    const char* ad;
    std::function<void()> hazirla;
    std::string hata;
  };
  const std::vector<Durum> durumlar = {
      // Nothing stored yet and the hosts unreachable.
      {"no list has ever arrived", [this] { sahne_.cevrimdisi(true); },
       "Mod listesi doğrulanamadı: no verified registry list yet: Kestrel's download hosts "
       "haven't answered"},
      {"nothing served under the pin",
       [this] {
         // Ends the outage of the row before; the later rows rely on the hosts answering. The
         // pinned size of 100 is acceptable, so only the missing object can fail.
         sahne_.cevrimdisi(false);
         sahne_.liste_yayinla(std::string(64, 'c'), 100);
       },
       "Mod dizini indirilemedi"},
      {"pinned size too large",
       [this] { sahne_.liste_yayinla(std::string(64, 'c'), mods::en_buyuk_dizin + 1); },
       "Dizin çok büyük"},
      {"other bytes under the pin",
       [this] {
         // The body is 13 bytes long, as the list says, so the digest is the only thing that
         // differs.
         sahne_.sunucu().yanit("/objects/" + std::string(64, 'd'), 200, "{\"schema\": 1}");
         sahne_.liste_yayinla(std::string(64, 'd'), 13);
       },
       "Mod dizini imzalı listeyle uyuşmuyor"},
      {"not readable", [&] { ham(R"({"schema":1,"x":)" + ic_ice(600) + "}"); },
       "Mod dizini okunamadı: nested deeper than 512 levels"},
      {"schema 2", [&] { ham(R"({"schema":2})"); },
       "Mod dizininin biçimi değişmiş; launcher güncellenmeli"},
  };
  for (const Durum& d : durumlar) {
    d.hazirla();
    // Without zorla a row could be answered from what the context already holds instead of from
    // the scene just prepared.
    EXPECT_EQ(hata_metni(*baglam, "mod_listesi", {{"zorla", true}}), d.hata) << d.ad;
  }
}

// What the mods page shows for each failure of a card's action: the sentence, byte for byte.
TEST_F(ModKomutlariBaglami, ActionFailuresAnswerTheirSentence) {
  Json projeler = Json::array();
  // Starts from a valid, published package and lets `degistir` spoil one thing, so each refusal
  // has a single cause.
  auto ekle = [&](const std::string& id, const std::function<void(Json&)>& degistir) {
    Json p = proje(id, deneme::mod_paketi({}, id));
    degistir(p);
    projeler.push_back(std::move(p));
  };
  // The explicit reference return type is needed: without it the lambda would return a copy and
  // the edits would be lost.
  const auto dosya = [](Json& p) -> Json& { return p["versions"][0]["file"]; };
  ekle("ok", [](Json&) {});
  ekle("Bad_Id", [](Json&) {});
  ekle("oldgame", [](Json& p) { p["versions"][0]["game"] = "1.21"; });
  ekle("datapack", [](Json& p) { p["kind"] = "datapack"; });
  ekle("nourl", [&](Json& p) { dosya(p).erase("url"); });
  ekle("zerosize", [&](Json& p) { dosya(p)["size"] = 0; });
  ekle("unsafe", [&](Json& p) { dosya(p)["name"] = "../x.kmod"; });
  // One more than the real length, so the download itself works and the comparison afterwards
  // fails.
  ekle("short", [&](Json& p) { dosya(p)["size"] = dosya(p)["size"].get<int>() + 1; });
  ekle("unsigned", [](Json& p) { p["key"] = "RWQAAAAAAAAAAAAA"; });
  ekle("gone", [&](Json& p) { dosya(p)["url"] = sahne_.adres("/files/missing"); });
  // The index describes these bytes correctly; the failure comes only when they are opened as an
  // archive.
  projeler.push_back(proje("rawzip", "not a zip"));
  projeler.push_back(proje("needy", deneme::mod_paketi({"zzz_unknown"}, "needy")));
  // The entry is valid. Its conflict is the hand.kmod written into the game folder below, the same
  // name that proje gives its file.
  ekle("hand", [](Json&) {});
  Json golge = proje("shady", "shader bytes");
  golge["kind"] = "shader";
  golge["versions"][0]["file"]["name"] = "shady.zip";
  projeler.push_back(golge);
  // Replaces SetUp's index, and must come before the first command, since the context would go on
  // using an index it has cached.
  sahne_.dizin_yayinla({{"schema", 1}, {"projects", projeler}});

  auto baglam = yeni_baglam();
  const std::filesystem::path oyun = veri_.yol() / "oyun";
  std::filesystem::create_directories(oyun / "kestrel-mods");
  deneme::dosya_yaz(oyun / "kestrel-mods" / "hand.kmod", "the player's own");
  // These two installs are needed later: "ok" is revoked and then removed, and "shady" is the
  // installed package that can't be switched on.
  ASSERT_EQ(cagir(*baglam, "mod_yukle", {{"id", "ok"}}), R"({"sonuc":null})");
  ASSERT_EQ(cagir(*baglam, "mod_yukle", {{"id", "shady"}}), R"({"sonuc":null})");

  struct Durum {
    const char* komut;
    Json argumanlar;
    std::string hata;  // exact; one ending in ": " is followed by a library's text
  };
  // The unknown id "missing" gets a different sentence from each of the three commands, so a
  // mixed-up check would show.
  const std::vector<Durum> durumlar = {
      {"mod_yukle", {{"id", "missing"}}, "Bu paket dizinde yok"},
      {"mod_yukle", {{"id", "Bad_Id"}}, "Paket kimliği geçersiz"},
      {"mod_yukle", {{"id", "oldgame"}}, "Bu oyun sürümü için dosyası yok"},
      {"mod_yukle", {{"id", "datapack"}}, "Bu paket bu istemcide çalışmıyor"},
      {"mod_yukle", {{"id", "nourl"}}, "Dizindeki kayıt eksik"},
      {"mod_yukle", {{"id", "zerosize"}}, "Dosya boyutu geçersiz"},
      {"mod_yukle", {{"id", "unsafe"}}, "Dizindeki dosya adı ya da adresi kabul edilmedi"},
      {"mod_yukle", {{"id", "gone"}}, "İndirilemedi: "},
      {"mod_yukle", {{"id", "short"}}, "İndirilen dosya dizindekiyle uyuşmuyor"},
      {"mod_yukle", {{"id", "unsigned"}}, "Paketin imzası eksik"},
      {"mod_yukle", {{"id", "rawzip"}}, "Paket açılamadı: "},
      {"mod_yukle",
       {{"id", "needy"}},
       "Bu mod zzz_unknown modunu istiyor; o bu istemcide çalışmıyor."},
      {"mod_yukle",
       {{"id", "hand"}},
       "hand.kmod klasörde zaten var (elle konmuş); önce onu kaldır"},
      {"mod_kaldir", {{"id", "missing"}}, "Bu paket yüklü değil"},
      {"mod_ac_kapat", {{"id", "missing"}, {"acik", true}}, "Bu mod yüklü değil"},
      {"mod_ac_kapat", {{"id", "shady"}, {"acik", true}}, "Bu paket oyunun içinden seçilir"},
  };
  for (const Durum& d : durumlar) {
    const std::string hata = hata_metni(*baglam, d.komut, d.argumanlar);
    // The length test requires the library's text to be there: "İndirilemedi: " alone would fail.
    if (d.hata.ends_with(": ")) {
      EXPECT_TRUE(hata.starts_with(d.hata) && hata.size() > d.hata.size())
          << d.komut << " " << d.argumanlar.dump() << ": " << hata;
    } else {
      EXPECT_EQ(hata, d.hata) << d.komut << " " << d.argumanlar.dump();
    }
  }

  // Revoked after it was installed: switching it on names the reason.
  Json iptalli = {{"schema", 1}, {"projects", projeler}};
  // The projects stay in the index, so the revocation is the only change the context can react to.
  iptalli["revoked"] = {{{"id", "ok"}, {"reason", "bad build"}}};
  sahne_.dizin_yayinla(iptalli);
  sahne_.an += 601s;
  EXPECT_EQ(hata_metni(*baglam, "mod_ac_kapat", {{"id", "ok"}, {"acik", true}}),
            "Dizinden kaldırıldı: bad build");

  // "ok" is installed and revoked by now, yet the answer is about the open game. Switching a mod
  // off is refused as well.
  baglam->oyun_acik = true;
  for (const char* komut : {"mod_yukle", "mod_kaldir"}) {
    EXPECT_EQ(hata_metni(*baglam, komut, {{"id", "ok"}}), "Önce oyunu kapat") << komut;
  }
  EXPECT_EQ(hata_metni(*baglam, "mod_ac_kapat", {{"id", "ok"}, {"acik", false}}),
            "Önce oyunu kapat");
  // With the game still open, the next command would stop at that check and not reach the records
  // file.
  baglam->oyun_acik = false;

  // A records file that does not parse is never written over; the answer names it.
  deneme::dosya_yaz(oyun / "velto-modlar.json", "{ broken");
  const std::string onek =
      "Yüklü modların kaydı (velto-modlar.json) okunamadı; kayıtlar kaybolmasın diye dosyaya "
      "dokunulmadı: " +
      (oyun / "velto-modlar.json").string() + ": ";
  const std::string hata = hata_metni(*baglam, "mod_kaldir", {{"id", "ok"}});
  EXPECT_TRUE(hata.starts_with(onek) && hata.size() > onek.size()) << hata;
  // The refused command must leave the broken text exactly as it was.
  EXPECT_EQ(deneme::dosya_icerigi(oyun / "velto-modlar.json"), "{ broken");
}

}  // namespace
}  // namespace velto
