// The account file, login, logout and `ac`.
#include <gtest/gtest.h>

#include "platform/sistem.hpp"
#include "social/hesap.hpp"
#include "support/hata_yazimi.hpp"
#include "taklitler/api_taklidi.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto::sosyal {
namespace {

namespace fs = std::filesystem;

// The Unix mode bits of a file (owner, group, others).
fs::perms izinler(const fs::path& yol) { return fs::status(yol).permissions() & fs::perms::mask; }
// Mode 0600, the one expected of the account file because it holds the login token.
constexpr fs::perms yalniz_sahip = fs::perms::owner_read | fs::perms::owner_write;

using deneme::dosya_icerigi;
using deneme::dosya_yaz;

// Each test has its own server and data folder. Zeynep's third argument is a two-step code, so her
// password alone does not log her in, while Ahmet's does.
class Giris : public testing::Test {
 protected:
  void SetUp() override {
    api_.hesap_ekle("Ahmet", "gizli1");
    api_.hesap_ekle("Zeynep", "gizli2", "123456");
  }

  // The value is the account name as the server spells it; the error is a JSON object with a code
  // in `kod` and the text for the player in `hata`.
  Sonuc<std::string, Json> giris(const std::string& ad, const std::string& sifre,
                                         std::optional<std::string> kod = std::nullopt) {
    return ark_giris(veri_.yol(), api_.api_tabani(), ad, sifre, kod);
  }
  // The raw text of the file, or nothing when it does not exist, so tests can compare it byte for
  // byte.
  std::optional<std::string> hesap_dosyasi() const {
    return dosya_icerigi(hesap_yolu(veri_.yol()));
  }

  deneme::YerelSunucu sunucu_;
  deneme::ApiTaklidi api_{sunucu_};
  deneme::GeciciKlasor veri_{"velto-hesap"};
};

TEST_F(Giris, SunucununYazimiSaklanirVeDoner) {
  auto ad = giris("ahmet", "gizli1");
  ASSERT_TRUE(ad.has_value()) << ad.error().dump();
  EXPECT_EQ(*ad, "Ahmet");
  const auto jetonlar = api_.jetonlar("Ahmet");
  ASSERT_EQ(jetonlar.size(), 1u);
  // The exact text is pinned: `jeton` before `ad`, without spaces. The name is the server's
  // "Ahmet", not the typed "ahmet".
  EXPECT_EQ(hesap_dosyasi(), R"({"jeton":")" + jetonlar[0] + R"(","ad":"Ahmet"})");
  EXPECT_EQ(ark_hesap(veri_.yol()), "Ahmet");

  // Checked where files carry Unix mode bits; elsewhere the comparison would mean nothing.
  if constexpr (platform::unix_izinleri) {
    EXPECT_EQ(izinler(hesap_yolu(veri_.yol())), yalniz_sahip);
  }
}

TEST_F(Giris, EskiYardimciDosyaOlsaBileYalnizSahipOkur) {
  // A sibling left by an interrupted write, readable by everyone, is reused with its mode fixed.
  if constexpr (!platform::unix_izinleri) {
    GTEST_SKIP() << "Windows files carry no Unix mode bits (Wine neither)";
  }
  dosya_yaz(veri_ / "velto" / "hesap.yeni", "eski");
  // Mode 0644 is set explicitly, since the mode a new file gets depends on the umask of whoever
  // runs the tests.
  fs::permissions(veri_ / "velto" / "hesap.yeni",
                  yalniz_sahip | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(giris("Ahmet", "gizli1").has_value());
  // The mode must come from the login itself: a file that already exists keeps its old mode when
  // it is merely opened and written again.
  EXPECT_EQ(izinler(hesap_yolu(veri_.yol())), yalniz_sahip);
}

TEST_F(Giris, IkiAdimKoduIstenirVeGecer) {
  auto kodsuz = giris("Zeynep", "gizli2");
  ASSERT_FALSE(kodsuz.has_value());
  EXPECT_EQ(kodsuz.error().value("kod", ""), "iki-adim");
  EXPECT_EQ(kodsuz.error().value("hata", ""), "Doğrulama kodunu yaz");
  // A correct password without the code is not a login yet, so nothing is stored.
  EXPECT_FALSE(hesap_dosyasi().has_value());

  auto kodlu = giris("Zeynep", "gizli2", "123456");
  ASSERT_TRUE(kodlu.has_value()) << kodlu.error().dump();
  EXPECT_EQ(*kodlu, "Zeynep");

  // The code is sent only when given.
  const auto istekler = sunucu_.istekler();
  // One request for each attempt: the client does not retry by itself after "iki-adim", the caller
  // has to log in again with the code.
  ASSERT_EQ(istekler.size(), 2u);
  // The bodies are compared as text. Without a code the `kod` member is absent, not null or empty.
  EXPECT_EQ(istekler[0].govde, R"({"ad":"Zeynep","sifre":"gizli2"})");
  EXPECT_EQ(istekler[1].govde, R"({"ad":"Zeynep","sifre":"gizli2","kod":"123456"})");
  EXPECT_EQ(istekler[1].yontem, "POST");
  EXPECT_EQ(istekler[1].yol, "/istemci/v1/giris");
  EXPECT_FALSE(istekler[1].baslik_var("Authorization"));
}

TEST_F(Giris, YanlisSifreEskiHesabiBozmaz) {
  ASSERT_TRUE(giris("Ahmet", "gizli1").has_value());
  // Taken while Ahmet is logged in; the failed attempt uses another name, so a file changed too
  // early would show up as a difference.
  const auto onceki = hesap_dosyasi();
  auto sonuc = giris("Zeynep", "yanlis");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), Json::parse(R"({"kod":"yanlis","hata":"Ad ya da şifre yanlış"})"));
  EXPECT_EQ(hesap_dosyasi(), onceki);
}

