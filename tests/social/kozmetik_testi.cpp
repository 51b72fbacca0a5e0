// The cosmetics selection and the installation of the two data files.
#include <gtest/gtest.h>
#include <zlib.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <cstring>
#include <set>

#include <nlohmann/json.hpp>

#include "social/kozmetik.hpp"
#include "support/hata_yazimi.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto::sosyal {
namespace {

using deneme::dosya_icerigi;
using deneme::dosya_yaz;

// Each test gets a new fixture and so its own folder, but within one test the file stays between
// steps: a test that needs a known start calls dosya_koy first.
class Secimler : public testing::Test {
 protected:
  std::optional<std::string> dosya() const { return dosya_icerigi(secim_yolu(veri_.yol())); }
  void dosya_koy(const std::string& icerik) { dosya_yaz(secim_yolu(veri_.yol()), icerik); }
  deneme::GeciciKlasor veri_{"velto-secim"};
};

// The input lists its members in another order and the expected text is compared byte for byte, so
// this also fixes the written order: esya, mod, sapka, omuz, etiket. A cleared esya stays in the
// file as null instead of disappearing.
TEST_F(Secimler, SecKaydederVeDigerleriniKorur) {
  dosya_koy(R"({"etiket":"e-velto","mod":"normal","esya":"k-anka","sapka":"s-kral","omuz":null})");
  ASSERT_TRUE(kozmetik_sec(veri_.yol(), "p-velto", "performans"));  // a cape replaces the wing
  EXPECT_EQ(
      dosya(),
      R"({"esya":"p-velto","mod":"performans","sapka":"s-kral","omuz":null,"etiket":"e-velto"})");
  ASSERT_TRUE(kozmetik_sec(veri_.yol(), std::nullopt, "normal"));
  EXPECT_EQ(dosya(),
            R"({"esya":null,"mod":"normal","sapka":"s-kral","omuz":null,"etiket":"e-velto"})");
}

TEST_F(Secimler, EkDosyaYokkenNormalVeBosEsya) {
  ASSERT_TRUE(kozmetik_ek(veri_.yol(), "s-buyucu", "o-kedi", std::nullopt));
  EXPECT_EQ(dosya(),
            R"({"esya":null,"mod":"normal","sapka":"s-buyucu","omuz":"o-kedi","etiket":null})");

  // A file with only esya and mod is enough to be kept: both survive, and the members it lacked
  // are written out as null or as the new choice.
  dosya_koy(R"({"mod":"performans","esya":"k-buz"})");
  ASSERT_TRUE(kozmetik_ek(veri_.yol(), std::nullopt, std::nullopt, "e-alev"));
  EXPECT_EQ(dosya(),
            R"({"esya":"k-buz","mod":"performans","sapka":null,"omuz":null,"etiket":"e-alev"})");

  dosya_koy(R"({"esya":"k-buz"})");  // no mode: not a selection
  // Since the old file does not count, its k-buz is lost as well: the result is the same as with
  // no file at all.
  ASSERT_TRUE(kozmetik_ek(veri_.yol(), std::nullopt, std::nullopt, std::nullopt));
  EXPECT_EQ(dosya(), R"({"esya":null,"mod":"normal","sapka":null,"omuz":null,"etiket":null})");
}

TEST_F(Secimler, GecersizSecimHicbirSeyYazmaz) {
  // This text has two members while a successful write leaves five, so even a rewrite with the
  // same choices would show up in the comparison with onceki.
  const std::string onceki = R"({"esya":"k-anka","mod":"normal"})";
  // The two lengths on either side of the limit: 40 bytes pass, 41 do not.
  const std::string kirk(40, 'a');
  const std::string kirk_bir(41, 'a');
  struct Durum {
    const char* ad;
    std::optional<std::string> esya;
    std::string kip;
    bool gecerli;
  };
  const Durum durumlar[] = {
      {"other mode", "k-anka", "hizli", false},
      {"mode in capitals", "k-anka", "Normal", false},
      {"digit in id", "k-anka2", "normal", false},
      {"capital in id", "K-anka", "normal", false},
      {"underscore in id", "k_anka", "normal", false},
      {"Turkish letter in id", "k-çark", "normal", false},
      {"41-byte id", kirk_bir, "normal", false},
      {"40-byte id", kirk, "normal", true},
      {"empty id", "", "performans", true},
  };
  for (const Durum& d : durumlar) {
    // Put back for each row, because an accepted row replaces the file.
    dosya_koy(onceki);
    HSonuc<> sonuc = kozmetik_sec(veri_.yol(), d.esya, d.kip);
    if (!d.gecerli) {
      ASSERT_FALSE(sonuc.has_value()) << d.ad;
      EXPECT_EQ(sonuc.error().tur, HataTuru::gecersiz) << d.ad;
      EXPECT_EQ(sonuc.error().neden, neden::secim_gecersiz) << d.ad;
      EXPECT_EQ(dosya(), onceki) << d.ad;
      continue;
    }
    EXPECT_TRUE(sonuc.has_value()) << d.ad;
    // Reached by the accepted rows only. The empty id must come back as an empty string, not as
    // null. Each row has an esya, which is what makes *d.esya valid here.
    EXPECT_EQ(nlohmann::json::parse(*dosya())["esya"], *d.esya) << d.ad;
  }
  // Each row spoils a different argument while the other two are empty: a capital in sapka, a
  // digit in omuz, a space in etiket. A check left out for one of the three makes its row fail.
  for (auto [sapka, omuz, etiket] :
       {std::tuple{"s-Kral", "", ""}, {"", "o1", ""}, {"", "", "e velto"}}) {
    dosya_koy(onceki);
    const auto sonuc = kozmetik_ek(veri_.yol(), sapka, omuz, etiket);
    ASSERT_FALSE(sonuc.has_value()) << sapka << omuz << etiket;
    EXPECT_EQ(sonuc.error().tur, HataTuru::gecersiz);
    EXPECT_EQ(sonuc.error().neden, neden::secim_gecersiz);
    EXPECT_EQ(dosya(), onceki);
  }
}

TEST_F(Secimler, OkuGecerliSecimiVerir) {
  struct Durum {
    const char* ad;
    std::optional<std::string> icerik;
    // A null value means that the file holds no selection. One member of the wrong type voids the
    // whole selection: with sapka 3, the valid mod is not returned either.
    Json beklenen;
  };
  const Durum durumlar[] = {
      {"no file", std::nullopt, nullptr},
      {"not JSON", "{", nullptr},
      {"without mod", R"({"esya":"k-anka"})", nullptr},
      {"mod not a string", R"({"mod":1})", nullptr},
      {"id not a string", R"({"mod":"normal","sapka":3})", nullptr},
      {"not an object", R"(["normal"])", nullptr},
      {"only mod: all five members", R"({"mod":"normal"})",
       Json::parse(R"({"esya":null,"mod":"normal","sapka":null,"omuz":null,"etiket":null})")},
      {"members reordered, extra member", R"({"x":1,"omuz":"o-kedi","mod":"performans"})",
       Json::parse(
           R"({"esya":null,"mod":"performans","sapka":null,"omuz":"o-kedi","etiket":null})")},
  };
  for (const Durum& d : durumlar) {
    // Without the removal the "no file" row would depend on what ran before it. Removing a file
    // that does not exist is not an error.
    std::filesystem::remove(secim_yolu(veri_.yol()));
    if (d.icerik) dosya_koy(*d.icerik);
    EXPECT_EQ(kozmetik_oku(veri_.yol()).dump(), d.beklenen.dump()) << d.ad;
  }
}

TEST(SecimHatalari, KlasorVeDosya) {
  deneme::GeciciKlasor veri("velto-secim-hata");
  // A plain file takes the name the folder needs, so the call fails before it gets to the
  // selection file.
  dosya_yaz(veri / "velto", "dosya");
  HSonuc<> sonuc = kozmetik_sec(veri.yol(), std::nullopt, "normal");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().tur, HataTuru::yazma) << sonuc.error();
  EXPECT_EQ(sonuc.error().neden, neden::klasor_acilamadi) << sonuc.error();
  EXPECT_FALSE(sonuc.error().ayrinti.empty()) << "the system's text";

