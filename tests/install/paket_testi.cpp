/*
 * Builds small zip archives in a temporary folder, unpacks them with paketi_ac and looks at what
 * is left on disk. The fixture writes the archive and opens it in one step; tests that need a size
 * cap or a damaged file call paketi_ac themselves. Every failure starts with the same Turkish
 * prefix, and only that prefix is compared where the reason after it is not fixed.
 */
#include <gtest/gtest.h>

#include <string>

#include "install/paket.hpp"
#include "support/gecici_klasor.hpp"
#include "support/zip_yapici.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using deneme::ZipYapici;

class PaketAcma : public ::testing::Test {
 protected:
  // Must stay the first member: the two paths below are built from it, and members are initialised
  // in declaration order.
  deneme::GeciciKlasor kok_;
  const fs::path zip_ = kok_ / "oyun.zip";
  const fs::path hedef_ = kok_ / "oyun-yeni";

  // A failed write is recorded without stopping, and the returned value is the result of unpacking
  // alone.
  Bos ac(const ZipYapici& zip) {
    Bos yazildi = zip.dosyaya(zip_);
    EXPECT_TRUE(yazildi.has_value()) << yazildi.error();
    return paketi_ac(zip_, hedef_);
  }

  // The mask covers 07777, so a setuid bit that survived unpacking would show in the comparisons.
  fs::perms izinler(const fs::path& goreli) {
    return fs::status(hedef_ / goreli).permissions() & fs::perms::mask;
  }
};

TEST_F(PaketAcma, DosyalarKlasorlerVeIcerikler) {
  ZipYapici zip;
  // "a/../b.txt" steps up but ends inside the target, so it is accepted and lands as b.txt. The
  // backslash name must create a folder on every platform.
  zip.dosya("kestrel-prepare.exe", "hazırlık", 0755)
      .klasor("bos-klasor/")
      .dosya("target/fast/VeltoMC.exe", std::string(200'000, 'x'), 0755)
      .dosya("a/../b.txt", "geri çıkıp içeride kalan")
      .dosya("ters\\bolu.txt", "ters bölü bir ayıraçtır", std::nullopt,
             ZipYapici::Sikistirma::sakla);
  Bos acildi = ac(zip);
  ASSERT_TRUE(acildi.has_value()) << acildi.error();

  EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "kestrel-prepare.exe"), "hazırlık");
  EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "target/fast/VeltoMC.exe"), std::string(200'000, 'x'));
  EXPECT_TRUE(fs::is_directory(hedef_ / "bos-klasor"));
  EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "b.txt"), "geri çıkıp içeride kalan");
  EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "ters/bolu.txt"), "ters bölü bir ayıraçtır");
}

TEST_F(PaketAcma, UnixIzinleriGuvenliHaliyleKalir) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files carry no Unix mode bits (Wine neither)";
#else
  ZipYapici zip;
  // Expected changes: 04755 and 0777 both become 0755, losing setuid and the write bits of group
  // and others, and 0000 becomes 0600 so that the owner can still read and replace the file. An
  // entry without a mode only has to lack the execute bits.
  zip.dosya("calisir", "x", 0755)
      .dosya("duz", "x", 0644)
      .dosya("setuid", "x", 04755)
      .dosya("herkes-yazar", "x", 0777)
      .dosya("okunamaz", "x", 0000)
      .dosya("kipsiz", "x");
  ASSERT_TRUE(ac(zip).has_value());
  using enum fs::perms;
  EXPECT_EQ(izinler("calisir"), static_cast<fs::perms>(0755));
  EXPECT_EQ(izinler("duz"), static_cast<fs::perms>(0644));
  EXPECT_EQ(izinler("setuid"), static_cast<fs::perms>(0755));
  EXPECT_EQ(izinler("herkes-yazar"), static_cast<fs::perms>(0755));
  EXPECT_EQ(izinler("okunamaz"), static_cast<fs::perms>(0600));
  EXPECT_EQ(izinler("kipsiz") & (owner_exec | group_exec | others_exec), none);
#endif
}

