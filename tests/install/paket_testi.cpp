/*
 * Builds small zips and checks what the package functions make of them on disk: unpacking a whole
 * zip into a folder, listing its files from disk or through a reader of byte ranges, and writing
 * chosen files over old ones. The list ties the last two together, since its entries are what the
 * writer is given along with the zip. The zip and the target folder live under one temporary root
 * that belongs to the running test, so tests pass no files to each other. Many failures are
 * recognised by their Turkish message or its start, so rewording a message means changing the
 * expectation here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ozet.hpp"
#include "indirme/ortak.hpp"
#include "install/paket.hpp"
#include "support/baglanti.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/zip_yapici.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using deneme::ZipYapici;

// The two paths are built from kok_ by their initialisers, and members are initialised in the
// order they are declared, so kok_ has to stay first.
class PaketAcma : public ::testing::Test {
 protected:
  deneme::GeciciKlasor kok_;
  const fs::path zip_ = kok_ / "oyun.zip";
  // The fixture does not create this folder. A test that needs something in it beforehand makes it
  // itself, and the others leave that to the call under test.
  const fs::path hedef_ = kok_ / "oyun-yeni";

  // Writes the zip to zip_ and unpacks it into hedef_. A failed write is reported with EXPECT
  // because gtest's ASSERT macros need a function returning void; the unpacking is then tried all
  // the same.
  Bos ac(const ZipYapici& zip) {
    Bos yazildi = zip.dosyaya(zip_);
    EXPECT_TRUE(yazildi.has_value()) << yazildi.error();
    return paketi_ac(zip_, hedef_);
  }

  fs::perms izinler(const fs::path& goreli) {
    // The mask keeps the setuid, setgid and sticky bits as well as the nine rwx bits, so a
    // comparison with 0755 also fails when a setuid bit has survived.
    return fs::status(hedef_ / goreli).permissions() & fs::perms::mask;
  }
};

TEST_F(PaketAcma, DosyalarKlasorlerVeIcerikler) {
  ZipYapici zip;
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
  // An entry may hold ".." as long as it ends inside the target: "a/../b.txt" becomes "b.txt". The
  // next check shows a backslash splitting folders on every platform, so "ters\bolu.txt" lands in
  // a folder "ters".
  EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "b.txt"), "geri çıkıp içeride kalan");
  EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "ters/bolu.txt"), "ters bölü bir ayıraçtır");
}

TEST_F(PaketAcma, UnixIzinleriGuvenliHaliyleKalir) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files carry no Unix mode bits (Wine neither)";
#else
  ZipYapici zip;
  // The expected modes agree with (mode & 0755) | 0600: 04755 loses setuid, 0777 loses write for
  // group and others, and 0000 gains read and write for the owner, so that the installed file can
  // still be read and replaced. The last entry carries no mode and must only come out without
  // execute bits.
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
  // The first two names lead from hedef_ to kacak.txt in kok_, the next two are absolute, and the
  // rest are names Windows treats specially: devices, with or without an extension, and parts
  // ending in a dot or a space. They are refused on every platform, not just on Windows.
  for (const char* ad : {"../kacak.txt", "a/../../kacak.txt", "/mutlak.txt", "C:/kacak.txt", "CON",
                         "lib/aux.dll", "com1.txt", "ad./x", "ad "}) {
    // Clears what the round before may have left, so that each name meets the same starting state.
    fs::remove_all(hedef_);
    ZipYapici zip;
    // A good entry comes first, so the bad name has to be caught beyond the first entry too.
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
  // The zeros pack to under 10,000 bytes, so the size of the zip gives no warning: the cap has to
  // be measured against the unpacked bytes.
  ASSERT_LT(fs::file_size(zip_), 10'000u);
  // "ilk girdi" is 9 bytes, so the total is 1,200,009. Under the cap of 1,048,576 the first two
  // entries fit with 600,009 bytes and the third goes over, although no single entry does: the cap
  // is on the sum.
  const std::uint64_t toplam = 9 + 2 * 600'000;

  Bos asan = paketi_ac(zip_, hedef_, 1 << 20);
  ASSERT_FALSE(asan.has_value());
  EXPECT_EQ(asan.error(), "Oyun paketi açılamadı: açılınca 1048576 bayttan büyük");
  EXPECT_FALSE(fs::exists(hedef_));

  // One byte less than the archive's output is over the cap as well; exactly the output is not.
  EXPECT_FALSE(paketi_ac(zip_, hedef_, toplam - 1).has_value());
  EXPECT_FALSE(fs::exists(hedef_));
  Bos sigan = paketi_ac(zip_, hedef_, toplam);
  ASSERT_TRUE(sigan.has_value()) << sigan.error();
  EXPECT_EQ(fs::file_size(hedef_ / "b/c.bin"), 600'000u);
}

// The folder an oversized package is removed from may hold a link the player made: only the link
// goes with it.
class PaketAcmaBaglanti : public PaketAcma,
                          public ::testing::WithParamInterface<deneme::BaglantiTuru> {};

TEST_P(PaketAcmaBaglanti, SiniriAsinincaBaglantiIzlenmez) {
  const fs::path oyuncunun = kok_ / "oyuncunun";
  deneme::dosya_yaz(oyuncunun / "saves/Dünya/level.dat", "dünya");
  // The target has to exist before unpacking so that the link can be placed inside it.
  fs::create_directories(hedef_);
  // The helper returns a reason when the link cannot be made. The test is then skipped, because a
  // system without such links says nothing about the removal.
  if (auto neden = deneme::klasor_baglantisi_yap(oyuncunun, hedef_ / "saves", GetParam())) {
    GTEST_SKIP() << "cannot make a " << deneme::ad(GetParam()) << " here: " << *neden;
  }
  ZipYapici zip;
  zip.dosya("once.txt", "ilk girdi").dosya("a.bin", std::string(600'000, '\0'));
  ASSERT_TRUE(zip.dosyaya(zip_).has_value());

  // The 9 bytes of once.txt fit under 1,000 and a.bin does not, so the limit is met only after an
  // entry that fits, and the clean-up runs with the link in the folder.
  ASSERT_FALSE(paketi_ac(zip_, hedef_, 1000).has_value());
  EXPECT_EQ(deneme::dosya_icerigi(oyuncunun / "saves/Dünya/level.dat"), "dünya");
  EXPECT_FALSE(fs::exists(hedef_ / "once.txt"));
  // Where links cannot be deleted (Wine) the link and its folder stay, never entered.
  if (!deneme::klasor_baglantisi_silinebilir()) return;
  std::error_code kod;
  // symlink_status looks at the name itself without following a link, and the error code overload
  // reports a missing path as not_found instead of throwing.
  EXPECT_EQ(fs::symlink_status(hedef_, kod).type(), fs::file_type::not_found);
}

// Runs the test once for each kind of link. gtest accepts only unique names of letters, digits and
// underscores here, so ad() has to keep to that for every kind.
INSTANTIATE_TEST_SUITE_P(Turler, PaketAcmaBaglanti,
                         ::testing::ValuesIn(deneme::klasor_baglanti_turleri()),
                         [](const auto& bilgi) { return std::string(deneme::ad(bilgi.param)); });

TEST_F(PaketAcma, ZipOlmayanDosyaVeEksikDosya) {
  deneme::dosya_yaz(zip_, "bu bir zip değil, yalnızca biraz metin");
  Bos acildi = paketi_ac(zip_, hedef_);
  ASSERT_FALSE(acildi.has_value());
  EXPECT_TRUE(acildi.error().starts_with("Oyun paketi açılamadı: ")) << acildi.error();
  // The prefix alone is not enough: a reason has to follow it.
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

// ---- The files of a package --------------------------------------------------------------

std::vector<std::string> satirlar(const std::vector<PaketDosyasi>& dosyalar) {
  std::vector<std::string> s;
  for (const PaketDosyasi& d : dosyalar) {
    // One line of text for each file: path, size, CRC-32 and entry number. Comparing lines makes a
    // failed test print readable differences, and generic_string gives forward slashes on Windows
    // too.
    s.push_back(d.goreli.generic_string() + " " + std::to_string(d.boyut) + " " + d.crc32 + " #" +
                std::to_string(d.sira));
  }
  return s;
}

std::string satir(std::string_view goreli, std::string_view icerik, int sira) {
  // Must give the same form as satirlar. The size is in bytes, not letters: "hazırlık" has 8
  // letters but 10 bytes in UTF-8.
  return std::string(goreli) + " " + std::to_string(icerik.size()) + " " +
         ozet_hex(OzetTuru::crc32, icerik) + " #" + std::to_string(sira);
}

// A package held in memory, read the way the download server gives its parts; every part asked
// for is recorded.
struct UzakPaket {
  std::string baytlar;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> istekler{};
  int eksik_ver = 0;  // bytes left off every answer

  ParcaOkuyucu okuyucu() {
    // The reader holds a pointer to this object, which therefore has to outlive it and stay in
    // place.
    return [this](std::uint64_t bas, std::uint64_t uzunluk) -> std::optional<std::string> {
      // Recorded before the range is checked, so refused requests count as well.
      istekler.emplace_back(bas, uzunluk);
      if (bas + uzunluk > baytlar.size()) return std::nullopt;
      return baytlar.substr(bas, uzunluk - eksik_ver);
    };
  }
};

TEST_F(PaketAcma, DosyaListesiYereldenVeSunucudanAyni) {
  ZipYapici zip;
  zip.dosya("kestrel-prepare.exe", "hazırlık", 0755, ZipYapici::Sikistirma::sakla)
      .klasor("target/")
      .dosya("target/fast/VeltoMC.exe", std::string(70'000, 'v'), 0755)
      .dosya("a/../b.txt", "içeride")
      .dosya("ikiA.txt", "önce")
      .dosya("ikiB.txt", "sonra kazanır");
  // Two entries of one name, which no zip tool writes but a zip may hold: the name is renamed in
  // the bytes, in the entry's header and in the directory alike.
  std::string baytlar = *zip.bellege();
  // Both names are 8 bytes long, so no offset or length in the zip changes, and the CRC-32 covers
  // the contents, not the name. The loop ends because the new name does not contain the old one.
  for (std::size_t yer; (yer = baytlar.find("ikiB.txt")) != std::string::npos;) {
    baytlar.replace(yer, 8, "ikiA.txt");
  }
  deneme::dosya_yaz(zip_, baytlar);
  // The number counts every entry of the zip, folders included: "target/" is 1 and is not listed,
  // so the program after it is 2. Of the two entries named ikiA.txt, 4 and 5, only the later one
  // remains.
  const std::vector<std::string> beklenen = {
      satir("kestrel-prepare.exe", "hazırlık", 0),
      satir("target/fast/VeltoMC.exe", std::string(70'000, 'v'), 2),
      satir("b.txt", "içeride", 3),
      satir("ikiA.txt", "sonra kazanır", 5),
  };

  Sonuc<std::vector<PaketDosyasi>> yerel = paket_dosyalari(zip_);
  ASSERT_TRUE(yerel.has_value()) << yerel.error();
  EXPECT_EQ(satirlar(*yerel), beklenen);

  // A package smaller than the first read is asked for whole, once.
  UzakPaket uzak{.baytlar = *deneme::dosya_icerigi(zip_)};
  auto uzaktan = paket_dosyalari_uzaktan(uzak.baytlar.size(), uzak.okuyucu());
  ASSERT_TRUE(uzaktan.has_value());
  EXPECT_EQ(satirlar(*uzaktan), beklenen);
  using Istek = std::pair<std::uint64_t, std::uint64_t>;
  EXPECT_EQ(uzak.istekler, (std::vector<Istek>{{0, uzak.baytlar.size()}}));
}

// A directory larger than the first read: its last MiB first, then the bytes from where the
// directory begins, and nothing before that.
TEST_F(PaketAcma, BuyukDizinIkinciOkumadaGelir) {
  ZipYapici zip;
  constexpr auto sakla = ZipYapici::Sikistirma::sakla;
  zip.dosya("buyuk.bin", deneme::rastgele_baytlar(1'500'000), std::nullopt, sakla);
  // Long names make a large directory of few entries: 400 × 3,000 bytes.
  const std::string uzun_ad(3'000, 'd');
  // The names alone take 1,200,000 bytes of the directory, more than the 1,048,576 of the first
  // read, although the entries are empty. The number in front keeps the names distinct.
  for (int i = 0; i < 400; ++i) zip.dosya("veri/" + std::to_string(i) + uzun_ad, "", {}, sakla);
  ASSERT_TRUE(zip.dosyaya(zip_).has_value());
  UzakPaket uzak{.baytlar = *deneme::dosya_icerigi(zip_)};
  const std::uint64_t boyut = uzak.baytlar.size();

  auto uzaktan = paket_dosyalari_uzaktan(boyut, uzak.okuyucu());

  ASSERT_TRUE(uzaktan.has_value());
  Sonuc<std::vector<PaketDosyasi>> yerel = paket_dosyalari(zip_);
  ASSERT_TRUE(yerel.has_value()) << yerel.error();
  EXPECT_EQ(satirlar(*uzaktan), satirlar(*yerel));
  ASSERT_EQ(uzak.istekler.size(), 2u);
  const std::uint64_t mib = 1 << 20;
  EXPECT_EQ(uzak.istekler[0], std::make_pair(boyut - mib, mib));
  const std::uint64_t dizin_basi = uzak.istekler[1].first;
  EXPECT_GT(dizin_basi, 1'500'000u);  // after the large entry's bytes
  // The second read stops exactly where the first one began, so no byte is asked for twice.
  EXPECT_EQ(uzak.istekler[1].second, boyut - mib - dizin_basi);
}

TEST_F(PaketAcma, SunucudakiPaketOkunamazsaHicbirSeyDenmez) {
  ZipYapici saglam;
  saglam.dosya("a.txt", "a");
  const std::string zip = *saglam.bellege();
  ZipYapici kacak;
  // One escaping name spoils the whole list: the harmless a.txt beside it is not returned either.
  kacak.dosya("a.txt", "a").dosya("../kacak.txt", "b");
  const struct {
    const char* ad;
    std::string baytlar;
    std::uint64_t boyut;
    int eksik_ver;
  } durumlar[] = {
      {"not a zip", std::string(5'000, 'z'), 5'000, 0},
      {"an escaping name", *kacak.bellege(), kacak.bellege()->size(), 0},
      {"an answer a byte short", zip, zip.size(), 1},
      {"a size the server cannot give", zip, zip.size() + 10, 0},
      {"a size of nothing", zip, 0, 0},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    // The reader always serves the real bytes, while d.boyut is only the size claimed to the
    // function. With 10 bytes too many, the range runs past the end and the reader answers
    // nullopt.
    UzakPaket uzak{.baytlar = d.baytlar};
    uzak.eksik_ver = d.eksik_ver;
    EXPECT_FALSE(paket_dosyalari_uzaktan(d.boyut, uzak.okuyucu()).has_value());
  }
}

// Only the listed files are written, each through a partial file moved over the old one; the
// files beside them, the player's among them, stay as they are.
TEST_F(PaketAcma, SeciliDosyalarYerineYazilir) {
  ZipYapici zip;
  zip.dosya("a.exe", "yeni program", 0755)
      .dosya("b.txt", "sağlam")
      .dosya("c/d.txt", "eksikti", std::nullopt, ZipYapici::Sikistirma::sakla);
  ASSERT_TRUE(zip.dosyaya(zip_).has_value());
  // As long as the right contents, 12 bytes, so the size does not give the damage away.
  deneme::dosya_yaz(hedef_ / "a.exe", "bozuk progra");
  // The old file is not executable, so the 0755 expected below can only come from the zip entry.
  fs::permissions(hedef_ / "a.exe", static_cast<fs::perms>(0644));
  deneme::dosya_yaz(hedef_ / "b.txt", "elle değişti");
  deneme::dosya_yaz(hedef_ / "oyuncu.txt", "oyuncunun");
  Sonuc<std::vector<PaketDosyasi>> dosyalar = paket_dosyalari(zip_);
  ASSERT_TRUE(dosyalar.has_value()) << dosyalar.error();

  // Picks a.exe and c/d.txt. b.txt differs from the zip too but is not in the list, so it must
  // keep its changed text.
  Bos yazildi = paket_dosyalarini_yaz(zip_, {(*dosyalar)[0], (*dosyalar)[2]}, hedef_);

  ASSERT_TRUE(yazildi.has_value()) << yazildi.error();
  EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "a.exe"), "yeni program");
  EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "c/d.txt"), "eksikti");
  EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "b.txt"), "elle değişti");
  EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "oyuncu.txt"), "oyuncunun");
#ifndef _WIN32
  EXPECT_EQ(izinler("a.exe"), static_cast<fs::perms>(0755));
#endif
  // The full listing also shows that no partial file was left behind.
  EXPECT_EQ(deneme::klasor_icerigi(hedef_),
            (std::vector<std::string>{"a.exe", "b.txt", "c", "c/d.txt", "oyuncu.txt"}));
}

TEST_F(PaketAcma, YerineYazilamazsaEskisiKalir) {
  ZipYapici zip;
  zip.dosya("a.txt", std::string(5'000, 'a')).dosya("engel", "dosya olmak isterdi");
  ASSERT_TRUE(zip.dosyaya(zip_).has_value());
  Sonuc<std::vector<PaketDosyasi>> dosyalar = paket_dosyalari(zip_);
  ASSERT_TRUE(dosyalar.has_value()) << dosyalar.error();
  deneme::dosya_yaz(hedef_ / "a.txt", "eski");
  // A folder that is not empty stands where the entry's file must go; the listing below shows that
  // its contents survive as well.
  fs::create_directories(hedef_ / "engel" / "icinde");

  const struct {
    const char* ad;
    fs::path zip;
    std::size_t sira;
    std::uint64_t sinir;
    std::string hata_basi;
  } durumlar[] = {
      {"no zip", kok_ / "yok.zip", 0, paket_acma_siniri, "Oyun paketi açılamadı: "},
      {"over the cap", zip_, 0, 4'999, "Oyun paketi açılamadı: açılınca 4999 bayttan büyük"},
      {"a folder in the file's place", zip_, 1, paket_acma_siniri, "Dosya yazılamadı: "},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    // The list was read from the good zip, so in the first case the missing zip is met only while
    // writing. The cap of 4,999 is one byte below the 5,000 of a.txt, and the blocked case fails
    // with another message because the trouble lies in the file's place, not in the zip.
    Bos yazildi = paket_dosyalarini_yaz(d.zip, {(*dosyalar)[d.sira]}, hedef_, d.sinir);
    ASSERT_FALSE(yazildi.has_value());
    EXPECT_TRUE(yazildi.error().starts_with(d.hata_basi)) << yazildi.error();
    EXPECT_EQ(deneme::dosya_icerigi(hedef_ / "a.txt"), "eski");
    // Whatever the failure, no partial file may remain beside the old ones.
    EXPECT_EQ(deneme::klasor_icerigi(hedef_),
              (std::vector<std::string>{"a.txt", "engel", "engel/icinde"}));
  }
}

}  // namespace
}  // namespace velto
