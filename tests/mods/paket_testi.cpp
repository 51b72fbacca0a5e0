/*
 * Checks how a package name, a package's bytes and an author's signature are judged before use.
 * The first tests are tables over small pure functions for kinds, ids and file names. The manifest
 * tests build zips in memory, pass the bytes to `paket_gereklerini_oku` and compare either the
 * sorted list of required ids or the error's kind, reason and detail. The signature tests share
 * one folder and two key pairs, made once with the minisign tool, and are skipped where that tool
 * cannot run.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/base64.hpp"
#include "mods/paket.hpp"
#include "mods/yazar_imzasi.hpp"
#include "support/hata_yazimi.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/minisign_araci.hpp"
#include "taklitler/zip_yapici.hpp"

namespace velto::mods {
namespace {

using deneme::ZipYapici;

// Parsing is exact: a capital letter or an unknown word gives nullopt, not a default kind. Two
// kinds, istemci and dunya, share one folder, so a folder alone does not tell which kind a package
// has.
TEST(Tur, NamesFoldersAndEndings) {
  EXPECT_EQ(tur_coz("istemci"), Tur::istemci);
  EXPECT_EQ(tur_coz("dunya"), Tur::dunya);
  EXPECT_EQ(tur_coz("golge"), Tur::golge);
  EXPECT_EQ(tur_coz("doku"), Tur::doku);
  EXPECT_EQ(tur_coz("Istemci"), std::nullopt);
  EXPECT_EQ(tur_coz("mod"), std::nullopt);
  EXPECT_EQ(tur_klasoru(Tur::istemci), "kestrel-mods");
  EXPECT_EQ(tur_klasoru(Tur::dunya), "kestrel-mods");
  EXPECT_EQ(tur_klasoru(Tur::golge), "shaderpacks");
  EXPECT_EQ(tur_klasoru(Tur::doku), "resourcepacks");
  EXPECT_TRUE(mod_turu_mu(Tur::dunya));
  EXPECT_FALSE(mod_turu_mu(Tur::golge));
}

struct IdOrnegi {
  std::string id;
  bool gecerli;
};

// Accepted ids hold lower-case ASCII letters, digits and underscores, 1 to 64 characters long: 64
// times 'x' passes and 65 times fails. The manifest reader and the log reader drop names that
// break this rule, so a change here shows up in their tests too.
TEST(GecerliModId, Table) {
  const std::vector<IdOrnegi> ornekler = {
      {"a", true},
      {"sodium_2", true},
      {"0123456789_abcdefghijklmnopqrstuvwxyz", true},
      {std::string(64, 'x'), true},
      {std::string(65, 'x'), false},
      {"", false},
      {"Sodium", false},
      {"my-mod", false},
      {"my.mod", false},
      {"mod ", false},
      {"ğ", false},
      {"a/b", false},
  };
  for (const auto& o : ornekler) EXPECT_EQ(gecerli_mod_id(o.id), o.gecerli) << o.id;
}

struct AdOrnegi {
  std::string ad;
  Tur tur;
  bool guvenli;
};

// The ending depends on the kind and its case matters: .kmod for istemci and dunya, .kshader or
// .zip for golge, .zip alone for doku. The limit is 128 bytes with the ending included, so 124
// letters plus ".zip" pass and 125 fail. Separators, a colon, control characters, non-ASCII
// letters, a leading dot and ".." are refused, which keeps the name a single plain path component.
TEST(GuvenliPaketAdi, Table) {
  const std::vector<AdOrnegi> ornekler = {
      {"sodium-0.6.1+mc26.3.kmod", Tur::istemci, true},
      {"Big Mod (fork) [v2] 'beta' +x.kmod", Tur::istemci, true},
      {"Big Mod (fork) [v2] 'beta' +x.kmod", Tur::dunya, true},
      {".kmod", Tur::istemci, false},
      {".gizli.kmod", Tur::istemci, false},
      {"a..b.kmod", Tur::istemci, false},
      {"a/b.kmod", Tur::istemci, false},
      {"a\\b.kmod", Tur::istemci, false},
      {"çilek.kmod", Tur::istemci, false},
      {"a:b.kmod", Tur::istemci, false},
      {"a\tb.kmod", Tur::istemci, false},
      {"mod.KMOD", Tur::istemci, false},
      {"mod.zip", Tur::istemci, false},
      {"mod.kmod", Tur::golge, false},
      {"shader.kshader", Tur::golge, true},
      {"shader.zip", Tur::golge, true},
      {"shader.kshader", Tur::doku, false},
      {"pack.zip", Tur::doku, true},
      {"pack.ZIP", Tur::doku, false},
      {"", Tur::doku, false},
      {std::string(124, 'a') + ".zip", Tur::doku, true},
      {std::string(125, 'a') + ".zip", Tur::doku, false},
  };
  for (const auto& o : ornekler) {
    EXPECT_EQ(guvenli_paket_adi(o.ad, o.tur), o.guvenli) << o.ad << " / " << tur_adi(o.tur);
  }
}

std::string zip_yap(const ZipYapici& yapici) {
  auto baytlar = yapici.bellege();
  // EXPECT, because the ASSERT macros return without a value and would not compile in a function
  // that returns a string.
  EXPECT_TRUE(baytlar) << baytlar.error();
  return baytlar.value_or("");
}

std::string bildirimli(std::string bildirim) {
  // The manifest sits between two other members, so a reader that took the first or the last entry
  // would fail.
  return zip_yap(ZipYapici()
                     .dosya("assets/a.txt", "x")
                     .dosya("kestrel-mod.toml", std::move(bildirim))
                     .dosya("code.wasm", std::string(1000, '\0')));
}

struct BildirimOrnegi {
  std::string ad;
  std::string bildirim;
  std::vector<std::string> gerekenler;
};

// The result is sorted by id, not in manifest order: "mixed" lists zeta before alpha and yields
// alpha, zeta. It loses beta as optional, kestrel and minecraft as names that are not mods to
// install, and the last two keys as invalid ids. Only a boolean true makes an entry optional; the
// text "true" leaves it required.
TEST(PaketGerekleriniOku, ManifestTable) {
  const std::vector<BildirimOrnegi> ornekler = {
      {"mixed",
       "id = \"x\"\n[dependencies]\n"
       "zeta = \"*\"\n"
       "beta = { optional = true }\n"
       "alpha = { version = \">=1\" }\n"
       "kestrel = \"*\"\nminecraft = \"26.3\"\n"
       "Capital = \"*\"\n"
       "\"with-hyphen\" = \"*\"\n",
       {"alpha", "zeta"}},
      {"optional false and optional as text",
       "[dependencies]\nb = { optional = false }\na = { optional = \"true\" }\n",
       {"a", "b"}},
      {"standard sub-tables",
       "[dependencies.lib]\noptional = true\n[dependencies.core]\nversion = \"1\"\n",
       {"core"}},
      {"value of any type", "[dependencies]\nn = 5\nl = [1]\nd = 2026-01-01\n", {"d", "l", "n"}},
      {"no dependencies", "name = \"x\"\n", {}},
      {"dependencies not a table", "dependencies = [\"a\", \"b\"]\n", {}},
      {"dependencies in another table", "[other.dependencies]\na = \"*\"\n", {}},
      {"empty manifest", "", {}},
  };
  for (const auto& o : ornekler) {
    auto sonuc = paket_gereklerini_oku(bildirimli(o.bildirim));
    ASSERT_TRUE(sonuc) << o.ad << ": " << sonuc.error();
    EXPECT_EQ(*sonuc, o.gerekenler) << o.ad;
  }
}

struct HataOrnegi {
  std::string ad;
  std::string paket;
  std::string_view neden;  // every one is of kind bozuk, with the reader's text as its detail
};

// The lookup is for the exact name at the root of the archive, so a subfolder or another letter
// case counts as no manifest. Broken TOML has its own reason, separate from an archive that cannot
// be opened.
TEST(PaketGerekleriniOku, Failures) {
  const std::vector<HataOrnegi> ornekler = {
      {"not a zip", "this is not an archive at all", neden::paket_acilamadi},
      {"manifest only in a subfolder",
       zip_yap(ZipYapici().dosya("mod/kestrel-mod.toml", "[dependencies]\na = \"*\"\n")),
       neden::bildirim_yok},
      {"manifest with another case",
       zip_yap(ZipYapici().dosya("Kestrel-Mod.toml", "[dependencies]\na = \"*\"\n")),
       neden::bildirim_yok},
      {"empty bytes (an empty archive)", "", neden::bildirim_yok},
      {"broken TOML", bildirimli("[dependencies\na = \n"), neden::bildirim_okunamadi},
      {"key given twice", bildirimli("[dependencies]\na = 1\na = 2\n"), neden::bildirim_okunamadi},
      // A non-ASCII code point after a number: header-only toml++ 3.3.0 reached an "unreachable"
      // branch here; the compiled library the program links reports a parse error.
      {"non-ASCII after a number", bildirimli("a = 1\xc3\xa9\n"), neden::bildirim_okunamadi},
      {"non-ASCII after a number in dependencies", bildirimli("[dependencies]\nx = 1\xc3\xa9\n"),
       neden::bildirim_okunamadi},
  };
  for (const auto& o : ornekler) {
    auto sonuc = paket_gereklerini_oku(o.paket);
    // ASSERT ends the test here, since the lines below read error(), which exists only on a failed
    // result.
    ASSERT_FALSE(sonuc) << o.ad;
    EXPECT_EQ(sonuc.error().tur, HataTuru::bozuk) << o.ad;
    EXPECT_EQ(sonuc.error().neden, o.neden) << o.ad << ": " << sonuc.error().ayrinti;
    EXPECT_FALSE(sonuc.error().ayrinti.empty()) << o.ad << ": the reader's text is missing";
  }
}

// Reading failures of the member itself are named by nothing but the reader's text: the player
// is shown that text alone.
TEST(PaketGerekleriniOku, ReadFailuresHaveNoPrefix) {
  // The bytes FF and FE cannot occur in UTF-8, so the text is refused although its TOML structure
  // is fine.
  auto utf8_olmayan = paket_gereklerini_oku(bildirimli("[dependencies]\na = \"\xFF\xFE\"\n"));
  ASSERT_FALSE(utf8_olmayan);
  EXPECT_EQ(utf8_olmayan.error().tur, HataTuru::bozuk);
  EXPECT_TRUE(utf8_olmayan.error().neden.empty()) << utf8_olmayan.error().neden;
  EXPECT_EQ(utf8_olmayan.error().ayrinti.find("Paket"), std::string::npos)
      << utf8_olmayan.error().ayrinti;

  // A stored member whose bytes changed after the archive was made fails its checksum.
  const std::string bildirim = "[dependencies]\ncrc_check = \"*\"\n";
  // Stored without compression, so the manifest text stands literally in the archive and can be
  // found and altered below.
  std::string paket = zip_yap(
      ZipYapici().dosya("kestrel-mod.toml", bildirim, std::nullopt, ZipYapici::Sikistirma::sakla));
  const auto yer = paket.find("crc_check");
  ASSERT_NE(yer, std::string::npos);
  // One letter changes and the length stays the same, so the zip structure and the TOML both
  // remain valid. Without the checksum the read would succeed and merely drop "Crc_check" as an
  // invalid id.
  paket[yer] = 'C';
  auto bozuk = paket_gereklerini_oku(paket);
  ASSERT_FALSE(bozuk);
  EXPECT_EQ(bozuk.error().tur, HataTuru::bozuk);
  EXPECT_TRUE(bozuk.error().neden.empty()) << bozuk.error().neden;
  EXPECT_EQ(bozuk.error().ayrinti.find("Paket"), std::string::npos) << bozuk.error().ayrinti;
  EXPECT_NE(bozuk.error().ayrinti.find("CRC"), std::string::npos) << bozuk.error().ayrinti;
}

// ---- Author signatures --------------------------------------------------------------------

class YazarImzasi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without the tool the three pointers stay null. That is harmless because SetUp then skips
    // each test before its body can use them, and deleting null does nothing.
    if (!deneme::minisign_calisir) return;
    klasor_ = new deneme::GeciciKlasor("velto-minisign");
    yazar_ = new deneme::MinisignAnahtari(deneme::minisign_anahtari_uret(klasor_->yol()));
    baska_ = new deneme::MinisignAnahtari(deneme::minisign_anahtari_uret(klasor_->yol()));
  }
  void SetUp() override {
    if (!deneme::minisign_calisir) GTEST_SKIP() << deneme::minisign_yok;
  }
  static void TearDownTestSuite() {
    delete yazar_;
    delete baska_;
    // The folder goes last, after the keys that were made in it.
    delete klasor_;
  }

  static nlohmann::json proje(const std::string& anahtar) {
    return {{"id", "imzali"}, {"key", anahtar}};
  }
  static nlohmann::json dosya(const std::string& imza) {
    return {{"name", "imzali.kmod"}, {"signature", imza}};
  }
  static std::string imzala(const deneme::MinisignAnahtari& a, std::string_view veri,
                            deneme::MinisignBicimi b = deneme::MinisignBicimi::on_ozetli) {
    return deneme::minisign_imzala(a, veri, b, klasor_->yol());
  }

  static inline deneme::GeciciKlasor* klasor_ = nullptr;
  static inline deneme::MinisignAnahtari* yazar_ = nullptr;
  static inline deneme::MinisignAnahtari* baska_ = nullptr;
  // It starts like a zip but is not one: verification works on the raw bytes and does not open the
  // package.
  const std::string govde_ = "PK\x03\x04 the bytes of a package";
};

// The tool can sign a hash of the file or, in the legacy form, the file itself. The decoder has to
// report which form it met, because verification must feed the matching bytes to Ed25519.
TEST_F(YazarImzasi, BothFormsOfTheToolVerify) {
  for (auto bicim : {deneme::MinisignBicimi::on_ozetli, deneme::MinisignBicimi::eski}) {
    const std::string imza = imzala(*yazar_, govde_, bicim);
    auto cozulen = minisign_imzasi_coz(imza);
    ASSERT_TRUE(cozulen) << cozulen.error();
    EXPECT_EQ(cozulen->on_ozetli, bicim == deneme::MinisignBicimi::on_ozetli);
    EXPECT_EQ(cozulen->guvenilir_yorum, "deneme imzasi");
    auto sonuc = yazar_imzasini_dogrula(proje(yazar_->acik_base64), dosya(imza), govde_);
    EXPECT_TRUE(sonuc) << sonuc.error();
  }
}

TEST_F(YazarImzasi, Refusals) {
  const std::string imza = imzala(*yazar_, govde_);
  const std::string eski_imza = imzala(*yazar_, govde_, deneme::MinisignBicimi::eski);
  const std::string baskasinin = imzala(*baska_, govde_);

  // Same key id as the author's, but another Ed25519 key: only the signature check can catch it.
  const std::string yazar_baytlari = base64_coz(yazar_->acik_base64).value();
  const std::string baska_baytlari = base64_coz(baska_->acik_base64).value();
  // A minisign public key is a 2-byte algorithm tag, an 8-byte key id and a 32-byte Ed25519 key.
  // The first 10 bytes come from the author and the rest from the other key, so the id comparison
  // passes.
  const std::string sahte_anahtar =
      base64_yaz(yazar_baytlari.substr(0, 10) + baska_baytlari.substr(10));

  std::string yorumu_degismis = imza;
  // Both texts are 13 characters long and differ in the last letter. The signature over the file
  // still fits; what fails is the second signature, which covers the trusted comment.
  yorumu_degismis.replace(yorumu_degismis.find("deneme imzasi"), 13, "deneme imzasX");

  struct Ornek {
    std::string ad;
    nlohmann::json proje;
    nlohmann::json dosya;
    std::string govde;
    std::string_view neden;  // of kind imza_reddi
    bool ayrintili;          // the decoder's text is the detail
  };
  // Each row spoils one thing and keeps the rest valid, so the reason can be traced to it. A wrong
  // key id, a wrong key, changed bytes and a changed comment all give the same reason,
  // imza_uyusmuyor; input that cannot be decoded has reasons of its own.
  const std::vector<Ornek> ornekler = {
      {"signed project, file without signature",
       proje(yazar_->acik_base64),
       {{"name", "x.kmod"}},
       govde_,
       neden::imza_eksik,
       false},
      {"signature not a string",
       proje(yazar_->acik_base64),
       {{"signature", 5}},
       govde_,
       neden::imza_eksik,
       false},
      {"key not base64", proje("not a key!"), dosya(imza), govde_, neden::anahtar_okunamadi, true},
      {"key of another length", proje("AAAA"), dosya(imza), govde_, neden::anahtar_okunamadi, true},
      {"signature text garbage", proje(yazar_->acik_base64), dosya("garbage"), govde_,
       neden::imza_okunamadi, true},
      {"wrong key id", proje(yazar_->acik_base64), dosya(baskasinin), govde_, neden::imza_uyusmuyor,
       false},
      {"same key id, other key", proje(sahte_anahtar), dosya(imza), govde_, neden::imza_uyusmuyor,
       false},
      {"tampered file, pre-hashed", proje(yazar_->acik_base64), dosya(imza), govde_ + "!",
       neden::imza_uyusmuyor, false},
      {"tampered file, legacy", proje(yazar_->acik_base64), dosya(eski_imza), govde_ + "!",
       neden::imza_uyusmuyor, false},
      {"trusted comment changed", proje(yazar_->acik_base64), dosya(yorumu_degismis), govde_,
       neden::imza_uyusmuyor, false},
  };
  for (const auto& o : ornekler) {
    auto sonuc = yazar_imzasini_dogrula(o.proje, o.dosya, o.govde);
    ASSERT_FALSE(sonuc) << o.ad;
    EXPECT_EQ(sonuc.error().tur, HataTuru::imza_reddi) << o.ad;
    EXPECT_EQ(sonuc.error().neden, o.neden) << o.ad << ": " << sonuc.error().ayrinti;
    // Rows marked false are not checked for an empty detail, so adding a text there breaks
    // nothing.
    if (o.ayrintili) {
      EXPECT_FALSE(sonuc.error().ayrinti.empty()) << o.ad << ": the decoder's text is missing";
    }
  }
}

// The project's `key` decides: with a string there the file must carry a signature, as the first
// row of Refusals shows, and without one the file passes unsigned.
TEST_F(YazarImzasi, UnsignedProjectsNeedNoSignature) {
  EXPECT_TRUE(yazar_imzasini_dogrula({{"id", "x"}}, {{"name", "x.kmod"}}, govde_));
  // A `key` that is not a string is no key.
  EXPECT_TRUE(
      yazar_imzasini_dogrula({{"id", "x"}, {"key", nullptr}}, {{"name", "x.kmod"}}, govde_));
}

}  // namespace
}  // namespace velto::mods
