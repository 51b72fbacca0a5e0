// `ark`: the path rules, the need for an account, the friends endpoints through the API stand-in
// and the token check after a rejection.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "social/arkadas.hpp"
#include "social/hesap.hpp"
#include "taklitler/api_taklidi.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto::sosyal {
namespace {

using namespace std::chrono_literals;
using deneme::dosya_icerigi;

// The part before "?" must match a known name exactly, case included, and the query takes a narrow
// set of ASCII characters: "/", space, "#" and Turkish letters all fail. "giris" and "ayril" are
// real server endpoints, yet they are refused here because login and logout have their own
// functions, ark_giris and ark_ayril. The length limit counts the whole path: "durum?" is 6 bytes,
// so 194 more reach the allowed 200.
TEST(ArkYolu, KurallarTablosu) {
  struct Durum {
    std::string yol;
    bool gecerli;
  };
  const Durum durumlar[] = {
      {"durum", true},
      {"durum?surum=17", true},
      {"mesajlar?ad=Ali_1&once=40", true},
      {"engel-kaldir", true},
      {"davet-kabul", true},
      {"okundu", true},
      {"profil?ad=%41li", true},
      {"durum?", true},
      {"", false},
      {"?surum=1", false},
      {"giris", false},
      {"ayril", false},
      {"Durum", false},
      {"durum/../giris", false},
      {"durum?x=a/b", false},
      {"durum?x=a b", false},
      {"durum#x", false},
      {"mesaj?ad=Çağrı", false},
      {"durum?" + std::string(194, 'a'), true},   // 200 bytes
      {"durum?" + std::string(195, 'a'), false},  // 201 bytes
  };
  for (const Durum& d : durumlar) EXPECT_EQ(ark_yolu_gecerli_mi(d.yol), d.gecerli) << d.yol;
}

// api_ is built from sunucu_, and members are constructed in declaration order, so sunucu_ has to
// stay above it. The two data folders stand for two players' machines talking to the same server.
class Ark : public testing::Test {
 protected:
  void SetUp() override {
    api_.hesap_ekle("Ahmet", "s1");
    api_.hesap_ekle("Zeynep", "s2");
    api_.hesap_ekle("Can", "s3");
  }

  // The ASSERT leaves this helper, not the calling test: a failed login is reported, but the test
  // body carries on without an account.
  void giris(const std::string& ad, const std::string& sifre) {
    auto sonuc = ark_giris(veri_.yol(), api_.api_tabani(), ad, sifre, std::nullopt);
    ASSERT_TRUE(sonuc.has_value()) << sonuc.error().dump();
  }
  // Logs the other player in with a data folder of their own.
  ApiSonuc baskasi(const std::string& ad, const std::string& sifre, std::string_view yol,
                   const Json& govde) {
    // A repeated call for the same player keeps the stored token; a new login happens when the
    // folder holds another name or no account.
    if (!ark_hesap(baska_.yol()) || *ark_hesap(baska_.yol()) != ad) {
      // A failed login leaves the earlier account file in place, so it is removed first. Otherwise
      // the request below could go out under the previous player's token.
      std::filesystem::remove(hesap_yolu(baska_.yol()));
      (void)ark_giris(baska_.yol(), api_.api_tabani(), ad, sifre, std::nullopt);
    }
    return ark(baska_.yol(), api_.api_tabani(), yol, govde);
  }
  ApiSonuc istek(std::string_view yol, const Json& govde = nullptr) {
    return ark(veri_.yol(), api_.api_tabani(), yol, govde);
  }

