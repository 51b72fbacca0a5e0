/*
 * Exercises file reading (whole, bounded and in chunks), the two writers that go through a sibling
 * file, the disk-full classifier and the write handle, against real files. GoogleTest builds the
 * fixture anew for each test, so each folder-based test starts in its own temporary folder. The
 * atomic cases are written once and run for both writers through a parameter that carries their
 * function pointers. Expected errors are put together as path, colon and system message, and the
 * folder-based tests take that message from helpers instead of spelling it out.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/dosya.hpp"
#include "support/sistem_metinleri.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;

class DosyaTest : public testing::Test {
 protected:
  deneme::GeciciKlasor klasor_;
};

using deneme::klasor_metni;
using deneme::yok_metni;
using deneme::yol_yok_metni;

TEST_F(DosyaTest, OkumaSinirdanFazlasiniOkumaz) {
  deneme::dosya_yaz(klasor_ / "a.txt", "0123456789");
  struct Durum {
    std::uint64_t sinir;
    std::string beklenen;
  };
  // The limit is a cap, not a required size: 4 cuts the ten bytes to "0123", 11 and sinirsiz
  // return all ten, and 0 gives an empty string instead of an error.
  const std::vector<Durum> tablo = {
      {0, ""}, {4, "0123"}, {10, "0123456789"}, {11, "0123456789"}, {sinirsiz, "0123456789"}};
  for (const auto& [sinir, beklenen] : tablo) {
    SCOPED_TRACE(sinir);
    EXPECT_EQ(dosya_oku(klasor_ / "a.txt", sinir), beklenen);
    // Even with limit 0 an existing file comes back as an optional that holds "", which stays
    // distinct from the empty optional that stands for a missing file.
    EXPECT_EQ(dosya_oku_varsa(klasor_ / "a.txt", sinir).value(),
              std::optional<std::string>(beklenen));
  }
}

TEST_F(DosyaTest, BuyukDosyaBastanSonaOkunur) {
  // 196625 bytes: three full blocks of 65536 and a tail of 17, so the chunked read below needs at
  // least four calls.
  std::string icerik(3 * 65536 + 17, 'x');
  // Marks the first byte after the 65536 boundary; with x alone, blocks joined in the wrong order
  // would still compare equal.
  icerik[65536] = 'y';
  deneme::dosya_yaz(klasor_ / "b.bin", icerik);
  EXPECT_EQ(dosya_oku(klasor_ / "b.bin"), icerik);
  // Stops one byte into the second block, so the result must end with the 'y'.
  EXPECT_EQ(dosya_oku(klasor_ / "b.bin", 65537), icerik.substr(0, 65537));

  std::vector<std::size_t> parcalar;
  std::string toplanan;
  auto sonuc = dosya_parca_parca_oku(klasor_ / "b.bin", [&](std::string_view parca) {
    parcalar.push_back(parca.size());
    toplanan.append(parca);
  });
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_EQ(toplanan, icerik);
  // 65536 is an upper bound only; the number of chunks and their exact sizes are left open.
  for (std::size_t boy : parcalar) EXPECT_LE(boy, 65536u);
}

TEST_F(DosyaTest, OlmayanDosyaYokSayilirBaskaHatalarSayilmaz) {
  const fs::path yok = klasor_ / "yok.json";
  // The result has two layers: the outer one reports trouble, the inner optional reports absence.
  // A missing file is a success with an empty optional.
  auto varsa = dosya_oku_varsa(yok);
  ASSERT_TRUE(varsa.has_value()) << varsa.error();
  EXPECT_FALSE(varsa->has_value());
  // The plain read treats the same missing file as an error.
  EXPECT_EQ(dosya_oku(yok).error(), yol_metni(yok) + ": " + yok_metni());

  // A folder where a file is expected is trouble, not absence.
  fs::create_directory(klasor_ / "klasor.json");
  auto klasor = dosya_oku_varsa(klasor_ / "klasor.json");
  ASSERT_FALSE(klasor.has_value());
  EXPECT_EQ(klasor.error(), yol_metni(klasor_ / "klasor.json") + ": " + klasor_metni());
}

TEST(KardesAdi, UzantiDegisir) {
  struct Durum {
    fs::path hedef, yeni, json_new;
  };
  // Only the last extension is replaced: "paket-1.2.jar" keeps its ".2" and becomes
  // "paket-1.2.yeni". A name without an extension gets the suffix appended, and ".json.new" is
  // used even where the target was not JSON.
  const std::vector<Durum> tablo = {
      {"oyun/velto-modlar.json", "oyun/velto-modlar.yeni", "oyun/velto-modlar.json.new"},
      {"oyun/kestrel-mods.txt", "oyun/kestrel-mods.yeni", "oyun/kestrel-mods.json.new"},
      {"velto/esyalar.bin", "velto/esyalar.yeni", "velto/esyalar.json.new"},
      {"kestrel-mods/paket-1.2.jar", "kestrel-mods/paket-1.2.yeni",
       "kestrel-mods/paket-1.2.json.new"},
      {"durum/roles.json", "durum/roles.yeni", "durum/roles.json.new"},
      {"durum/registry.json", "durum/registry.yeni", "durum/registry.json.new"},
      {"adsiz", "adsiz.yeni", "adsiz.json.new"},
  };
  for (const auto& d : tablo) {
    SCOPED_TRACE(d.hedef);
    EXPECT_EQ(yeni_yolu(d.hedef), d.yeni);
    EXPECT_EQ(json_new_yolu(d.hedef), d.json_new);
  }
}

// Both atomic forms share their visible behaviour; they differ in the sibling's name and in what
// happens to the sibling after a failure.
struct AtomikBicim {
  // Serves both as the suffix of the test's name and as the printed form of the parameter.
  const char* ad;
  Bos (*yaz)(const fs::path&, std::string_view);
  fs::path (*kardes)(const fs::path&);
  // Tells whether the written sibling is still there after the final replacement has failed.
  bool hatada_kardes_kalir;

  // GoogleTest finds this by argument lookup; without it the parameter would be printed as raw
  // bytes.
  friend void PrintTo(const AtomikBicim& b, std::ostream* os) { *os << b.ad; }
};

class AtomikYazma : public testing::TestWithParam<AtomikBicim> {
 protected:
  // The declaration order matters: members are initialised from top to bottom, hedef_ needs
  // klasor_, and kardes_ needs hedef_.
  deneme::GeciciKlasor klasor_;
  fs::path hedef_ = klasor_ / "velto-modlar.json";
  fs::path kardes_ = GetParam().kardes(hedef_);
};

TEST_P(AtomikYazma, YazarVeGeciciDosyaBirakmaz) {
  ASSERT_TRUE(GetParam().yaz(hedef_, "{\"a\":1}").has_value());
  EXPECT_EQ(deneme::dosya_icerigi(hedef_), "{\"a\":1}");
  EXPECT_FALSE(fs::exists(kardes_));

  ASSERT_TRUE(GetParam().yaz(hedef_, "{}").has_value());  // shorter: nothing of the old remains
  EXPECT_EQ(deneme::dosya_icerigi(hedef_), "{}");
  // Empty content is a real write that leaves an empty file, not a request to do nothing.
  ASSERT_TRUE(GetParam().yaz(hedef_, "").has_value());
  EXPECT_EQ(deneme::dosya_icerigi(hedef_), "");
}

TEST_P(AtomikYazma, YarimKalmisGeciciDosyaYenisiyleDegisir) {
  deneme::dosya_yaz(hedef_, "eski");
  // Far longer than the new text: if the leftover were overwritten without being cut, "yeni" would
  // be followed by 9,996 old bytes.
  deneme::dosya_yaz(kardes_, std::string(10'000, 'z'));  // a crash left it behind
  ASSERT_TRUE(GetParam().yaz(hedef_, "yeni").has_value());
  EXPECT_EQ(deneme::dosya_icerigi(hedef_), "yeni");
  EXPECT_FALSE(fs::exists(kardes_));
}

TEST_P(AtomikYazma, GeciciYazilamazsaHedefOldugundanKalir) {
  deneme::dosya_yaz(hedef_, "eski");
  deneme::dosya_yaz(kardes_ / "dolu", "x");  // the sibling's name is taken by a folder
  auto sonuc = GetParam().yaz(hedef_, "yeni");
  ASSERT_FALSE(sonuc.has_value());
  // The error names the target the caller asked for, although it was the sibling that could not be
  // opened.
  EXPECT_EQ(sonuc.error(), yol_metni(hedef_) + ": " + klasor_metni());
  EXPECT_EQ(deneme::dosya_icerigi(hedef_), "eski");
}

TEST_P(AtomikYazma, YerineKonamazsaHataVeKardesinAkibeti) {
  // Here the sibling can be written and only the last step fails, unlike the test above, where
  // writing never starts.
  deneme::dosya_yaz(hedef_ / "icinde", "x");  // the target is a folder that is not empty
  auto sonuc = GetParam().yaz(hedef_, "yeni");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), yol_metni(hedef_) + ": " + klasor_metni());
  EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "icinde"), "x");
  EXPECT_EQ(fs::exists(kardes_), GetParam().hatada_kardes_kalir);
}

TEST_P(AtomikYazma, KlasorYoksaHataVerir) {
  // The parent folder is missing, and the writers report that instead of creating it.
  const fs::path hedef = klasor_ / "yok" / "kestrel-mods.txt";
  auto sonuc = GetParam().yaz(hedef, "x");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), yol_metni(hedef) + ": " + yol_yok_metni());
}

// The last argument names the instances, which then end in "/yeni" and "/json_new"; names must be
// unique and free of characters such as dashes.
INSTANTIATE_TEST_SUITE_P(Bicimler, AtomikYazma,
                         testing::Values(AtomikBicim{"yeni", atomik_yaz_yeni, yeni_yolu, true},
                                         AtomikBicim{"json_new", atomik_yaz_json_new, json_new_yolu,
                                                     false}),
                         [](const auto& bilgi) { return std::string(bilgi.param.ad); });

TEST(DiskDolu, SistemKodlari) {
  struct Durum {
    std::error_code kod;
    bool dolu;
  };
  // The classifier must recognise codes of the system category as well as the portable errc of the
  // generic one. A default error_code means success and does not count as full.
  const std::vector<Durum> tablo = {
#ifdef _WIN32
      // ERROR_HANDLE_DISK_FULL, ERROR_DISK_FULL; access denied, file not found, CRC error.
      {{39, std::system_category()}, true},
      {{112, std::system_category()}, true},
      {{5, std::system_category()}, false},
      {{2, std::system_category()}, false},
      {{23, std::system_category()}, false},
#else
      {{ENOSPC, std::system_category()}, true},
#ifdef EDQUOT
      {{EDQUOT, std::system_category()}, true},
#endif
      {{EACCES, std::system_category()}, false},
      {{ENOENT, std::system_category()}, false},
      {{EIO, std::system_category()}, false},
#endif
      {std::make_error_code(std::errc::no_space_on_device), true},
      {{}, false},
  };
  for (const auto& [kod, dolu] : tablo) {
    SCOPED_TRACE(kod.message());
    EXPECT_EQ(disk_dolu_mu(kod), dolu);
  }
}

// /dev/full answers every write with ENOSPC: the path a real full disk takes.
TEST(DiskDolu, YazmaDosyasiDoluDiskiBildirir) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here (Windows has no always-full device, nor has Wine)";
  auto dosya = YazmaDosyasi::olustur("/dev/full");
  ASSERT_TRUE(dosya.has_value()) << dosya.error().message();
  // The failure has to surface from the write itself, not from a later flush or close.
  std::error_code kod = dosya->yaz(std::string(100'000, 'x'));
  EXPECT_TRUE(disk_dolu_mu(kod)) << kod.message();
  EXPECT_EQ(dosya_hatasi("/dev/full", kod), "/dev/full: No space left on device");
}

TEST_F(DosyaTest, YazmaDosyasiKapatildiktenSonraYazamaz) {
  auto dosya = YazmaDosyasi::olustur(klasor_ / "k.bin");
  ASSERT_TRUE(dosya.has_value());
  // These calls return an error_code, so false means success, and the EXPECT_TRUE after the close
  // expects an error.
  EXPECT_FALSE(dosya->yaz("abc"));
  EXPECT_FALSE(dosya->diske_isle());
  EXPECT_FALSE(dosya->kapat());
  EXPECT_TRUE(dosya->yaz("def"));
  EXPECT_FALSE(dosya->kapat());  // closing twice is harmless
  EXPECT_EQ(deneme::dosya_icerigi(klasor_ / "k.bin"), "abc");
}

}  // namespace
}  // namespace velto
