/*
 * Checks how the game's log is turned into a reason per mod and how blamed mods are then switched
 * off. `gunlugu_incele` reads the log into a map from mod id to player-facing text.
 * `bozuk_modlari_kapat` combines that map with the records and the switch file in the game folder,
 * and also closes mods whose requirements are not on. The tests write those files, run one pass
 * and compare the files afterwards, often byte for byte, so the order and format of the written
 * lines are part of what is checked.
 */
#include <gtest/gtest.h>

#include "mods/kayit.hpp"
#include "mods/teshis.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto::mods {
namespace {

using deneme::dosya_icerigi;
using deneme::dosya_yaz;

// One text stands for three different refusals in the log: a needed rebuild, another host version
// and an export without an earlier member.
constexpr std::string_view surum_metni =
    "oyun sürümüyle uyumlu değil; yazarının modu güncellemesi gerekiyor";

// Repeats a whole UTF-8 sequence, which std::string(n, c) cannot do because it repeats a single
// byte.
std::string tekrar(std::string_view parca, std::size_t kez) {
  std::string s;
  for (std::size_t i = 0; i < kez; ++i) s += parca;
  return s;
}

class Teshis : public ::testing::Test {
 protected:
  // Declared first because the two paths below are built from it. The log is not created here, so
  // a test that does not write it runs with no log at all.
  deneme::GeciciKlasor klasor_{"velto-teshis"};
  const fs::path oyun_ = klasor_ / "oyun";
  const fs::path gunluk_ = klasor_ / "oyun-cikti.log";

  void SetUp() override { fs::create_directories(oyun_); }

