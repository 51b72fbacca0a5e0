/*
 * Runs the install, remove and switch commands against a staged server and a temporary game
 * folder, then checks what they leave on disk. A test fills the project and revocation arrays,
 * publishes them as the index, runs a command, and compares the records file, the switch file, the
 * package folders and the server's request counts. Edits to the arrays reach the commands only
 * through the next publish. Later groups cover records that do not parse, commands competing for
 * the folder's lock, a game that starts midway, and author signatures.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "base/ozet.hpp"
#include "mods/islem.hpp"
#include "mods/kayit.hpp"
#include "support/hata_yazimi.hpp"
#include "taklitler/dagitim_sahnesi.hpp"
#include "taklitler/minisign_araci.hpp"

namespace velto::mods {
namespace {

using deneme::dosya_icerigi;
using deneme::dosya_yaz;
using Json = nlohmann::json;

// googletest builds a new fixture for each test, so folder, server and arrays start empty. The
// members depend on their order: veri_ is taken from klasor_, oyun_ from veri_, modlar_ from oyun_
// and kaynak_ from sahne_, so moving one above its source would read an object not yet built.
class Islem : public ::testing::Test {
 protected:
  deneme::DagitimSahnesi sahne_;
  deneme::GeciciKlasor klasor_{"velto-islem"};
  const fs::path veri_ = klasor_.yol();
  const fs::path oyun_ = veri_ / "oyun";
  const fs::path modlar_ = oyun_ / "kestrel-mods";
  DizinKaynagi kaynak_ = sahne_.kaynak();
  // Working copy of the index's project list. Tests change it freely, or clear it to publish
  // another version of the same id.
  Json projeler_ = Json::array();
  Json iptaller_ = Json::array();

  // Commands see changes made after they were called: tests raise this flag while a command waits
  // for the lock or downloads. It is atomic because the command may be running on another thread
  // at that moment.
  std::atomic<bool> oyun_acik_{false};

  // Adds a mod whose package requires `gerekenler`; gives its project object for changes.
  Json& mod_ekle(const std::string& id, std::vector<std::string> gerekenler = {},
                 const std::string& surum = "1.0", std::string dosya_adi = "") {
    // An empty name means the id with ".kmod", so mod_ekle("solo") publishes solo.kmod.
    if (dosya_adi.empty()) dosya_adi = id + ".kmod";
    // Id and version go into the package, so two versions of one mod have different bytes. Tests
    // rebuild the same bytes with the same arguments: mod_paketi({}, "upd2.1") for version 2.1 of
    // upd.
    const std::string govde = deneme::mod_paketi(gerekenler, id + surum);
    // The published name holds the version, for example "solo-2.1"; indirme_sayisi and the tests'
    // own handlers build the path from the same pattern.
    const std::string adres = sahne_.dosya_yayinla(id + "-" + surum, govde);
    Json proje = {{"id", id}, {"name", "Mod " + id}, {"kind", "mod"}, {"authors", {"A"}}};
    proje["versions"] = {deneme::surum_nesnesi(surum, dosya_adi, adres, govde)};
    projeler_.push_back(std::move(proje));
    // The reference points into the array's storage, and a later push_back may move that storage.
    // Finish changing a project before adding the next one.
    return projeler_.back();
  }
  // The body is plain text, not an archive, so installing it shows that packs are not opened. The
  // published name has no version, unlike a mod's, so indirme_sayisi would not find these
  // downloads.
  Json& paket_ekle(const std::string& id, const std::string& tur, const std::string& dosya_adi) {
    const std::string govde = "pack bytes of " + id;
    const std::string adres = sahne_.dosya_yayinla(id, govde);
    Json proje = {{"id", id}, {"name", "Pack " + id}, {"kind", tur}};
    proje["versions"] = {deneme::surum_nesnesi("1.0", dosya_adi, adres, govde)};
    projeler_.push_back(std::move(proje));
    return projeler_.back();
  }
  // Builds the whole index from the two arrays as they are now. Call it after the last change and
  // before the command under test, and again after a new revocation.
  void yayinla() {
    sahne_.dizin_yayinla({{"schema", 1}, {"projects", projeler_}, {"revoked", iptaller_}});
  }
  // Counts requests for one version's package. Zero shows that the command stopped before the
  // download, and 1 after several commands shows that the installed file was used again.
  int indirme_sayisi(const std::string& id, const std::string& surum = "1.0") {
    return sahne_.sunucu().istek_sayisi("/files/" + id + "-" + surum);
  }
  ModSonucu yukle(const std::string& id) { return mod_yukle(veri_, oyun_acik_, id, kaynak_); }
  // Tells a switch file that does not exist ("<yok>") from one that is empty (""). Removing the
  // last mod leaves an empty file, while installing only packs creates none.
  std::string anahtar_dosyasi() const {
    return dosya_icerigi(oyun_ / anahtar_dosyasi_adi).value_or("<yok>");
  }
};

// The file name has spaces and brackets and must arrive unchanged both on disk and in the record.
// Only solo is asked for; kestrel_api comes in through its requirement, which gives two records.
TEST_F(Islem, InstallPlacesFileRecordAndLine) {
  mod_ekle("solo", {"kestrel_api"}, "2.1", "Solo Mod [v2].kmod");
  mod_ekle("kestrel_api");
  yayinla();
  auto sonuc = yukle("solo");
  ASSERT_TRUE(sonuc) << sonuc.error();

  EXPECT_TRUE(fs::exists(modlar_ / "Solo Mod [v2].kmod"));
  const Kayitlar kayitlar = kayitlari_oku(oyun_);
  ASSERT_EQ(kayitlar.size(), 2u);
  const Kayit& k = kayitlar.at("solo");
  EXPECT_EQ(k.tur, Tur::istemci);
  EXPECT_EQ(k.surum, "2.1");
  EXPECT_EQ(k.dosya, "Solo Mod [v2].kmod");
  // projeler_[0] is solo because it was added first; the record must hold the digest that the
  // index gave.
  EXPECT_EQ(k.sha256, projeler_[0]["versions"][0]["file"]["sha256"]);
  EXPECT_EQ(k.ad, "Mod solo");
  EXPECT_EQ(k.gerekli, std::vector<std::string>{"kestrel_api"});
  EXPECT_EQ(k.neden, std::nullopt);
  EXPECT_EQ(anahtar_dosyasi(), "mod.kestrel_api:true\nmod.solo:true\n")
      << "the dependency comes first";
}

// A project without a display name still installs, and the id fills the record's name field.
TEST_F(Islem, NamelessProjectRecordsItsId) {
  Json& p = mod_ekle("anon");
  p.erase("name");
  yayinla();
  ASSERT_TRUE(yukle("anon"));
  EXPECT_EQ(kayitlari_oku(oyun_).at("anon").ad, "anon");
}

// ping needs pong and pong needs ping, so following requirements without remembering the ids
// already visited would not end. One download each shows that the second visit to ping does no
// work.
TEST_F(Islem, MutualDependenciesInstallBothOnce) {
  mod_ekle("ping", {"pong"});
  mod_ekle("pong", {"ping"});
  yayinla();
  auto sonuc = yukle("ping");
  ASSERT_TRUE(sonuc) << sonuc.error();
  EXPECT_EQ(kayitlari_oku(oyun_).size(), 2u);
  EXPECT_EQ(indirme_sayisi("ping"), 1);
  EXPECT_EQ(indirme_sayisi("pong"), 1);
  EXPECT_EQ(acik_modlar(oyun_), (std::set<std::string>{"ping", "pong"}));
}

// Going past the limit is not an error: the install reports success and leaves out the rest. Of
// chain100 to chain114, the ids chain100 to chain111 are installed and chain112 is never
// requested.
TEST_F(Islem, AChainOverTwelveInstallsTheFirstTwelve) {
  auto ad = [](int i) { return "chain" + std::to_string(100 + i); };
  // Each mod needs the next one. The last, chain114, needs chain115, which is not in the index, so
  // an install that walked the whole chain would fail instead of succeeding.
  for (int i = 0; i < 15; ++i) mod_ekle(ad(i), {ad(i + 1)});
  yayinla();
  auto sonuc = yukle(ad(0));
  ASSERT_TRUE(sonuc) << sonuc.error();
  const Kayitlar kayitlar = kayitlari_oku(oyun_);
  EXPECT_EQ(kayitlar.size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(kayitlar.contains(ad(i))) << ad(i);
  EXPECT_EQ(indirme_sayisi(ad(12)), 0);
}

// lib is installed and then switched off before app asks for it. The download count stays at the 1
// from its own install, yet it ends up on, since app needs it running.
TEST_F(Islem, InstalledDependencyIsSwitchedOnNotDownloaded) {
  mod_ekle("app", {"lib"});
  mod_ekle("lib");
  yayinla();
  ASSERT_TRUE(yukle("lib"));
  ASSERT_TRUE(mod_ac_kapat(veri_, oyun_acik_, "lib", false, kaynak_));
  ASSERT_TRUE(yukle("app"));
  EXPECT_EQ(indirme_sayisi("lib"), 1);
  EXPECT_EQ(acik_modlar(oyun_), (std::set<std::string>{"app", "lib"}));
}

TEST_F(Islem, UnknownDependencyFailsAfterEarlierOnes) {
  // The known requirement is listed before the unknown one, so it is already installed when the
  // failure comes. It stays installed: there is no rollback, but app itself gets neither a file
  // nor a record.
  mod_ekle("app", {"aaa_known", "zzz_unknown"});
  mod_ekle("aaa_known");
  yayinla();
  auto sonuc = yukle("app");
  ASSERT_FALSE(sonuc);
  // The dependency's own failure (not in the index) gives the kind; the detail names it.
  EXPECT_EQ(sonuc.error(), Hata(HataTuru::bulunamadi, "zzz_unknown", neden::gerekli_kurulamadi));
  const Kayitlar kayitlar = kayitlari_oku(oyun_);
  EXPECT_TRUE(kayitlar.contains("aaa_known"));
  EXPECT_FALSE(kayitlar.contains("app"));
  EXPECT_FALSE(fs::exists(modlar_ / "app.kmod"));
}

// The file has no record and its bytes differ from the package, so it counts as the player's. The
// refusal names the file and leaves no record that would let a later removal delete it.
TEST_F(Islem, HandPlacedFileIsNeverOverwritten) {
  mod_ekle("hand");
  yayinla();
  dosya_yaz(modlar_ / "hand.kmod", "the player's own");
  auto sonuc = yukle("hand");
  ASSERT_FALSE(sonuc);
  EXPECT_EQ(sonuc.error(), Hata(HataTuru::yazma, "hand.kmod", neden::elle_konmus));
  EXPECT_EQ(dosya_icerigi(modlar_ / "hand.kmod"), "the player's own");
  EXPECT_TRUE(kayitlari_oku(oyun_).empty());
}

// An install stopped between placing its file and writing its record leaves the very bytes of the
// package without a record: the next install takes them up. Anything else stays the player's.
TEST_F(Islem, AFileWithThePackagesBytesAndNoRecordIsTakenUp) {
  // "again1.0" is the id followed by the default version, the same text mod_ekle uses, so these
  // bytes equal the published package.
  const std::string paket = deneme::mod_paketi({}, "again1.0");
  struct Durum {
    const char* ad;
    std::string icerik;
    bool kurulur;
  };
  // The two refused cases bracket the comparison: the longer file would pass a check that stopped
  // at the package's end, and the half would pass one that stopped at the file's end. Only full
  // equality takes a file up.
  const Durum durumlar[] = {
      {"the package's bytes", paket, true},
      {"one byte more", paket + "x", false},
      {"the first half", paket.substr(0, paket.size() / 2), false},
  };
  mod_ekle("again");
  yayinla();
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    // The first case succeeds and writes a record. Without this wipe the later cases would meet an
    // installed mod instead of a file without a record.
    fs::remove_all(oyun_);
    dosya_yaz(modlar_ / "again.kmod", d.icerik);
    auto sonuc = yukle("again");
    EXPECT_EQ(sonuc.has_value(), d.kurulur);
    EXPECT_EQ(kayitlari_oku(oyun_).contains("again"), d.kurulur);
    EXPECT_EQ(dosya_icerigi(modlar_ / "again.kmod"), d.kurulur ? paket : d.icerik);
    if (!d.kurulur) {
      EXPECT_EQ(sonuc.error(), Hata(HataTuru::yazma, "again.kmod", neden::elle_konmus));
    }
  }
}

// The switch line goes before the record: a removal that fails at the switch file keeps its
// record, so it can be run again once the obstacle is gone.
TEST_F(Islem, ARemovalStoppedAtTheSwitchFileCanBeRunAgain) {
  mod_ekle("stuck");
  yayinla();
  ASSERT_TRUE(yukle("stuck"));
  fs::create_directories(oyun_ / "kestrel-mods.yeni");  // the sibling cannot be written
  ASSERT_FALSE(mod_kaldir(veri_, oyun_acik_, "stuck"));
  EXPECT_TRUE(kayitlari_oku(oyun_).contains("stuck"));

  fs::remove_all(oyun_ / "kestrel-mods.yeni");
  ASSERT_TRUE(mod_kaldir(veri_, oyun_acik_, "stuck"));
  EXPECT_TRUE(kayitlari_oku(oyun_).empty());
  // Empty rather than "<yok>": the switch file remains after its last line is gone.
  EXPECT_EQ(anahtar_dosyasi(), "");
}

// Three installs of one id: the first as upd-1.0.kmod, then 2.0 under a new name, then 2.1 under
// the name 2.0 already had. The middle step must delete the old file, and the last must replace it
// in place.
TEST_F(Islem, UpdatesReplaceOrRenameTheFile) {
  mod_ekle("upd", {}, "1.0", "upd-1.0.kmod");
  yayinla();
  ASSERT_TRUE(yukle("upd"));
  ASSERT_TRUE(fs::exists(modlar_ / "upd-1.0.kmod"));

  // mod_ekle appends, so without clearing, the index would list upd twice, with the old version
  // first.
  projeler_.clear();
  mod_ekle("upd", {}, "2.0", "upd-2.0.kmod");
  yayinla();
  ASSERT_TRUE(yukle("upd"));
  EXPECT_FALSE(fs::exists(modlar_ / "upd-1.0.kmod")) << "the old version's file goes";
  EXPECT_TRUE(fs::exists(modlar_ / "upd-2.0.kmod"));
  EXPECT_EQ(kayitlari_oku(oyun_).at("upd").surum, "2.0");

  projeler_.clear();
  mod_ekle("upd", {}, "2.1", "upd-2.0.kmod");
  yayinla();
  ASSERT_TRUE(yukle("upd")) << "a file the launcher installed under the same name is replaced";
  EXPECT_EQ(dosya_icerigi(modlar_ / "upd-2.0.kmod"), deneme::mod_paketi({}, "upd2.1"));
  EXPECT_EQ(kayitlari_oku(oyun_).at("upd").surum, "2.1");
  // After three installs there is still one line for the mod: an update rewrites its line and does
  // not add another.
  EXPECT_EQ(anahtar_dosyasi(), "mod.upd:true\n");
}

// Packs go to folders of their own kind and never touch the switch file. That file must be missing
// at the end, not merely empty, even after a removal.
TEST_F(Islem, PacksHaveNoLineAndNoDependencies) {
  paket_ekle("shiny", "shaderpack", "Shiny.kshader");
  paket_ekle("look", "resourcepack", "look.zip");
  yayinla();
  ASSERT_TRUE(yukle("shiny")) << "a pack is no zip with a manifest, and needs none";
  ASSERT_TRUE(yukle("look"));
  EXPECT_TRUE(fs::exists(oyun_ / "shaderpacks" / "Shiny.kshader"));
  EXPECT_TRUE(fs::exists(oyun_ / "resourcepacks" / "look.zip"));
  EXPECT_EQ(anahtar_dosyasi(), "<yok>");

  // The refusal has its own reason, apart from "not installed": the pack is there, but it cannot
  // be switched with this command.
  auto gecis = mod_ac_kapat(veri_, oyun_acik_, "shiny", true, kaynak_);
  ASSERT_FALSE(gecis);
  EXPECT_EQ(gecis.error().tur, HataTuru::gecersiz);
  EXPECT_EQ(gecis.error().neden, neden::oyunda_secilir);

  ASSERT_TRUE(mod_kaldir(veri_, oyun_acik_, "shiny"));
  EXPECT_FALSE(fs::exists(oyun_ / "shaderpacks" / "Shiny.kshader"));
  EXPECT_EQ(anahtar_dosyasi(), "<yok>");
}

// Removing one mod must leave the other's line and record alone. A second removal of the same id
// is an error, not a silent success.
TEST_F(Islem, RemoveDeletesFileRecordAndLine) {
  mod_ekle("keep");
  mod_ekle("gone");
  yayinla();
  ASSERT_TRUE(yukle("keep"));
  ASSERT_TRUE(yukle("gone"));
  ASSERT_TRUE(mod_kaldir(veri_, oyun_acik_, "gone"));
  EXPECT_FALSE(fs::exists(modlar_ / "gone.kmod"));
  EXPECT_EQ(kayitlari_oku(oyun_).size(), 1u);
  EXPECT_EQ(anahtar_dosyasi(), "mod.keep:true\n");

  // Its file already vanished: the removal still drops the record and the line.
  fs::remove(modlar_ / "keep.kmod");
  ASSERT_TRUE(mod_kaldir(veri_, oyun_acik_, "keep"));
  EXPECT_TRUE(kayitlari_oku(oyun_).empty());
  EXPECT_EQ(anahtar_dosyasi(), "");

  auto yok = mod_kaldir(veri_, oyun_acik_, "keep");
  ASSERT_FALSE(yok);
  EXPECT_EQ(yok.error().tur, HataTuru::bulunamadi);
  EXPECT_EQ(yok.error().neden, neden::paket_yuklu_degil);
}

// A record whose file name would leave the kind's folder is dropped without deleting anything.
TEST_F(Islem, RemoveNeverFollowsAnUnsafeRecordedName) {
  dosya_yaz(veri_ / "victim.kmod", "keep me");
  // No install has run here to create the game folder, and the record is written straight into it.
  fs::create_directories(oyun_);
  Kayit k;
  k.tur = Tur::istemci;
  k.surum = "1";
  // From modlar_, which is veri_/oyun/kestrel-mods, two steps up lead to veri_, so this name
  // points exactly at the victim.kmod written above.
  k.dosya = "../../victim.kmod";
  k.sha256 = "x";
  k.ad = "X";
  ASSERT_TRUE(kayitlari_yaz(oyun_, {{"evil", k}}));
  // The removal succeeds although it deletes no file; refusing would leave the player with a
  // record that could never be removed.
  ASSERT_TRUE(mod_kaldir(veri_, oyun_acik_, "evil"));
  EXPECT_EQ(dosya_icerigi(veri_ / "victim.kmod"), "keep me");
  EXPECT_TRUE(kayitlari_oku(oyun_).empty());
}

// Covers how a switch treats the stored reason, and then what a revocation does to a mod that is
// already installed.
TEST_F(Islem, SwitchingOnClearsTheReasonAndRefusesRevokedFiles) {
  mod_ekle("flip");
  mod_ekle("bad");
  yayinla();
  ASSERT_TRUE(yukle("flip"));
  ASSERT_TRUE(yukle("bad"));

  Kayitlar kayitlar = kayitlari_oku(oyun_);
  // The reason is put into the records by hand, so the test needs no command that would set one.
  kayitlar.at("flip").neden = "gerektirdiği x modu açık değil";
  ASSERT_TRUE(kayitlari_yaz(oyun_, kayitlar));
  ASSERT_TRUE(mod_ac_kapat(veri_, oyun_acik_, "flip", false, kaynak_));
  EXPECT_EQ(kayitlari_oku(oyun_).at("flip").neden, "gerektirdiği x modu açık değil")
      << "switching off keeps the reason";
  ASSERT_TRUE(mod_ac_kapat(veri_, oyun_acik_, "flip", true, kaynak_));
  EXPECT_EQ(kayitlari_oku(oyun_).at("flip").neden, std::nullopt);

  // The mod is switched off first, so that the refused switch is a real change and the final set
  // can show that it stayed off.
  ASSERT_TRUE(mod_ac_kapat(veri_, oyun_acik_, "bad", false, kaynak_));
  // Revocation goes by the file's digest, not by the project id, so the digest is taken from the
  // installed record. The text under "reason" comes back as the error's detail, here "stole".
  iptaller_.push_back({{"sha256", kayitlari_oku(oyun_).at("bad").sha256}, {"reason", "stole"}});
  yayinla();
  auto sonuc = mod_ac_kapat(veri_, oyun_acik_, "bad", true, kaynak_);
  ASSERT_FALSE(sonuc);
  EXPECT_EQ(sonuc.error(), Hata(HataTuru::gecersiz, "stole", neden::iptal_edilmis));
  EXPECT_EQ(acik_modlar(oyun_), std::set<std::string>{"flip"});

  auto yok = mod_ac_kapat(veri_, oyun_acik_, "nothing", true, kaynak_);
  ASSERT_FALSE(yok);
  EXPECT_EQ(yok.error().tur, HataTuru::bulunamadi);
  EXPECT_EQ(yok.error().neden, neden::mod_yuklu_degil);
}

TEST_F(Islem, SwitchingOnWorksWithoutAnIndex) {
  mod_ekle("flip");
  yayinla();
  ASSERT_TRUE(yukle("flip"));
  ASSERT_TRUE(mod_ac_kapat(veri_, oyun_acik_, "flip", false, kaynak_));
  // Removing this folder and taking the server offline must happen together: with either one left,
  // the command might still find an index. The switch then goes ahead with no revocation list to
  // consult.
  fs::remove_all(veri_ / "mod-dizini");
  sahne_.cevrimdisi(true);
  ASSERT_TRUE(mod_ac_kapat(veri_, oyun_acik_, "flip", true, kaynak_));
  EXPECT_EQ(acik_modlar(oyun_), std::set<std::string>{"flip"});
}

TEST_F(Islem, NothingMovesWhileTheGameRuns) {
  mod_ekle("busy");
  yayinla();
  ASSERT_TRUE(yukle("busy"));
  // Keeps the raw bytes, so that even a rewrite which changes only the layout would show up.
  const auto kayit_once = dosya_icerigi(oyun_ / kayit_dosyasi_adi);
  oyun_acik_ = true;
  // The three commands have run, in this order, before the loop body starts. The checks after the
  // loop therefore cover their combined effect.
  for (auto sonuc : {yukle("busy"), mod_kaldir(veri_, oyun_acik_, "busy"),
                     mod_ac_kapat(veri_, oyun_acik_, "busy", false, kaynak_)}) {
    ASSERT_FALSE(sonuc);
    EXPECT_EQ(sonuc.error().tur, HataTuru::oyun_acik);
    EXPECT_TRUE(sonuc.error().neden.empty()) << "the kind says it: " << sonuc.error();
  }
  EXPECT_EQ(indirme_sayisi("busy"), 1);
  EXPECT_EQ(dosya_icerigi(oyun_ / kayit_dosyasi_adi), kayit_once);
  EXPECT_EQ(anahtar_dosyasi(), "mod.busy:true\n");
  EXPECT_TRUE(fs::exists(modlar_ / "busy.kmod"));
}

TEST_F(Islem, DownloadMustMatchTheIndex) {
  Json& kisa = mod_ekle("short");
  // The index now promises one byte more than the server sends; the digest still fits, so the size
  // alone must cause the refusal.
  kisa["versions"][0]["file"]["size"] = kisa["versions"][0]["file"]["size"].get<int>() + 1;
  Json& baska = mod_ekle("other");
  // Here the size is right and the digest has the proper length of 64 digits but does not match
  // the package, so the digest check must refuse it.
  baska["versions"][0]["file"]["sha256"] = std::string(64, '0');
  yayinla();
  for (const char* id : {"short", "other"}) {
    auto sonuc = yukle(id);
    ASSERT_FALSE(sonuc) << id;
    EXPECT_EQ(sonuc.error().tur, HataTuru::bozuk) << id;
    EXPECT_EQ(sonuc.error().neden, neden::indirilen_uyusmuyor) << id;
  }
  // Not even the folder exists: the download is checked before anything is created in the game
  // folder.
  EXPECT_FALSE(fs::exists(modlar_));
  EXPECT_FALSE(fs::exists(oyun_ / kayit_dosyasi_adi));
}

// ---- The records file is never written over when it does not parse -----------------------

// One installed mod and a second record whose line the player (or a disk error) broke.
constexpr std::string_view bozuk_satirli_kayitlar =
    "{\n"
    "  \"keep\": {\n"
    "    \"tur\": \"istemci\",\n"
    "    \"surum\": \"1.0\",\n"
    "    \"dosya\": \"keep.kmod\",\n"
    "    \"sha256\": \"00\",\n"
    "    \"ad\": \"Keep\",\n"
    "    \"gerekli\": []\n"
    "  },\n"
    "  \"other\": {\n"
    "    \"tur\": \"istemci\",\n"
    "    \"surum\" \"1.0\",\n"
    "    \"dosya\": \"other.kmod\",\n"
    "    \"sha256\": \"00\",\n"
    "    \"ad\": \"Other\",\n"
    "    \"gerekli\": []\n"
    "  }\n"
    "}";

// Runs each of five actions on each of four damaged files. An action that took such a file for an
// empty list would write its own record over the player's others.
TEST_F(Islem, UnparsableRecordsAreKeptAndEveryActionRefuses) {
  mod_ekle("fresh");
  mod_ekle("keep");
  yayinla();
  struct Dosya {
    std::string ad;
    std::string icerik;
  };
  // Two texts are not valid JSON: one lacks a colon, and the cut at 60 characters falls just after
  // the surum line with both braces open. The other two parse as JSON but hold a record with a
  // missing field or an unknown kind. All four must be refused alike.
  const std::vector<Dosya> dosyalar = {
      {"one malformed line", std::string(bozuk_satirli_kayitlar)},
      {"a record without sha256",
       R"({"keep": {"tur": "istemci", "surum": "1.0", "dosya": "keep.kmod", "ad": "Keep"}})"},
      {"a kind outside the four",
       R"({"keep": {"tur": "plugin", "surum": "1.0", "dosya": "keep.kmod", "sha256": "00",)"
       R"( "ad": "Keep"}})"},
      {"cut short", std::string(bozuk_satirli_kayitlar.substr(0, 60))},
  };
  struct Eylem {
    std::string ad;
    std::function<ModSonucu()> calistir;
  };
  const std::vector<Eylem> eylemler = {
      {"install", [&] { return yukle("fresh"); }},
      {"install over an installed id", [&] { return yukle("keep"); }},
      {"remove", [&] { return mod_kaldir(veri_, oyun_acik_, "keep"); }},
      {"switch off", [&] { return mod_ac_kapat(veri_, oyun_acik_, "keep", false, kaynak_); }},
      {"switch on", [&] { return mod_ac_kapat(veri_, oyun_acik_, "keep", true, kaynak_); }},
  };
  // Holds a comment line and a line switched off, so a rewrite that dropped the player's own text,
  // or switched keep on, would change the bytes.
  const std::string anahtar = "# mine\nmod.keep:false\n";
  for (const Dosya& d : dosyalar) {
    for (const Eylem& e : eylemler) {
      SCOPED_TRACE(d.ad + ", " + e.ad);
      // All three files are written anew for each pair, so damage done by one action cannot hide
      // or cause a failure in the next.
      dosya_yaz(oyun_ / kayit_dosyasi_adi, d.icerik);
      dosya_yaz(oyun_ / anahtar_dosyasi_adi, anahtar);
      dosya_yaz(modlar_ / "keep.kmod", "installed bytes");
      ModSonucu sonuc = e.calistir();
      ASSERT_FALSE(sonuc);
      EXPECT_EQ(sonuc.error().neden, neden::kayitlar_okunamadi);
      // The detail starts with the path of the records file, so the message tells the player which
      // file to mend.
      EXPECT_TRUE(sonuc.error().ayrinti.starts_with((oyun_ / kayit_dosyasi_adi).string() + ": "))
          << sonuc.error();
      EXPECT_EQ(dosya_icerigi(oyun_ / kayit_dosyasi_adi), d.icerik) << "byte for byte";
      EXPECT_EQ(anahtar_dosyasi(), anahtar);
      EXPECT_EQ(dosya_icerigi(modlar_ / "keep.kmod"), "installed bytes");
      EXPECT_FALSE(fs::exists(modlar_ / "fresh.kmod"));
      // The sibling used for writing new records must not be left behind either.
      EXPECT_FALSE(fs::exists(oyun_ / "velto-modlar.yeni"));
    }
  }
  EXPECT_EQ(indirme_sayisi("fresh"), 0) << "refused before anything was downloaded";
  EXPECT_EQ(indirme_sayisi("keep"), 0);

  // Once the player has mended the file, the same install works on the records in it.
  fs::remove(modlar_ / "keep.kmod");
  // The mended record has no "gerekli" list and is still accepted, unlike the one without sha256.
  // The count of two below is this record plus fresh.
  dosya_yaz(oyun_ / kayit_dosyasi_adi,
            R"({"keep": {"tur": "istemci", "surum": "1.0", "dosya": "keep.kmod", "sha256": "00",)"
            R"( "ad": "Keep"}})");
  ASSERT_TRUE(yukle("fresh"));
  EXPECT_EQ(kayitlari_oku(oyun_).size(), 2u);
}

// The records are read again before each write: a file broken while a dependency installed is
// not replaced by the dependent's record alone.
TEST_F(Islem, RecordsBrokenDuringADependencyAreKept) {
  mod_ekle("app", {"lib"});
  mod_ekle("lib");
  yayinla();
  // The handler below replaces the staged answer, so it has to send the very bytes the index
  // describes. Otherwise the install would fail as a bad download and never reach the records.
  const std::string govde = deneme::mod_paketi({}, "lib1.0");
  // While lib downloads, something outside the launcher writes a broken records file.
  sahne_.sunucu().isle("/files/lib-1.0", [&, govde](const deneme::AlinanIstek&) {
    dosya_yaz(oyun_ / kayit_dosyasi_adi, "{ broken");
    return deneme::Cevap{200, govde, {}};
  });
  ModSonucu sonuc = yukle("app");
  ASSERT_FALSE(sonuc);
  EXPECT_EQ(sonuc.error().neden, neden::kayitlar_okunamadi) << sonuc.error();
  EXPECT_EQ(dosya_icerigi(oyun_ / kayit_dosyasi_adi), "{ broken");
}

// ---- Commands started at the same time ------------------------------------------------------

// Every command holds the game folder's lock for its whole run: installs, switches and removals
// started at once all take effect, none written over by another that read the files before it.
TEST_F(Islem, CommandsAtTheSameTimeAllTakeEffect) {
  constexpr int adet = 8;
  auto ad = [](int i) { return "par" + std::to_string(i); };
  for (int i = 0; i < adet; ++i) mod_ekle(ad(i));
  mod_ekle("sw");
  mod_ekle("gone");
  yayinla();
  ASSERT_TRUE(yukle("sw"));
  ASSERT_TRUE(yukle("gone"));

  std::vector<std::future<ModSonucu>> isler;
  // Holds the threads back until every command is queued; without it the early ones could finish
  // before the last is even started.
  std::atomic<bool> basla{false};
  // Takes the command by value and moves it into the thread's function, so it lives on after this
  // call returns.
  auto baslat = [&](std::function<ModSonucu()> is) {
    isler.push_back(std::async(std::launch::async, [&basla, is = std::move(is)] {
      while (!basla.load()) std::this_thread::yield();
      return is();
    }));
  };
  // i is captured by value because the loop moves on before the thread calls ad(i).
  for (int i = 0; i < adet; ++i) baslat([&, i] { return yukle(ad(i)); });
  baslat([&] { return mod_ac_kapat(veri_, oyun_acik_, "sw", false, kaynak_); });
  baslat([&] { return mod_kaldir(veri_, oyun_acik_, "gone"); });
  basla = true;
  for (auto& is : isler) {
    ASSERT_EQ(is.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    ModSonucu sonuc = is.get();
    EXPECT_TRUE(sonuc) << sonuc.error();
  }

  const Kayitlar kayitlar = kayitlari_oku(oyun_);
  std::set<std::string> beklenen_acik;
  for (int i = 0; i < adet; ++i) {
    EXPECT_TRUE(kayitlar.contains(ad(i))) << ad(i);
    EXPECT_TRUE(fs::exists(modlar_ / (ad(i) + ".kmod"))) << ad(i);
    beklenen_acik.insert(ad(i));
  }
  EXPECT_TRUE(kayitlar.contains("sw"));
  EXPECT_FALSE(kayitlar.contains("gone"));
  // Eight new mods plus sw make nine; gone has left the records.
  EXPECT_EQ(kayitlar.size(), static_cast<std::size_t>(adet + 1));
  EXPECT_EQ(acik_modlar(oyun_), beklenen_acik) << anahtar_dosyasi();
  // A mod switched off keeps its line with the value false; acik_modlar alone could not tell that
  // from a missing line.
  EXPECT_NE(anahtar_dosyasi().find("mod.sw:false\n"), std::string::npos) << anahtar_dosyasi();
}

// A command waits for the lock another launcher holds, and then works on what that one left.
TEST_F(Islem, ACommandWaitsForTheLockAndReadsAfterIt) {
  mod_ekle("mine");
  mod_ekle("theirs");
  yayinla();
  ASSERT_TRUE(yukle("mine"));
  ASSERT_TRUE(yukle("theirs"));
  ASSERT_TRUE(mod_kaldir(veri_, oyun_acik_, "theirs"));
  // Prepared before the lock is taken: the records as the other launcher will leave them, with
  // "theirs" copied from "mine" under its own file name.
  const Kayitlar ikisi_birden = [&] {
    Kayitlar k = kayitlari_oku(oyun_);
    k["theirs"] = k.at("mine");
    k["theirs"].dosya = "theirs.kmod";
    return k;
  }();

  auto kilit = ModKilidi::al(oyun_);
  ASSERT_TRUE(kilit) << kilit.error();
  // Held in an optional so that reset() can release the lock at a chosen moment, while the waiting
  // command is still running.
  std::optional<ModKilidi> tutulan(std::move(*kilit));
  auto kapat = std::async(std::launch::async,
                          [&] { return mod_ac_kapat(veri_, oyun_acik_, "mine", false, kaynak_); });
  // A timeout is the wanted result here: the command must still be blocked after 400 ms.
  ASSERT_EQ(kapat.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout)
      << "the switch ran while another command held the lock";
  // What the other command writes before it lets go.
  ASSERT_TRUE(kayitlari_yaz(oyun_, ikisi_birden));
  ASSERT_TRUE(mod_satirini_yaz(oyun_, "theirs", Satir::acik));
  tutulan.reset();

  ASSERT_EQ(kapat.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  ModSonucu sonuc = kapat.get();
  ASSERT_TRUE(sonuc) << sonuc.error();
  // Switching off does not change the records, so they must equal what the other side wrote. A
  // command that had read them before waiting could have put back a list without "theirs".
  EXPECT_EQ(kayitlari_oku(oyun_), ikisi_birden);
  // mine comes last although its line was there first: the line written after the wait follows the
  // one the other side added.
  EXPECT_EQ(anahtar_dosyasi(), "mod.theirs:true\nmod.mine:false\n");
}

// ---- A game started while a command works -------------------------------------------------

TEST_F(Islem, GameStartedDuringADownloadStopsTheInstall) {
  struct Ornek {
    std::string ad;
    std::string istenen;
    std::string bayrak_inisi;  // the download during which the game starts
  };
  const std::vector<Ornek> ornekler = {
      {"during its own download", "solo", "solo"},
      {"during a dependency's download", "app", "lib"},
  };
  for (const Ornek& o : ornekler) {
    SCOPED_TRACE(o.ad);
    projeler_.clear();
    fs::remove_all(oyun_);
    // The previous round's handler left the flag raised; without this reset the install would be
    // refused before it downloads.
    oyun_acik_ = false;
    mod_ekle("solo");
    mod_ekle("app", {"lib"});
    mod_ekle("lib");
    yayinla();
    const std::string govde = deneme::mod_paketi({}, o.bayrak_inisi + "1.0");
    // The answer is complete and matches the index, which leaves the raised flag as the one cause
    // for refusal.
    sahne_.sunucu().isle("/files/" + o.bayrak_inisi + "-1.0",
                         [this, govde](const deneme::AlinanIstek&) {
                           oyun_acik_ = true;  // the launch sets the flag meanwhile
                           return deneme::Cevap{200, govde, {}};
                         });
    ModSonucu sonuc = yukle(o.istenen);
    ASSERT_FALSE(sonuc);
    EXPECT_EQ(sonuc.error().tur, HataTuru::oyun_acik) << sonuc.error();
    EXPECT_TRUE(sonuc.error().neden.empty()) << "not the dependency's failure: " << sonuc.error();
    EXPECT_FALSE(fs::exists(modlar_)) << "no package file placed";
    EXPECT_FALSE(fs::exists(oyun_ / kayit_dosyasi_adi));
    EXPECT_EQ(anahtar_dosyasi(), "<yok>");
  }
}

TEST_F(Islem, GameStartedWhileWaitingForTheLockRefuses) {
  mod_ekle("busy");
  yayinla();
  ASSERT_TRUE(yukle("busy"));
  const auto kayit_once = dosya_icerigi(oyun_ / kayit_dosyasi_adi);
  auto kilit = ModKilidi::al(oyun_);
  ASSERT_TRUE(kilit) << kilit.error();
  std::optional<ModKilidi> tutulan(std::move(*kilit));
  auto kaldir =
      std::async(std::launch::async, [&] { return mod_kaldir(veri_, oyun_acik_, "busy"); });
  ASSERT_EQ(kaldir.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  // The order matters: the flag rises while the lock is still held, so the command obtains the
  // lock only with the game already running. It was called with the flag down, so it has to look
  // again after the wait.
  oyun_acik_ = true;
  tutulan.reset();
  ASSERT_EQ(kaldir.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  ModSonucu sonuc = kaldir.get();
  ASSERT_FALSE(sonuc);
  EXPECT_EQ(sonuc.error().tur, HataTuru::oyun_acik) << sonuc.error();
  EXPECT_TRUE(fs::exists(modlar_ / "busy.kmod"));
  EXPECT_EQ(dosya_icerigi(oyun_ / kayit_dosyasi_adi), kayit_once);
}

// One row of the refusal table: a change to an otherwise good project, and the error kind and
// reason that it must produce.
struct HataOrnegi {
  std::string ad;
  std::function<void(Json& proje)> degistir;
  HataTuru tur;
  std::string_view neden;
};

TEST_F(Islem, RefusalsBeforeAnythingIsWritten) {
  // Each row breaks one thing, so its reason cannot come from another fault. The sizes test the
  // edges: 0, text instead of a number, and 67,108,865, which is one byte over 64 MiB (64 ×
  // 1,048,576 = 67,108,864).
  const std::vector<HataOrnegi> ornekler = {
      {"no version for this game", [](Json& p) { p["versions"][0]["game"] = "1.21"; },
       HataTuru::bulunamadi, neden::surum_yok},
      {"not for this client", [](Json& p) { p["kind"] = "datapack"; }, HataTuru::gecersiz,
       neden::istemciye_uymuyor},
      {"no url", [](Json& p) { p["versions"][0]["file"].erase("url"); }, HataTuru::bozuk,
       neden::kayit_eksik},
      {"no file", [](Json& p) { p["versions"][0].erase("file"); }, HataTuru::bozuk,
       neden::kayit_eksik},
      {"size zero", [](Json& p) { p["versions"][0]["file"]["size"] = 0; }, HataTuru::bozuk,
       neden::boyut_gecersiz},
      {"size too large", [](Json& p) { p["versions"][0]["file"]["size"] = 67'108'865; },
       HataTuru::bozuk, neden::boyut_gecersiz},
      {"size as text", [](Json& p) { p["versions"][0]["file"]["size"] = "12"; }, HataTuru::bozuk,
       neden::boyut_gecersiz},
      {"unsafe name", [](Json& p) { p["versions"][0]["file"]["name"] = "../x.kmod"; },
       HataTuru::bozuk, neden::dosya_reddedildi},
      {"name of another kind", [](Json& p) { p["versions"][0]["file"]["name"] = "x.zip"; },
       HataTuru::bozuk, neden::dosya_reddedildi},
      {"address on another host",
       [](Json& p) { p["versions"][0]["file"]["url"] = "https://127.0.0.2:1/files/x"; },
       HataTuru::bozuk, neden::dosya_reddedildi},
      {"address not found",
       [this](Json& p) { p["versions"][0]["file"]["url"] = sahne_.adres("/files/missing"); },
       HataTuru::ag, neden::indirilemedi},
      {"signed project, unsigned file", [](Json& p) { p["key"] = "RWQAAAAAAAAAAAAA"; },
       HataTuru::imza_reddi, neden::imza_eksik},
  };
  for (const auto& o : ornekler) {
    projeler_.clear();
    // The change is applied to the returned reference at once, before publishing, so the index
    // already carries the fault.
    o.degistir(mod_ekle("target"));
    yayinla();
    auto sonuc = yukle("target");
    ASSERT_FALSE(sonuc) << o.ad;
    EXPECT_EQ(sonuc.error().tur, o.tur) << o.ad << ": " << sonuc.error();
    EXPECT_EQ(sonuc.error().neden, o.neden) << o.ad << ": " << sonuc.error();
    EXPECT_FALSE(sonuc.error().ayrinti.empty()) << o.ad << ": no detail for the log";
    EXPECT_FALSE(fs::exists(modlar_)) << o.ad;
  }
}

// The two lookups fail differently: "missing" is well formed but not in the index, while "Bad_Id"
// is in the index and is refused for its form.
TEST_F(Islem, IndexLookupFailures) {
  mod_ekle("Bad_Id");
  yayinla();
  auto yok = yukle("missing");
  ASSERT_FALSE(yok);
  EXPECT_EQ(yok.error(), Hata(HataTuru::bulunamadi, "missing", neden::proje_yok));
  auto gecersiz = yukle("Bad_Id");
  ASSERT_FALSE(gecersiz);
  EXPECT_EQ(gecersiz.error(), Hata(HataTuru::gecersiz, "Bad_Id", neden::kimlik_gecersiz));
}

TEST_F(Islem, ModWithoutManifestIsRefused) {
  // The index entry is made from these same bytes, so size and digest agree and the refusal comes
  // from opening the package. A pack with a similar body installs, as
  // PacksHaveNoLineAndNoDependencies shows.
  const std::string govde = "not a zip";
  const std::string adres = sahne_.dosya_yayinla("raw", govde);
  projeler_.push_back({{"id", "raw"},
                       {"kind", "mod"},
                       {"versions", {deneme::surum_nesnesi("1", "raw.kmod", adres, govde)}}});
  yayinla();
  auto sonuc = yukle("raw");
  ASSERT_FALSE(sonuc);
  EXPECT_EQ(sonuc.error().tur, HataTuru::bozuk) << sonuc.error();
  EXPECT_EQ(sonuc.error().neden, neden::paket_acilamadi) << sonuc.error();
  EXPECT_FALSE(sonuc.error().ayrinti.empty()) << "the archive reader's text";
}

// The package is already in place when a version text turns out to be missing.
TEST_F(Islem, MissingVersionTextAfterTheFileIsPlaced) {
  Json& p = mod_ekle("noversion");
  // The version text is needed only for the record, so its absence stops the install after the
  // file is in place. The file stays without a record; a later install of the same bytes would
  // take it up.
  p["versions"][0].erase("version");
  yayinla();
  auto sonuc = yukle("noversion");
  ASSERT_FALSE(sonuc);
  EXPECT_EQ(sonuc.error().tur, HataTuru::bozuk) << sonuc.error();
  EXPECT_EQ(sonuc.error().neden, neden::kayit_eksik) << sonuc.error();
  EXPECT_TRUE(fs::exists(modlar_ / "noversion.kmod"));
  EXPECT_TRUE(kayitlari_oku(oyun_).empty());
}

// ---- Author signatures made by minisign ---------------------------------------------------

TEST_F(Islem, AuthorSignaturesOfBothFormsInstallAndATamperedOneDoesNot) {
  // The signatures are made by the real minisign tool, so the test is skipped, not failed, where
  // it cannot run.
  if (!deneme::minisign_calisir) GTEST_SKIP() << deneme::minisign_yok;
  deneme::GeciciKlasor anahtarlar("velto-minisign");
  const auto yazar = deneme::minisign_anahtari_uret(anahtarlar.yol());
  const auto baska = deneme::minisign_anahtari_uret(anahtarlar.yol());
  struct Ornek {
    std::string id;
    const deneme::MinisignAnahtari* imzalayan;
    deneme::MinisignBicimi bicim;
    bool kurulur;
  };
  // Two rows use the author's key, one for each signature form, and both must install. The third
  // is correctly signed, but with another key, so only the comparison with the project's key can
  // refuse it.
  const std::vector<Ornek> ornekler = {
      {"prehashed", &yazar, deneme::MinisignBicimi::on_ozetli, true},
      {"legacy", &yazar, deneme::MinisignBicimi::eski, true},
      {"other_key", &baska, deneme::MinisignBicimi::on_ozetli, false},
  };
  for (const auto& o : ornekler) {
    Json& p = mod_ekle(o.id);
    // Each project names the same author's key, including the one signed by the other key; that is
    // the mismatch under test.
    p["key"] = yazar.acik_base64;
    // Must equal what mod_ekle published for this id, since the signature covers the package's
    // bytes.
    const std::string govde = deneme::mod_paketi({}, o.id + "1.0");
    p["versions"][0]["file"]["signature"] =
        deneme::minisign_imzala(*o.imzalayan, govde, o.bicim, anahtarlar.yol());
  }
  yayinla();
  for (const auto& o : ornekler) {
    auto sonuc = yukle(o.id);
    EXPECT_EQ(sonuc.has_value(), o.kurulur) << o.id;
    // EXPECT_EQ above does not stop the test, so an install that wrongly succeeded would come this
    // far; asking it for an error is avoided by the second condition.
    if (!o.kurulur && !sonuc) {
      EXPECT_EQ(sonuc.error().tur, HataTuru::imza_reddi) << sonuc.error();
      EXPECT_EQ(sonuc.error().neden, neden::imza_uyusmuyor) << sonuc.error();
    }
  }
  EXPECT_FALSE(fs::exists(modlar_ / "other_key.kmod"));
}

}  // namespace
}  // namespace velto::mods