  // A second folder is needed because the first one stays blocked by its velto file.
  deneme::GeciciKlasor veri2("velto-secim-hata");
  // Here the parent folder is fine and the selection's own path is a folder. The x inside keeps it
  // from being removed as an empty folder, so the error comes from the writing step.
  std::filesystem::create_directories(secim_yolu(veri2.yol()) / "x");
  sonuc = kozmetik_ek(veri2.yol(), std::nullopt, std::nullopt, std::nullopt);
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().tur, HataTuru::yazma) << sonuc.error();
  EXPECT_EQ(sonuc.error().neden, neden::secim_yazilamadi) << sonuc.error();
  EXPECT_FALSE(sonuc.error().ayrinti.empty()) << "the system's text";
}

// ---- Data files ------------------------------------------------------------------------------

// The identity of the file at a path (its inode; on Windows its file index), 0 when unreadable:
// a file written again under the same name gets a new one.
std::uint64_t dugum(const std::filesystem::path& yol) {
#ifdef _WIN32
  // Access 0 asks for the file's metadata only, and the share flags let others read, write or
  // delete the file meanwhile.
  HANDLE h = CreateFileW(yol.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION bilgi{};
  const bool oldu = GetFileInformationByHandle(h, &bilgi) != 0;
  CloseHandle(h);
  // The high half is widened to 64 bits before the shift, as shifting a 32-bit value by 32 is
  // undefined. High 1 and low 2 give 4294967298.
  return oldu ? (std::uint64_t{bilgi.nFileIndexHigh} << 32) | bilgi.nFileIndexLow : 0;
#else
  struct stat bilgi {};
  return ::stat(yol.c_str(), &bilgi) == 0 ? bilgi.st_ino : 0;
#endif
}

class KozmetikKur : public testing::Test {
 protected:
  std::filesystem::path yol(const char* ad) const { return veri_ / "velto" / ad; }
  deneme::GeciciKlasor veri_{"velto-kozmetik"};
  // Short made-up contents are enough, as these tests compare bytes and never parse them.
  const KozmetikVerisi veri1_{"{\"dokular\":{}}", "VLT1 paket bir"};
};

TEST_F(KozmetikKur, IkiDosyaBaytBaytKurulur) {
  ASSERT_TRUE(kozmetik_kur(veri_.yol(), veri1_));
  EXPECT_EQ(dosya_icerigi(yol("kozmetik.json")), veri1_.kozmetik_json);
  EXPECT_EQ(dosya_icerigi(yol("esyalar.bin")), veri1_.esyalar_bin);
  EXPECT_FALSE(std::filesystem::exists(yol("esyalar.yeni")));
}

TEST_F(KozmetikKur, AyniPaketYenidenYazilmaz) {
  ASSERT_TRUE(kozmetik_kur(veri_.yol(), veri1_));
  const std::uint64_t paket = dugum(yol("esyalar.bin"));
  // If the identity could not be read, both calls would return 0 and the later comparison would
  // pass without proving anything.
  ASSERT_NE(paket, 0u);
  dosya_yaz(yol("kozmetik.json"), "oyuncu değiştirdi");
  ASSERT_TRUE(kozmetik_kur(veri_.yol(), veri1_));
  // Equal contents would not reveal a rewrite, so the identity is compared. The changed
  // kozmetik.json, in contrast, must be restored by the same call.
  EXPECT_EQ(dugum(yol("esyalar.bin")), paket);
  EXPECT_EQ(dosya_icerigi(yol("kozmetik.json")), veri1_.kozmetik_json);
}

TEST_F(KozmetikKur, FarkliPaketDegistirilir) {
  // The old packages cover the ways a partial comparison goes wrong: one of the same length (14
  // bytes) with a different end, one that starts with the whole new package, one that is only its
  // beginning, and an empty one.
  for (const std::string eski : {"VLT1 paket iki", "VLT1 paket bir ve fazlası", "VLT1", ""}) {
    dosya_yaz(yol("esyalar.bin"), eski);
    ASSERT_TRUE(kozmetik_kur(veri_.yol(), veri1_)) << eski;
    EXPECT_EQ(dosya_icerigi(yol("esyalar.bin")), veri1_.esyalar_bin) << eski;
  }
}

TEST(KozmetikKurHatalari, IlkHataKurulumuDurdurur) {
  struct Durum {
    const char* ad;
    // The path of a file to create under the data folder; where it ends in /x, the name before it
    // becomes a folder that blocks the install.
    const char* engel;
    const char* onek;
  };
  const Durum durumlar[] = {
      {"velto is a file", "velto", "Klasör açılamadı: "},
      {"kozmetik.json is a folder", "velto/kozmetik.json/x", "Kozmetikler yazılamadı: "},
      {"esyalar.bin is a folder", "velto/esyalar.bin/x", "Eşyalar yazılamadı: "},
  };
  for (const Durum& d : durumlar) {
    deneme::GeciciKlasor veri("velto-kozmetik-hata");
    dosya_yaz(veri / d.engel, "x");
    Bos sonuc = kozmetik_kur(veri.yol(), {"{}", "VLT1"});
    ASSERT_FALSE(sonuc.has_value()) << d.ad;
    // The text must go on after the prefix, so a message without the cause fails. Both lengths
    // count bytes, which keeps the Turkish letters from upsetting the comparison.
    EXPECT_TRUE(sonuc.error().starts_with(d.onek) && sonuc.error().size() > std::strlen(d.onek))
        << sonuc.error();
  }
}

// The files built into the program have the structure the game client reads.
std::string ac_zlib(std::string_view sikisik) {
  // Every failure gives an empty string, so callers only check for emptiness; a valid stream with
  // no content looks the same.
  z_stream akis{};
  if (inflateInit(&akis) != Z_OK) return {};
  akis.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(sikisik.data()));
  akis.avail_in = static_cast<uInt>(sikisik.size());
  std::string cikti;
  int durum = Z_OK;
  // Runs while inflate makes progress. Input that is cut short ends in Z_BUF_ERROR rather than an
  // endless loop.
  while (durum == Z_OK) {
    char parca[16384];
    akis.next_out = reinterpret_cast<Bytef*>(parca);
    akis.avail_out = sizeof parca;
    durum = inflate(&akis, Z_NO_FLUSH);
    // Only the filled part of the buffer is added: 40000 bytes arrive as 16384, 16384 and 7232.
    cikti.append(parca, sizeof parca - akis.avail_out);
  }
  // The stream must be complete and use up the input, so a slice that is too short or has bytes
  // after the stream is rejected.
  const bool tamam = durum == Z_STREAM_END && akis.avail_in == 0;
  inflateEnd(&akis);
  return tamam ? cikti : std::string();
}