TEST_F(Giris, AdsizCevapReddedilir) {
  deneme::YerelSunucu ozel;
  ozel.yanit("/istemci/v1/giris", 200, R"({"jeton":"abc"})");
  auto sonuc = ark_giris(veri_.yol(), ozel.adres("/istemci"), "Ahmet", "gizli1", std::nullopt);
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), api_hatasi("ag", anlasilmadi));
  // The answer is checked before the folder is created, so a useless answer leaves no trace on
  // disk.
  EXPECT_FALSE(std::filesystem::exists(veri_ / "velto"));

  // A member of the wrong type is handled like a missing one, as an error value and not as an
  // exception from the JSON library.
  ozel.yanit("/istemci/v1/giris", 200, R"({"jeton":"abc","ad":7})");
  auto ad_sayi = ark_giris(veri_.yol(), ozel.adres("/istemci"), "A", "b", std::nullopt);
  ASSERT_FALSE(ad_sayi.has_value());
  EXPECT_EQ(ad_sayi.error(), api_hatasi("ag", anlasilmadi));
}

TEST_F(Giris, KlasorVeDosyaHatalariDosyaKodunuTasir) {
  struct Durum {
    const char* ad;
    const char* engel;  // what is put in the way, as a file under the data root
    const char* onek;
  };
  const Durum durumlar[] = {
      {"velto is a file", "velto", "Klasör açılamadı: "},
      {"hesap.json is a folder", "velto/hesap.json/x", "Giriş kaydedilemedi: "},
  };
  for (const Durum& d : durumlar) {
    deneme::GeciciKlasor veri("velto-hesap-engel");
    dosya_yaz(veri / d.engel, "engel");
    auto sonuc = ark_giris(veri.yol(), api_.api_tabani(), "Ahmet", "gizli1", std::nullopt);
    ASSERT_FALSE(sonuc.has_value()) << d.ad;
    EXPECT_EQ(sonuc.error().value("kod", ""), "dosya") << d.ad;
    const std::string metin = sonuc.error().value("hata", "");
    EXPECT_TRUE(metin.starts_with(d.onek) && metin.size() > std::strlen(d.onek)) << metin;
    // The token the server issued is nowhere in the message, nor in any file left behind: the
    // sibling the file is written through goes when the rename fails.
    const auto jetonlar = api_.jetonlar("Ahmet");
    ASSERT_FALSE(jetonlar.empty()) << d.ad;
    for (const std::string& jeton : jetonlar) {
      EXPECT_EQ(sonuc.error().dump().find(jeton), std::string::npos) << d.ad;
      for (const auto& girdi : fs::recursive_directory_iterator(veri.yol())) {
        if (!girdi.is_regular_file()) continue;
        EXPECT_EQ(dosya_icerigi(girdi.path()).value_or("").find(jeton), std::string::npos)
            << d.ad << ": " << girdi.path();
      }
    }
    EXPECT_FALSE(fs::exists(veri / "velto" / "hesap.yeni")) << d.ad;
    EXPECT_EQ(ark_hesap(veri.yol()), std::nullopt) << d.ad;
  }
}