  deneme::YerelSunucu sunucu_;
  // A page size of three is what makes the five messages of the message test need two pages, 3 and
  // then 2.
  deneme::ApiTaklidi api_{sunucu_, {.uzun_bekleme = 5s, .sayfa = 3}};
  deneme::GeciciKlasor veri_{"velto-ark"};
  deneme::GeciciKlasor baska_{"velto-ark-baska"};
};

TEST_F(Ark, ReddedilenYolAgaCikmaz) {
  giris("Ahmet", "s1");
  // The login has already made a request, so the count is taken after it and compared, instead of
  // expecting an empty log.
  const auto sayi = sunucu_.istekler().size();
  for (const char* yol : {"giris", "ayril", "durum/x", ""}) {
    // An account is stored at this point, so the refusal can come from the path alone and not from
    // a missing token.
    EXPECT_EQ(istek(yol), ApiSonuc(Beklenmeyen(api_hatasi("istek", "Geçersiz istek")))) << yol;
  }
  EXPECT_EQ(sunucu_.istekler().size(), sayi);
}

TEST_F(Ark, HesapYoksaOnceGirisYap) {
  // The path is valid, so this reaches the account check. The code "jeton" is the same one a
  // rejected token gives, which lets a caller treat both as "log in again".
  EXPECT_EQ(istek("durum"), ApiSonuc(Beklenmeyen(api_hatasi("jeton", "Önce giriş yap"))));
  EXPECT_TRUE(sunucu_.istekler().empty());
}

TEST_F(Ark, ArkadaslikVeMesajlar) {
  giris("Ahmet", "s1");
  // The request names "zeynep" in lower case and still reaches the account "Zeynep"; success
  // without data is an empty object, not null.
  ASSERT_EQ(istek("istek", {{"ad", "zeynep"}}), ApiSonuc(Json::object()));
  auto gelen = baskasi("Zeynep", "s2", "durum", nullptr);
  ASSERT_TRUE(gelen.has_value()) << gelen.error().dump();
  ASSERT_EQ((*gelen)["istekler"].size(), 1u);
  EXPECT_EQ((*gelen)["istekler"][0]["ad"], "Ahmet");
  ASSERT_TRUE(baskasi("Zeynep", "s2", "kabul", {{"ad", "Ahmet"}}).has_value());

  auto durum = istek("durum");
  ASSERT_TRUE(durum.has_value());
  EXPECT_EQ((*durum)["ben"]["ad"], "Ahmet");
  ASSERT_EQ((*durum)["arkadaslar"].size(), 1u);
  EXPECT_EQ((*durum)["arkadaslar"][0]["ad"], "Zeynep");
  EXPECT_EQ((*durum)["arkadaslar"][0]["durum"], "launcher");

  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(istek("mesaj", {{"ad", "Zeynep"}, {"metin", "m" + std::to_string(i)}}));
  }
  // Without `once` the newest page comes back, oldest message first: of m1 to m5 it holds m3, m4
  // and m5, and `daha` says that more remain.
  auto sayfa = istek("mesajlar?ad=Zeynep");
  ASSERT_TRUE(sayfa.has_value());
  ASSERT_EQ((*sayfa)["mesajlar"].size(), 3u);
  EXPECT_EQ((*sayfa)["mesajlar"][0]["metin"], "m3");
  EXPECT_EQ((*sayfa)["mesajlar"][2]["metin"], "m5");
  EXPECT_EQ((*sayfa)["mesajlar"][2]["ben"], true);
  EXPECT_EQ((*sayfa)["daha"], true);
  // The id of the oldest message shown is the cursor for the next page. It is exclusive: asking
  // before m3 gives m1 and m2 without repeating m3.
  const auto once = (*sayfa)["mesajlar"][0]["id"].get<long long>();
  auto onceki = istek("mesajlar?ad=Zeynep&once=" + std::to_string(once));
  ASSERT_TRUE(onceki.has_value());
  ASSERT_EQ((*onceki)["mesajlar"].size(), 2u);
  EXPECT_EQ((*onceki)["mesajlar"][0]["metin"], "m1");
  EXPECT_EQ((*onceki)["daha"], false);