TEST(YerlesikKozmetik, KozmetikJsonYapisi) {
  const auto belge = nlohmann::json::parse(yerlesik_kozmetik_verisi().kozmetik_json);
  const auto& dokular = belge.at("dokular");
  const auto& esyalar = belge.at("esyalar");
  ASSERT_EQ(esyalar.size(), 44u);
  std::set<std::string> kimlikler;
  int pelerin = 0;
  for (const auto& e : esyalar) {
    kimlikler.insert(e.at("id").get<std::string>());
    const std::string tur = e.at("tur");
    ASSERT_TRUE(tur == "sirt" || tur == "pelerin") << e.at("id");
    pelerin += tur == "pelerin";
    EXPECT_FALSE(e.at("ad").get<std::string>().empty());
    EXPECT_EQ(e.at("kadraj").size(), 2u);
    EXPECT_FALSE(e.at("kucuk").get<std::string>().empty());
    for (const auto& p : e.at("parcalar")) {
      // Each part has to name a texture that exists in dokular.
      ASSERT_TRUE(dokular.contains(p.at("doku").get<std::string>())) << e.at("id");
    }
  }
  EXPECT_EQ(pelerin, 4);
  // The set drops duplicates, so 44 here means that no two items share an id.
  EXPECT_EQ(kimlikler.size(), 44u);
  EXPECT_TRUE(kimlikler.count("k-anka") && kimlikler.count("p-kar") &&
              !kimlikler.count("k-zumrut"));
  // With as many lookups as entries, and at() throwing on a missing key, the names must run from
  // t0 without a gap: three textures are t0, t1 and t2.
  for (std::size_t i = 0; i < dokular.size(); ++i) {
    const auto& d = dokular.at("t" + std::to_string(i));
    EXPECT_TRUE(d.at("png").get<std::string>().starts_with("iVBORw0KGgo"));  // "\x89PNG\r\n\x1a\n"
    const std::string filtre = d.at("filtre");
    EXPECT_TRUE(filtre == "pixel" || filtre == "mip" || filtre == "smooth");
  }
}

