/*
 * Checks that yayin_al accepts a release manifest only when its signature, form and number hold,
 * and that yayin_adresi_sec picks the right address. The fixture signs a manifest with its own
 * key, wraps it in a JSON envelope and serves it from a local server. The tests then look at the
 * returned value and, in many cases, at the record file velto/yayin.txt in a temporary data
 * folder. That record lasts through one test, so where a test publishes several manifests, earlier
 * calls can decide later ones.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "base/base64.hpp"
#include "indirme/yayin.hpp"
#include "taklitler/ed25519.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/yerel_sunucu.hpp"
#include "velto/dagitim.hpp"

namespace velto {
namespace {

using deneme::AnahtarCifti;
using deneme::GeciciKlasor;
using deneme::YerelSunucu;

// Only the number varies, so two calls with the same number give identical bytes and one signature
// fits both.
std::string yayin_json(std::uint64_t numara) {
  return R"({"yayin":)" + std::to_string(numara) +
         R"(,"launcher":{"surum":"1.0.3","adres":"https://indir.example/l.exe",)"
         R"("sha256":"aa","boyut":12},)"
         R"("oyun":{"surum":"2.4.0","adres":"https://indir.example/o.zip",)"
         R"("sha256":"bb","boyut":34}})";
}

// Nothing is escaped here. Base64 has no quotes or backslashes, so the result is valid JSON; the
// line-break case uses this to pass a backslash and an n, which the JSON parser turns into a real
// line break.
std::string zarf_json(std::string_view veri_b64, std::string_view imza_b64) {
  return R"({"veri":")" + std::string(veri_b64) + R"(","imza":")" + std::string(imza_b64) + R"("})";
}

// GoogleTest builds a new fixture for each test, so each starts with an empty data folder, its own
// server and a fresh key pair.
class YayinTesti : public ::testing::Test {
 protected:
  std::optional<Yayin> al() {
    return yayin_al(veri_.yol(), anahtar_.acik_base64(), sunucu_.adres("/launcher/surum.json"));
  }
  // The manifest bytes as published: Base64 of the bytes and the signature over them.
  std::string imzali_zarf(const std::string& veri) {
    return zarf_json(base64_yaz(veri), deneme::imzala_base64(anahtar_, veri));
  }
  // A later call changes the answer at the same path, which the loops below rely on.
  void yayinla(int durum, std::string govde) {
    sunucu_.yanit("/launcher/surum.json", durum, std::move(govde));
  }
  std::filesystem::path kayit() const { return veri_ / "velto" / "yayin.txt"; }

  GeciciKlasor veri_;
  YerelSunucu sunucu_;
  AnahtarCifti anahtar_ = deneme::anahtar_cifti_uret();
};

TEST_F(YayinTesti, VerifiedManifestIsParsedAndRecorded) {
  yayinla(200, imzali_zarf(yayin_json(5)));

  const auto yayin = al();

  // ASSERT, not EXPECT: the lines below dereference the optional, which is undefined when it is
  // empty.
  ASSERT_TRUE(yayin.has_value());
  EXPECT_EQ(yayin->yayin, 5u);
  EXPECT_EQ(yayin->launcher.surum, "1.0.3");
  EXPECT_EQ(yayin->launcher.adres, "https://indir.example/l.exe");
  EXPECT_EQ(yayin->launcher.sha256, "aa");
  EXPECT_EQ(yayin->launcher.boyut, 12u);
  EXPECT_EQ(yayin->oyun.surum, "2.4.0");
  EXPECT_EQ(yayin->oyun.adres, "https://indir.example/o.zip");
  EXPECT_EQ(yayin->oyun.sha256, "bb");
  EXPECT_EQ(yayin->oyun.boyut, 34u);
  // The folder is created and the number is written without a line end.
  EXPECT_EQ(deneme::dosya_icerigi(kayit()), "5");
  const auto istekler = sunucu_.istekler();
  // One request shows that reading the manifest fetches nothing else from this server; the ASSERT
  // also guards the index 0 below.
  ASSERT_EQ(istekler.size(), 1u);
  EXPECT_EQ(istekler[0].baslik("Cache-Control"), "no-cache");
  EXPECT_EQ(istekler[0].baslik("User-Agent"), "VeltoMC-Launcher");
}

TEST_F(YayinTesti, BodyOfExactlyTheLimitIsAccepted) {
  std::string govde = imzali_zarf(yayin_json(3));
  // The padding is outside the signed bytes, so the signature still fits. The subtraction is
  // unsigned: an envelope already longer than the limit would wrap to a huge count.
  govde.append(yayin_govde_siniri - govde.size(), ' ');  // JSON allows trailing white space
  yayinla(200, govde);
  EXPECT_TRUE(al().has_value());
}

// Every way a published manifest can be wrong gives no manifest and leaves the record alone.
TEST_F(YayinTesti, RefusesEveryFaultyManifest) {
  // No record exists yet, so number 9 would be accepted: a refusal below comes from the fault in
  // the row. The text is 191 bytes, which leaves 2 over after groups of three, so its Base64 ends
  // in one '='. The row without padding needs that '='; with a length divisible by three, find
  // would return npos and nothing would be cut.
  const std::string veri = yayin_json(9);
  const std::string veri_b64 = base64_yaz(veri);
  // An Ed25519 signature has 64 bytes, 88 characters in Base64, so the line break put in after 40
  // characters falls inside it.
  const std::string imza = deneme::imzala_base64(anahtar_, veri);
  // Same JSON value, other bytes: the signature covers the bytes, not the value.
  const std::string yeniden = R"({ "yayin": 9, "launcher": {"surum":"1.0.3",)"
                              R"("adres":"https://indir.example/l.exe","sha256":"aa",)"
                              R"("boyut":12}, "oyun": {"surum":"2.4.0",)"
                              R"("adres":"https://indir.example/o.zip","sha256":"bb",)"
                              R"("boyut":34} })";
  const AnahtarCifti baska = deneme::anahtar_cifti_uret();
  std::string uzun = imzali_zarf(veri);
  // One byte over the limit, with a good signature, so that only the length can cause the refusal.
  uzun.append(yayin_govde_siniri + 1 - uzun.size(), ' ');
  // Signs even a faulty manifest with the right key, so those rows pass the signature check and
  // must be refused for their content.
  const auto imzali = [&](const std::string& v) { return imzali_zarf(v); };

  struct Durum {
    const char* ad;
    int durum;
    std::string govde;
  };
  // The rows go from signature, size and status through the envelope to the manifest inside it.
  // Each repeated field carries the same good value twice, so it is the repetition that is
  // refused, not a conflict between values.
  const Durum durumlar[] = {
      {"re-encoded veri with the old signature", 200, zarf_json(base64_yaz(yeniden), imza)},
      {"signed by another key", 200, zarf_json(veri_b64, deneme::imzala_base64(baska, veri))},
      {"signature of other bytes", 200,
       zarf_json(veri_b64, deneme::imzala_base64(anahtar_, yayin_json(10)))},
      {"100,001-byte body that would verify", 200, uzun},
      {"status 404 with a good body", 404, imzali_zarf(veri)},
      {"status 500 with a good body", 500, imzali_zarf(veri)},
      {"body is not JSON", 200, "surum 9"},
      {"envelope is an array", 200, "[\"" + veri_b64 + "\",\"" + imza + "\"]"},
      {"imza missing", 200, R"({"veri":")" + veri_b64 + R"("})"},
      {"veri missing", 200, R"({"imza":")" + imza + R"("})"},
      {"veri not a string", 200, R"({"veri":9,"imza":")" + imza + R"("})"},
      {"veri given twice", 200,
       R"({"veri":")" + veri_b64 + R"(","veri":")" + veri_b64 + R"(","imza":")" + imza + R"("})"},
      {"imza given twice", 200,
       R"({"veri":")" + veri_b64 + R"(","imza":")" + imza + R"(","imza":")" + imza + R"("})"},
      {"veri without its padding", 200, zarf_json(veri_b64.substr(0, veri_b64.find('=')), imza)},
      {"imza with a line break", 200,
       zarf_json(veri_b64, imza.substr(0, 40) + "\\n" + imza.substr(40))},
      {"imza with a character outside the alphabet", 200,
       zarf_json(veri_b64, "*" + imza.substr(1))},
      {"manifest is not JSON", 200, imzali("yayin 9")},
      {"manifest misses oyun", 200,
       imzali(R"({"yayin":9,"launcher":{"surum":"1","adres":"a",)"
              R"("sha256":"b","boyut":1}})")},
      {"yayin is negative", 200,
       imzali(R"({"yayin":-1,"launcher":{"surum":"1","adres":"a",)"
              R"("sha256":"b","boyut":1},"oyun":{"surum":"1",)"
              R"("adres":"a","sha256":"b","boyut":1}})")},
      {"yayin is a text", 200,
       imzali(R"({"yayin":"9","launcher":{"surum":"1","adres":"a",)"
              R"("sha256":"b","boyut":1},"oyun":{"surum":"1",)"
              R"("adres":"a","sha256":"b","boyut":1}})")},
      {"boyut is a fraction", 200,
       imzali(R"({"yayin":9,"launcher":{"surum":"1","adres":"a",)"
              R"("sha256":"b","boyut":1.5},"oyun":{"surum":"1",)"
              R"("adres":"a","sha256":"b","boyut":1}})")},
      {"sha256 missing", 200,
       imzali(R"({"yayin":9,"launcher":{"surum":"1","adres":"a",)"
              R"("boyut":1},"oyun":{"surum":"1",)"
              R"("adres":"a","sha256":"b","boyut":1}})")},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    yayinla(d.durum, d.govde);
    EXPECT_FALSE(al().has_value());
    // All rows share one data folder, so a record written by one wrongly accepted row would make
    // this check fail for the rows after it too.
    EXPECT_FALSE(std::filesystem::exists(kayit()));
  }
}

TEST_F(YayinTesti, KeyThatIsNotBase64GivesNothing) {
  yayinla(200, imzali_zarf(yayin_json(1)));
  const auto adres = sunucu_.adres("/launcher/surum.json");
  EXPECT_FALSE(yayin_al(veri_.yol(), "not a key", adres).has_value());
  EXPECT_FALSE(yayin_al(veri_.yol(), "", adres).has_value());
  // The same answer with the right key is accepted, which proves that the two refusals above were
  // due to the key.
  EXPECT_TRUE(yayin_al(veri_.yol(), anahtar_.acik_base64(), adres).has_value());
}

TEST_F(YayinTesti, NoServerGivesNothing) {
  // Taken while the server still runs; after the stop nothing answers at this address.
  const std::string adres = sunucu_.adres("/launcher/surum.json");
  sunucu_.durdur();
  EXPECT_FALSE(yayin_al(veri_.yol(), anahtar_.acik_base64(), adres).has_value());
}

// The rollback record: what it holds, the manifest's number, whether the manifest is accepted
// and what the record holds afterwards.
struct GeriAlmaDurumu {
  const char* ad;
  // What the file holds before the call. nullopt means no file, which is a different case from an
  // empty one.
  std::optional<std::string> kayit;
  std::uint64_t numara;
  bool kabul;
  // The exact bytes expected afterwards, or nullopt when no file may exist.
  std::optional<std::string> sonra;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the parameter as raw bytes.
void PrintTo(const GeriAlmaDurumu& d, std::ostream* os) {
  *os << d.ad;
}

class GeriAlmaTesti : public YayinTesti, public ::testing::WithParamInterface<GeriAlmaDurumu> {};

TEST_P(GeriAlmaTesti, FollowsTheRecord) {
  const GeriAlmaDurumu& d = GetParam();
  if (d.kayit) deneme::dosya_yaz(kayit(), *d.kayit);
  yayinla(200, imzali_zarf(yayin_json(d.numara)));

  const auto yayin = al();

  EXPECT_EQ(yayin.has_value(), d.kabul);
  if (yayin) {
    EXPECT_EQ(yayin->yayin, d.numara);
  }
  // Compares the raw text, not the number, so that rewriting " 7\n" as "7" would be noticed.
  EXPECT_EQ(deneme::dosya_icerigi(kayit()), d.sonra);
}

// The record is trimmed and read as a decimal number with an optional plus; anything else counts
// as 0. A manifest is accepted when its number is at least that, and written only when greater:
// with "+5", 4 is refused and 6 leaves "6". 18446744073709551616 is 2^64, one more than 64 bits
// hold, so it counts as 0 and 2 is accepted. The literals with hex escapes are split because the
// digits 12 would otherwise be read as part of the escape. The row names become test names, so
// they use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Yayin, GeriAlmaTesti,
    ::testing::Values(
        GeriAlmaDurumu{"older", "7", 6, false, "7"},
        // An equal number is accepted without writing: the odd spelling stays.
        GeriAlmaDurumu{"equal", "7", 7, true, "7"},
        GeriAlmaDurumu{"equal_spelled_with_spaces", " 7\n", 7, true, " 7\n"},
        GeriAlmaDurumu{"newer", "7", 8, true, "8"},
        GeriAlmaDurumu{"trimmed_older", " 12\n", 11, false, " 12\n"},
        GeriAlmaDurumu{"trimmed_equal", " 12\n", 12, true, " 12\n"},
        GeriAlmaDurumu{"unicode_spaces_trimmed",
                       "\xc2\xa0"
                       "12\xe3\x80\x80",
                       11, false,
                       "\xc2\xa0"
                       "12\xe3\x80\x80"},
        GeriAlmaDurumu{"plus_sign", "+5", 4, false, "+5"},
        GeriAlmaDurumu{"plus_sign_newer", "+5", 6, true, "6"},
        GeriAlmaDurumu{"letters_count_as_zero", "abc", 1, true, "1"},
        GeriAlmaDurumu{"letters_equal_zero_not_written", "abc", 0, true, "abc"},
        GeriAlmaDurumu{"negative_counts_as_zero", "-3", 1, true, "1"},
        GeriAlmaDurumu{"two_numbers_count_as_zero", "12 13", 2, true, "2"},
        GeriAlmaDurumu{"plus_alone_counts_as_zero", "+", 2, true, "2"},
        GeriAlmaDurumu{"empty_counts_as_zero", "", 2, true, "2"},
        GeriAlmaDurumu{"too_large_counts_as_zero", "18446744073709551616", 2, true, "2"},
        GeriAlmaDurumu{"largest_number", "18446744073709551615", 18446744073709551615u, true,
                       "18446744073709551615"},
        GeriAlmaDurumu{"missing_created", std::nullopt, 3, true, "3"},
        GeriAlmaDurumu{"missing_zero_not_written", std::nullopt, 0, true, std::nullopt}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

TEST_F(YayinTesti, RecordGoesOnlyForward) {
  // 4 and 9 raise the record, 6 is below 9 and refused, the second 9 is equal and accepted, and 10
  // raises it again.
  for (std::uint64_t numara : {4u, 9u, 6u, 9u, 10u}) {
    yayinla(200, imzali_zarf(yayin_json(numara)));
    EXPECT_EQ(al().has_value(), numara != 6u) << numara;
  }
  EXPECT_EQ(deneme::dosya_icerigi(kayit()), "10");
  // Nothing but the record is left in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(kayit().parent_path()),
                          std::filesystem::directory_iterator()),
            1);
}

// The address: the override counts only in test mode.
struct AdresDurumu {
  const char* ad;
  bool deneme;
  // nullopt means that no override is set. An empty text is an override too, and in test mode it
  // is returned as it is.
  std::optional<std::string> velto_dagitim;
  // Whether the built-in address is expected. It must be true when there is no override, because
  // the comparison below otherwise dereferences an empty optional.
  bool yerlesik;
};

TEST(YayinAdresi, OverrideOnlyInTestMode) {
  // Built from the same constant as the program's address, so the test holds for whichever host is
  // configured.
  const std::string yerlesik =
      "https://" + std::string(dagitim::indirme_sunucusu) + "/launcher/surum.json";
  const AdresDurumu durumlar[] = {
      {"test mode with override", true, "https://127.0.0.1:1/s.json", false},
      {"test mode with empty override", true, "", false},
      {"test mode without override", true, std::nullopt, true},
      {"normal mode with override", false, "https://127.0.0.1:1/s.json", true},
      {"normal mode without override", false, std::nullopt, true},
  };
  for (const AdresDurumu& d : durumlar) {
    SCOPED_TRACE(d.ad);
    EXPECT_EQ(yayin_adresi_sec(d.deneme, d.velto_dagitim),
              d.yerlesik ? yerlesik : *d.velto_dagitim);
  }
}

}  // namespace
}  // namespace velto
