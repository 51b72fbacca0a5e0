#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <vector>

#include "core/durdurma.hpp"
#include "indirme/indir.hpp"
#include "install/minecraft.hpp"
#include "platform/hata.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/mojang_taklidi.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using deneme::MojangTaklidi;

constexpr std::string_view baslik = "Minecraft dosyaları indiriliyor";

// Pauses between download attempts pass at once.
const Bekleme beklemeden = [](std::chrono::milliseconds) {};

// GoogleTest builds a new fixture for each TEST_F, so folders, request counts and reports start
// fresh in each test.
class MinecraftIndirme : public ::testing::Test {
 protected:
  // Publishes and then runs the whole job, so a test that alters documents through mojang_ must do
  // so before this call. It can be called twice in one test: the request counts carry on from the
  // first run.
  Bos indir() {
    mojang_.yayinla();
    return minecraft_indir(
        g_,
        [this](const Ilerleme& i) {
          // The lock keeps the vector whole should reports arrive from more than one thread.
          std::lock_guard kilit(kilit_);
          raporlar_.push_back(i);
        },
        mojang_.kaynaklar(minecraft_), beklemeden);
  }

  // Every request of the job except those of the four documents.
  int dosya_istekleri() const {
    int sayi = 0;
    for (const auto& [goreli, icerik] : mojang_.dosyalar()) {
      if (!goreli.ends_with(".json")) sayi += mojang_.istek_sayisi(goreli);
    }
    return sayi;
  }

  void hepsi_yerinde() {
    for (const auto& [goreli, icerik] : mojang_.dosyalar()) {
      EXPECT_EQ(deneme::dosya_icerigi(g_ / goreli), icerik) << goreli;
    }
  }

  // Declaration order matters here: g_ and minecraft_ are built from kok_, and mojang_ takes a
  // reference to sunucu_, so each must come after what it uses. Destruction runs the other way
  // round, so mojang_ goes before its server.
  deneme::GeciciKlasor kok_;
  const fs::path g_ = kok_ / "yerel";
  const fs::path minecraft_ = kok_ / "appdata/.minecraft";
  deneme::YerelSunucu sunucu_;
  MojangTaklidi mojang_{sunucu_};
  std::mutex kilit_;
  std::vector<Ilerleme> raporlar_;
};

TEST_F(MinecraftIndirme, BosKlasoreHerSeyIniyor) {
  Bos indi = indir();
  ASSERT_TRUE(indi.has_value()) << indi.error();
  hepsi_yerinde();
  // Only the libraries that apply to Windows; the shared asset object once.
  EXPECT_EQ(sunucu_.istek_sayisi("/kutuphane/osx.jar"), 0);
  EXPECT_FALSE(fs::exists(g_ / "mc/libraries/org/ornek/osx"));
  for (const auto& [goreli, icerik] : mojang_.dosyalar()) {
    // Covers the documents too: a full run reads each of them from the network exactly once.
    EXPECT_EQ(mojang_.istek_sayisi(goreli), 1) << goreli;
  }
  // Directory and link entries of the runtime are never made.
  EXPECT_FALSE(fs::exists(g_ / "java/lib/libjli.so"));

  // Stops the test before front() and back() are used on an empty vector, which would be undefined
  // behaviour.
  ASSERT_GE(raporlar_.size(), 2u);
  EXPECT_EQ(raporlar_.front().yazi, baslik);
  EXPECT_DOUBLE_EQ(raporlar_.front().oran, 0.1);
  // The stand-in's files are far below one megabyte, so the job ends at "0 / 0 MB" and 0.7.
  EXPECT_EQ(raporlar_.back().yazi, std::string(baslik) + " · 0 / 0 MB");
  EXPECT_DOUBLE_EQ(raporlar_.back().oran, 0.7);
  for (const Ilerleme& r : raporlar_) {
    EXPECT_GE(r.oran, 0.1);
    EXPECT_LE(r.oran, 0.7);
  }
}

TEST_F(MinecraftIndirme, TamMinecraftVarsaYalnizEksiklerIner) {
  mojang_.yayinla();
  // The player's own installation holds the same files under the same relative paths; the
  // runtime lies in runtime/<component>/windows-x64/<component>.
  const std::string c = MojangTaklidi::java_bileseni;
  // The expected files are read before indir() is called, hence the separate yayinla() above;
  // indir() then publishes the same content again.
  for (const auto& [goreli, icerik] : mojang_.dosyalar()) {
    if (goreli == "mc/server.jar") continue;  // the server jar has no candidate
    // Drops the leading "java/" (5 characters) or "mc/" (3). For example,
    // "mc/libraries/com/ornek/a/1.0/a-1.0.jar" becomes libraries/com/ornek/a/1.0/a-1.0.jar under
    // minecraft_.
    fs::path aday = goreli.starts_with("java/")
                        ? minecraft_ / "runtime" / c / "windows-x64" / c / goreli.substr(5)
                        : minecraft_ / goreli.substr(3);
    deneme::dosya_yaz(aday, icerik);
  }
  Bos indi = indir();
  ASSERT_TRUE(indi.has_value()) << indi.error();
  hepsi_yerinde();
  EXPECT_EQ(dosya_istekleri(), 1);  // the server jar alone
  EXPECT_EQ(mojang_.istek_sayisi("mc/server.jar"), 1);
}