// The package is the mark VLT1, a 4-byte length n, n bytes of zlib-packed JSON, then the data that
// the JSON points into.
TEST(YerlesikKozmetik, EsyalarBinYapisi) {
  const std::string_view paket = yerlesik_kozmetik_verisi().esyalar_bin;
  ASSERT_GT(paket.size(), 8u);
  ASSERT_EQ(paket.substr(0, 4), "VLT1");
  const auto* b = reinterpret_cast<const unsigned char*>(paket.data()) + 4;
  // Lowest byte first: 16, 2, 0, 0 gives 16 + 512 = 528. The last byte is widened before its
  // shift, since 128 or more would reach the sign bit of an int.
  const std::size_t n = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::size_t>(b[3]) << 24;
  // Has to come before the slicing, because substr(8, n) would silently shorten a length that runs
  // past the end.
  ASSERT_LE(8 + n, paket.size());
  const std::string metin = ac_zlib(paket.substr(8, n));
  ASSERT_FALSE(metin.empty());
  // ordered_json keeps the order of the text, which the next check needs; plain json sorts its
  // keys and would put esyalar before surum.
  const auto baslik = nlohmann::ordered_json::parse(metin);
  EXPECT_EQ(baslik.begin().key(), "surum");
  EXPECT_EQ(baslik.at("surum"), 1);
  EXPECT_EQ(baslik.at("golgelendiriciler").size(), 31u);
  const auto& esyalar = baslik.at("esyalar");
  ASSERT_EQ(esyalar.size(), 70u);
  // Every konum counts from here, the first byte after the packed header, not from the start of
  // the package.
  const std::string_view veri = paket.substr(8 + n);
  std::map<std::string, int> turler;
  for (const auto& e : esyalar) {
    ++turler[e.at("tur").get<std::string>()];
    for (const char* blok : {"geometri", "resim"}) {
      const std::size_t konum = e.at(blok).at("konum"), boy = e.at(blok).at("boy");
      // Stops the test before the slices below, where a start past the end would make substr
      // throw.
      ASSERT_LE(konum + boy, veri.size()) << e.at("id");
    }
    const auto resim = veri.substr(e.at("resim").at("konum"), 4);
    EXPECT_EQ(resim, "\x89PNG") << e.at("id");
    const auto geometri = veri.substr(e.at("geometri").at("konum"), e.at("geometri").at("boy"));
    // As ac_zlib refuses leftover bytes, this also proves that konum and boy enclose exactly one
    // stream.
    EXPECT_FALSE(ac_zlib(geometri).empty()) << e.at("id");
  }
  // Comparing the whole map also catches an unexpected kind; the four counts add up to the 70
  // items above.
  EXPECT_EQ(turler,
            (std::map<std::string, int>{{"sirt", 9}, {"sapka", 9}, {"omuz", 12}, {"emote", 40}}));
}

}  // namespace
}  // namespace velto::sosyal
