/*
 * Checks the bookkeeping kept in a game folder: the record file, the switch file of mod.<id>:true
 * lines, the lock file, and the atomic write that replaces a file through a sibling. Tests share a
 * fixture with a fresh temporary folder; most plant file text, call one function, and compare its
 * result or the exact bytes left on disk. The record file has two readers: kayitlari_oku answers
 * bad input with no records, while kayitlari_oku_kesin returns an error with a kind, a reason and
 * a detail. Several tests run both readers on the same file to hold that difference in place.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

#include "mods/kayit.hpp"
#include "support/hata_yazimi.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto::mods {
namespace {

using deneme::dosya_icerigi;
using deneme::dosya_yaz;

class KayitDosyalari : public ::testing::Test {
 protected:
  // Must stay declared before oyun_, whose initialiser builds its path from this member.
  deneme::GeciciKlasor klasor_{"velto-kayit"};
  const fs::path oyun_ = klasor_ / "oyun";

  // Creates the folder alone, so a test starts with neither a record file nor a switch file and
  // plants what it needs.
  void SetUp() override { fs::create_directories(oyun_); }
  // Gives "<yok>" when the file cannot be read, so a comparison can tell a missing file from one
  // that exists and is empty.
  std::string anahtar_dosyasi() const {
    return dosya_icerigi(oyun_ / anahtar_dosyasi_adi).value_or("<yok>");
  }
  void anahtar_dosyasi(std::string_view metin) const {
    dosya_yaz(oyun_ / anahtar_dosyasi_adi, metin);
  }
};

// The quotes and the non-ASCII letter in ad make each record go through string escaping. The 64
// letters match the length of a SHA-256 in hex, but the readers do not insist on it: other tests
// use "x".
Kayit ornek_kayit(Tur tur, std::string dosya, std::vector<std::string> gerekli = {},
                  std::optional<std::string> neden = std::nullopt) {
  Kayit k;
  k.tur = tur;
  k.surum = "1.2.0";
  k.dosya = std::move(dosya);
  k.sha256 = std::string(64, 'a');
  k.ad = "Örnek \"Mod\"";
  k.gerekli = std::move(gerekli);
  k.neden = std::move(neden);
  return k;
}

TEST_F(KayitDosyalari, PrettyPrintedByteForByte) {
  Kayitlar kayitlar;
  // Inserted as zoom, Big, alpha but expected as Big, alpha, zoom. Ids are written in byte order,
  // where capital B (0x42) comes before small a (0x61).
  kayitlar["zoom"] =
      ornek_kayit(Tur::istemci, "zoom.kmod", {"lib", "core"}, "gerektirdiği lib modu açık değil");
  kayitlar["Big"] = ornek_kayit(Tur::doku, "big.zip");
  kayitlar["alpha"] = ornek_kayit(Tur::dunya, "alpha 1.kmod");
  ASSERT_TRUE(kayitlari_yaz(oyun_, kayitlar));

  const std::string a64(64, 'a');
  // The format is fixed to the byte: two spaces per level, no line feed after the last brace, and
  // non-ASCII letters written as they are. An empty gerekli still appears as [], while an unset
  // neden is left out. The entries of gerekli keep their given order, so lib stays before core.
  const std::string beklenen =
      "{\n"
      "  \"Big\": {\n"
      "    \"tur\": \"doku\",\n"
      "    \"surum\": \"1.2.0\",\n"
      "    \"dosya\": \"big.zip\",\n"
      "    \"sha256\": \"" +
      a64 +
      "\",\n"
      "    \"ad\": \"Örnek \\\"Mod\\\"\",\n"
      "    \"gerekli\": []\n"
      "  },\n"
      "  \"alpha\": {\n"
      "    \"tur\": \"dunya\",\n"
      "    \"surum\": \"1.2.0\",\n"
      "    \"dosya\": \"alpha 1.kmod\",\n"
      "    \"sha256\": \"" +
      a64 +
      "\",\n"
      "    \"ad\": \"Örnek \\\"Mod\\\"\",\n"
      "    \"gerekli\": []\n"
      "  },\n"
      "  \"zoom\": {\n"
      "    \"tur\": \"istemci\",\n"
      "    \"surum\": \"1.2.0\",\n"
      "    \"dosya\": \"zoom.kmod\",\n"
      "    \"sha256\": \"" +
      a64 +
      "\",\n"
      "    \"ad\": \"Örnek \\\"Mod\\\"\",\n"
      "    \"gerekli\": [\n"
      "      \"lib\",\n"
      "      \"core\"\n"
      "    ],\n"
      "    \"neden\": \"gerektirdiği lib modu açık değil\"\n"
      "  }\n"
      "}";
  EXPECT_EQ(dosya_icerigi(oyun_ / kayit_dosyasi_adi), beklenen);
  // Reading the same file back must give equal records, so the escaping undoes itself and the
  // missing neden comes back unset.
  EXPECT_EQ(kayitlari_oku(oyun_), kayitlar);
  EXPECT_FALSE(fs::exists(oyun_ / "velto-modlar.yeni"));

  ASSERT_TRUE(kayitlari_yaz(oyun_, {}));
  // Writing no records leaves a file holding an empty object; the file is neither deleted nor
  // emptied.
  EXPECT_EQ(dosya_icerigi(oyun_ / kayit_dosyasi_adi), "{}");
}

TEST_F(KayitDosyalari, MissingFileIsNoRecords) {
  EXPECT_TRUE(kayitlari_oku(oyun_).empty());
}

TEST_F(KayitDosyalari, OptionalMembersAndUnknownOnes) {
  // Three leniencies in one record: the unknown member extra is ignored, a neden of null counts as
  // unset, and an absent gerekli reads as an empty list.
  dosya_yaz(oyun_ / kayit_dosyasi_adi,
            R"({"a": {"tur": "golge", "surum": "1", "dosya": "a.zip", "sha256": "x", "ad": "A",
                     "extra": [1, 2], "neden": null}})");
  const Kayitlar okunan = kayitlari_oku(oyun_);
  ASSERT_EQ(okunan.size(), 1u);
  const Kayit& a = okunan.at("a");
  EXPECT_EQ(a.tur, Tur::golge);
  EXPECT_TRUE(a.gerekli.empty());
  EXPECT_EQ(a.neden, std::nullopt);
}

// One bad record hides all of them.
TEST_F(KayitDosyalari, AnyBadRecordHidesAll) {
  // Valid on its own, so when it vanishes beside a bad record, the bad one is the cause.
  const std::string iyi =
      R"("iyi": {"tur": "istemci", "surum": "1", "dosya": "i.kmod", "sha256": "x", "ad": "I"})";
  // Pairs of a label for failure messages and one record without the outer braces, which the loop
  // adds when it joins the record to the good one.
  const std::vector<std::pair<std::string, std::string>> kotuler = {
      {"sha256 missing", R"("k": {"tur": "istemci", "surum": "1", "dosya": "k.kmod", "ad": "K"})"},
      {"kind outside the four",
       R"("k": {"tur": "mod", "surum": "1", "dosya": "k.kmod", "sha256": "x", "ad": "K"})"},
      {"version a number",
       R"("k": {"tur": "doku", "surum": 1, "dosya": "k.zip", "sha256": "x", "ad": "K"})"},
      {"gerekli not strings", R"("k": {"tur": "dunya", "surum": "1", "dosya": "k.kmod",
                                       "sha256": "x", "ad": "K", "gerekli": [1]})"},
      {"neden a number", R"("k": {"tur": "dunya", "surum": "1", "dosya": "k.kmod",
                                  "sha256": "x", "ad": "K", "neden": 3})"},
      {"record not an object", R"("k": "istemci")"},
      // Refused by the reader before it could overflow the stack.
      {"nesting 100,000 deep", R"("k": {"tur": "dunya", "surum": "1", "dosya": "k.kmod",
                                        "sha256": "x", "ad": "K", "gerekli": )" +
                                   std::string(100'000, '[') + std::string(100'000, ']') + "}"},
  };
  // A control for the loop below: both readers accept the good record alone. If it were broken
  // itself, each case would pass for the wrong reason.
  dosya_yaz(oyun_ / kayit_dosyasi_adi, "{" + iyi + "}");
  ASSERT_EQ(kayitlari_oku(oyun_).size(), 1u);
  ASSERT_EQ(kayitlari_oku_kesin(oyun_).value_or(Kayitlar{}).size(), 1u);
  // A writer's reader refuses the same files, naming the file.
  const std::string onek = (oyun_ / kayit_dosyasi_adi).string() + ": ";
  for (const auto& [ad, kotu] : kotuler) {
    dosya_yaz(oyun_ / kayit_dosyasi_adi, "{" + iyi + ", " + kotu + "}");
    EXPECT_TRUE(kayitlari_oku(oyun_).empty()) << ad;
    auto kesin = kayitlari_oku_kesin(oyun_);
    // Stops the test here because the next checks call error(), which needs a result that holds
    // one.
    ASSERT_FALSE(kesin) << ad;
    EXPECT_EQ(kesin.error().tur, HataTuru::bozuk) << ad;
    EXPECT_EQ(kesin.error().neden, neden::kayitlar_okunamadi) << ad;
    EXPECT_TRUE(kesin.error().ayrinti.starts_with(onek)) << ad << ": " << kesin.error();
  }
  // These are whole file contents, not records. "[]" is valid JSON but no object, and the object
  // followed by x has text after its end. An empty file counts as broken too, unlike a missing
  // file, which means no records.
  for (const std::string metin : {"[]", "not json", "{\"a\": 1} x", ""}) {
    dosya_yaz(oyun_ / kayit_dosyasi_adi, metin);
    EXPECT_TRUE(kayitlari_oku(oyun_).empty()) << metin;
    auto kesin = kayitlari_oku_kesin(oyun_);
    ASSERT_FALSE(kesin) << metin;
    EXPECT_EQ(kesin.error().tur, HataTuru::bozuk) << metin;
    EXPECT_EQ(kesin.error().neden, neden::kayitlar_okunamadi) << metin;
    EXPECT_TRUE(kesin.error().ayrinti.starts_with(onek)) << metin << ": " << kesin.error();
  }
}

// What the writer's reader says is the detail the player is shown: the record and the member.
TEST_F(KayitDosyalari, StrictReaderNamesWhatIsWrong) {
  // One file content and the detail it must produce; ad only labels failures.
  struct Ornek {
    std::string ad;
    std::string icerik;
    std::string ayrinti;  // after "{path}: "
  };
  const std::vector<Ornek> ornekler = {
      {"member missing", R"({"k": {"tur": "istemci", "surum": "1", "dosya": "k.kmod", "ad": "K"}})",
       R"(record "k": member "sha256" missing or not a string)"},
      {"unknown kind",
       R"({"k": {"tur": "mod", "surum": "1", "dosya": "k.kmod", "sha256": "x", "ad": "K"}})",
       R"(record "k": kind "mod" unknown)"},
      {"gerekli of numbers", R"({"k": {"tur": "dunya", "surum": "1", "dosya": "k.kmod",
                                "sha256": "x", "ad": "K", "gerekli": [1]}})",
       R"(record "k": member "gerekli" is not an array of strings)"},
      {"record not an object", R"({"k": 1})", R"(record "k": not an object)"},
      {"not an object", "[]", "not an object"},
  };
  for (const auto& o : ornekler) {
    dosya_yaz(oyun_ / kayit_dosyasi_adi, o.icerik);
    auto kesin = kayitlari_oku_kesin(oyun_);
    ASSERT_FALSE(kesin) << o.ad;
    // Compared with a complete Hata, so the detail must match to its end: path, colon, space, then
    // the text of the case.
    EXPECT_EQ(kesin.error(),
              Hata(HataTuru::bozuk, (oyun_ / kayit_dosyasi_adi).string() + ": " + o.ayrinti,
                   neden::kayitlar_okunamadi))
        << o.ad;
  }
  // Not JSON: the reader's own text names line and column.
  dosya_yaz(oyun_ / kayit_dosyasi_adi, "{\n  \"a\": {\n    \"tur\" \"istemci\"\n");
  auto bozuk = kayitlari_oku_kesin(oyun_);
  ASSERT_FALSE(bozuk);
  EXPECT_NE(bozuk.error().ayrinti.find("line 3"), std::string::npos) << bozuk.error();
}

TEST_F(KayitDosyalari, StrictReaderMissingAndUnreadable) {
  auto yok = kayitlari_oku_kesin(oyun_);
  ASSERT_TRUE(yok) << yok.error();
  EXPECT_TRUE(yok->empty()) << "no file is no records, not an error";

  // A folder where the file belongs cannot be read: an error for writers, empty for readers.
  fs::create_directories(oyun_ / kayit_dosyasi_adi / "x");
  auto okunamaz = kayitlari_oku_kesin(oyun_);
  ASSERT_FALSE(okunamaz);
  EXPECT_EQ(okunamaz.error().tur, HataTuru::ic) << "it cannot be read: not a broken file";
  EXPECT_EQ(okunamaz.error().neden, neden::kayitlar_okunamadi);
  EXPECT_TRUE(okunamaz.error().ayrinti.starts_with((oyun_ / kayit_dosyasi_adi).string() + ": "))
      << okunamaz.error();
  EXPECT_TRUE(kayitlari_oku(oyun_).empty());
}

// The lock excludes every other handle of the lock file: another thread's ModKilidi, and the
// handle another launcher process would open.
TEST_F(KayitDosyalari, LockExcludesOtherHandlesUntilReleased) {
  // Neither yeni nor oyun exists yet, so taking the lock has to create both folders as well as the
  // lock file.
  const fs::path yeni_oyun = klasor_ / "yeni" / "oyun";
  // An optional lets the test release the lock at a chosen moment with reset(). The lock is moved
  // into it from an inner block, so it must also survive the end of the object it was moved from.
  std::optional<ModKilidi> tutulan;
  {
    auto kilit = ModKilidi::al(yeni_oyun);
    ASSERT_TRUE(kilit) << kilit.error();
    tutulan.emplace(std::move(*kilit));
  }
  EXPECT_TRUE(fs::is_regular_file(yeni_oyun / kilit_dosyasi_adi)) << "folder and file are made";

  auto baska =
      platform::DosyaTutamaci::ac(yeni_oyun / kilit_dosyasi_adi, platform::Acilis::olustur);
  ASSERT_TRUE(baska);
  // A shared lock is refused, so the one held is exclusive. value_or(true) turns a failed attempt
  // into a mismatch: only a clear answer of "not obtained" passes.
  EXPECT_EQ(baska->kilitlemeyi_dene(platform::KilitTuru::paylasimli).value_or(true), false);

  auto ikinci = std::async(std::launch::async, [&] { return ModKilidi::al(yeni_oyun); });
  // EXPECT rather than ASSERT matters here. An early return would destroy the future first, and
  // its destructor waits for the thread, which would still be waiting for the lock in tutulan.
  EXPECT_EQ(ikinci.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
      << "a second command waits while the first holds the lock";
  tutulan.reset();
  ASSERT_EQ(ikinci.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto ikinci_kilit = ikinci.get();
  ASSERT_TRUE(ikinci_kilit) << ikinci_kilit.error();
  // The refusal has to continue after the hand-over, which shows that the second ModKilidi really
  // holds the lock and did not merely return.
  EXPECT_EQ(baska->kilitlemeyi_dene(platform::KilitTuru::paylasimli).value_or(true), false);
}

// A plain file stands where a parent folder is needed, so the folder cannot be created. The error
// is of the write kind, and its detail starts with the game folder's path, not the lock file's.
TEST_F(KayitDosyalari, LockCannotBeMadeWhereAFileIsInTheWay) {
  dosya_yaz(klasor_ / "dosya", "not a folder");
  auto kilit = ModKilidi::al(klasor_ / "dosya" / "oyun");
  ASSERT_FALSE(kilit);
  EXPECT_EQ(kilit.error().tur, HataTuru::yazma);
  EXPECT_TRUE(kilit.error().ayrinti.starts_with((klasor_ / "dosya" / "oyun").string() + ": "))
      << kilit.error();
}

TEST_F(KayitDosyalari, SwitchedOnLines) {
  // A line counts only if it starts with "mod." and ends in exactly ":true"; capitals, a trailing
  // space or an indent leave the mod off. The id runs to the last colon, so "mod.a:b:true" gives
  // "a:b", and "mod.:true" gives the empty id. The final line keeps its lone carriage return, so
  // its value is not "true".
  anahtar_dosyasi(
      "# comment\r\n"
      "mod.on:true\r\n"
      "mod.off:false\n"
      "mod.caps:TRUE\n"
      "mod.spaced:true \n"
      " mod.indented:true\n"
      "mod.:true\n"
      "mod.a:b:true\n"
      "\n"
      "mod.last:true\n"
      "mod.cr-without-line-feed:true\r");
  // Only a carriage return before a line feed belongs to the line break.
  EXPECT_EQ(acik_modlar(oyun_), (std::set<std::string>{"on", "", "a:b", "last"}));
}

TEST_F(KayitDosyalari, NoSwitchFileMeansAllOff) {
  EXPECT_TRUE(acik_modlar(oyun_).empty());
}

// One rewrite: the file text before, the id and the wanted state, and the exact text after.
// "<yok>" in once means that no file exists beforehand.
struct SatirOrnegi {
  std::string ad;
  std::string once;
  std::string id;
  Satir durum;
  std::string sonra;
};

TEST_F(KayitDosyalari, RewritingLines) {
  // The rule behind the cases: each line of the id is dropped, the other lines keep their order,
  // and the new line goes to the end, or nowhere for kaldir. With id x, "mod.x:true, mod.y:true,
  // mod.x:false" becomes "mod.y:true, mod.x:true". The id must match in full, so ab leaves abc and
  // a alone. Line ends come out as plain line feeds.
  const std::vector<SatirOrnegi> ornekler = {
      {"first line of a new file", "<yok>", "a", Satir::acik, "mod.a:true\n"},
      {"prefix id and foreign lines kept",
       "# keep me\nmod.ab:true\nmod.abc:true\nmod.a:true\nsomething else\n", "ab", Satir::kapali,
       "# keep me\nmod.abc:true\nmod.a:true\nsomething else\nmod.ab:false\n"},
      {"two lines for the id merged", "mod.x:true\nmod.y:true\nmod.x:false\n", "x", Satir::acik,
       "mod.y:true\nmod.x:true\n"},
      {"carriage returns dropped", "# c\r\nmod.y:true\r\nmod.x:false\r\n", "x", Satir::acik,
       "# c\nmod.y:true\nmod.x:true\n"},
      {"no final line feed", "mod.y:true", "x", Satir::kapali, "mod.y:true\nmod.x:false\n"},
      {"a carriage return without a line feed is the line's own", "# c\r", "x", Satir::acik,
       "# c\r\nmod.x:true\n"},
      {"removing the last line leaves an empty file", "mod.x:true\n", "x", Satir::kaldir, ""},
      {"removing keeps the others", "mod.x:true\n\nmod.z:false\n", "x", Satir::kaldir,
       "\nmod.z:false\n"},
      {"capital line of the id is still its line", "mod.x:TRUE\n", "x", Satir::kapali,
       "mod.x:false\n"},
  };
  for (const auto& o : ornekler) {
    // Clears what the previous case left behind. Removing a file that does not exist is no error,
    // so the first pass works too.
    fs::remove(oyun_ / anahtar_dosyasi_adi);
    if (o.once != "<yok>") anahtar_dosyasi(o.once);
    ASSERT_TRUE(mod_satirini_yaz(oyun_, o.id, o.durum)) << o.ad;
    EXPECT_EQ(anahtar_dosyasi(), o.sonra) << o.ad;
  }
}

TEST_F(KayitDosyalari, AtomicWriteGoesThroughTheYeniSibling) {
  // The name holds a dot before its extension, so it shows that just the last part is replaced:
  // "my mod-1.0.kmod" goes through "my mod-1.0.yeni".
  const fs::path paket = oyun_ / "kestrel-mods" / "my mod-1.0.kmod";
  fs::create_directories(paket.parent_path());
  ASSERT_TRUE(atomik_yaz(paket, "first"));
  ASSERT_TRUE(atomik_yaz(paket, "second"));
  EXPECT_EQ(dosya_icerigi(paket), "second");
  EXPECT_FALSE(fs::exists(oyun_ / "kestrel-mods" / "my mod-1.0.yeni"));

  // When the rename cannot replace the target (a folder is in its way) the sibling stays, under
  // the name that shows how it is made: the last extension replaced by "yeni".
  const fs::path engel = oyun_ / "engel.kmod";
  // The target becomes a folder with something in it, which a file cannot replace by rename.
  // Writing the sibling still succeeds, so the failure comes at the last step.
  fs::create_directories(engel / "icinde");
  auto sonuc = atomik_yaz(engel, "bytes");
  ASSERT_FALSE(sonuc);
  EXPECT_EQ(sonuc.error().tur, HataTuru::yazma);
  EXPECT_TRUE(sonuc.error().neden.empty()) << "the player is shown the detail itself";
  EXPECT_TRUE(sonuc.error().ayrinti.starts_with(engel.string() + ": ")) << sonuc.error();
  EXPECT_EQ(dosya_icerigi(oyun_ / "engel.yeni"), "bytes");

  // With no extension to replace, ".yeni" is added to the name.
  const fs::path uzantisiz = oyun_ / "uzantisiz";
  fs::create_directories(uzantisiz / "icinde");
  EXPECT_FALSE(atomik_yaz(uzantisiz, "x"));
  EXPECT_EQ(dosya_icerigi(oyun_ / "uzantisiz.yeni"), "x");
}

TEST_F(KayitDosyalari, FailedWriteKeepsTheOldFile) {
  anahtar_dosyasi("mod.a:true\n");
  // A folder under the sibling's name makes the write fail before anything is replaced.
  fs::create_directories(oyun_ / "kestrel-mods.yeni" / "x");
  // The caller's error names the switch file, not the blocked sibling, and the old line must still
  // be there in full.
  auto sonuc = mod_satirini_yaz(oyun_, "a", Satir::kapali);
  ASSERT_FALSE(sonuc);
  EXPECT_EQ(sonuc.error().tur, HataTuru::yazma);
  EXPECT_TRUE(sonuc.error().ayrinti.starts_with((oyun_ / anahtar_dosyasi_adi).string() + ": "))
      << sonuc.error();
  EXPECT_EQ(anahtar_dosyasi(), "mod.a:true\n");
}

}  // namespace
}  // namespace velto::mods