TEST_F(MinecraftIndirme, TekrarCalismaYerindekileriAtlar) {
  ASSERT_TRUE(indir().has_value());
  const int ilk = dosya_istekleri();
  fs::remove(g_ / "mc/libraries/com/ornek/a/1.0/a-1.0.jar");
  ASSERT_TRUE(indir().has_value());
  // One more than the first run: the removed library is fetched again and the files still in place
  // cost no request.
  EXPECT_EQ(dosya_istekleri(), ilk + 1);
  hepsi_yerinde();
}

TEST_F(MinecraftIndirme, ElleDegisenSurumBelgesiYenilenir) {
  mojang_.yayinla();
  const MojangKaynaklari k = mojang_.kaynaklar(minecraft_);
  const std::string belge_yolu = "mc/versions/26.3/26.3.json";
  ASSERT_TRUE(surum_belgesi(g_, k, beklemeden).has_value());
  EXPECT_EQ(mojang_.istek_sayisi(belge_yolu), 1);

  ASSERT_TRUE(surum_belgesi(g_, k, beklemeden).has_value());  // the stored copy is the pinned one
  EXPECT_EQ(mojang_.istek_sayisi(belge_yolu), 1);

  std::string elle = *deneme::dosya_icerigi(g_ / belge_yolu);
  // Putting "x" before the first "26.3" changes the stored bytes, so they no longer match the
  // pinned sha1 and the copy has to be fetched again.
  elle.insert(elle.find("26.3"), "x");
  deneme::dosya_yaz(g_ / belge_yolu, elle);
  Sonuc<nlohmann::json> belge = surum_belgesi(g_, k, beklemeden);
  ASSERT_TRUE(belge.has_value()) << belge.error();
  EXPECT_EQ((*belge)["id"], "26.3");
  EXPECT_EQ(mojang_.istek_sayisi(belge_yolu), 2);
  EXPECT_EQ(deneme::dosya_icerigi(g_ / belge_yolu), mojang_.dosyalar().at(belge_yolu));
}

TEST_F(MinecraftIndirme, YanlisBelgeSha1BaglantiMesaji) {
  mojang_.yayinla();
  MojangKaynaklari k = mojang_.kaynaklar(minecraft_);
  k.surum_sha1 = std::string(40, '0');  // the server's document no longer matches
  Sonuc<nlohmann::json> belge = surum_belgesi(g_, k, beklemeden);
  ASSERT_FALSE(belge.has_value());
  // A document with the wrong sha1 gives the connection sentence, while a payload file with wrong
  // bytes gives "İnen dosya bozuk çıktı", as BozukDosyaMetniAynenDoner shows.
  EXPECT_EQ(belge.error(), baglanti_mesaji);
  EXPECT_FALSE(fs::exists(g_ / "mc/versions/26.3/26.3.json"));
}

TEST_F(MinecraftIndirme, BelgeYazilamazsa) {
  mojang_.yayinla();
  // With a plain file at mc/versions, the folder 26.3 below it cannot be made, so storing the
  // document must fail although its download is fine.
  deneme::dosya_yaz(g_ / "mc/versions", "klasör olması gereken bir dosya");
  Sonuc<nlohmann::json> belge = surum_belgesi(g_, mojang_.kaynaklar(minecraft_), beklemeden);
  ASSERT_FALSE(belge.has_value());
  // The system's text alone, as every "could not write" message: no path in it.
  EXPECT_TRUE(belge.error().starts_with("Dosya yazılamadı: ")) << belge.error();
  EXPECT_EQ(belge.error().find("versions"), std::string::npos) << belge.error();
}

struct BozukBelge {
  const char* ad;
  std::function<void(MojangTaklidi&)> boz;
  std::string hata;
};

