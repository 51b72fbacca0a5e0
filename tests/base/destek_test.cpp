// The shared fixtures are used by every subsystem's tests; these cases make sure they do what
// their headers promise.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zip.h>

#include <cstdlib>

#include "base/http.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/yerel_sunucu.hpp"
#include "taklitler/zip_yapici.hpp"

namespace velto::deneme {
namespace {

namespace fs = std::filesystem;

// Judges by the relative path: "/tmp/a" seen from "/tmp" is "a" and inside, "/var" is "../var" and
// outside, and paths without a common root give an empty one. The folder itself (".") counts as
// inside. Both sides are resolved first, so a symbolic link in the temporary folder's path does
// not spoil the comparison.
bool icinde(const fs::path& yol, const fs::path& kok) {
  auto goreli = fs::weakly_canonical(yol).lexically_relative(fs::weakly_canonical(kok));
  return !goreli.empty() && *goreli.begin() != "..";
}

// Guards the other tests: were one of these variables left as the user has it, a test could write
// into real folders. The five names are checked on every platform.
TEST(DenemeOrtami, GercekKlasorlerinYerineGeciciKlasorler) {
  const char* deneme = std::getenv("VELTO_DENEME");
  ASSERT_NE(deneme, nullptr);
  EXPECT_STREQ(deneme, "1");
  ASSERT_FALSE(deneme_koku().empty());
  EXPECT_TRUE(icinde(deneme_koku(), fs::temp_directory_path()));
  for (const char* ad :
       {"VELTO_VERI", "APPDATA", "LOCALAPPDATA", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
    SCOPED_TRACE(ad);
    const char* deger = std::getenv(ad);
    // Must stop the test, as the next line would build a path from a null pointer.
    ASSERT_NE(deger, nullptr);
    EXPECT_TRUE(fs::is_directory(deger));
    EXPECT_TRUE(icinde(deger, deneme_koku()));
  }
}

TEST(GeciciKlasor, BosBaslarVeIcindekilerleSilinir) {
  fs::path yol;
  {
    GeciciKlasor a;
    GeciciKlasor b;
    // Copied out because the folder object is gone when its path is checked at the end.
    yol = a.yol();
    EXPECT_NE(a.yol(), b.yol());
    EXPECT_TRUE(fs::is_empty(a.yol()));
    dosya_yaz(a / "alt" / "dosya.txt", "x");
    // Without write permission on "alt", POSIX does not let an ordinary user delete the file
    // inside, so the destructor has to cope with more than a plain tree.
    fs::permissions(a / "alt", fs::perms::owner_read | fs::perms::owner_exec);
  }
  EXPECT_FALSE(fs::exists(yol));
}

TEST(OrtamDegiskeni, EskiHalineDoner) {
  ortam_ayarla("VELTO_DENEME_ORNEK", "once");
  {
    OrtamDegiskeni d("VELTO_DENEME_ORNEK", "sonra");
    EXPECT_STREQ(std::getenv("VELTO_DENEME_ORNEK"), "sonra");
    // Nested on the same variable and destroyed first: it puts back "sonra", then `d` puts back
    // "once". An empty optional removes the variable.
    OrtamDegiskeni silinen("VELTO_DENEME_ORNEK", std::nullopt);
    EXPECT_EQ(std::getenv("VELTO_DENEME_ORNEK"), nullptr);
  }
  EXPECT_STREQ(std::getenv("VELTO_DENEME_ORNEK"), "once");
  // Removed again so that later tests in this process do not see it.
  ortam_ayarla("VELTO_DENEME_ORNEK", std::nullopt);
}

struct ZipOgesi {
  std::string ad;
  std::string icerik;
  std::uint8_t sistem;
  // For entries marked as Unix, the file mode sits in the upper 16 bits.
  std::uint32_t oznitelik;
};

std::vector<ZipOgesi> zip_oku(const std::string& baytlar) {
  std::vector<ZipOgesi> ogeler;
  zip_error_t hata;
  zip_error_init(&hata);
  // The 0 tells libzip not to free the buffer. It reads straight from `baytlar`, which must stay
  // alive until the archive is closed.
  zip_source_t* kaynak = zip_source_buffer_create(baytlar.data(), baytlar.size(), 0, &hata);
  zip_t* arsiv = zip_open_from_source(kaynak, ZIP_RDONLY | ZIP_CHECKCONS, &hata);
  if (arsiv == nullptr) {
    ADD_FAILURE() << zip_error_strerror(&hata);
    // Only a successful open takes over the source, so it is freed by hand on this path alone.
    zip_source_free(kaynak);
    return ogeler;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(arsiv, 0); ++i) {
    ZipOgesi oge;
    // Raw, so that libzip hands back the stored bytes without converting their encoding.
    oge.ad = zip_get_name(arsiv, i, ZIP_FL_ENC_RAW);
    zip_file_get_external_attributes(arsiv, i, 0, &oge.sistem, &oge.oznitelik);
    zip_stat_t bilgi;
    zip_stat_index(arsiv, i, 0, &bilgi);
    zip_file_t* dosya = zip_fopen_index(arsiv, i, 0);
    oge.icerik.resize(bilgi.size);
    zip_fread(dosya, oge.icerik.data(), bilgi.size);
    zip_fclose(dosya);
    ogeler.push_back(oge);
  }
  zip_close(arsiv);
  return ogeler;
}

// The builder must pass on names that climb out of a folder or are absolute exactly as given, so
// that other tests can build such archives with it. Entries are compared by index, so they must
// also keep the order in which they were added.
TEST(ZipYapici, AdlarOlduguGibiKipBitleriYerinde) {
  // One repeated letter would deflate to a tiny fraction of its 100,000 bytes, so the size check
  // at the end can tell stored from compressed.
  const std::string buyuk(100'000, 'z');
  auto baytlar = ZipYapici()
                     .dosya("../x", "kacak")
                     .dosya("/abs", "mutlak")
                     .dosya("C:/x", "surucu")
                     .klasor("target/fast")
                     .dosya("target/fast/VeltoMC.exe", "calisir", 0755)
                     .dosya("suid", "s", 04755)
                     .dosya("buyuk.bin", buyuk, std::nullopt, ZipYapici::Sikistirma::sakla)
                     .bellege();
  ASSERT_TRUE(baytlar.has_value()) << baytlar.error();
  auto ogeler = zip_oku(*baytlar);
  ASSERT_EQ(ogeler.size(), 7u);
  EXPECT_EQ(ogeler[0].ad, "../x");
  EXPECT_EQ(ogeler[0].icerik, "kacak");
  EXPECT_EQ(ogeler[1].ad, "/abs");
  EXPECT_EQ(ogeler[2].ad, "C:/x");
  EXPECT_EQ(ogeler[3].ad, "target/fast/");
  EXPECT_EQ(ogeler[4].icerik, "calisir");
  EXPECT_EQ(ogeler[4].sistem, ZIP_OPSYS_UNIX);
  // 0100000 marks a regular file and 0755 is the mode asked for; the next entry's 04000 is the
  // set-user-ID bit, which has to survive too.
  EXPECT_EQ(ogeler[4].oznitelik >> 16, 0100755u);
  EXPECT_EQ(ogeler[5].oznitelik >> 16, 0104755u);
  EXPECT_EQ(ogeler[6].icerik, buyuk);
  EXPECT_GT(baytlar->size(), buyuk.size());  // stored, not compressed
}

TEST(ZipYapici, BosArsivVeDosyaya) {
  // No entries give no bytes at all, not an archive that holds just an end record.
  EXPECT_EQ(ZipYapici().bellege(), "");
  GeciciKlasor klasor;
  ASSERT_TRUE(ZipYapici().dosya("a.txt", "a").dosyaya(klasor / "a.zip").has_value());
  auto icerik = dosya_icerigi(klasor / "a.zip");
  ASSERT_TRUE(icerik.has_value());
  auto ogeler = zip_oku(*icerik);
  ASSERT_EQ(ogeler.size(), 1u);
  EXPECT_EQ(ogeler[0].icerik, "a");
}

TEST(YerelSunucu, IstekleriSayarVeIsleyiciyeSiraVerir) {
  YerelSunucu sunucu;
  sunucu.isle("/deneme", [&](const AlinanIstek&) {
    // The count already includes the request being handled: 1 and 2 answer 503, 3 answers 200. It
    // is asked from inside the handler, so the server must allow that call there.
    int sira = sunucu.istek_sayisi("/deneme");
    return sira < 3 ? Cevap{503, "daha degil"} : Cevap{200, "tamam"};
  });
  std::vector<long> durumlar;
  for (int i = 0; i < 3; ++i) {
    auto sonuc = http::indir_bellege(sunucu.adres("/deneme"));
    // A 503 is still an answer: the result holds a value, and the status is checked apart.
    ASSERT_TRUE(sonuc.has_value()) << sonuc.error().metin;
    durumlar.push_back(sonuc->durum);
  }
  EXPECT_EQ(durumlar, (std::vector<long>{503, 503, 200}));
  // A path without a handler answers 404 and is counted like the others.
  auto bilinmeyen = http::indir_bellege(sunucu.adres("/bilinmeyen"));
  ASSERT_TRUE(bilinmeyen.has_value());
  EXPECT_EQ(bilinmeyen->durum, 404);
  EXPECT_EQ(sunucu.istek_sayisi("/bilinmeyen"), 1);
  EXPECT_EQ(sunucu.istek_sayisi("/deneme"), 3);
}

TEST(YerelSunucu, DuzHttpVeDurdurmaSonrasi) {
  YerelSunucu sunucu(YerelSunucu::Tur::http);
  EXPECT_TRUE(sunucu.taban().starts_with("http://127.0.0.1:"));
  sunucu.yanit("/a", 200, "a");
  // The launcher's clients speak HTTPS only; a plain client reaches this server.
  httplib::Client istemci("127.0.0.1", sunucu.port());
  istemci.set_connection_timeout(5);
  istemci.set_read_timeout(5);
  auto sonuc = istemci.Get("/a");
  ASSERT_TRUE(sonuc);
  EXPECT_EQ(sonuc->status, 200);
  EXPECT_EQ(sonuc->body, "a");
  sunucu.durdur();
  // Stopping twice must do no harm; the request after it then finds nobody listening.
  sunucu.durdur();
  EXPECT_FALSE(istemci.Get("/a"));
}

}  // namespace
}  // namespace velto::deneme
