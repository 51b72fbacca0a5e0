/*
 * Runs the download, API and bounded-fetch clients against local servers and checks event order,
 * redirects, size limits, time-outs, error kinds and certificate trust. A test registers answers
 * on a YerelSunucu, calls a client with an address the server hands out, and compares the result
 * with the requests the server recorded; a count of zero proves that a refused request never
 * arrived. Trust sources belong to the whole process, so tests change them through a scope guard.
 * A connection that succeeded may be kept, so the trust tests try the refused cases before the
 * accepted one.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "base/http.hpp"
#include "platform/sistem.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto::http {
namespace {

using namespace std::chrono_literals;
using deneme::Kesinti;
using deneme::YerelSunucu;

// The trust sources of the process's clients (what the program's SSL_CERT_FILE and SSL_CERT_DIR
// give) for one scope; the test environment's, the test authority's bundle, come back after it.
class GuvenKaynaklariDegisir {
 public:
  explicit GuvenKaynaklariDegisir(GuvenKaynaklari kaynaklar) {
    guven_kaynaklarini_ayarla(std::move(kaynaklar));
  }
  // Restores the fixed test bundle, not whatever was set before, so guards must not be nested: the
  // end of the inner one would also drop the outer one's setting.
  ~GuvenKaynaklariDegisir() {
    guven_kaynaklarini_ayarla({.paket = deneme::deneme_ca_pem().string(), .klasor = {}});
  }
  // A copy's destructor would put the test bundle back while the original is still in use.
  GuvenKaynaklariDegisir(const GuvenKaynaklariDegisir&) = delete;
  GuvenKaynaklariDegisir& operator=(const GuvenKaynaklariDegisir&) = delete;
};

class HttpTest : public testing::Test {
 protected:
  // A chain /y0 -> /y1 -> ... -> /y{hops-1} -> /son, where /son answers 200 "son".
  std::string zincir(int hops) {
    sunucu_.yanit("/son", 200, "son");
    for (int i = 0; i < hops; ++i) {
      // The last hop leads to /son, the others to their successor: with hops = 2, /y0 leads to /y1
      // and /y1 to /son.
      std::string hedef = i + 1 == hops ? "/son" : "/y" + std::to_string(i + 1);
      sunucu_.yonlendir("/y" + std::to_string(i), hedef);
    }
    // With no hops the loop registers nothing, so the chain starts at /son itself.
    return sunucu_.adres(hops == 0 ? "/son" : "/y0");
  }

  YerelSunucu sunucu_;
};

// What a streaming download saw, in order.
struct Kayit {
  std::vector<std::string> olaylar;
  std::string govde;

  // The callbacks capture this, so the Kayit must stay in place until the download has returned.
  // Without an argument every status is accepted; with one, a status of 400 or more is refused
  // with that text.
  AkisDinleyici dinleyici(std::optional<std::string> durumu_reddet = std::nullopt) {
    AkisDinleyici d;
    d.durum = [this, durumu_reddet](long durum) -> Bos {
      olaylar.push_back("durum " + std::to_string(durum));
      if (durumu_reddet && durum >= 400) return hata(*durumu_reddet);
      return {};
    };
    d.parca = [this](std::string_view parca) -> Bos {
      // Neighbouring chunks fold into one entry, so the list does not depend on how the body was
      // split: a status and three chunks give {"durum 200", "govde"}. A status reported between
      // chunks would still show up.
      if (olaylar.empty() || olaylar.back() != "govde") olaylar.push_back("govde");
      govde.append(parca);
      return {};
    };
    return d;
  }
};

TEST_F(HttpTest, DurumGovdedenOnceBirKezBildirilir) {
  // A TLS record holds at most 16 KiB of data, so this body spans at least 19 records.
  std::string buyuk(300'000, 'b');
  sunucu_.yanit("/dosya", 200, buyuk);
  Kayit kayit;
  auto sonuc = indir_akis(sunucu_.adres("/dosya"), kayit.dinleyici());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error().metin;
  EXPECT_EQ(*sonuc, 200);
  EXPECT_EQ(kayit.olaylar, (std::vector<std::string>{"durum 200", "govde"}));
  EXPECT_EQ(kayit.govde, buyuk);
}

TEST_F(HttpTest, YonlendirmeninDurumuVeGovdesiDinleyiciyeGelmez) {
  // The redirect carries a body of its own, and neither that body nor the 301 may leave a trace in
  // the record.
  sunucu_.isle("/eski", [](const deneme::AlinanIstek&) {
    return deneme::Cevap{301, "yonlendirme govdesi", {{"Location", "/yeni"}}};
  });
  sunucu_.yanit("/yeni", 200, "asil");
  Kayit kayit;
  auto sonuc = indir_akis(sunucu_.adres("/eski"), kayit.dinleyici());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error().metin;
  EXPECT_EQ(kayit.olaylar, (std::vector<std::string>{"durum 200", "govde"}));
  EXPECT_EQ(kayit.govde, "asil");
}

TEST_F(HttpTest, ReddedilenDurumdaGovdeOkunmaz) {
  sunucu_.yanit("/yok", 404, "bulunamadi");
  Kayit kayit;
  auto sonuc = indir_akis(sunucu_.adres("/yok"), kayit.dinleyici("sunucu 404 dedi"));
  ASSERT_FALSE(sonuc.has_value());
  // iptal means that the listener stopped the transfer; the error then carries the listener's own
  // text along with the status already received.
  EXPECT_EQ(sonuc.error().tur, HataTuru::iptal);
  EXPECT_EQ(sonuc.error().metin, "sunucu 404 dedi");
  EXPECT_EQ(sonuc.error().durum, 404);
  EXPECT_EQ(kayit.olaylar, (std::vector<std::string>{"durum 404"}));
}

TEST_F(HttpTest, ReddedilmeyenHataDurumuBirCevaptir) {
  sunucu_.yanit("/yok", 404, "bulunamadi");
  // An error result stands for a transfer that failed. A 404 with its body is a completed one, so
  // the caller must check durum itself.
  auto sonuc = indir_bellege(sunucu_.adres("/yok"));
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error().metin;
  EXPECT_EQ(sonuc->durum, 404);
  EXPECT_EQ(sonuc->govde, "bulunamadi");
}

TEST_F(HttpTest, ParcaDinleyicisiAktarimiKendiHatasiylaDurdurur) {
  sunucu_.yanit("/dosya", 200, std::string(500'000, 'x'));
  int cagri = 0;
  // The status callback stays unset, which the client accepts.
  AkisDinleyici d;
  d.parca = [&](std::string_view) -> Bos {
    ++cagri;
    return hata("Diskte yer kalmadı");
  };
  auto sonuc = indir_akis(sunucu_.adres("/dosya"), d);
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().tur, HataTuru::iptal);
  EXPECT_EQ(sonuc.error().metin, "Diskte yer kalmadı");
  EXPECT_EQ(sonuc.error().durum, 200);
  // No further chunk is delivered after the refusal, although most of the 500,000 bytes may still
  // be on their way.
  EXPECT_EQ(cagri, 1);
}

struct YonlendirmeDurumu {
  const char* istemci;
  // Number of redirects before the final answer, not the number of requests: 5 hops take 6
  // requests.
  int hops;
  bool basarili;

  friend void PrintTo(const YonlendirmeDurumu& d, std::ostream* os) {
    *os << d.istemci << " " << d.hops;
  }
};

// Adds the parameter through WithParamInterface because HttpTest already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class YonlendirmeSiniri : public HttpTest, public testing::WithParamInterface<YonlendirmeDurumu> {};

TEST_P(YonlendirmeSiniri, IstemciyeGore) {
  const auto& d = GetParam();
  const std::string adres = zincir(d.hops);
  const std::string istemci = d.istemci;
  bool basarili = false;
  // Collects the error text of either client, so that the shared checks below can look at it.
  std::string ne;
  if (istemci == "indirme") {
    auto sonuc = indir_bellege(adres);
    basarili = sonuc && sonuc->durum == 200 && sonuc->govde == "son";
    if (!sonuc) {
      // Running out of redirects counts as having no answer, since the final response was never
      // reached.
      EXPECT_EQ(sonuc.error().tur, HataTuru::cevap_yok);
      ne = sonuc.error().metin;
    }
  } else {
    auto sonuc = fetch_bounded(adres, 100);
    basarili = sonuc && *sonuc == "son";
    if (!sonuc) ne = sonuc.error();
  }
  EXPECT_EQ(basarili, d.basarili) << ne;
  if (!d.basarili) {
    EXPECT_NE(ne.find("redirect"), std::string::npos) << ne;
  }
  // With 6 hops, /y5 is still asked but its redirect, the sixth, is not followed, so /son sees no
  // request.
  EXPECT_EQ(sunucu_.istek_sayisi("/son"), d.basarili ? 1 : 0);
}

// Both clients follow five redirects and stop at the sixth; the pairs 5 and 6 pin that limit from
// both sides.
INSTANTIATE_TEST_SUITE_P(
    Istemciler, YonlendirmeSiniri,
    testing::Values(YonlendirmeDurumu{"indirme", 0, true}, YonlendirmeDurumu{"indirme", 5, true},
                    YonlendirmeDurumu{"indirme", 6, false}, YonlendirmeDurumu{"sinirli", 5, true},
                    YonlendirmeDurumu{"sinirli", 6, false}),
    [](const auto& bilgi) {
      return std::string(bilgi.param.istemci) + "_" + std::to_string(bilgi.param.hops);
    });

TEST_F(HttpTest, ApiIstemcisiYonlendirmeyiIzlemez) {
  zincir(1);
  // Takes the place of the plain redirect that zincir registered for /y0, so that the 302 has a
  // body to compare.
  sunucu_.isle("/y0", [](const deneme::AlinanIstek&) {
    return deneme::Cevap{302, "<html>tasindi</html>", {{"Location", "/son"}}};
  });
  auto sonuc = api_gonder({.adres = sunucu_.adres("/y0")});
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error().metin;
  EXPECT_EQ(sonuc->durum, 302);
  EXPECT_EQ(sonuc->govde, "<html>tasindi</html>");
  EXPECT_EQ(sunucu_.istek_sayisi("/son"), 0);
}

TEST_F(HttpTest, SinirliGetirmeHttpAdresiniReddeder) {
  YerelSunucu duz(YerelSunucu::Tur::http);
  duz.yanit("/roles-1.json", 200, "{}");
  const std::string adres = duz.adres("/roles-1.json");
  auto dogrudan = fetch_bounded(adres, 100);
  ASSERT_FALSE(dogrudan.has_value());
  // The bounded fetch puts the address in front of the reason; the in-memory download below
  // reports the bare reason.
  EXPECT_EQ(dogrudan.error(), adres + ": only https addresses are fetched");

  // Nor does a redirect lead it there.
  sunucu_.yonlendir("/roles-1.json", adres);
  auto yonlenen = fetch_bounded(sunucu_.adres("/roles-1.json"), 100);
  ASSERT_FALSE(yonlenen.has_value());
  // The message starts with the address that was asked for, not with the one the redirect pointed
  // to.
  EXPECT_TRUE(yonlenen.error().starts_with(sunucu_.adres("/roles-1.json") + ": "))
      << yonlenen.error();
  EXPECT_EQ(duz.istek_sayisi("/roles-1.json"), 0);
}

// Every client speaks HTTPS only, for the address and for every redirect: a list that is not
// signed (the Java runtime's) must not come from whoever sits on the path.
TEST_F(HttpTest, HicbirIstemciDuzHttpKullanmaz) {
  YerelSunucu duz(YerelSunucu::Tur::http);
  duz.yanit("/belge", 200, "duz");
  // The plain server itself answers.
  httplib::Client dogrudan("127.0.0.1", duz.port());
  // Without this answer, the refusals below could just as well come from a server that is not
  // running.
  auto cevap = dogrudan.Get("/belge");
  ASSERT_TRUE(cevap);
  EXPECT_EQ(cevap->body, "duz");

  sunucu_.yonlendir("/https-den-http-ye", duz.adres("/belge"));
  struct Istemci {
    const char* ad;
    std::function<bool(const std::string&)> getirdi;  // true: a body came back
  };
  const std::vector<Istemci> istemciler = {
      {"indir_bellege", [](const std::string& a) { return indir_bellege(a).has_value(); }},
      {"indir_akis",
       [](const std::string& a) { return indir_akis(a, AkisDinleyici{}).has_value(); }},
      {"api_gonder", [](const std::string& a) { return api_gonder({.adres = a}).has_value(); }},
      {"fetch_bounded", [](const std::string& a) { return fetch_bounded(a, 100).has_value(); }},
  };
  for (const Istemci& istemci : istemciler) {
    SCOPED_TRACE(istemci.ad);
    EXPECT_FALSE(istemci.getirdi(duz.adres("/belge")));
    EXPECT_FALSE(istemci.getirdi("HTTP://127.0.0.1:" + std::to_string(duz.port()) + "/belge"));
    // The API client follows no redirect at all; it gets the 302 itself.
    if (std::string_view(istemci.ad) != "api_gonder") {
      EXPECT_FALSE(istemci.getirdi(sunucu_.adres("/https-den-http-ye")));
    }
  }
  EXPECT_EQ(duz.istek_sayisi("/belge"), 1);  // only the direct request above

  auto indirme = indir_bellege(duz.adres("/belge"));
  ASSERT_FALSE(indirme.has_value());
  // A refused scheme falls under cevap_yok, like a connection that failed, so only the text tells
  // them apart.
  EXPECT_EQ(indirme.error().tur, HataTuru::cevap_yok);
  EXPECT_EQ(indirme.error().metin, "only https addresses are fetched");
  auto yonlenen = indir_bellege(sunucu_.adres("/https-den-http-ye"));
  ASSERT_FALSE(yonlenen.has_value());
  EXPECT_EQ(yonlenen.error().tur, HataTuru::cevap_yok);
}

TEST_F(HttpTest, SinirliGetirmeSinirVeDurum) {
  sunucu_.yanit("/on", 200, "0123456789");
  sunucu_.yanit("/yok", 404, "yok");
  sunucu_.yanit("/bos", 200, "");
  const std::string on = sunucu_.adres("/on");

  // The limit is inclusive: ten bytes pass with 10 and fail with 9. This client returns an error
  // for a body that is too large, where the other two return a shortened one.
  EXPECT_EQ(fetch_bounded(on, 10), "0123456789");
  EXPECT_EQ(fetch_bounded(on, 11), "0123456789");
  EXPECT_EQ(fetch_bounded(on, 9).error(), on + ": larger than 9 bytes");
  // A limit of 0 still admits an empty body.
  EXPECT_EQ(fetch_bounded(sunucu_.adres("/bos"), 0), "");
  EXPECT_EQ(fetch_bounded(sunucu_.adres("/yok"), 100).error(),
            sunucu_.adres("/yok") + ": HTTP status 404");
}

TEST_F(HttpTest, BellegeIndirmeSinirdaKeser) {
  sunucu_.yanit("/belge", 200, "0123456789");
  struct Durum {
    std::uint64_t sinir;
    std::string govde;
    bool kesildi;
  };
  // kesildi says that bytes were left out, not that the limit was reached: limit 10 returns all
  // ten bytes with false, limit 9 returns nine with true. Limit 0 on a body with content is a
  // success with nothing in it, so callers must check the flag.
  for (const auto& [sinir, govde, kesildi] : std::vector<Durum>{
           {4, "0123", true}, {9, "012345678", true}, {10, "0123456789", false}, {0, "", true}}) {
    SCOPED_TRACE(sinir);
    auto sonuc = indir_bellege(sunucu_.adres("/belge"), {}, sinir);
    ASSERT_TRUE(sonuc.has_value()) << sonuc.error().metin;
    EXPECT_EQ(sonuc->govde, govde);
    EXPECT_EQ(sonuc->kesildi, kesildi);
    auto api = api_gonder({.adres = sunucu_.adres("/belge"), .sinir = sinir});
    ASSERT_TRUE(api.has_value()) << api.error().metin;
    EXPECT_EQ(api->govde, govde);
    EXPECT_EQ(api->kesildi, kesildi);
  }
}

TEST_F(HttpTest, IndirmeIstemcisiBasliklariGonderir) {
  sunucu_.yanit("/yayin.json", 200, "{}");
  auto sonuc = indir_bellege(sunucu_.adres("/yayin.json"), {"Cache-Control: no-cache"});
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error().metin;
  auto istekler = sunucu_.istekler();
  ASSERT_EQ(istekler.size(), 1u);
  EXPECT_EQ(istekler[0].yontem, "GET");
  EXPECT_EQ(istekler[0].baslik("User-Agent"), "VeltoMC-Launcher");
  EXPECT_EQ(istekler[0].baslik("Cache-Control"), "no-cache");
}

TEST_F(HttpTest, ApiIstemcisiYontemBaslikVeGovde) {
  sunucu_.yanit("/istemci/v1/durum", 200, R"({"ok":true})");
  // No method is given: a request without govde goes out as GET, one with govde as POST.
  auto get = api_gonder({.adres = sunucu_.adres("/istemci/v1/durum?x=1"),
                         .basliklar = {"Authorization: Bearer jeton"}});
  ASSERT_TRUE(get.has_value()) << get.error().metin;
  EXPECT_EQ(get->govde, R"({"ok":true})");
  auto post = api_gonder({.adres = sunucu_.adres("/istemci/v1/durum"),
                          .basliklar = {"Content-Type: application/json"},
                          .govde = std::string(5000, 'g')});
  ASSERT_TRUE(post.has_value()) << post.error().metin;
  auto bos_post = api_gonder({.adres = sunucu_.adres("/istemci/v1/durum"),
                              .basliklar = {"Content-Type: application/json"},
                              .govde = std::string("{}")});
  ASSERT_TRUE(bos_post.has_value()) << bos_post.error().metin;

  auto istekler = sunucu_.istekler();
  ASSERT_EQ(istekler.size(), 3u);
  EXPECT_EQ(istekler[0].yontem, "GET");
  // The query reaches the server unchanged, while the answer was registered for the path alone.
  EXPECT_EQ(istekler[0].hedef, "/istemci/v1/durum?x=1");
  EXPECT_EQ(istekler[0].baslik("Authorization"), "Bearer jeton");
  EXPECT_EQ(istekler[0].baslik("User-Agent"), "VeltoMC-Launcher");
  EXPECT_FALSE(istekler[0].baslik_var("Content-Type"));
  EXPECT_EQ(istekler[1].yontem, "POST");
  EXPECT_EQ(istekler[1].govde, std::string(5000, 'g'));
  EXPECT_EQ(istekler[1].baslik("Content-Type"), "application/json");
  // Headers belong to one request; the Authorization of the GET before it must not carry over to
  // the next call of the same client.
  EXPECT_FALSE(istekler[1].baslik_var("Authorization"));
  EXPECT_EQ(istekler[2].yontem, "POST");
  EXPECT_EQ(istekler[2].govde, "{}");
}

TEST_F(HttpTest, ApiIsteginKendiSuresiGenelSureninYerineGecer) {
  sunucu_.cevapsiz("/yavas");
  sunucu_.yanit("/hizli", 200, "{}");
  // The first connection of a process also reads the certificate bundle; keep that out of the
  // 300 milliseconds.
  ASSERT_TRUE(api_gonder({.adres = sunucu_.adres("/hizli")}).has_value());
  // This limit covers the whole request. The server never answers, so the failure comes before any
  // status and is cevap_yok.
  auto sonuc = api_gonder({.adres = sunucu_.adres("/yavas"), .toplam_sure = 300ms});
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().tur, HataTuru::cevap_yok);
  EXPECT_NE(sonuc.error().metin.find("timed out"), std::string::npos) << sonuc.error().metin;
}

TEST_F(HttpTest, OkumaSuresiDolunca) {
  // The server announces 100,000 bytes, sends 1,000 and then falls silent with the connection
  // open.
  sunucu_.yarim("/durgun", std::string(1000, 'd'), 100'000, Kesinti::durakla);
  sunucu_.cevapsiz("/sessiz");

  Kayit kayit;
  auto govdede = indir_akis(sunucu_.adres("/durgun"), kayit.dinleyici(), {}, 1s);
  ASSERT_FALSE(govdede.has_value());
  // The kind depends on when the time runs out: after the status it is okuma with durum filled in,
  // before it cevap_yok, as /sessiz shows below.
  EXPECT_EQ(govdede.error().tur, HataTuru::okuma);
  EXPECT_EQ(govdede.error().metin, "timed out");
  EXPECT_EQ(govdede.error().durum, 200);
  // What arrived before the failure has already gone to the listener, so a caller that stores
  // chunks must discard them itself when the result is an error.
  EXPECT_EQ(kayit.govde, std::string(1000, 'd'));

  auto cevapsiz =
      indir_bellege(sunucu_.adres("/sessiz"), {}, std::numeric_limits<std::uint64_t>::max(), 1s);
  ASSERT_FALSE(cevapsiz.has_value());
  EXPECT_EQ(cevapsiz.error().tur, HataTuru::cevap_yok);
  EXPECT_EQ(cevapsiz.error().metin, "timed out");
}

// The limit is per read, not per download: a slow server that keeps sending more than 1 KiB a
// second is not cut off.
TEST_F(HttpTest, YavasAmaSurekliSunucuKesilmez) {
  std::vector<std::string> parcalar;
  for (char c : std::string("abcde")) parcalar.push_back(std::string(2'000, c));
  // Five pieces with 350 ms between them take longer than the 1 s limit in total, but no gap comes
  // near it, and 2,000 bytes per 350 ms is well above 1 KiB a second.
  sunucu_.damla("/damla", parcalar, 350ms);
  auto sonuc =
      indir_bellege(sunucu_.adres("/damla"), {}, std::numeric_limits<std::uint64_t>::max(), 1s);
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error().metin;
  EXPECT_EQ(sonuc->govde, parcalar[0] + parcalar[1] + parcalar[2] + parcalar[3] + parcalar[4]);
}

// A byte now and then used to restart the per-read limit forever. Below 1 KiB a second over a
// whole read time-out the body counts as stalled.
TEST_F(HttpTest, DamlayanGovdeZamanAsimidir) {
  // Up to 8 seconds of single bytes, one every 100 ms.
  sunucu_.damla("/damla", std::vector<std::string>(80, "x"), 100ms);
  const auto bas = std::chrono::steady_clock::now();
  Kayit kayit;
  // No single gap exceeds the 1 s limit here, but ten bytes a second is far below 1 KiB, so only
  // the rate rule can end this download.
  auto sonuc = indir_akis(sunucu_.adres("/damla"), kayit.dinleyici(), {}, 1s);
  const auto gecen = std::chrono::steady_clock::now() - bas;
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().tur, HataTuru::okuma);
  EXPECT_EQ(sonuc.error().metin, "timed out");
  EXPECT_EQ(sonuc.error().durum, 200);
  EXPECT_FALSE(kayit.govde.empty());
  // Stopped after a window or two, long before the trickle ended.
  EXPECT_LT(gecen, 5s);
}

TEST_F(HttpTest, BaglantiGovdeOrtasindaKoparsa) {
  // The same half-sent body as a stalled one, except that the server closes the connection, which
  // has to give a different text from a time-out.
  sunucu_.yarim("/kopuk", std::string(1000, 'k'), 100'000, Kesinti::kopar);
  Kayit kayit;
  auto sonuc = indir_akis(sunucu_.adres("/kopuk"), kayit.dinleyici());
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().tur, HataTuru::okuma);
  EXPECT_EQ(sonuc.error().metin, "connection closed early");
  // Only the first event is checked; whether any of the 1,000 bytes reach the listener before the
  // break is left open.
  EXPECT_EQ(kayit.olaylar.front(), "durum 200");

  auto api = api_gonder({.adres = sunucu_.adres("/kopuk")});
  ASSERT_FALSE(api.has_value());
  EXPECT_EQ(api.error().tur, HataTuru::okuma);
  // The API client also separates a broken body from a missing answer, and keeps the status it had
  // received.
  EXPECT_EQ(api.error().durum, 200);
}

TEST(HttpBaglanti, ReddedilenBaglantiCevapYoktur) {
  // Declared outside the block because the address has to outlive the server that it belonged to.
  std::string adres;
  {
    YerelSunucu gecici;
    adres = gecici.adres("/x");
  }  // stopped: nothing listens on its port any more
  auto indirme = indir_bellege(adres);
  ASSERT_FALSE(indirme.has_value());
  EXPECT_EQ(indirme.error().tur, HataTuru::cevap_yok);
  // The message must name the host, so that a user can tell which server could not be reached.
  EXPECT_NE(indirme.error().metin.find("127.0.0.1"), std::string::npos) << indirme.error().metin;

  auto api = api_gonder({.adres = adres});
  ASSERT_FALSE(api.has_value());
  EXPECT_EQ(api.error().tur, HataTuru::cevap_yok);

  auto sinirli = fetch_bounded(adres, 10);
  ASSERT_FALSE(sinirli.has_value());
  EXPECT_TRUE(sinirli.error().starts_with(adres + ": ")) << sinirli.error();
}

// Verification is never switched off: a certificate from an authority nobody trusts is refused,
// and the trust sources (the program's SSL_CERT_FILE) can name that authority.
TEST(HttpGuven, TaninmayanSertifikaReddedilirSslCertFileIleKabulEdilir) {
  YerelSunucu yabanci(YerelSunucu::Tur::https_yabanci);
  yabanci.yanit("/x", 200, "merhaba");
  auto reddedilen = indir_bellege(yabanci.adres("/x"));
  ASSERT_FALSE(reddedilen.has_value());
  EXPECT_EQ(reddedilen.error().tur, HataTuru::cevap_yok);
  EXPECT_NE(reddedilen.error().metin.find("certificate"), std::string::npos)
      << reddedilen.error().metin;
  EXPECT_FALSE(api_gonder({.adres = yabanci.adres("/x")}).has_value());
  EXPECT_FALSE(fetch_bounded(yabanci.adres("/x"), 100).has_value());
  // The certificate is checked during the handshake, before any request is sent, so the server
  // must have seen nothing from the three clients.
  EXPECT_EQ(yabanci.istek_sayisi("/x"), 0);

  // The refusals above had to come first: after one success, a kept connection could answer
  // without a new certificate check.
  GuvenKaynaklariDegisir ca({.paket = deneme::yabanci_ca_pem().string(), .klasor = {}});
  auto kabul = indir_bellege(yabanci.adres("/x"));
  // Known at compile time for each platform. Where the system's store is in charge, naming the
  // bundle must change nothing, and the rest of the test does not apply.
  if constexpr (platform::sistem_sertifika_deposu) {
    // The system's store decides alone: the variable widens nobody's trust.
    EXPECT_FALSE(kabul.has_value());
    EXPECT_FALSE(fetch_bounded(yabanci.adres("/x"), 100).has_value());
    EXPECT_EQ(yabanci.istek_sayisi("/x"), 0);
    return;
  }
  ASSERT_TRUE(kabul.has_value()) << kabul.error().metin;
  EXPECT_EQ(kabul->govde, "merhaba");
  EXPECT_EQ(fetch_bounded(yabanci.adres("/x"), 100), "merhaba");
}

TEST(HttpBaglanti, AyniIsParcacigiBaglantiyiYenidenKullanir) {
  // This mode keeps connections open between requests; reuse could not be observed if the server
  // closed each one after its answer.
  YerelSunucu sunucu(YerelSunucu::Tur::https, YerelSunucu::Baglanti::tut);
  sunucu.yanit("/a", 200, "a");
  ASSERT_TRUE(indir_bellege(sunucu.adres("/a")).has_value());
  ASSERT_TRUE(indir_bellege(sunucu.adres("/a")).has_value());
  ASSERT_TRUE(api_gonder({.adres = sunucu.adres("/a")}).has_value());
  ASSERT_TRUE(api_gonder({.adres = sunucu.adres("/a")}).has_value());
  auto istekler = sunucu.istekler();
  ASSERT_EQ(istekler.size(), 4u);
  // uzak_port is the client's end of the connection as the server sees it, so equal ports on
  // neighbouring requests mean that one connection served both.
  EXPECT_EQ(istekler[0].uzak_port, istekler[1].uzak_port);
  EXPECT_EQ(istekler[2].uzak_port, istekler[3].uzak_port);
  EXPECT_NE(istekler[0].uzak_port, istekler[2].uzak_port);  // the two clients keep their own
}

TEST(HttpBaglanti, GeriCagridanBaslatilanIndirmeDeCalisir) {
  YerelSunucu sunucu;
  sunucu.yanit("/dis", 200, "dis");
  sunucu.yanit("/ic", 200, "ic");
  std::string ic_govde;
  AkisDinleyici d;
  // Runs while the outer transfer is still in progress on this thread, so the inner download must
  // not touch the state that the outer one is using.
  d.parca = [&](std::string_view) -> Bos {
    auto ic = indir_bellege(sunucu.adres("/ic"));
    // Passing the inner error on makes it the outer result's text, so a failure in the nested call
    // shows up in the assertion below.
    if (!ic) return hata(ic.error().metin);
    ic_govde = ic->govde;
    return {};
  };
  auto dis = indir_akis(sunucu.adres("/dis"), d);
  ASSERT_TRUE(dis.has_value()) << dis.error().metin;
  EXPECT_EQ(ic_govde, "ic");
}

TEST(HttpBaglanti, PaylasilanIstemciBirdenCokIsParcacigindan) {
  YerelSunucu sunucu;
  for (int i = 0; i < 8; ++i) {
    // Each path has its own letter and its own length, so an answer that reached the wrong thread
    // would not compare equal.
    sunucu.yanit("/d" + std::to_string(i), 200,
                 std::string(20'000 + i, static_cast<char>('a' + i)));
  }
  std::atomic<int> dogru{0};
  std::mutex kilit;
  std::vector<std::string> hatalar;
  std::vector<std::thread> isciler;
  for (int i = 0; i < 8; ++i) {
    // i is copied because the loop goes on changing it; everything else is captured by reference,
    // which holds because all threads are joined before those objects go away.
    isciler.emplace_back([&, i] {
      for (int j = 0; j < 5; ++j) {
        // Alternates between the clients, shifted by thread: thread 0 starts with the download,
        // thread 1 with the API client, so both are in use at the same time.
        auto sonuc = (i + j) % 2 == 0
                         ? indir_bellege(sunucu.adres("/d" + std::to_string(i)))
                         : api_gonder({.adres = sunucu.adres("/d" + std::to_string(i))});
        if (sonuc && sonuc->govde == std::string(20'000 + i, static_cast<char>('a' + i))) {
          ++dogru;
        } else {
          // Several threads may append at once; the counter needs no lock because it is atomic.
          std::lock_guard k(kilit);
          hatalar.push_back(sonuc ? std::to_string(sonuc->durum) : sonuc.error().metin);
        }
      }
    });
  }
  for (auto& isci : isciler) isci.join();
  // Eight threads with five requests each. The texts gathered in hatalar are printed if any of
  // them failed.
  EXPECT_EQ(dogru.load(), 40) << testing::PrintToString(hatalar);
}

// A trust folder (SSL_CERT_DIR) in OpenSSL's hashed layout ("<subject hash>.0"); the Windows
// program reads the system's store instead.
TEST(HttpGuven, SslCertDirKlasorundekiYetkiliyeGuvenilir) {
  YerelSunucu yabanci(YerelSunucu::Tur::https_yabanci);
  yabanci.yanit("/x", 200, "merhaba");
  deneme::GeciciKlasor klasor;
  auto pem = deneme::dosya_icerigi(deneme::yabanci_ca_pem());
  ASSERT_TRUE(pem.has_value());
  // The BIO reads straight from the string's memory without copying it, so pem must stay alive and
  // unchanged while bio is in use.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())), BIO_free);
  std::unique_ptr<X509, decltype(&X509_free)> ca(
      PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
  // The PEM reader returns null when it finds no certificate, and the hash below needs a real one.
  ASSERT_NE(ca, nullptr);
  char ad[16];
  // OpenSSL looks an authority up by this file name, so another name would not be found. Eight hex
  // digits, ".0" and the terminator take 11 of the 16 bytes.
  std::snprintf(ad, sizeof ad, "%08lx.0", X509_subject_name_hash(ca.get()));
  deneme::dosya_yaz(klasor / ad, *pem);

  EXPECT_FALSE(indir_bellege(yabanci.adres("/x")).has_value());
  // The bundle still names only the test authority, so if the server is accepted now, the folder
  // must be the reason.
  GuvenKaynaklariDegisir dizin(
      {.paket = deneme::deneme_ca_pem().string(), .klasor = klasor.yol().string()});
  auto kabul = indir_bellege(yabanci.adres("/x"));
  if constexpr (platform::sistem_sertifika_deposu) {
    EXPECT_FALSE(kabul.has_value());  // the system's store decides alone
    return;
  }
  ASSERT_TRUE(kabul.has_value()) << kabul.error().metin;
  EXPECT_EQ(kabul->govde, "merhaba");
}

// Without a bundle of the program's own the system's bundle is read; certificates added for
// tests come on top.
TEST(HttpGuven, SistemPaketiVeEklenenYetkili) {
  // Neither a bundle nor a folder is named for the rest of this test; the guard puts the test
  // bundle back at its end.
  GuvenKaynaklariDegisir sistem({});
  YerelSunucu sunucu;
  sunucu.yanit("/x", 200, "merhaba");
  auto sonuc = indir_bellege(sunucu.adres("/x"));
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error().metin;
  EXPECT_EQ(sonuc->govde, "merhaba");
  EXPECT_EQ(fetch_bounded(sunucu.adres("/x"), 100), "merhaba");
  EXPECT_TRUE(api_gonder({.adres = sunucu.adres("/x")}).has_value());
}

TEST(HttpGuven, OkunamayanSslCertFileGuveniKapatir) {
  YerelSunucu sunucu;
  sunucu.yanit("/x", 200, "merhaba");
  deneme::GeciciKlasor klasor;
  // The folder is real but the file was never written. A bundle that cannot be read must lead to
  // refusal, not to a silent fall back on other sources.
  GuvenKaynaklariDegisir ca({.paket = (klasor / "yok.pem").string(), .klasor = {}});
  auto sonuc = indir_bellege(sunucu.adres("/x"));
  if constexpr (platform::sistem_sertifika_deposu) {
    // The variable is not read: the system's store and the added test authority still hold.
    ASSERT_TRUE(sonuc.has_value()) << sonuc.error().metin;
    return;
  }
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().tur, HataTuru::cevap_yok);
  EXPECT_EQ(sunucu.istek_sayisi("/x"), 0);
}

// The bundle is parsed only when a chain asks for one of its certificates; what it holds still
// decides, wherever the authority stands in it. A program that trusts the system's store never
// reads the variable, so no bundle lets the other authority in there.
TEST(HttpGuven, PaketinIcerigiKarariVerir) {
  // Whether this build reads the bundle at all; where it does not, every sample must be refused,
  // including the last.
  constexpr bool okunur = !platform::sistem_sertifika_deposu;
  YerelSunucu yabanci(YerelSunucu::Tur::https_yabanci);
  yabanci.yanit("/x", 200, "merhaba");
  auto yabanci_ca = deneme::dosya_icerigi(deneme::yabanci_ca_pem());
  auto deneme_ca = deneme::dosya_icerigi(deneme::deneme_ca_pem());
  // Both texts are dereferenced in the table below, so the test has to stop here if either file
  // could not be read.
  ASSERT_TRUE(yabanci_ca && deneme_ca);
  struct Ornek {
    const char* ad;
    std::string icerik;
    bool kabul;
  };
  const std::vector<Ornek> ornekler = {
      {"only another authority", *deneme_ca, false},
      {"no certificate in it", "sertifika degil\n", false},
      {"a certificate block that does not parse",
       "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n", false},
      // Last: a connection that succeeded may be kept for the next request.
      {"the authority after another one", *deneme_ca + *yabanci_ca, true},
  };
  for (const Ornek& o : ornekler) {
    deneme::GeciciKlasor klasor;
    deneme::dosya_yaz(klasor / "paket.pem", o.icerik);
    // Declared after klasor and therefore destroyed first: the trust sources return to the test
    // bundle before the folder that holds paket.pem goes away.
    GuvenKaynaklariDegisir ca({.paket = (klasor / "paket.pem").string(), .klasor = {}});
    auto sonuc = indir_bellege(yabanci.adres("/x"));
    EXPECT_EQ(sonuc.has_value(), o.kabul && okunur) << o.ad;
  }
  // The three refused samples end before a request is sent, so one request at most arrives, from
  // the last sample.
  EXPECT_EQ(yabanci.istek_sayisi("/x"), okunur ? 1 : 0);
}

TEST(HttpGuven, PemOlmayanDosyaEklenmez) {
  deneme::GeciciKlasor klasor;
  deneme::dosya_yaz(klasor / "bos.pem", "sertifika degil");
  // A file that can be read but holds no certificate is an error with its own text, not a success
  // that adds nothing.
  auto sonuc = guvenilir_ca_ekle(klasor / "bos.pem");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_NE(sonuc.error().find("no certificate"), std::string::npos);
  EXPECT_FALSE(guvenilir_ca_ekle(klasor / "yok.pem").has_value());
}

}  // namespace
}  // namespace velto::http