// A folder under the sibling's name is what makes the write fail; it is not the login's to
// remove.
TEST_F(Giris, YardimciAdindakiKlasorSilinmez) {
  fs::create_directories(veri_ / "velto" / "hesap.yeni");
  auto sonuc = giris("Ahmet", "gizli1");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().value("kod", ""), "dosya");
  EXPECT_TRUE(fs::is_directory(veri_ / "velto" / "hesap.yeni"));
  EXPECT_FALSE(hesap_dosyasi().has_value());
}

// Both members must be present and `jeton` must be a string; otherwise the file counts as no
// account at all, without an error. Member order and unknown members do not matter.
TEST(HesapDosyasi, OkunamayanYaDaEksikHesapYoktur) {
  struct Durum {
    const char* ad;
    std::optional<std::string> icerik;
    std::optional<std::string> beklenen;
  };
  const Durum durumlar[] = {
      {"no file", std::nullopt, std::nullopt},
      {"not JSON", "{jeton", std::nullopt},
      {"ad without jeton", R"({"ad":"Ahmet"})", std::nullopt},
      {"jeton without ad", R"({"jeton":"j"})", std::nullopt},
      {"jeton not a string", R"({"jeton":1,"ad":"Ahmet"})", std::nullopt},
      {"not an object", R"(["j","Ahmet"])", std::nullopt},
      {"extra members ignored", R"({"ad":"Ahmet","x":[1],"jeton":"j"})", "Ahmet"},
  };
  for (const Durum& d : durumlar) {
    deneme::GeciciKlasor veri("velto-hesap-oku");
    // A row without content writes no file, which is the "no file" case; the folder is new in each
    // turn, so nothing carries over.
    if (d.icerik) dosya_yaz(hesap_yolu(veri.yol()), *d.icerik);
    EXPECT_EQ(ark_hesap(veri.yol()), d.beklenen) << d.ad;
  }
}

TEST_F(Giris, CikisOnceSilerSonraSunucuyaSoyler) {
  ASSERT_TRUE(giris("Ahmet", "gizli1").has_value());
  ASSERT_EQ(api_.jetonlar("Ahmet").size(), 1u);
  // Copied before logging out, because afterwards neither the file nor the server holds it, and
  // the header check below needs it.
  const std::string jeton = api_.jetonlar("Ahmet")[0];
  ark_ayril(veri_.yol(), api_.api_tabani());
  EXPECT_FALSE(hesap_dosyasi().has_value());
  EXPECT_TRUE(api_.jetonlar("Ahmet").empty());
  const auto son = sunucu_.istekler().back();
  EXPECT_EQ(son.yol, "/istemci/v1/ayril");
  EXPECT_EQ(son.yontem, "POST");
  EXPECT_EQ(son.govde, "{}");
  // The token has to be read before the file is deleted, or the server could not be told which
  // login to end.
  EXPECT_EQ(son.baslik("Authorization"), "Bearer " + jeton);

  // Without an account nothing is sent.
  const auto sayi = sunucu_.istekler().size();
  // The file is already gone, so a second logout has no token to send and does nothing.
  ark_ayril(veri_.yol(), api_.api_tabani());
  EXPECT_EQ(sunucu_.istekler().size(), sayi);
}