TEST_F(PaketAcma, DisariCikanAdReddedilir) {
  // The first names leave the target or are absolute. The others are device names on Windows or
  // end in a dot or space, which Windows strips; they are refused on every platform.
  for (const char* ad : {"../kacak.txt", "a/../../kacak.txt", "/mutlak.txt", "C:/kacak.txt",
                         "CON", "lib/aux.dll", "com1.txt", "ad./x", "ad "}) {
    // The valid first entry may have been written in the previous round, so each name starts with
    // no target folder.
    fs::remove_all(hedef_);
    ZipYapici zip;
    zip.dosya("once.txt", "ilk girdi").dosya(ad, "kaçak");
    Bos acildi = ac(zip);
    ASSERT_FALSE(acildi.has_value()) << ad;
    EXPECT_EQ(acildi.error(), "Oyun paketi açılamadı: geçersiz yol") << ad;
    EXPECT_FALSE(fs::exists(kok_ / "kacak.txt")) << ad;
  }
}

// A small archive that unpacks to more than the cap is stopped there, and nothing of it stays.
TEST_F(PaketAcma, CiktiSiniriniAsanArsivSilinir) {
  ZipYapici zip;
  zip.dosya("once.txt", "ilk girdi")
      .dosya("a.bin", std::string(600'000, '\0'))
      .dosya("b/c.bin", std::string(600'000, '\0'));
  ASSERT_TRUE(zip.dosyaya(zip_).has_value());
  ASSERT_LT(fs::file_size(zip_), 10'000u);
  // "ilk girdi" is 9 bytes, which makes 1,200,009 in total. The cap of 1,048,576 lies beyond the
  // first two entries (600,009) and inside the third, so files that fit under the cap have to
  // disappear as well.
  const std::uint64_t toplam = 9 + 2 * 600'000;

  Bos asan = paketi_ac(zip_, hedef_, 1 << 20);
  ASSERT_FALSE(asan.has_value());
  EXPECT_EQ(asan.error(), "Oyun paketi açılamadı: açılınca 1048576 bayttan büyük");
  EXPECT_FALSE(fs::exists(hedef_));

  // One byte less than the archive's output is over the cap as well; exactly the output is not.
  EXPECT_FALSE(paketi_ac(zip_, hedef_, toplam - 1).has_value());
  EXPECT_FALSE(fs::exists(hedef_));
  // Reuses the target of the two failed calls, which works because they left nothing behind.
  Bos sigan = paketi_ac(zip_, hedef_, toplam);
  ASSERT_TRUE(sigan.has_value()) << sigan.error();
  EXPECT_EQ(fs::file_size(hedef_ / "b/c.bin"), 600'000u);
}

TEST_F(PaketAcma, ZipOlmayanDosyaVeEksikDosya) {
  deneme::dosya_yaz(zip_, "bu bir zip değil, yalnızca biraz metin");
  Bos acildi = paketi_ac(zip_, hedef_);
  ASSERT_FALSE(acildi.has_value());
  EXPECT_TRUE(acildi.error().starts_with("Oyun paketi açılamadı: ")) << acildi.error();
  // The prefix alone is not enough; some reason has to follow it.
  EXPECT_GT(acildi.error().size(), std::string("Oyun paketi açılamadı: ").size());

  acildi = paketi_ac(kok_ / "yok.zip", hedef_);
  ASSERT_FALSE(acildi.has_value());
  EXPECT_TRUE(acildi.error().starts_with("Oyun paketi açılamadı: ")) << acildi.error();
}

TEST_F(PaketAcma, DosyaYazilamazsaSistemMetni) {
  // A folder where the entry's file must go: creating the file fails.
  fs::create_directories(hedef_ / "engel");
  ZipYapici zip;
  zip.dosya("engel", "dosya olmak isterdi");
  Bos acildi = ac(zip);
  ASSERT_FALSE(acildi.has_value());
  EXPECT_TRUE(acildi.error().starts_with("Oyun paketi açılamadı: ")) << acildi.error();
}

}  // namespace
}  // namespace velto
