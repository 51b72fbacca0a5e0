/*
 * Tests the mod index and the card list made from it against a test distribution host. A typical
 * test publishes an index, which the registry list pins by SHA-256 and size, then loads it into a
 * temporary data root and checks the cards, the error or the number of requests the host saw. The
 * scene's clock and a cache owned by the fixture decide whether a load reuses the kept index, so a
 * second publication shows up only after a forced load, a restart or enough clock time. The
 * address rules, the official-project check and the index reader are also tested directly on
 * strings, without a host. The icon tests build on the same fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include "base/base64.hpp"
#include "base/ozet.hpp"
#include "mods/dizin.hpp"
#include "mods/kayit.hpp"
#include "mods/teshis.hpp"
#include "signed_dist/dist.hpp"
#include "signed_dist/dist_store.hpp"
#include "support/hata_yazimi.hpp"
#include "taklitler/dagitim_sahnesi.hpp"

namespace velto::mods {
namespace {

using deneme::dosya_icerigi;
using deneme::dosya_yaz;
using Json = nlohmann::json;
using SiraliJson = nlohmann::ordered_json;
using namespace std::chrono_literals;

// The order of the members matters, since they are initialised from top to bottom: veri_ needs
// klasor_, oyun_ needs veri_, and kaynak_ needs both sahne_ and onbellek_. Moving kaynak_ above
// onbellek_ would make it read a unique_ptr that is not constructed yet.
class Dizin : public ::testing::Test {
 protected:
  deneme::DagitimSahnesi sahne_;
  deneme::GeciciKlasor klasor_{"velto-dizin"};
  const fs::path veri_ = klasor_.yol();
  const fs::path oyun_ = veri_ / "oyun";
  // This run's cache, as the context of a launcher process holds one.
  std::unique_ptr<DizinOnbellegi> onbellek_ = std::make_unique<DizinOnbellegi>();
  DizinKaynagi kaynak_ = onbellekle(sahne_.kaynak());

  // The source carries a raw pointer to the cache, and onbellek_ stays the owner. A copy of the
  // source must therefore not be used after yeniden_baslat has replaced the cache.
  DizinKaynagi onbellekle(DizinKaynagi kaynak) {
    kaynak.onbellek = onbellek_.get();
    return kaynak;
  }
  // The launcher starts again: a new context with an empty cache, the data root as it was.
  void yeniden_baslat() {
    // The assignment destroys the old cache, which leaves kaynak_.onbellek dangling until the next
    // line points it at the new one.
    onbellek_ = std::make_unique<DizinOnbellegi>();
    kaynak_.onbellek = onbellek_.get();
  }

  // The digest is made from the id and the version text, not from real file bytes. Tests can thus
  // work it out again without asking the host: version 2.0 of "fall" has sha256_hex("fall2.0").
  Json surum(std::string id, std::string surum_metni = "1.0", std::string oyun = "26.3") {
    Json s;
    s["game"] = oyun;
    s["version"] = surum_metni;
    s["side"] = "client";
    s["file"] = {{"name", id + "-" + surum_metni + ".kmod"},
                 {"url", sahne_.adres("/files/" + id + ".kmod")},
                 {"sha256", sha256_hex(id + surum_metni)},
                 {"size", 1234}};
    return s;
  }
  // The project gets one version, 1.0 for game 26.3 on the client side. Tests change the returned
  // object to make the special case they need.
  Json proje(std::string id, std::string ad, std::uint64_t indirme = 0, std::string tur = "mod") {
    return {{"id", id},    {"name", ad},           {"summary", "Özet of " + ad}, {"authors", {"A"}},
            {"kind", tur}, {"downloads", indirme}, {"versions", {surum(id)}}};
  }
  // The record of the index's version 1.0 of `id`, installed as a client mod.
  static Kayit kurulu_kayit(const std::string& id, std::string ad) {
    // The digest equals the one surum gives for version 1.0, so a mod with this record counts as
    // installed and up to date.
    Kayit k;
    k.tur = Tur::istemci;
    k.surum = "1.0";
    k.dosya = id + ".kmod";
    k.sha256 = sha256_hex(id + "1.0");
    k.ad = std::move(ad);
    return k;
  }
  static Json dizin(Json projeler, Json iptaller = Json::array()) {
    return {{"schema", 1}, {"projects", std::move(projeler)}, {"revoked", std::move(iptaller)}};
  }

  // A failed load is recorded as a test failure and gives a null JSON value. EXPECT is used
  // because the ASSERT macros need a function that returns void. The streamed l.error() is
  // evaluated only when the check fails, which is when there is an error to read.
  SiraliJson liste(bool zorla = false) {
    auto l = mod_listesi(veri_, zorla, kaynak_);
    EXPECT_TRUE(l) << l.error();
    return l ? SiraliJson::parse(**l) : SiraliJson();
  }
  // Loads by force, as a kept index from an earlier step would otherwise hide the failure. If the
  // load succeeds, a placeholder error is returned, so comparisons in the caller fail with a
  // readable text.
  Hata liste_hatasi() {
    auto l = mod_listesi(veri_, true, kaynak_);
    EXPECT_FALSE(l);
    return l ? Hata(HataTuru::ic, "<no error>") : l.error();
  }
  static std::vector<std::string> idler(const SiraliJson& l) {
    std::vector<std::string> sonuc;
    for (const auto& kart : l["modlar"]) sonuc.push_back(kart["id"].get<std::string>());
    return sonuc;
  }
  // Publishes index text as it is (duplicate members, escapes, odd numbers) and gives its SHA-256.
  std::string ham_yayinla(const std::string& govde) {
    const std::string sha = sha256_hex(govde);
    // The object has to be served under the same digest and size the list pins; LoadFailures
    // breaks that match on purpose.
    sahne_.sunucu().yanit("/objects/" + sha, 200, govde);
    sahne_.liste_yayinla(sha, govde.size());
    return sha;
  }
  // The directory order is unspecified, so comparing the result with a fixed vector is reliable
  // only while at most one name is expected.
  std::vector<std::string> dizin_dosyalari() const {
    std::vector<std::string> adlar;
    for (const auto& giris : fs::directory_iterator(veri_ / "mod-dizini")) {
      const std::string ad = giris.path().filename().string();
      if (ad.starts_with("dizin-")) adlar.push_back(ad);
    }
    return adlar;
  }
};

TEST_F(Dizin, CardsAndListShape) {
  Json p = proje("sodium", "Sodium", 42);
  // The number among the authors must drop out of the joined text without leaving an empty place:
  // "Kestrel, Jelly".
  p["authors"] = {"Kestrel", 7, "Jelly"};
  p["license"] = "MIT";
  p["key"] = "ignored here";
  sahne_.dizin_yayinla(dizin({p}), "2026-12-07T08:00:00Z");
  // The ordered JSON type keeps the members as they were written, so the dump below also checks
  // their order. The plain Json type would sort them by name.
  const SiraliJson l = liste();
  const std::string beklenen = R"({"modlar":[{"id":"sodium","ad":"Sodium","ozet":"Özet of Sodium",)"
                               R"("yazarlar":"Kestrel, Jelly","tur":"istemci","surum":"1.0",)"
                               R"("boyut":1234,"indirme":42,"lisans":"MIT","resmi":false,)"
                               R"("yuklu":false,"acik":false,"guncelleme":false,"uyari":null}],)"
                               R"("tarih":"2026-12-07T08:00:00Z","cevrimdisi":false,)"
                               R"("gosterilmeyen":0})";
  EXPECT_EQ(l.dump(), beklenen);
  EXPECT_TRUE(fs::is_directory(oyun_)) << "the game folder is made by the listing";
}

TEST_F(Dizin, MissingMembersTakeTheirDefaults) {
  // The version is an empty object: it has no game, file or side, yet it is still good enough to
  // give the project a card.
  Json p = {{"id", "bare"}, {"kind", "resourcepack"}, {"versions", {Json::object()}}};
  sahne_.dizin_yayinla(dizin({p}), std::nullopt);
  const SiraliJson l = liste();
  EXPECT_EQ(l["modlar"].dump(),
            R"([{"id":"bare","ad":"","ozet":"","yazarlar":"","tur":"doku","surum":"","boyut":0,)"
            R"("indirme":0,"lisans":"","resmi":false,"yuklu":false,"acik":false,)"
            R"("guncelleme":false,"uyari":null}])");
  EXPECT_EQ(l["tarih"], "") << "a registry list without issued_at";
}

TEST_F(Dizin, TwoListingsWithinTheReuseTimeRefreshOnce) {
  sahne_.dizin_yayinla(dizin({proje("a", "A")}));
  liste();
  EXPECT_EQ(sahne_.liste_istekleri(), 1);
  // The clock now stands one second short of the 600 second limit, so the first load is still
  // reused.
  sahne_.an += 599s;
  liste();
  EXPECT_EQ(sahne_.liste_istekleri(), 1);
  liste(true);
  EXPECT_EQ(sahne_.liste_istekleri(), 2) << "zorla refreshes";
  // This is 1198 seconds after the first load but 599 after the forced one. Reuse here shows that
  // the age is counted from the latest load.
  sahne_.an += 599s;
  liste();
  EXPECT_EQ(sahne_.liste_istekleri(), 2) << "the forced load restarted the reuse time";
  sahne_.an += 1s;
  liste();
  EXPECT_EQ(sahne_.liste_istekleri(), 3) << "600 seconds old: loaded again";
}

TEST_F(Dizin, AClockThatWentBackReusesTheCache) {
  sahne_.dizin_yayinla(dizin({proje("a", "A")}));
  liste();
  // The kept index now seems to come from an hour in the future. Its negative age counts as fresh;
  // an unsigned difference would turn into a huge age and cause a second request.
  sahne_.an -= 3600s;
  liste();
  EXPECT_EQ(sahne_.liste_istekleri(), 1);
}

TEST_F(Dizin, ConcurrentLoadsRefreshOnce) {
  sahne_.dizin_yayinla(dizin({proje("a", "A")}));
  std::vector<std::future<bool>> sonuclar;
  for (int i = 0; i < 4; ++i) {
    // std::launch::async puts the calls on threads of their own, so they can really overlap. With
    // the default policy they could be deferred and run one after another in get(), which would
    // test nothing about concurrency.
    sonuclar.push_back(std::async(std::launch::async, [this] {
      return mod_dizini_yukle(veri_, false, kaynak_).has_value();
    }));
  }
  // get() waits for each load, so the request count below is read after the four threads have
  // finished.
  for (auto& s : sonuclar) EXPECT_TRUE(s.get());
  EXPECT_EQ(sahne_.liste_istekleri(), 1);
}

// A refresh that fails (here: the newer registry list cannot be stored) leaves the list of the
// stored state in use, marked offline and not kept in the cache.
TEST_F(Dizin, OfflineListComesFromStoredStateAndIsNotReused) {
  sahne_.dizin_yayinla(dizin({proje("a", "A")}));
  ASSERT_FALSE(liste()["cevrimdisi"].get<bool>());
  // Without the restart the index kept from the first listing would answer, and the failing
  // refresh would not be tried.
  yeniden_baslat();

  sahne_.dizin_yayinla(dizin({proje("b", "B")}));
  const fs::path durum = dist::state_folder(veri_ / "mod-dizini",
                                            dist::parse_root_keys(sahne_.kok_anahtarlar()).value());
  // A folder stands where the new registry list is to be written. The child folder keeps it from
  // being empty, so a plain remove cannot clear it away either.
  const fs::path engel = durum / "registry.json.new";
  fs::create_directories(engel / "x");

  const SiraliJson cevrimdisi = liste();
  EXPECT_TRUE(cevrimdisi["cevrimdisi"].get<bool>());
  EXPECT_EQ(idler(cevrimdisi), std::vector<std::string>{"a"});
  // The count is taken after the offline listing. The next call is not forced and the clock has
  // not moved, so a higher count can only mean that the offline result was not kept.
  const int istek = sahne_.liste_istekleri();
  liste();
  EXPECT_GT(sahne_.liste_istekleri(), istek) << "an offline load is not reused";

  // With the obstacle gone the same source can store the newer list, and project "b" appears
  // without a restart or a forced load.
  fs::remove_all(engel);
  const SiraliJson cevrimici = liste();
  EXPECT_FALSE(cevrimici["cevrimdisi"].get<bool>());
  EXPECT_EQ(idler(cevrimici), std::vector<std::string>{"b"});
  const int cevrimici_istek = sahne_.liste_istekleri();
  liste();
  EXPECT_EQ(sahne_.liste_istekleri(), cevrimici_istek) << "an online load is reused";
}

// Hosts that do not answer are no local trouble: the stored list is still shown.
TEST_F(Dizin, UnreachableHostsStillGiveTheStoredList) {
  sahne_.dizin_yayinla(dizin({proje("a", "A")}));
  liste();
  // The cache is emptied so that the list has to come from the data root on disk and not from
  // memory.
  yeniden_baslat();
  sahne_.cevrimdisi(true);
  EXPECT_EQ(idler(liste()), std::vector<std::string>{"a"});
}

TEST_F(Dizin, CachedIndexFileIsCheckedAndReplaced) {
  const std::string sha1 = sahne_.dizin_yayinla(dizin({proje("a", "A")}));
  liste();
  const fs::path dosya1 = veri_ / "mod-dizini" / ("dizin-" + sha1 + ".json");
  ASSERT_TRUE(fs::exists(dosya1));
  EXPECT_EQ(sahne_.sunucu().istek_sayisi("/objects/" + sha1), 1);

  // A forced load asks for the registry list again, but the index object is taken from disk while
  // its digest still matches the pin. The object's request count therefore stays at 1.
  liste(true);
  EXPECT_EQ(sahne_.sunucu().istek_sayisi("/objects/" + sha1), 1) << "a matching file is reused";

  auto bozuk = dosya_icerigi(dosya1).value();
  // One flipped bit leaves the file size as it was, so a check of the size alone would not notice.
  // Only comparing the digest makes the loader fetch the object again.
  bozuk[5] ^= 1;
  dosya_yaz(dosya1, bozuk);
  EXPECT_EQ(idler(liste(true)), std::vector<std::string>{"a"});
  EXPECT_EQ(sahne_.sunucu().istek_sayisi("/objects/" + sha1), 2) << "an altered file is fetched";
  EXPECT_EQ(sha256_hex(dosya_icerigi(dosya1).value()), sha1);

  // A leftover with the right prefix but no digest in its name. After the next index is stored,
  // both this file and the one for sha1 must be gone.
  dosya_yaz(veri_ / "mod-dizini" / "dizin-eski.json", "{}");
  const std::string sha2 = sahne_.dizin_yayinla(dizin({proje("b", "B")}));
  EXPECT_EQ(idler(liste(true)), std::vector<std::string>{"b"});
  EXPECT_EQ(dizin_dosyalari(), std::vector<std::string>{"dizin-" + sha2 + ".json"});
}

TEST_F(Dizin, LoadFailures) {
  // This check has to run before anything is published: it covers a data root that has no verified
  // list to fall back on.
  EXPECT_EQ(
      liste_hatasi(),
      Hata(HataTuru::ag, "no verified registry list yet: Kestrel's download hosts haven't answered",
           neden::liste_dogrulanamadi))
      << "the list's kind: nothing has arrived from the hosts";

  struct Durum {
    const char* ad;
    HataTuru tur;
    std::string_view neden;
  };
  // Uses EXPECT since it returns a value, so one wrong case does not stop the later ones. The
  // returned error lets a caller look at further fields, as the last case does with ayrinti.
  const auto dene = [this](const Durum& d) {
    const Hata h = liste_hatasi();
    EXPECT_EQ(h.tur, d.tur) << d.ad << ": " << h;
    EXPECT_EQ(h.neden, d.neden) << d.ad << ": " << h;
    return h;
  };

  // The list itself is valid and arrives, but the host has no object for this digest. That makes
  // it a network failure and not corrupt data.
  sahne_.liste_yayinla(std::string(64, 'c'), 100);
  dene({"nothing served under the pin", HataTuru::ag, neden::dizin_indirilemedi});

  // The host still serves nothing for this digest. Getting the size error and not the download
  // error shows that the pinned size is judged before a fetch is tried.
  sahne_.liste_yayinla(std::string(64, 'c'), en_buyuk_dizin + 1);
  dene({"pinned size too large", HataTuru::bozuk, neden::dizin_cok_buyuk});

  // The host serves other bytes under the pinned digest.
  sahne_.sunucu().yanit("/objects/" + std::string(64, 'd'), 200, "{\"schema\": 1}");
  // The body {"schema": 1} is 13 bytes long, so the pinned size fits and the digest is what must
  // refuse it.
  sahne_.liste_yayinla(std::string(64, 'd'), 13);
  dene({"other bytes under the pin", HataTuru::bozuk, neden::dizin_uyusmuyor});

  const std::string json_degil = "not json at all";
  sahne_.sunucu().yanit("/objects/" + sha256_hex(json_degil), 200, json_degil);
  sahne_.liste_yayinla(sha256_hex(json_degil), json_degil.size());
  const Hata okunamadi = dene({"not JSON", HataTuru::bozuk, neden::dizin_okunamadi});
  EXPECT_FALSE(okunamadi.ayrinti.empty()) << "the JSON reader's text is the detail";
}

TEST_F(Dizin, SchemaMustBeExactlyOne) {
  // These bodies are valid JSON and match their pins, so they pass the download and the parser and
  // fail at the schema check. Text "1" and the fraction 1.0 are not accepted as the integer 1, and
  // neither is a missing schema or a document that is not an object.
  for (const char* sema : {R"({"schema": 2})", R"({"schema": "1"})", R"({"schema": 1.0})",
                           R"({"projects": []})", R"([1])"}) {
    const std::string govde = sema;
    sahne_.sunucu().yanit("/objects/" + sha256_hex(govde), 200, govde);
    sahne_.liste_yayinla(sha256_hex(govde), govde.size());
    const Hata h = liste_hatasi();
    EXPECT_EQ(h.tur, HataTuru::bozuk) << sema;
    EXPECT_EQ(h.neden, neden::dizin_bicimi) << sema << ": " << h;
  }
}

TEST_F(Dizin, WhatIsShownAndWhatIsCounted) {
  Json eski_oyun = proje("old_only", "Old");
  eski_oyun["versions"] = {surum("old_only", "1.0", "1.21")};
  Json oyunsuz = proje("any_game", "Any");
  oyunsuz["versions"][0].erase("game");
  Json ikinci = proje("second", "Second");
  // The newest entry is for another game version, so the card must take the second one, 1.5. A
  // project is hidden only when none of its versions can be used.
  ikinci["versions"] = {surum("second", "2.0", "1.21"), surum("second", "1.5")};
  Json varliklar = proje("big_assets", "Big Mod (assets)");
  Json yerel = proje("needs_native", "Native");
  yerel["summary"] = "Needs the native mod to run";
  Json veri_paketi = proje("datapack", "Data", 0, "datapack");
  Json tursuz = proje("kindless", "Kindless");
  tursuz.erase("kind");
  Json reddedilen = proje("mifa", "Mifa");
  // This project and guard_villagers below are built the same way apart from id, name and version,
  // yet this one is hidden and the other shown. The listing has to decide this by those values.
  reddedilen["versions"] = {surum("mifa", "0.2.2")};
  Json reddedilmeyen = proje("guard_villagers", "Guards");
  reddedilmeyen["versions"] = {surum("guard_villagers", "0.8.1")};
  Json kotu_id = proje("Bad-Id", "Bad");
  Json idsiz = proje("x", "No id");
  idsiz.erase("id");
  Json surumsuz = proje("noversions", "None");
  surumsuz["versions"] = Json::array();
  Json golge = proje("shady", "Shady", 0, "shader");
  Json golge2 = proje("shady2", "Shady 2", 0, "shaderpack");
  Json dunya = proje("world", "World");
  dunya["versions"][0]["side"] = "both";

  sahne_.dizin_yayinla(
      dizin({eski_oyun, oyunsuz, ikinci, varliklar, yerel, veri_paketi, tursuz, reddedilen,
             reddedilmeyen, kotu_id, idsiz, surumsuz, golge, golge2, dunya}));
  const SiraliJson l = liste();
  // Download counts are equal here, so the cards come in name order: Any, Guards, Second, Shady,
  // Shady 2, World.
  EXPECT_EQ(idler(l), (std::vector<std::string>{"any_game", "guard_villagers", "second", "shady",
                                                "shady2", "world"}));
  // old_only, big_assets, needs_native, datapack, kindless, mifa, idsiz, noversions
  EXPECT_EQ(l["gosterilmeyen"], 8);
  // The loop checks the kind and version rules: "shader" and "shaderpack" both become golge, and a
  // mod whose side is "both" becomes dunya and not istemci.
  for (const auto& kart : l["modlar"]) {
    const std::string id = kart["id"];
    if (id == "second") {
      EXPECT_EQ(kart["surum"], "1.5");
    } else if (id == "shady" || id == "shady2") {
      EXPECT_EQ(kart["tur"], "golge");
    } else if (id == "world") {
      EXPECT_EQ(kart["tur"], "dunya");
    }
  }
}

TEST_F(Dizin, RevocationByDigestFallsThroughToTheNextVersion) {
  Json p = proje("fall", "Fall");
  p["versions"] = {surum("fall", "2.0"), surum("fall", "1.0")};
  Json hepsi = proje("gone", "Gone");
  // The first element is skipped because it is not an object. The second holds both a digest and
  // an id; the digest decides, so version 2.0 of "fall" is revoked although the id names another
  // project. The third has no digest and revokes the whole project "gone".
  const Json iptaller = {
      "not an object",
      {{"sha256", sha256_hex("fall2.0")}, {"id", "other"}, {"reason", "bad build"}},
      {{"id", "gone"}},
  };
  sahne_.dizin_yayinla(dizin({p, hepsi}, iptaller));
  const SiraliJson l = liste();
  ASSERT_EQ(idler(l), std::vector<std::string>{"fall"});
  EXPECT_EQ(l["modlar"][0]["surum"], "1.0");
  EXPECT_EQ(l["gosterilmeyen"], 1);

  // Not forced, so this gets the index kept from the listing above, and the lookups below run on
  // the same revocation list.
  auto dizin_ = mod_dizini_yukle(veri_, false, kaynak_);
  ASSERT_TRUE(dizin_);
  EXPECT_EQ(iptal_nedeni(*dizin_, "anything", sha256_hex("fall2.0")), "bad build");
  // An entry without a reason gives the fixed text. The digest passed here matches nothing, so the
  // id alone finds the entry.
  EXPECT_EQ(iptal_nedeni(*dizin_, "gone", "whatever"), "Dizinden kaldırıldı");
  EXPECT_EQ(iptal_nedeni(*dizin_, "fall", sha256_hex("fall1.0")), std::nullopt);
}

TEST_F(Dizin, SortedByDownloadsThenByteOrderOfTheName) {
  sahne_.dizin_yayinla(
      dizin({proje("b1", "beta", 10), proje("z1", "zed", 20), proje("a2", "alpha", 10),
             proje("a1", "Alpha", 10), proje("t2", "same", 5), proje("t1", "same", 5),
             proje("c1", "Çilek", 10)}));
  // Equal in both keys: the index order stays.
  EXPECT_EQ(idler(liste()), (std::vector<std::string>{"z1", "a1", "a2", "b1", "c1", "t2", "t1"}));
}

TEST_F(Dizin, InstalledStatesAndWarnings) {
  // A resource pack has no switch line in this test and still shows as on, whereas the client mod
  // off_plain without a line shows as off.
  Json paket = proje("pack", "Pack", 0, "resourcepack");
  paket["versions"][0]["file"]["name"] = "pack.zip";
  sahne_.dizin_yayinla(dizin({proje("on_ok", "1"), proje("off_reason", "2"),
                              proje("on_problem", "3"), proje("revoked", "4"), proje("update", "5"),
                              paket, proje("off_plain", "6"), proje("hand_on", "7")},
                             {{{"sha256", std::string(64, 'e')}, {"reason", "malware"}}}));
  auto kayit = [](Tur tur, std::string sha, std::optional<std::string> neden = {}) {
    Kayit k;
    k.tur = tur;
    k.surum = "1.0";
    k.dosya = "f.kmod";
    k.sha256 = std::move(sha);
    k.ad = "x";
    k.neden = std::move(neden);
    return k;
  };
  fs::create_directories(oyun_);
  // The records of "revoked" and "update" carry digests that differ from the index while the
  // version text is 1.0 on both sides. An update is thus recognised by the digest, not by the
  // version text.
  ASSERT_TRUE(kayitlari_yaz(
      oyun_, {
                 {"on_ok", kayit(Tur::istemci, sha256_hex("on_ok1.0"))},
                 {"off_reason", kayit(Tur::istemci, sha256_hex("off_reason1.0"),
                                      "gerektirdiği x modu açık değil")},
                 {"on_problem", kayit(Tur::istemci, sha256_hex("on_problem1.0"), "stale reason")},
                 {"revoked", kayit(Tur::istemci, std::string(64, 'e'))},
                 {"update", kayit(Tur::istemci, std::string(64, 'f'))},
                 {"pack", kayit(Tur::doku, sha256_hex("pack1.0"))},
                 {"off_plain", kayit(Tur::istemci, sha256_hex("off_plain1.0"))},
             }));
  // on_problem is on although its record holds a reason; the reason must then be ignored in favour
  // of the log. off_plain is blamed in the log as well but has no line here, so it is off and gets
  // no warning.
  dosya_yaz(oyun_ / anahtar_dosyasi_adi,
            "mod.on_ok:true\nmod.off_reason:false\nmod.on_problem:true\nmod.revoked:true\n"
            "mod.update:true\nmod.hand_on:true\n");
  dosya_yaz(veri_ / "oyun-cikti.log",
            "mod load refused: on_problem exploded\nmod load refused: off_plain exploded\n");

  std::map<std::string, SiraliJson> kartlar;
  const SiraliJson l = liste();
  for (const auto& kart : l["modlar"]) kartlar[kart["id"].get<std::string>()] = kart;
  // The three digits stand for installed, on and update available, followed by the warning as
  // JSON. "101" for the revoked mod reads: installed, switched off, newer file in the index. at()
  // throws if a card is missing, so a lost card cannot pass unnoticed.
  auto ozet = [&](const std::string& id) {
    const auto& k = kartlar.at(id);
    return std::to_string(k["yuklu"].get<bool>()) + std::to_string(k["acik"].get<bool>()) +
           std::to_string(k["guncelleme"].get<bool>()) + " " + k["uyari"].dump();
  };
  EXPECT_EQ(ozet("on_ok"), "110 null");
  EXPECT_EQ(ozet("off_reason"), "100 \"Kapatıldı: gerektirdiği x modu açık değil\"");
  EXPECT_EQ(ozet("on_problem"), "110 \"Son oyunda sorun: oyun açılmadı (exploded)\"");
  EXPECT_EQ(ozet("revoked"), "101 \"Dizinden kaldırıldı ve kapatıldı: malware\"");
  EXPECT_EQ(ozet("update"), "111 null");
  EXPECT_EQ(ozet("pack"), "110 null");
  EXPECT_EQ(ozet("off_plain"), "100 null");
  EXPECT_EQ(ozet("hand_on"), "010 null") << "on by its line, though not installed";
  // The file is read after the listing has run. The old line of the revoked mod is taken out of
  // the middle and a false line is added at the end, while the other lines keep their order.
  EXPECT_EQ(dosya_icerigi(oyun_ / anahtar_dosyasi_adi),
            "mod.on_ok:true\nmod.off_reason:false\nmod.on_problem:true\nmod.update:true\n"
            "mod.hand_on:true\nmod.revoked:false\n")
      << "the revoked mod is switched off by the listing";
}

// The answer is written as text directly; it must be exactly what the JSON library prints for the
// same values (the window, the browser mode and the command runner print it unchanged).
TEST_F(Dizin, AnswerTextIsWhatTheJsonLibraryPrints) {
  // Collects the bytes 0x01 to 0x1F. Zero is left out here and added below as std::string(1,
  // '\0'), because a NUL inside a literal would end the text when it is appended as a C string.
  const std::string kontrol = [] {
    std::string k;
    for (char c = 1; c < 0x20; ++c) k += c;
    return k;
  }();
  Json garip = proje("garip", "\"Tırnaklı\" \\ ad / </script>", 7);
  // DEL must be printed as it is, while NUL and the other control bytes need an escape. The word
  // "son" at the end shows whether text after the NUL was lost.
  garip["summary"] = "kontrol:" + kontrol + "|DEL:\x7f|NUL:" + std::string(1, '\0') + "|son";
  garip["authors"] = {"Çağrı \xF0\x9F\x98\x80", "a\u2028b", "\\\"", "/"};
  garip["license"] = "MIT\u00a0/ \\u0041";
  garip["versions"][0]["version"] = "1.0\t\"beta\"";
  Json kurulu = proje("kurulu", "Kurulu", 3);
  sahne_.dizin_yayinla(dizin({garip, kurulu}),
                       "2026-12-07T08:00:00Z \"z\"");
  fs::create_directories(oyun_);
  ASSERT_TRUE(kayitlari_yaz(oyun_, {{"kurulu", kurulu_kayit("kurulu", "Kurulu")}}));
  // The mod must be switched on, since a log line about a mod that is off gives no warning.
  dosya_yaz(oyun_ / anahtar_dosyasi_adi, "mod.kurulu:true\n");
  // The game log is not bound to be UTF-8; its text, quotes and control bytes reach a warning.
  dosya_yaz(veri_ / "oyun-cikti.log", "mod load refused: kurulu bad \xFF\xC3 byte \"\\ \x01\n");

  auto l = mod_listesi(veri_, false, kaynak_);
  ASSERT_TRUE(l) << l.error();
  const std::string& metin = **l;
  // parse refuses invalid UTF-8, so this line also proves that the broken bytes from the log were
  // replaced in the answer. Printing the parsed value again and getting the same text covers the
  // escapes, the member order and the spacing.
  const SiraliJson okunan = SiraliJson::parse(metin);
  EXPECT_EQ(okunan.dump(-1, ' ', false, SiraliJson::error_handler_t::replace), metin);

  std::map<std::string, SiraliJson> kartlar;
  for (const auto& kart : okunan["modlar"]) kartlar[kart["id"].get<std::string>()] = kart;
  ASSERT_EQ(kartlar.size(), 2u);
  const SiraliJson& g = kartlar.at("garip");
  EXPECT_EQ(g["ad"], garip["name"]);
  EXPECT_EQ(g["ozet"], garip["summary"]);
  EXPECT_EQ(g["yazarlar"], "Çağrı \xF0\x9F\x98\x80, a\u2028b, \\\", /");
  EXPECT_EQ(g["lisans"], garip["license"]);
  EXPECT_EQ(g["surum"], garip["versions"][0]["version"]);
  EXPECT_EQ(okunan["tarih"], "2026-12-07T08:00:00Z \"z\"");
  // The expected warning is built from the log reader's own result, so this test depends only on
  // how the text is escaped and not on how the log is worded.
  const std::string uyari =
      "Son oyunda sorun: " + gunlugu_incele(veri_ / "oyun-cikti.log").at("kurulu");
  // The raw text may hold bytes that are not UTF-8, and dump would throw on them by default. With
  // the replace handler they become U+FFFD, as they must in the answer.
  const std::string uyari_metni =
      SiraliJson(uyari).dump(-1, ' ', false, SiraliJson::error_handler_t::replace);
  EXPECT_NE(metin.find(",\"uyari\":" + uyari_metni + "}"), std::string::npos) << metin;
  EXPECT_EQ(kartlar.at("kurulu")["uyari"], SiraliJson::parse(uyari_metni));
}

// While the index and the player's state stay the same the answer made last is handed out again;
// any change the cards show makes a new one.
TEST_F(Dizin, AnswerIsReusedUntilWhatItShowsChanges) {
  Json paket = proje("pack", "Pack", 0, "resourcepack");
  sahne_.dizin_yayinla(dizin({proje("a", "A", 2), proje("b", "B", 1), paket}));
  fs::create_directories(oyun_);
  const Kayit k = kurulu_kayit("a", "A");

  // yap changes the state and goruldu tells whether a new listing shows the change. The steps
  // build on one another: the switch line of the second step must be in place for the log line of
  // the third to give a warning.
  struct Degisiklik {
    const char* ad;
    std::function<void()> yap;
    std::function<bool(const SiraliJson&)> goruldu;
  };
  // A card that is not found comes back as null. Reading a member of that temporary value gives
  // null again, so goruldu returns false and does not throw.
  auto kart = [](const SiraliJson& l, std::string_view id) {
    for (const auto& c : l["modlar"]) {
      if (c["id"] == id) return c;
    }
    return SiraliJson();
  };
  const std::vector<Degisiklik> degisiklikler = {
      {"a record written",
       [&] { ASSERT_TRUE(kayitlari_yaz(oyun_, {{"a", k}})); },
       [&](const SiraliJson& l) { return kart(l, "a")["yuklu"] == true; }},
      {"a switch line written",
       [&] { dosya_yaz(oyun_ / anahtar_dosyasi_adi, "mod.a:true\n"); },
       [&](const SiraliJson& l) { return kart(l, "a")["acik"] == true; }},
      {"the game log blames the mod",
       [&] { dosya_yaz(veri_ / "oyun-cikti.log", "mod load refused: a boom\n"); },
       [&](const SiraliJson& l) {
         return kart(l, "a")["uyari"] == "Son oyunda sorun: oyun açılmadı (boom)";
       }},
      {"the record gets a reason",
       [&] {
         // The log still blames the mod at this point. Since it is now off, the warning has to
         // change from the log's text to the reason in the record.
         Kayit kapali = k;
         kapali.neden = "elle";
         ASSERT_TRUE(kayitlari_yaz(oyun_, {{"a", kapali}}));
         dosya_yaz(oyun_ / anahtar_dosyasi_adi, "mod.a:false\n");
       },
       [&](const SiraliJson& l) { return kart(l, "a")["uyari"] == "Kapatıldı: elle"; }},
      {"a new index, loaded by force",
       [&] { sahne_.dizin_yayinla(dizin({proje("c", "C")})); },
       [&](const SiraliJson& l) { return l["modlar"].size() == 1 && kart(l, "c").is_object(); }},
  };

  auto ilk = mod_listesi(veri_, false, kaynak_);
  ASSERT_TRUE(ilk) << ilk.error();
  auto ayni = mod_listesi(veri_, false, kaynak_);
  ASSERT_TRUE(ayni);
  // Compares the addresses of the answers, not their text. Two equal copies would fail here.
  EXPECT_EQ(ilk->get(), ayni->get()) << "nothing changed: the same answer, not a copy";
  // A copy of the text, taken before the changes, to compare with the first answer at the end. ilk
  // is held through the whole loop.
  const std::string ilk_metni = **ilk;
  for (const Degisiklik& d : degisiklikler) {
    SCOPED_TRACE(d.ad);
    // An ASSERT that fails inside yap leaves only that lambda. The loop goes on, and the goruldu
    // check then reports the missing change too.
    d.yap();
    // The name of the step decides whether the load is forced. The new index would otherwise stay
    // unseen, as the clock does not move in this test; renaming that step means changing the
    // prefix here as well.
    auto sonra = mod_listesi(veri_, std::string_view(d.ad).starts_with("a new index"), kaynak_);
    ASSERT_TRUE(sonra) << sonra.error();
    EXPECT_TRUE(d.goruldu(SiraliJson::parse(**sonra))) << **sonra;
    // Not forced, also after the forced step: the answer made by a forced load must itself be kept
    // and handed out again.
    auto yine = mod_listesi(veri_, false, kaynak_);
    ASSERT_TRUE(yine);
    EXPECT_EQ(sonra->get(), yine->get());
  }
  EXPECT_EQ(**ilk, ilk_metni) << "an answer a caller still holds is never written over";
}

// The index is read into typed records; each member of another type than the format states is
// absent, exactly as the JSON tree the listing was first written against read it.
TEST_F(Dizin, MembersAreReadByTheirType) {
  // The version the rows share has no side and only a short digest. The listing still shows it, so
  // the differences between the cards come from the project members of each row.
  const std::string surum =
      R"({"game":"26.3","version":"1.0","file":{"sha256":"aa","size":7}})";
  struct Ornek {
    const char* ad;
    std::string proje;    // members after "id"
    std::string beklenen;  // ad|yazarlar|indirme|surum|boyut of the card
  };
  // 18446744073709551615 is the largest 64-bit unsigned value and is kept; one more does not fit
  // and reads as absent, giving 0. In the duplicate row the last "downloads" is a text, so the
  // result is 0 and not the earlier 5: the last member replaces the first even when its type is
  // wrong.
  const std::vector<Ornek> ornekler = {
      {"plain", R"("name":"N","authors":["a","b"],"downloads":5)", "N|a, b|5|1.0|7"},
      {"wrong types", R"("name":5,"summary":null,"authors":"a","downloads":"5","license":[])",
       "||0|1.0|7"},
      {"authors not strings skipped", R"("authors":[1,"a",null,{"x":"y"},"b",["c"]])",
       "|a, b|0|1.0|7"},
      {"negative", R"("downloads":-3)", "||0|1.0|7"},
      {"fraction", R"("downloads":4.0)", "||0|1.0|7"},
      {"exponent", R"("downloads":1e2)", "||0|1.0|7"},
      {"largest unsigned", R"("downloads":18446744073709551615)",
       "||18446744073709551615|1.0|7"},
      {"beyond 64 bits", R"("downloads":18446744073709551616)", "||0|1.0|7"},
      {"beyond 64 bits, negative", R"("downloads":-99999999999999999999)", "||0|1.0|7"},
      {"last of a duplicate wins", R"("name":"First","downloads":5,"name":"Second","downloads":"x")",
       "Second||0|1.0|7"},
      {"escaped names and texts", R"("n\u0061me":"\u00c7ilek \"x\"\n","authors":["\u00e7"])",
       "Çilek \"x\"\n|ç|0|1.0|7"},
  };
  for (const Ornek& o : ornekler) {
    // The members of the row are put between two fixed ones, so they must not be empty or have a
    // comma at either end.
    ham_yayinla(R"({"schema":1,"projects":[{"id":"m","kind":"mod",)" + o.proje +
                R"(,"versions":[)" + surum + "]}]}");
    // Forced, because the index of the previous row is still within its reuse time and would be
    // returned again.
    const SiraliJson l = liste(true);
    ASSERT_EQ(l["modlar"].size(), 1u) << o.ad;
    const auto& k = l["modlar"][0];
    EXPECT_EQ(k["ad"].get<std::string>() + "|" + k["yazarlar"].get<std::string>() + "|" +
                  k["indirme"].dump() + "|" + k["surum"].get<std::string>() + "|" +
                  k["boyut"].dump(),
              o.beklenen)
        << o.ad;
  }
}

TEST_F(Dizin, VersionAndFileMembersAreReadByTheirType) {
  struct Ornek {
    const char* ad;
    // Holds the whole value of "versions" with its brackets, so that a row can also give something
    // that is not an array.
    std::string surumler;
    std::string beklenen;  // surum|boyut|tur, or "hidden"
  };
  // An element that is not an object counts as a version with nothing in it, hence the card
  // "|0|dunya". A game that is not a string is treated as missing and fits any game version, while
  // a string for another version makes the listing move on to the next element.
  const std::vector<Ornek> ornekler = {
      {"not an object is a candidate", R"([5])", "|0|dunya"},
      {"game not a string means any game", R"([{"game":26.3,"version":"1"}])", "1|0|dunya"},
      {"game of another version skipped", R"([{"game":"1.21","version":"1"},{"version":"2"}])",
       "2|0|dunya"},
      {"side must be exactly client", R"([{"version":"1","side":"Client"}])", "1|0|dunya"},
      {"file not an object", R"([{"version":"1","file":"x","side":"client"}])", "1|0|istemci"},
      {"size negative", R"([{"version":"1","file":{"size":-7}}])", "1|0|dunya"},
      {"size as text", R"([{"version":"1","file":{"size":"7"}}])", "1|0|dunya"},
      {"duplicate file, last wins", R"([{"version":"1","file":{"size":7},"file":{"size":9}}])",
       "1|9|dunya"},
      {"versions not an array", R"({"version":"1"})", "hidden"},
      {"versions empty", R"([])", "hidden"},
  };
  for (const Ornek& o : ornekler) {
    ham_yayinla(R"({"schema":1,"projects":[{"id":"m","kind":"mod","versions":)" + o.surumler +
                "}]}");
    const SiraliJson l = liste(true);
    if (o.beklenen == "hidden") {
      EXPECT_TRUE(l["modlar"].empty()) << o.ad;
      EXPECT_EQ(l["gosterilmeyen"], 1) << o.ad;
      continue;
    }
    ASSERT_EQ(l["modlar"].size(), 1u) << o.ad;
    const auto& k = l["modlar"][0];
    EXPECT_EQ(k["surum"].get<std::string>() + "|" + k["boyut"].dump() + "|" +
                  k["tur"].get<std::string>(),
              o.beklenen)
        << o.ad;
  }
}

// What the JSON reader accepts: one value, whitespace around it, a byte order mark in front;
// every part of the text is checked, also members nobody reads; nesting stops at 512 levels.
TEST_F(Dizin, WhatTheReaderAccepts) {
  // ic_ice(3) gives "[[[]]]". The root object counts as a level, so ic_ice(511) in one of its
  // members makes 512. Inside a project the root, the list and the project take three levels, so
  // 509 is the most that fits.
  auto ic_ice = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  const std::string_view okunamadi = neden::dizin_okunamadi;
  const std::string_view bicim = neden::dizin_bicimi;
  struct Ornek {
    const char* ad;
    std::string govde;
    std::string_view beklenen;  // "" for a listing, else the failure (of kind bozuk)
  };
  // The schema 18446744073709551617 is 2^64 + 1 and would wrap to the accepted value 1 if the
  // overflow were ignored. The last two rows show the order of the checks: at 512 levels the text
  // is read and refused for its format, at 513 it is already refused as unreadable.
  const std::vector<Ornek> ornekler = {
      {"whitespace around", " \n{\"schema\":1}\r\n\t", ""},
      {"byte order mark", "\xEF\xBB\xBF{\"schema\":1}", ""},
      {"trailing value", R"({"schema":1} {})", okunamadi},
      {"trailing comma", R"({"schema":1,})", okunamadi},
      {"unclosed", R"({"schema":1,"projects":[)", okunamadi},
      {"bad number in an unread member", R"({"schema":1,"x":[01]})", okunamadi},
      {"bad escape in an unread member", R"({"schema":1,"x":"\q"})", okunamadi},
      {"lone surrogate in an unread member", R"({"schema":1,"x":"\ud800"})", okunamadi},
      {"bad literal in a project", R"({"schema":1,"projects":[{"id":"a","x":nul}]})", okunamadi},
      {"missing comma in a project list", R"({"schema":1,"projects":[{} {}]})", okunamadi},
      {"control character in a string", "{\"schema\":1,\"x\":\"a\x01\"}", okunamadi},
      {"invalid UTF-8", "{\"schema\":1,\"x\":\"\xC3\x28\"}", okunamadi},
      {"huge integer in an unread member", R"({"schema":1,"x":[123456789012345678901234567890]})",
       ""},
      {"float overflow", R"({"schema":1,"x":1e400})", okunamadi},
      {"last schema wins", R"({"schema":2,"schema":1})", ""},
      {"last schema wins, refused", R"({"schema":1,"schema":2})", bicim},
      {"schema beyond 64 bits", R"({"schema":18446744073709551617})", bicim},
      {"schema -0", R"({"schema":-0})", bicim},
      {"512 levels in a member", R"({"schema":1,"x":)" + ic_ice(511) + "}", ""},
      {"513 levels in a member", R"({"schema":1,"x":)" + ic_ice(512) + "}", okunamadi},
      {"512 levels in a project", R"({"schema":1,"projects":[{"x":)" + ic_ice(509) + "}]}", ""},
      {"513 levels in a project", R"({"schema":1,"projects":[{"x":)" + ic_ice(510) + "}]}",
       okunamadi},
      {"512 levels beside a huge integer",
       R"({"schema":1,"projects":[{"n":123456789012345678901234567890,"x":)" + ic_ice(509) +
           "}]}",
       ""},
      {"513 levels beside a huge integer",
       R"({"schema":1,"projects":[{"n":123456789012345678901234567890,"x":)" + ic_ice(510) +
           "}]}",
       okunamadi},
      {"512 levels, not an object", ic_ice(512), bicim},
      {"513 levels, not an object", ic_ice(513), okunamadi},
  };
  for (const Ornek& o : ornekler) {
    ham_yayinla(o.govde);
    auto l = mod_listesi(veri_, true, kaynak_);
    if (o.beklenen.empty()) {
      EXPECT_TRUE(l) << o.ad << ": " << l.error();
    } else {
      // ASSERT stops here when the load succeeds, because the next lines read l.error(), which
      // exists only on failure.
      ASSERT_FALSE(l) << o.ad;
      EXPECT_EQ(l.error().tur, HataTuru::bozuk) << o.ad << ": " << l.error();
      EXPECT_EQ(l.error().neden, o.beklenen) << o.ad << ": " << l.error();
    }
  }
  // 601 levels with the root object. This compares the whole error with its message, where the
  // rows above look at the kind and the reason only.
  ham_yayinla(R"({"schema":1,"x":)" + ic_ice(600) + "}");
  EXPECT_EQ(liste_hatasi(),
            Hata(HataTuru::bozuk, "nested deeper than 512 levels", neden::dizin_okunamadi));
}

TEST_F(Dizin, DuplicateListsKeepTheLastOne) {
  // If the first lists were used, "old" would be shown. If the two lists were joined, "new" would
  // be hidden by the first revocation. Only taking the last of both gives one card and one hidden
  // project.
  ham_yayinla(R"({"schema":1,"projects":[{"id":"old","kind":"mod","versions":[{}]}],)"
              R"("revoked":[{"id":"new"}],)"
              R"("projects":[{"id":"new","kind":"mod","versions":[{}]},)"
              R"({"id":"other","kind":"mod","versions":[{}]}],"revoked":[{"id":"other"}]})");
  const SiraliJson l = liste(true);
  EXPECT_EQ(idler(l), std::vector<std::string>{"new"});
  EXPECT_EQ(l["gosterilmeyen"], 1) << "other is revoked by the last list";
}

// The first entry that matches wins, whether it names a digest or an id.
TEST_F(Dizin, RevocationsFollowTheListOrder) {
  const std::string a = std::string(64, 'a');
  // The entries overlap on purpose. "m" with digest a fits the first two and must get the reason
  // of the first, while another id with the same digest gets the second. The entry with digest b
  // and id "o" holds only for the digest, so "o" is revoked by the entry after it.
  ham_yayinla(R"({"schema":1,"revoked":[)"
              R"({"id":"m","reason":"by id first"},)"
              R"({"sha256":")" + a + R"(","reason":"by digest second"},)"
              R"({"sha256":")" + a + R"(","reason":"same digest again"},)"
              R"({"sha256":5,"id":"n"},)"
              R"({"sha256":"","id":"x","reason":"empty digest"},)"
              R"({"sha256":")" + std::string(64, 'b') + R"(","id":"o"},)"
              R"({"id":"o","reason":7}]})");
  auto dizin = mod_dizini_yukle(veri_, true, kaynak_);
  ASSERT_TRUE(dizin) << dizin.error();
  const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> ornekler = {
      {"m", a, "by id first"},
      {"other", a, "by digest second"},
      {"m", "c", "by id first"},
      {"n", "c", "Dizinden kaldırıldı"},  // a digest that is not a string revokes by id
      {"x", "c", std::nullopt},           // a string digest, even empty, never revokes by id
      {"y", "", "empty digest"},
      {"o", "c", "Dizinden kaldırıldı"},  // the reason is not a string
      {"p", std::string(64, 'b'), "Dizinden kaldırıldı"},
      {"q", "c", std::nullopt},
  };
  for (const auto& [id, sha, neden] : ornekler) {
    EXPECT_EQ(iptal_nedeni(*dizin, id, sha), neden) << id << " " << sha;
  }
}

TEST_F(Dizin, CallsWithinTheReuseTimeShareOneParsedIndex) {
  sahne_.dizin_yayinla(dizin({proje("a", "A")}));
  auto ilk = mod_dizini_yukle(veri_, false, kaynak_);
  auto ikinci = mod_dizini_yukle(veri_, false, kaynak_);
  ASSERT_TRUE(ilk && ikinci);
  // Equal addresses mean that the second call did not parse the text again but shares the content
  // of the first.
  EXPECT_EQ(ilk->icerik.get(), ikinci->icerik.get());
  auto zorla = mod_dizini_yukle(veri_, true, kaynak_);
  ASSERT_TRUE(zorla);
  EXPECT_NE(zorla->icerik.get(), ilk->icerik.get()) << "a forced load parses again";
  EXPECT_EQ(ilk->icerik->projeler.size(), 1u) << "the earlier index stays valid for its holder";
}

// The kept index is reused only for the data root and the source it was loaded for. Within the
// reuse time, after a new index was published, a load for another data root, other base
// templates, another root-keys text or another host is a load of its own.
TEST_F(Dizin, KeptIndexBelongsToItsDataRootAndSource) {
  // A second scene with its own root keys. It has to outlive the table below, whose last row holds
  // a source taken from it.
  deneme::DagitimSahnesi baska_sahne;  // a host with keys of its own
  baska_sahne.dizin_yayinla(dizin({proje("z", "Z")}));
  deneme::GeciciKlasor baska_veri{"velto-dizin-baska"};
  DizinKaynagi baska_tabanlar = kaynak_;
  // Nothing listens there; the refresh still reaches the host through the stored list's bases.
  baska_tabanlar.tabanlar = {"https://127.0.0.1:1/{tag}/{file}"};
  DizinKaynagi baska_kokler = kaynak_;
  // The added comment line changes the text but not the keys. The load still succeeds, yet the
  // kept index must not be reused, as the comparison goes by the text.
  baska_kokler.kok_anahtarlar = "# the same root, written otherwise\n" + sahne_.kok_anahtarlar();

  struct Ornek {
    const char* ad;
    fs::path veri;
    DizinKaynagi kaynak;
    std::vector<std::string> idler;
    bool cevrimdisi;
    bool yeniden;  // a load of its own, not the kept copy
  };
  // "a" is loaded first and "b" is published afterwards, so the ids tell where the second load
  // came from: "a" is the kept copy, "b" a fresh load and "z" the other host.
  const std::vector<Ornek> ornekler = {
      {"the same data root and source", veri_, kaynak_, {"a"}, false, false},
      {"another data root", baska_veri.yol(), kaynak_, {"b"}, false, true},
      {"other base templates", veri_, baska_tabanlar, {"b"}, false, true},
      {"another root-keys text", veri_, baska_kokler, {"b"}, false, true},
      {"another host", veri_, onbellekle(baska_sahne.kaynak()), {"z"}, false, true},
  };
  for (const Ornek& o : ornekler) {
    SCOPED_TRACE(o.ad);
    // A cache for this row alone, so nothing kept by an earlier row can answer. Both sources point
    // to it, replacing the fixture's cache they were copied with; otherwise the second load would
    // look into another cache and always miss.
    DizinOnbellegi onbellek;
    DizinKaynagi ilk_kaynak = kaynak_;
    ilk_kaynak.onbellek = &onbellek;
    DizinKaynagi ikinci_kaynak = o.kaynak;
    ikinci_kaynak.onbellek = &onbellek;

    sahne_.dizin_yayinla(dizin({proje("a", "A")}));
    auto ilk = mod_dizini_yukle(veri_, false, ilk_kaynak);
    ASSERT_TRUE(ilk) << ilk.error();
    sahne_.dizin_yayinla(dizin({proje("b", "B")}));
    // One second is far inside the reuse time, so age cannot be the reason for a new load.
    sahne_.an += 1s;

    auto ikinci = mod_dizini_yukle(o.veri, false, ikinci_kaynak);
    ASSERT_TRUE(ikinci) << ikinci.error();
    std::vector<std::string> idler;
    for (const Proje& p : ikinci->icerik->projeler) idler.emplace_back(*p.id);
    EXPECT_EQ(idler, o.idler);
    EXPECT_EQ(ikinci->cevrimdisi, o.cevrimdisi);
    // Compares the content by address. This also catches a load that parsed the index again
    // although it gave the same ids.
    EXPECT_EQ(ikinci->icerik != ilk->icerik, o.yeniden);
  }
}

TEST(AdresKurallari, BasePrefixes) {
  // The prefix is the template up to the last slash before its first placeholder, so "mods/v{tag}"
  // is cut back to "mods/". A template without a placeholder is kept whole. In the last row no
  // slash follows the host before the placeholder, which leaves the host open, so there is no
  // prefix.
  const std::vector<std::pair<std::string, std::optional<std::string>>> ornekler = {
      {"https://dl.example/{tag}/{file}", "https://dl.example/"},
      {"https://dl.example:8443/mods/{tag}/{file}", "https://dl.example:8443/mods/"},
      {"https://dl.example/mods/v{tag}/{file}", "https://dl.example/mods/"},
      {"https://dl.example/static/", "https://dl.example/static/"},
      {"http://dl.example/{tag}/{file}", std::nullopt},
      {"https:///{tag}/{file}", std::nullopt},
      {"https://user@dl.example/{tag}/{file}", std::nullopt},
      {"https://dl.example{tag}/{file}", std::nullopt},
  };
  for (const auto& [sablon, onek] : ornekler) EXPECT_EQ(taban_oneki(sablon), onek) << sablon;
  // Templates without a valid prefix are dropped, and the others keep their order.
  EXPECT_EQ(izinli_onekler({"http://x/{tag}", "https://a/{tag}/{file}", "https://b/{file}"}),
            (std::vector<std::string>{"https://a/", "https://b/"}));
}

TEST(AdresKurallari, AllowedAddresses) {
  const std::vector<std::string> onekler = {"https://dl.example/", "https://cdn.example/m/"};
  // Dot segments are refused in the path, also when percent-encoded in either case, since they
  // could lead out of the allowed folder after the prefix has matched. After "?" or "#" the same
  // characters do not change the path and are accepted, and the backslash follows the same rule.
  const std::vector<std::pair<std::string, bool>> ornekler = {
      {"https://dl.example/files/a.kmod", true},
      {"https://cdn.example/m/a.kmod", true},
      {"https://cdn.example/other/a.kmod", false},
      {"https://dl.example.evil/a.kmod", false},
      {"http://dl.example/a.kmod", false},
      {"https://dl.example/files/../a.kmod", false},
      {"https://dl.example/files/%2E%2E/a.kmod", false},
      {"https://dl.example/files/%2e/a.kmod", false},
      {"https://dl.example/files/a.kmod?x=%2E%2E", true},
      {"https://dl.example/files/a.kmod?x=..", true},
      {"https://dl.example/files/a.kmod#..", true},
      {"https://dl.example/files\\a.kmod", false},
      {"https://dl.example/files/a.kmod?x=\\", true},
  };
  for (const auto& [adres, izinli] : ornekler) {
    EXPECT_EQ(adres_izinli_mi(onekler, adres), izinli) << adres;
  }
}

TEST(Resmi, Table) {
  const ResmiOnekler onekler = {"https://github.com/kestrelvelto/",
                                "https://gitlab.com/kestrelvelto/"};
  ASSERT_EQ(onekler[0].size(), 32u);
  ASSERT_EQ(onekler[1].size(), 32u);
  // Two conditions must both hold: the string authors are exactly the one expected name, and the
  // source starts with one of the prefixes, compared with case. The number 5 is ignored as an
  // author, but a second name refuses the project. An address without the final slash is shorter
  // than the prefix and fails.
  const std::vector<std::pair<Json, bool>> ornekler = {
      {{{"authors", {"Kestrel"}}, {"source", "https://github.com/kestrelvelto/sodium"}}, true},
      {{{"authors", {"Kestrel"}}, {"source", "https://gitlab.com/kestrelvelto/"}}, true},
      {{{"authors", {"Kestrel", 5}}, {"source", "https://gitlab.com/kestrelvelto/x"}}, true},
      {{{"authors", {"Kestrel", "Me"}}, {"source", "https://github.com/kestrelvelto/x"}}, false},
      {{{"authors", {"kestrel"}}, {"source", "https://github.com/kestrelvelto/x"}}, false},
      {{{"authors", {"Kestrel"}}, {"source", "https://github.com/kestrelvelto"}}, false},
      {{{"authors", {"Kestrel"}}, {"source", "https://github.com/kestrelveltO/x"}}, false},
      {{{"authors", {"Kestrel"}}}, false},
      {{{"authors", "Kestrel"}, {"source", "https://github.com/kestrelvelto/x"}}, false},
  };
  for (const auto& [proje, beklenen] : ornekler) {
    // The document has no schema and is still read. The reader only reports the schema, and
    // refusing a wrong one is left to the load.
    const auto icerik = dizin_icerigi_oku(Json{{"projects", {proje}}}.dump());
    ASSERT_TRUE(icerik) << icerik.error();
    EXPECT_EQ(resmi(icerik->projeler.at(0), onekler), beklenen) << proje.dump();
  }
  // The built-in prefixes are the maker's two organisation addresses, 32 bytes each.
  for (std::string_view onek : yerlesik_resmi_onekler()) EXPECT_EQ(onek.size(), 32u) << onek;
}

// The reader cuts the document into pieces by their brackets and quotes before the validating
// parser reads each: what sits around and inside the pieces must not move their edges.
TEST(DizinOkuyucu, PiecesAreCutWhereTheValuesEnd) {
  // sema is optional so that a missing schema can be told from a number, and iptal counts the
  // revocation entries that were kept.
  struct Ornek {
    const char* ad;
    std::string metin;
    std::optional<std::uint64_t> sema;
    std::vector<std::string> projeler;  // "id|name|authors|versions" of each project
    std::size_t iptal = 0;
  };
  // The two lists treat elements that are not objects differently: in "projects" each becomes an
  // empty project, so four of them give four "|||0", while in "revoked" they are dropped. Names
  // inside an unread member must not be taken for those of the root, even if they come first.
  const std::vector<Ornek> ornekler = {
      {"escaped quotes and backslashes",
       R"({"schema":1,"projects":[{"id":"a","name":"say \"hi\" \\","authors":["x\\","\"y"]}]})",
       1, {R"(a|say "hi" \|x\, "y|0)"}},
      {"a string ending in backslashes before its quote",
       R"({"projects":[{"name":"\\\\","id":"b"},{"id":"c"}],"schema":1})", 1,
       {R"(b|\\||0)", "c|||0"}},
      {"brackets, commas and colons inside strings",
       R"({"schema":1,"projects":[{"id":"d","name":"]}[{,:","x}":"{["}]})", 1, {"d|]}[{,:||0"}},
      {"escaped member names",
       R"({"sch\u0065ma":1,"pro\u006aects":[{"id":"e","versions":[{},{}]}],"\u0072evoked":[{}]})",
       1, {"e|||2"}, 1},
      {"whitespace around every token",
       " \t{ \"schema\" :\n1 , \"projects\" : [ { \"id\" : \"f\" } ,\r\n{ } ] , \"revoked\" : [ ] }\n",
       1, {"f|||0", "|||0"}},
      {"the same names inside an unread member",
       R"({"x":{"projects":[{"id":"no"}],"schema":2},"schema":1,"projects":[{"id":"g"}]})", 1,
       {"g|||0"}},
      {"lists that are not arrays", R"({"schema":1,"projects":{"id":"h"},"revoked":"all"})", 1, {}},
      {"elements that are not objects", R"({"schema":1,"projects":[1,"s",null,[{"id":"no"}]],)"
                                        R"("revoked":[true,{"id":"i"}]})",
       1, {"|||0", "|||0", "|||0", "|||0"}, 1},
      {"non-ASCII text next to quotes", R"({"schema":1,"projects":[{"id":"j","name":"\"Işık\"ğ"}]})",
       1, {R"(j|"Işık"ğ||0)"}},
      {"an empty object", "{}", std::nullopt, {}},
      {"schema as the last member, a number at the end", R"({"projects":[],"schema":1})", 1, {}},
  };
  for (const Ornek& o : ornekler) {
    const auto icerik = dizin_icerigi_oku(o.metin);
    ASSERT_TRUE(icerik) << o.ad << ": " << icerik.error();
    EXPECT_EQ(icerik->sema, o.sema) << o.ad;
    std::vector<std::string> projeler;
    for (const Proje& p : icerik->projeler) {
      // Missing texts come out as empty strings, so a project with only an id reads "c|||0".
      projeler.push_back(std::string(*p.id) + "|" + std::string(*p.ad) + "|" +
                         std::string(*p.yazarlar) + "|" + std::to_string(p.surum_sayisi));
    }
    EXPECT_EQ(projeler, o.projeler) << o.ad;
    EXPECT_EQ(icerik->iptaller.size(), o.iptal) << o.ad;
  }
}

// Text that is cut wrongly or not at all is refused with the parser's own verdict.
TEST(DizinOkuyucu, BrokenLayoutIsRefused) {
  // With an escaped closing quote the string runs on to the end of the text, so a search for the
  // next quote alone would cut it in the wrong place. The other rows break the brackets, commas or
  // colons that mark where a piece ends.
  const std::vector<std::pair<const char*, std::string>> ornekler = {
      {"unterminated string in a project", R"({"schema":1,"projects":[{"id":"a}]})"},
      {"escaped closing quote", R"({"schema":1,"x":"a\"})"},
      {"closing bracket of the other kind", R"({"schema":1,"projects":[{"id":"a"]]})"},
      {"array never closed", R"({"schema":1,"projects":[{"id":"a"}})"},
      {"stray text between members", R"({"schema":1 x,"projects":[]})"},
      {"missing colon", R"({"schema" 1})"},
      {"member name not a string", R"({schema:1})"},
      {"comma before the first element", R"({"schema":1,"projects":[,{}]})"},
      {"comma after the last element", R"({"schema":1,"projects":[{},]})"},
      {"empty value", R"({"schema":,"projects":[]})"},
      {"text after the object", R"({"schema":1}x)"},
      {"bad escape in a member name", R"({"sch\qema":1})"},
  };
  for (const auto& [ad, metin] : ornekler) {
    const auto icerik = dizin_icerigi_oku(metin);
    ASSERT_FALSE(icerik) << ad;
    // Only the presence of an error text is checked, so the parser may change its wording without
    // breaking this test.
    EXPECT_FALSE(icerik.error().empty()) << ad;
  }
}

// ---- Icons --------------------------------------------------------------------------------

class Ikon : public Dizin {
 protected:
  // The eight bytes of the PNG signature followed by filler. This is no image that could be
  // decoded, and the tests below accept it, so the signature is what makes it count as PNG here.
  const std::string png_ = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\x01');

  // Publishes two projects, one with the given icon address and "plain" without an icon.
  void yayinla(const Json& ikon_adresi) {
    Json p = proje("iconic", "Iconic");
    p["icon"] = ikon_adresi;
    sahne_.dizin_yayinla(dizin({p, proje("plain", "Plain")}));
    // mod_ikon takes no force flag, so without this step a second yayinla in the same test would
    // go unseen.
    sahne_.an += dizin_tekrar_suresi;  // the index in the cache is old enough to be loaded again
  }
  fs::path ikon_dosyasi(const std::string& adres) const {
    // The name comes from the digest of the address, not of the image. A project that changes its
    // icon address therefore gets a new file and does not meet the old picture.
    return veri_ / "mod-dizini" / "ikon" / (sha256_hex(adres) + ".png");
  }
};

TEST_F(Ikon, PngIsFetchedOnceAndCachedByAddress) {
  const std::string adres = sahne_.dosya_yayinla("icon.png", png_);
  yayinla(adres);
  const auto ikon = mod_ikon(veri_, "iconic", kaynak_);
  ASSERT_TRUE(ikon);
  EXPECT_EQ(*ikon, "data:image/png;base64," + base64_yaz(png_));
  EXPECT_EQ(dosya_icerigi(ikon_dosyasi(adres)), png_);
  // The second call must give the same value with no further request to the host, which the count
  // of 1 below confirms.
  EXPECT_EQ(mod_ikon(veri_, "iconic", kaynak_), ikon);
  EXPECT_EQ(sahne_.sunucu().istek_sayisi("/files/icon.png"), 1);
}

TEST_F(Ikon, EveryProblemGivesNull) {
  // The bytes arrive without trouble but start with a JPEG signature. They must be refused and
  // also not be written to the icon folder, where a later call would find them.
  const std::string jpeg = sahne_.dosya_yayinla("icon.jpg", "\xFF\xD8\xFF\xE0 jpeg bytes");
  yayinla(jpeg);
  EXPECT_EQ(mod_ikon(veri_, "iconic", kaynak_), std::nullopt);
  EXPECT_FALSE(fs::exists(ikon_dosyasi(jpeg)));
  EXPECT_EQ(mod_ikon(veri_, "plain", kaynak_), std::nullopt) << "no icon";
  EXPECT_EQ(mod_ikon(veri_, "missing", kaynak_), std::nullopt) << "no project";
  // The project exists as "iconic". The capital letter makes the argument invalid as an id, and it
  // is not matched without regard to case.
  EXPECT_EQ(mod_ikon(veri_, "Iconic", kaynak_), std::nullopt) << "not a mod id";

  yayinla("https://elsewhere.example/icon.png");
  EXPECT_EQ(mod_ikon(veri_, "iconic", kaynak_), std::nullopt) << "address not allowed";

  // The signature is right and the body is larger than the limit by the 108 bytes of png_, so the
  // size is the one thing wrong with it.
  const std::string buyuk = sahne_.dosya_yayinla("big.png", png_ + std::string(en_buyuk_ikon, 'x'));
  yayinla(buyuk);
  EXPECT_EQ(mod_ikon(veri_, "iconic", kaynak_), std::nullopt) << "too large";

  // The address is within the allowed bases, so it passes the address check and the missing file
  // on the host is what gives null.
  yayinla(sahne_.adres("/files/not-there.png"));
  EXPECT_EQ(mod_ikon(veri_, "iconic", kaynak_), std::nullopt) << "404";
}

}  // namespace
}  // namespace velto::mods