TEST_F(MinecraftIndirme, BozukBelgedeHicbirSeyInmez) {
  // The opening bracket is closed by each case's own ending, which names the missing field as a
  // JSON pointer. The pointer starts at the object being read, not at the document root: an asset
  // without a hash gives "(/hash)".
  const std::string once = "Mojang'ın listesi beklenen gibi değil (";
  const BozukBelge durumlar[] = {
      {"javaVersion yok", [](MojangTaklidi& m) { m.surum.erase("javaVersion"); },
       once + "/javaVersion/component)"},
      {"bileşen dizisi boş",
       [](MojangTaklidi& m) {
         // An empty component list is reported through the field that would have been read from
         // its entry, hence "/url" in the expected text.
         m.java_listesi["windows-x64"][MojangTaklidi::java_bileseni] = nlohmann::json::array();
       },
       once + "/url)"},
      {"hash'siz varlık",
       [](MojangTaklidi& m) {
         m.varlik_dizini["objects"]["zz/hashsiz"] = {{"size", 1}};
       },
       once + "/hash)"},
      {"'..' runtime dosyası",
       [](MojangTaklidi& m) {
         // Copies a valid entry, so the key that climbs out of the folder is the only thing wrong
         // with it.
         m.java_manifesti["files"]["../../disari"] = m.java_manifesti["files"]["release"];
       },
       "Geçersiz dosya yolu: ../../disari"},
      {"kütüphane '..'",
       [](MojangTaklidi& m) {
         m.surum["libraries"][0]["downloads"]["artifact"]["path"] = "../../disari.jar";
       },
       "Geçersiz dosya yolu: ../../disari.jar"},
  };
  for (const BozukBelge& d : durumlar) {
    SCOPED_TRACE(d.ad);
    deneme::GeciciKlasor g;
    deneme::YerelSunucu sunucu;
    MojangTaklidi mojang(sunucu);
    d.boz(mojang);
    mojang.yayinla();
    Bos indi = minecraft_indir(g.yol(), {}, mojang.kaynaklar(minecraft_), beklemeden);
    // A failed ASSERT leaves the whole test, so the cases after it would not run; the EXPECT
    // checks below let the loop go on.
    ASSERT_FALSE(indi.has_value());
    EXPECT_EQ(indi.error(), d.hata);
    // No payload file may be requested even when the fault sits in a document unrelated to it: all
    // documents are checked before the first file is fetched.
    for (const auto& [goreli, icerik] : mojang.dosyalar()) {
      if (!goreli.ends_with(".json")) {
        EXPECT_EQ(mojang.istek_sayisi(goreli), 0) << goreli;
      }
    }
  }
}

TEST_F(MinecraftIndirme, RuntimeDosyalariYoksaYalnizMinecraft) {
  // A runtime manifest without "files" is not an error, unlike a missing javaVersion: the job
  // succeeds and simply makes no java folder.
  mojang_.java_manifesti.erase("files");
  Bos indi = indir();
  ASSERT_TRUE(indi.has_value()) << indi.error();
  EXPECT_FALSE(fs::exists(g_ / "java"));
  EXPECT_EQ(deneme::dosya_icerigi(g_ / "mc/server.jar"), mojang_.dosyalar().at("mc/server.jar"));
}

TEST_F(MinecraftIndirme, IndirilemediBaglantiMesajinaDoner) {
  mojang_.yayinla();
  // Must follow yayinla(), so that this answer replaces the published one.
  sunucu_.yanit(mojang_.istek_yolu("mc/server.jar"), 404, "yok");
  Bos indi = minecraft_indir(g_, {}, mojang_.kaynaklar(minecraft_), beklemeden);
  ASSERT_FALSE(indi.has_value());
  EXPECT_EQ(indi.error(), baglanti_mesaji);
}

TEST_F(MinecraftIndirme, BozukDosyaMetniAynenDoner) {
  mojang_.yayinla();
  sunucu_.yanit(mojang_.istek_yolu("mc/server.jar"), 200, "başka baytlar");
  Bos indi = minecraft_indir(g_, {}, mojang_.kaynaklar(minecraft_), beklemeden);
  ASSERT_FALSE(indi.has_value());
  EXPECT_EQ(indi.error(), "İnen dosya bozuk çıktı");
}