TEST(Cikis, AgYokkenDeDosyaSilinir) {
  deneme::GeciciKlasor veri("velto-cikis");
  dosya_yaz(hesap_yolu(veri.yol()), R"({"jeton":"j","ad":"Ahmet"})");
  std::string taban;
  {
    deneme::YerelSunucu kapanan;
    // The address outlives its server, so the logout request cannot get through.
    taban = kapanan.adres("/istemci");
  }
  ark_ayril(veri.yol(), taban);
  // ark_ayril returns no result, so the file is the evidence: deletion must not depend on the
  // server's answer.
  EXPECT_FALSE(std::filesystem::exists(hesap_yolu(veri.yol())));
}

TEST(Ac, DortHedefVeBilinmeyen) {
  struct Durum {
    const char* hedef;
    std::optional<std::string> acilan;  // none: nothing opened
    std::optional<std::string> hata;    // refused: the detail, which names the target
  };
  deneme::GeciciKlasor kok("velto-ac");
  const std::filesystem::path veri = kok / "veri" / "alt";
  const Durum durumlar[] = {
      {"sifre", "https://site.ornek/giris.html#sifre", std::nullopt},
      {"kayit", "https://site.ornek/giris.html#kayit", std::nullopt},
      {"discord", "https://discord.ornek/davet", std::nullopt},
      {"klasor", veri.string(), std::nullopt},
      {"Sifre", std::nullopt, "Sifre"},
      {"", std::nullopt, ""},
  };
  for (const Durum& d : durumlar) {
    std::vector<std::filesystem::path> acilanlar;
    auto acici = [&](const std::filesystem::path& hedef) -> Bos {
      acilanlar.push_back(hedef);
      return {};
    };
    HSonuc<> sonuc = ac(d.hedef, veri, "https://site.ornek", "https://discord.ornek/davet", acici);
    if (d.hata) {
      EXPECT_EQ(sonuc, HSonuc<>(hata(HataTuru::gecersiz, neden::hedef_bilinmiyor, *d.hata)))
          << d.hedef;
      EXPECT_TRUE(acilanlar.empty()) << d.hedef;
      continue;
    }
    EXPECT_TRUE(sonuc.has_value()) << d.hedef;
    ASSERT_EQ(acilanlar.size(), 1u) << d.hedef;
    EXPECT_EQ(acilanlar[0].string(), *d.acilan) << d.hedef;
  }
  EXPECT_TRUE(std::filesystem::is_directory(veri));
}

TEST(Ac, AcilamayanHedefinHatasiDoner) {
  deneme::GeciciKlasor kok("velto-ac-hata");
  auto basarisiz = [](const std::filesystem::path&) -> Bos { return hata("No such file"); };
  EXPECT_EQ(ac("discord", kok.yol(), "s", "d", basarisiz),
            HSonuc<>(hata(HataTuru::ic, "No such file")));

  // The data root cannot be made: the system's text, nothing opened.
  dosya_yaz(kok / "dosya", "x");
  bool acildi = false;
  auto kaydeden = [&](const std::filesystem::path&) -> Bos {
    acildi = true;
    return {};
  };
  HSonuc<> sonuc = ac("klasor", kok / "dosya" / "veri", "s", "d", kaydeden);
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), Hata(HataTuru::yazma, "Not a directory"));
  EXPECT_FALSE(acildi);
}

}  // namespace
}  // namespace velto::sosyal