  SorunHaritasi incele(std::string_view metin) {
    dosya_yaz(gunluk_, metin);
    return gunlugu_incele(gunluk_);
  }
};

struct SatirOrnegi {
  std::string ad;
  std::string satir;
  SorunHaritasi beklenen;
};

// Three patterns are tried in order and the first that fits ends the search, even if it yields
// nothing: A is "wasm mod ID refused: TEXT", B is "mod load refused: ID TEXT", C is "Couldn't
// parse data file {ID:". In "wasm mod x said: mod load refused: bmod bad init" A takes "x said:
// mod load" as the id, drops it as invalid, and bmod is not blamed.
TEST_F(Teshis, RecognisedLines) {
  // Limits count characters, not bytes: 250 times "ğ" is 500 bytes and is cut to 200 characters,
  // or 400 bytes. In the other text each pair is two characters, so 120 characters are 60 pairs.
  const std::string uzun_a = tekrar("ğ", 250);
  const std::string uzun_b = tekrar("ş€", 100);
  const std::vector<SatirOrnegi> ornekler = {
      {"A: rebuild it",
       "[ERROR] wasm mod sodium refused: built for an older ABI, rebuild it",
       {{"sodium", std::string(surum_metni)}}},
      {"A: another version",
       "wasm mod iris refused: needs another version of the host",
       {{"iris", std::string(surum_metni)}}},
      {"A: no earlier member",
       "wasm mod lib refused: export has no earlier member",
       {{"lib", std::string(surum_metni)}}},
      {"A: other text kept",
       "x wasm mod zoom refused: out of memory (64 pages)",
       {{"zoom", "out of memory (64 pages)"}}},
      {"A: cut at 200 characters",
       "wasm mod uzun refused: " + uzun_a,
       {{"uzun", tekrar("ğ", 200)}}},
      {"A needs \" refused: \" after \"wasm mod \"; B then applies",
       "mod load refused: bmod wasm mod crashed",
       {{"bmod", "oyun açılmadı (wasm mod crashed)"}}},
      {"A applies first, so B is not looked at (and its id is no id)",
       "wasm mod x said: mod load refused: bmod bad init",
       {}},
      {"B",
       "mod load refused: physics panicked at 'index out of bounds'",
       {{"physics", "oyun açılmadı (panicked at 'index out of bounds')"}}},
      {"B: cut at 120 characters",
       "mod load refused: cut " + uzun_b,
       {{"cut", "oyun açılmadı (" + tekrar("ş€", 60) + ")"}}},
      {"B without a space adds nothing", "mod load refused: lonely", {}},
      {"B first, so C is not looked at",
       "mod load refused: lonely Couldn't parse data file {cmod:x}",
       {{"lonely", "oyun açılmadı (Couldn't parse data file {cmod:x})"}}},
      {"C",
       "Couldn't parse data file {farming:crops/wheat.json}: bad",
       {{"farming", "verisi bu sürümde okunamıyor, dünya açılmadı"}}},
      {"C without a colon adds nothing", "Couldn't parse data file {farming}", {}},
      {"capital id dropped", "mod load refused: Sodium boom", {}},
      {"hyphen id dropped", "wasm mod my-mod refused: boom", {}},
      {"empty id dropped", "wasm mod  refused: boom", {}},
      {"case matters", "MOD LOAD REFUSED: a b", {}},
      {"carriage return is not text",
       "mod load refused: crlf bad thing\r\n",
       {{"crlf", "oyun açılmadı (bad thing)"}}},
      {"invalid UTF-8 replaced",
       "mod load refused: bin x\xFFy\xE2\x82",
       {{"bin", "oyun açılmadı (x\xEF\xBF\xBDy\xEF\xBF\xBD)"}}},
  };
  for (const auto& o : ornekler) EXPECT_EQ(incele(o.satir), o.beklenen) << o.ad;
}

// Mod a is blamed twice by different patterns and keeps the later text, while b's entry is
// untouched by the lines around it.
TEST_F(Teshis, LastLineOfAModWins) {
  EXPECT_EQ(incele("mod load refused: a first\n"
                   "noise\n"
                   "wasm mod b refused: other\n"
                   "Couldn't parse data file {a:x}\n"),
            (SorunHaritasi{{"a", "verisi bu sürümde okunamıyor, dünya açılmadı"}, {"b", "other"}}));
}

TEST_F(Teshis, MissingLogHasNoProblems) {
  EXPECT_TRUE(gunlugu_incele(gunluk_).empty());
}

// Only the first 2 MiB are read: a line after them is not looked at, and a line cut by the limit
// is seen only up to it.
TEST_F(Teshis, OnlyTheFirstTwoMebibytesAreRead) {
  const std::string erken = "mod load refused: early failed\n";
  const std::string kesik = "mod load refused: straddle ABCDEFGH\n";
  std::string metin = erken;
  // The first line has 31 bytes, so the filler is the limit minus 61 and its newline brings the
  // total to the limit minus 29. The next line has 36 bytes: 29 fall inside the limit and 7 beyond
  // it.
  metin += std::string(en_fazla_gunluk - metin.size() - 30, 'x') + "\n";
  metin += kesik;
  // These two checks hold the limit inside the straddling line, so a changed limit or text cannot
  // quietly empty the test of meaning.
  ASSERT_LT(metin.size() - kesik.size(), en_fazla_gunluk);
  ASSERT_GT(metin.size(), en_fazla_gunluk);
  while (metin.size() < 3'000'000) metin += "mod load refused: late failed\n";
  const auto sorunlar = incele(metin);
  ASSERT_EQ(sorunlar.size(), 2u);
  EXPECT_EQ(sorunlar.at("early"), "oyun açılmadı (failed)");
  // The line begins 29 bytes before the limit: "mod load refused: straddle AB" is all it shows.
  EXPECT_EQ(sorunlar.at("straddle"), "oyun açılmadı (AB)");
  EXPECT_FALSE(sorunlar.contains("late"));
}

// ---- Automatic switch-off -----------------------------------------------------------------

Kayit mod_kaydi(std::vector<std::string> gerekli, std::optional<std::string> neden = {}) {
  // Tests vary only the required ids and the stored reason; the other fields are filler to make a
  // complete record.
  Kayit k;
  k.tur = Tur::istemci;
  k.surum = "1";
  k.dosya = "m.kmod";
  k.sha256 = std::string(64, '0');
  k.ad = "M";
  k.gerekli = std::move(gerekli);
  k.neden = std::move(neden);
  return k;
}

// No log is written, so only requirements act. c is off, which closes b, which in turn closes a,
// although a comes before b in the map: the pass must repeat until nothing changes or follow the
// chain.
TEST_F(Teshis, ChainSwitchedOffInOnePass) {
  ASSERT_TRUE(kayitlari_yaz(oyun_, {{"a", mod_kaydi({"b"})},
                                    {"b", mod_kaydi({"c"})},
                                    {"c", mod_kaydi({})},
                                    {"d", mod_kaydi({"c2"})},
                                    {"e", mod_kaydi({})}}));
  dosya_yaz(oyun_ / anahtar_dosyasi_adi,
            "# user\nmod.a:true\nmod.b:true\nmod.c:false\nmod.d:false\nmod.e:true\n");
  bozuk_modlari_kapat(oyun_, gunluk_);

  const Kayitlar kayitlar = kayitlari_oku(oyun_);
  EXPECT_EQ(kayitlar.at("b").neden, "gerektirdiği c modu açık değil");
  // The reason names the direct requirement, b, not c where the chain began.
  EXPECT_EQ(kayitlar.at("a").neden, "gerektirdiği b modu açık değil");
  EXPECT_EQ(kayitlar.at("c").neden, std::nullopt);
  EXPECT_EQ(kayitlar.at("d").neden, std::nullopt) << "already off: left alone";
  EXPECT_EQ(kayitlar.at("e").neden, std::nullopt);
  // A switched mod loses its old line and gets a new one at the end, so b before a shows the order
  // of closing. The user's comment and the other lines keep their places.
  EXPECT_EQ(dosya_icerigi(oyun_ / anahtar_dosyasi_adi),
            "# user\nmod.c:false\nmod.d:false\nmod.e:true\nmod.b:false\nmod.a:false\n");
}

TEST_F(Teshis, LogReasonComesBeforeDependencyReason) {
  // Mod a has two causes at once: the log blames it and its requirement has no record. The log's
  // text must win, as it tells the player more than the missing mod does.
  ASSERT_TRUE(kayitlari_yaz(oyun_, {{"a", mod_kaydi({"gone"})}, {"b", mod_kaydi({})}}));
  dosya_yaz(oyun_ / anahtar_dosyasi_adi, "mod.a:true\nmod.b:true\n");
  dosya_yaz(gunluk_, "mod load refused: a trap\nwasm mod b refused: rebuild it\n");
  bozuk_modlari_kapat(oyun_, gunluk_);
  const Kayitlar kayitlar = kayitlari_oku(oyun_);
  EXPECT_EQ(kayitlar.at("a").neden, "oyun açılmadı (trap)");
  EXPECT_EQ(kayitlar.at("b").neden, std::string(surum_metni));
  EXPECT_TRUE(acik_modlar(oyun_).empty());
}

TEST_F(Teshis, BlamedButAlreadyOffIsLeftAlone) {
  ASSERT_TRUE(kayitlari_yaz(oyun_, {{"a", mod_kaydi({}, "eski neden")}, {"b", mod_kaydi({})}}));
  // Kept as raw bytes, so even a rewrite with equal content in another format would be noticed.
  const auto once = dosya_icerigi(oyun_ / kayit_dosyasi_adi);
  dosya_yaz(oyun_ / anahtar_dosyasi_adi, "mod.a:false\nmod.b:true\n");
  dosya_yaz(gunluk_, "mod load refused: a boom\n");
  bozuk_modlari_kapat(oyun_, gunluk_);
  EXPECT_EQ(dosya_icerigi(oyun_ / kayit_dosyasi_adi), once);
  EXPECT_EQ(dosya_icerigi(oyun_ / anahtar_dosyasi_adi), "mod.a:false\nmod.b:true\n");
}

// A switch file that cannot be written ends the pass; nothing claims the mod was switched off.
TEST_F(Teshis, UnwritableSwitchFileEndsThePass) {
  ASSERT_TRUE(kayitlari_yaz(oyun_, {{"a", mod_kaydi({})}}));
  const auto once = dosya_icerigi(oyun_ / kayit_dosyasi_adi);
  dosya_yaz(oyun_ / anahtar_dosyasi_adi, "mod.a:true\n");
  // A non-empty folder occupies this name, so a file cannot be put there and the switch file's
  // write fails. Unlike removed permissions, this also works when the tests run as root.
  fs::create_directories(oyun_ / "kestrel-mods.yeni" / "x");
  dosya_yaz(gunluk_, "mod load refused: a boom\n");
  bozuk_modlari_kapat(oyun_, gunluk_);
  // The reason must not reach the records unless the switch was written, or they would call a mod
  // closed that still loads.
  EXPECT_EQ(dosya_icerigi(oyun_ / kayit_dosyasi_adi), once);
  EXPECT_EQ(acik_modlar(oyun_), std::set<std::string>{"a"});
}

TEST_F(Teshis, NothingToDoWritesNothing) {
  dosya_yaz(oyun_ / anahtar_dosyasi_adi, "mod.a:true\n");
  dosya_yaz(gunluk_, "mod load refused: a boom\n");  // blamed, but there is no record of it
  bozuk_modlari_kapat(oyun_, gunluk_);
  // The records file must not come into being as a side effect of a pass that changed nothing.
  EXPECT_FALSE(fs::exists(oyun_ / kayit_dosyasi_adi));
  EXPECT_EQ(dosya_icerigi(oyun_ / anahtar_dosyasi_adi), "mod.a:true\n");
}

}  // namespace
}  // namespace velto::mods