// Every failure of the downloads has the sentence the player is shown for it.
TEST(IndirmeMesaji, HerHataninCumlesi) {
  namespace n = indirme::neden;
  // The sentence follows neden rather than the error kind: the two HataTuru::yazma rows differ,
  // and the three HataTuru::ag rows agree. The detail must not sway it either, as in the row whose
  // detail says "dosya bozuk" yet expects the connection sentence.
  const struct {
    Hata hata;
    std::string metin;
  } tablo[] = {
      {{HataTuru::ag, "404", n::sunucu_reddetti}, std::string(baglanti_mesaji)},
      {{HataTuru::ag, "Timeout was reached", n::indirilemedi}, std::string(baglanti_mesaji)},
      {{HataTuru::ag, "https://x/a: dosya bozuk", n::baglanilamadi}, std::string(baglanti_mesaji)},
      {{HataTuru::disk_dolu, "No space left on device", n::yer_kalmadi}, "Diskte yer kalmadı"},
      {{HataTuru::bozuk, "digest ab, expected cd", n::bozuk_cikti}, "İnen dosya bozuk çıktı"},
      {{HataTuru::iptal, "stopped", n::durduruldu}, "İndirme durduruldu"},
      {{HataTuru::yazma, "Not a directory", n::klasor_acilamadi},
       "Klasör açılamadı: Not a directory"},
      {{HataTuru::yazma, "Permission denied", n::yazilamadi},
       "Dosya yazılamadı: Permission denied"},
      // Not a download's own failure: its detail as it is.
      {{HataTuru::ic, "beklenmedik"}, "beklenmedik"},
  };
  for (const auto& d : tablo) {
    EXPECT_EQ(indirme_mesaji(d.hata), d.metin) << d.hata.neden;
  }
}

// A folder the batch cannot make is answered with the system's text after the fixed sentence.
TEST_F(MinecraftIndirme, KlasorAcilamayincaSistemMetniyleDoner) {
  deneme::dosya_yaz(g_ / "java", "bir dosya, klasör değil");
  std::error_code kod;
  // Provokes the same failure by hand to get the system's error code, so the expected text need
  // not be spelled out for one platform or language.
  fs::create_directories(g_ / "java" / "bin", kod);
  ASSERT_TRUE(kod);
  Bos indi = indir();
  ASSERT_FALSE(indi.has_value());
  EXPECT_EQ(indi.error(), "Klasör açılamadı: " + platform::sistem_metni(kod));
}

// A stop request before the first document is answered as a stopped download, not as a
// network that let the job down.
TEST_F(MinecraftIndirme, DurdurulunacaIndirmeDurduruldu) {
  mojang_.yayinla();
  Durdurma durdurma;
  // The stop is requested before the job starts, so the job sees it from its very first step.
  durdurma.durdur();
  Bos indi = minecraft_indir(g_, {}, mojang_.kaynaklar(minecraft_), beklemeden, durdurma.istek());
  ASSERT_FALSE(indi.has_value());
  EXPECT_EQ(indi.error(), "İndirme durduruldu");
  EXPECT_EQ(dosya_istekleri(), 0);
}

TEST_F(MinecraftIndirme, JarHazirlaYalnizOyunJariniIndirir) {
  mojang_.yayinla();
  const MojangKaynaklari k = mojang_.kaynaklar(minecraft_);
  // True means the jar was fetched by this call. False covers both "already there" and "could not
  // be fetched", so the return value alone does not tell a caller whether the jar exists.
  EXPECT_TRUE(jar_hazirla(g_, k, beklemeden));
  EXPECT_EQ(deneme::dosya_icerigi(oyun_jari(g_)),
            mojang_.dosyalar().at("mc/versions/26.3/26.3.jar"));
  EXPECT_EQ(dosya_istekleri(), 1);
  EXPECT_FALSE(fs::exists(g_ / "mc/server.jar"));

  EXPECT_FALSE(jar_hazirla(g_, k, beklemeden));  // already a file: nothing asked
  EXPECT_EQ(dosya_istekleri(), 1);
}

TEST_F(MinecraftIndirme, JarHazirlaBasarisizlikFalse) {
  mojang_.yayinla();
  sunucu_.yanit(mojang_.istek_yolu("mc/versions/26.3/26.3.jar"), 404, "yok");
  EXPECT_FALSE(jar_hazirla(g_, mojang_.kaynaklar(minecraft_), beklemeden));
  EXPECT_FALSE(fs::exists(oyun_jari(g_)));

  // A folder in the jar's place does not count as the jar: the download is tried and fails.
  fs::create_directories(oyun_jari(g_));
  // Serves the right bytes again, so the folder in the jar's place is the only thing left that can
  // make the next call fail.
  sunucu_.yanit(mojang_.istek_yolu("mc/versions/26.3/26.3.jar"), 200,
                mojang_.dosyalar().at("mc/versions/26.3/26.3.jar"));
  // The count already includes the attempts answered with 404 above, so only a rise from here
  // proves a new try. EXPECT_GT leaves the number of attempts open.
  const int once = mojang_.istek_sayisi("mc/versions/26.3/26.3.jar");
  EXPECT_FALSE(jar_hazirla(g_, mojang_.kaynaklar(minecraft_), beklemeden));
  EXPECT_GT(mojang_.istek_sayisi("mc/versions/26.3/26.3.jar"), once);
}

}  // namespace
}  // namespace velto