  auto zeynep = baskasi("Zeynep", "s2", "durum", nullptr);
  ASSERT_TRUE(zeynep.has_value());
  // Zeynep has asked for "durum" but has not opened the conversation, so all five messages still
  // count as unread.
  EXPECT_EQ((*zeynep)["arkadaslar"][0]["okunmamis"], 5);

  // A server error object comes back whole.
  EXPECT_EQ(istek("mesaj", {{"ad", "Can"}, {"metin", "x"}}),
            ApiSonuc(Beklenmeyen(api_hatasi("arkadas-degil", "Önce arkadaş olun"))));
}

TEST_F(Ark, DurumSurumDegisenceCevaplar) {
  giris("Ahmet", "s1");
  auto ilk = istek("durum");
  ASSERT_TRUE(ilk.has_value());
  // The version is kept as JSON text, so it can go into the query and be compared later whatever
  // its JSON type is.
  const std::string surum = (*ilk)["surum"].dump();
  // The request blocks until the server answers, so it needs its own thread. If an ASSERT leaves
  // the test early, the future's destructor waits for that thread while the captured locals still
  // exist.
  auto bekleyen = std::async(std::launch::async, [&] { return istek("durum?surum=" + surum); });
  // Waits up to 500 x 10 ms = 5 s for the poll to reach the server. If the setting changed before
  // that, the poll would carry an outdated version and the test would not show a waiting request
  // being woken.
  for (int i = 0; i < 500 && api_.bekleyen_yoklama() == 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(api_.bekleyen_yoklama(), 1);
  ASSERT_EQ(bekleyen.wait_for(100ms), std::future_status::timeout);

  ASSERT_TRUE(istek("ayar", {{"secim", "mesgul"}}).has_value());
  ASSERT_EQ(bekleyen.wait_for(5s), std::future_status::ready);
  auto yeni = bekleyen.get();
  ASSERT_TRUE(yeni.has_value());
  EXPECT_NE((*yeni)["surum"].dump(), surum);
  EXPECT_EQ((*yeni)["ben"]["secim"], "mesgul");
}

TEST_F(Ark, ReddedilenJetonHesabiSiler) {
  giris("Ahmet", "s1");
  // The token is revoked on the server alone; the client's file still holds it and learns of the
  // rejection from its next request.
  api_.jetonu_iptal_et(api_.jetonlar("Ahmet").at(0));
  auto sonuc = istek("durum");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().value("kod", ""), "jeton");
  EXPECT_FALSE(std::filesystem::exists(hesap_yolu(veri_.yol())));
}

TEST_F(Ark, YoldaykenYapilanGirisGeriAlinmaz) {
  giris("Ahmet", "s1");
  // The first token is saved now, because after the second login the account's token list no
  // longer tells which one the waiting request carries.
  const std::string eski = api_.jetonlar("Ahmet").at(0);
  auto ilk = istek("durum");
  ASSERT_TRUE(ilk.has_value());
  auto bekleyen = std::async(std::launch::async,
                             [&] { return istek("durum?surum=" + (*ilk)["surum"].dump()); });
  for (int i = 0; i < 500 && api_.bekleyen_yoklama() == 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(api_.bekleyen_yoklama(), 1);

  giris("Ahmet", "s1");  // a new login while the old request waits
  // The snapshot comes after the second login and before the revocation, so it holds the new
  // token.
  const auto yeni_dosya = dosya_icerigi(hesap_yolu(veri_.yol()));
  api_.jetonu_iptal_et(eski);  // the old request's answer rejects the old token
  ASSERT_EQ(bekleyen.wait_for(5s), std::future_status::ready);
  auto sonuc = bekleyen.get();
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().value("kod", ""), "jeton");
  // A rejection may delete the account file only while it still holds the rejected token. Deleting
  // it unconditionally would log the player out of the login just made.
  EXPECT_EQ(dosya_icerigi(hesap_yolu(veri_.yol())), yeni_dosya);
  EXPECT_EQ(ark_hesap(veri_.yol()), "Ahmet");
}

}  // namespace
}  // namespace velto::sosyal
