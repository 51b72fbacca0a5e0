// The status exchange over real connections: a raw stand-in for the answers no real server gives,
// and the Minecraft server of the npm package minecraft-protocol as the real peer.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ham_sunucu.hpp"
#include "platform/soket.hpp"
#include "platform/surec.hpp"
#include "status/durum.hpp"

namespace velto {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using deneme::durum_paketi;
using deneme::HamSunucu;
using deneme::varint;

const std::string gecerli_metin = R"({"version":{"name":"26.3"},"players":{"max":20,"online":3},)"
                                  R"("description":"\u00a7aVelto"})";

// Sends `cevap`, then keeps the connection open until the server stops.
HamSunucu::Senaryo gonder_ve_bekle(std::string cevap) {
  return [cevap](platform::Baglanti& b, HamSunucu& s) {
    (void)b.gonder(cevap);
    s.bekle(30s);
  };
}

TEST(DurumAgi, IstekTekParcadaBelirlenenBaytlar) {
  HamSunucu sunucu(gonder_ve_bekle(durum_paketi(gecerli_metin)));
  auto sonuc = sunucu_durumu(sunucu.adres());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();

  const std::string ana_makine = "127.0.0.1";
  const std::string govde = std::string("\x00", 1) + "\xFF\xFF\xFF\xFF\x0F" +
                            varint(static_cast<std::int32_t>(ana_makine.size())) + ana_makine +
                            static_cast<char>(sunucu.port() >> 8) +
                            static_cast<char>(sunucu.port() & 0xFF) + "\x01";
  const std::string beklenen =
      varint(static_cast<std::int32_t>(govde.size())) + govde + std::string("\x01\x00", 2);
  EXPECT_EQ(sunucu.istek(), beklenen);
  EXPECT_EQ(sonuc->cevrimici, 3);
  EXPECT_EQ(sonuc->en_fazla, 20);
  EXPECT_EQ(sonuc->motd, "Velto");
  EXPECT_EQ(sonuc->surum, "26.3");
}

// `ms` runs from the request to the answer's length: a server that thinks for 300 ms shows it.
TEST(DurumAgi, MsCevabinGecikmesi) {
  HamSunucu sunucu([](platform::Baglanti& b, HamSunucu& s) {
    if (!s.bekle(300ms)) return;
    (void)b.gonder(durum_paketi(gecerli_metin));
    s.bekle(30s);
  });
  auto sonuc = sunucu_durumu(sunucu.adres());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_GE(sonuc->ms, 295u);
  EXPECT_LT(sonuc->ms, 3000u);
}

// The answer may arrive in pieces; the reader puts them together.
TEST(DurumAgi, ParcaParcaGelenCevap) {
  HamSunucu sunucu([](platform::Baglanti& b, HamSunucu& s) {
    const std::string paket = durum_paketi(gecerli_metin);
    for (std::size_t i = 0; i < paket.size(); i += 7) {
      if (!b.gonder(paket.substr(i, 7)) || !s.bekle(2ms)) return;
    }
    s.bekle(30s);
  });
  auto sonuc = sunucu_durumu(sunucu.adres());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_EQ(sonuc->motd, "Velto");
}

struct DusmanDurumu {
  const char* ad;
  std::string cevap;  // sent after the request; the connection then stays open
  std::string hata;
};

class DusmanCevap : public testing::TestWithParam<DusmanDurumu> {};

// Every hostile answer fails with its own text at once, without waiting for a time limit.
TEST_P(DusmanCevap, KendiHatasiylaHemenBiter) {
  HamSunucu sunucu(gonder_ve_bekle(GetParam().cevap));
  const auto bas = steady_clock::now();
  auto sonuc = sunucu_durumu(sunucu.adres());
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), GetParam().hata);
  EXPECT_LT(steady_clock::now() - bas, 2s);
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, DusmanCevap,
    testing::Values(
        // Announced one byte over the limit; nothing of the text follows, so reading it would
        // wait for the time limit.
        DusmanDurumu{"cok_uzun", varint(6) + varint(0) + varint(1'000'001), "cevap çok büyük"},
        DusmanDurumu{"paket_boyu_bes_bayttan_uzun", "\xFF\xFF\xFF\xFF\xFF\x01", "bozuk sayı"},
        DusmanDurumu{"metin_boyu_bes_bayttan_uzun",
                     varint(10) + varint(0) + "\x80\x80\x80\x80\x80\x01", "bozuk sayı"},
        DusmanDurumu{"negatif_metin_boyu", varint(10) + varint(0) + varint(-1), "bozuk sayı"},
        DusmanDurumu{"oyuncular_yok", durum_paketi(R"({"description":"m","version":{}})"),
                     "oyuncu sayısı yok"},
        DusmanDurumu{"oyuncu_sayisi_metin",
                     durum_paketi(R"({"players":{"max":"20","online":1}})"),
                     "oyuncu sayısı yok"}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

TEST(DurumAgi, SinirdakiBuyuklukOkunur) {
  const std::string metin = R"({"players":{"max":1,"online":0},"description":")" +
                            std::string(1'000'000 - 49, 'x') + R"("})";
  ASSERT_EQ(metin.size(), 1'000'000u);
  HamSunucu sunucu(gonder_ve_bekle(durum_paketi(metin)));
  auto sonuc = sunucu_durumu(sunucu.adres());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_EQ(sonuc->motd.size(), 1'000'000u - 49);
}

TEST(DurumAgi, ErkenKapananBaglanti) {
  HamSunucu sunucu([](platform::Baglanti& b, HamSunucu&) {
    (void)b.gonder(durum_paketi(gecerli_metin).substr(0, 10));
  });
  auto sonuc = sunucu_durumu(sunucu.adres());
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), "bağlantı kapandı");
}

TEST(DurumAgi, NegatifCevrimiciVePngOlmayanSimge) {
  HamSunucu sunucu(gonder_ve_bekle(durum_paketi(
      R"({"players":{"max":10,"online":-4},"favicon":"data:image/gif;base64,R0lG"})")));
  auto sonuc = sunucu_durumu(sunucu.adres());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_EQ(sonuc->cevrimici, -4);
  EXPECT_EQ(sonuc->simge, std::nullopt);
}

TEST(DurumAgi, GecersizAdresBaglanmadanReddedilir) {
  for (const char* adres : {"h:0", "h:", "h:65536", "", "[::1]:25565"}) {
    auto sonuc = sunucu_durumu(adres);
    ASSERT_FALSE(sonuc.has_value()) << adres;
    EXPECT_EQ(sonuc.error(), "adres geçersiz") << adres;
  }
}

TEST(DurumAgi, KapaliPortSisteminMetni) {
  std::uint16_t port = 0;
  {
    auto d = platform::Dinleyici::ac();
    ASSERT_TRUE(d.has_value());
    port = d->port();
  }
  auto sonuc = sunucu_durumu("127.0.0.1:" + std::to_string(port));
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_FALSE(sonuc.error().empty());
  EXPECT_NE(sonuc.error(), "adres geçersiz");
}

// Accepts and never answers: the 4-second receive limit ends the ping.
TEST(DurumAgi, HicCevapVermeyenSunucuDortSaniyedeBiter) {
  HamSunucu sunucu([](platform::Baglanti&, HamSunucu& s) { s.bekle(30s); });
  const auto bas = steady_clock::now();
  auto sonuc = sunucu_durumu(sunucu.adres());
  const auto gecen = steady_clock::now() - bas;
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), platform::zaman_asimi_hatasi().metin);
  EXPECT_GE(gecen, 3900ms);
  EXPECT_LT(gecen, 7s);
}

// A byte now and then keeps every single receive within its limit; only the limit of the whole
// exchange ends such a ping (scaled down here: 1.5 s per receive, 3 s in all, a byte every
// 100 ms of an answer that would take seconds; the wide gap between a byte's pause and the
// receive limit keeps a loaded machine from ending it by the receive limit first).
TEST(DurumAgi, DamlatanSunucuToplamSureyleBiter) {
  HamSunucu sunucu([](platform::Baglanti& b, HamSunucu& s) {
    const std::string paket = durum_paketi(gecerli_metin);
    for (char c : paket) {
      if (!b.gonder(std::string(1, c)) || !s.bekle(100ms)) return;
    }
  });
  DurumSureleri sureler;
  sureler.alma = 1500ms;
  sureler.toplam = 3000ms;
  const auto bas = steady_clock::now();
  auto sonuc = sunucu_durumu(sunucu.adres(), sureler);
  const auto gecen = steady_clock::now() - bas;
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), platform::zaman_asimi_hatasi().metin);
  EXPECT_GE(gecen, 2900ms);
  EXPECT_LT(gecen, 6s);
}

// A silent server holds only its own ping.
TEST(DurumAgi, EszamanliPinglerBirbiriniBeklemez) {
  HamSunucu sessiz([](platform::Baglanti&, HamSunucu& s) { s.bekle(30s); });
  HamSunucu hizli(gonder_ve_bekle(durum_paketi(gecerli_metin)));
  auto yavas_ping = std::async(std::launch::async, [&] { return sunucu_durumu(sessiz.adres()); });
  std::this_thread::sleep_for(50ms);
  const auto bas = steady_clock::now();
  auto sonuc = sunucu_durumu(hizli.adres());
  EXPECT_LT(steady_clock::now() - bas, 1s);
  EXPECT_TRUE(sonuc.has_value());
  EXPECT_FALSE(yavas_ping.get().has_value());
}

// --- The real peer -------------------------------------------------------------------------

// The npm package's server, started for one test and ended when the test process goes.
class GercekSunucu {
 public:
  explicit GercekSunucu(const std::string& ayar) {
    platform::Komut komut;
    komut.program = VELTO_NODE_PROGRAMI;
    komut.argumanlar = {platform::SistemMetni(std::string(VELTO_NPM_KLASORU) +
                                              "/durum_sunucusu.js"),
                        platform::SistemMetni(ayar_ile_port(ayar))};
    komut.cikti = platform::Boru{};
#ifdef _WIN32
    komut.cikti = platform::BosAygit{};
#endif
    auto surec = platform::baslat(komut);
    if (!surec) {
      ADD_FAILURE() << "node: " << surec.error();
      return;
    }
    if (!hazir_bekle(*surec)) {
      ADD_FAILURE() << "the npm server did not start (run scripts/npm-kur.sh)";
      return;
    }
    surec_.emplace(std::move(*surec));
  }

  const std::string& adres() const { return adres_; }

 private:
#ifdef _WIN32
  // Wine starts a Linux program without the pipes it gives a Windows one (node's output goes to
  // /dev/null), so on Windows the port is picked here and the server is asked until it answers.
  std::string ayar_ile_port(const std::string& ayar) {
    auto bos = platform::Dinleyici::ac();
    if (!bos) return ayar;
    adres_ = "127.0.0.1:" + std::to_string(bos->port());
    return "{\"port\":" + std::to_string(bos->port()) + (ayar == "{}" ? "" : ",") + ayar.substr(1);
  }
  bool hazir_bekle(platform::Surec&) {
    DurumSureleri kisa;
    kisa.baglanma = 500ms;
    kisa.toplam = 2s;
    const auto son = steady_clock::now() + 60s;
    for (int deneme = 0; deneme < 120 && steady_clock::now() < son; ++deneme) {
      if (!adres_.empty() && sunucu_durumu(adres_, kisa)) return true;
      std::this_thread::sleep_for(500ms);
    }
    return false;
  }
#else
  std::string ayar_ile_port(const std::string& ayar) { return ayar; }
  // The first line is "PORT n"; the server prints it once it listens.
  bool hazir_bekle(platform::Surec& surec) {
    auto satir = surec.satir_oku();
    if (!satir || !*satir || !(*satir)->starts_with("PORT ")) return false;
    adres_ = "127.0.0.1:" + (*satir)->substr(5);
    return true;
  }
#endif

  std::optional<platform::Surec> surec_;
  std::string adres_;
};

TEST(GercekSunucu, DurumuOkunur) {
  const std::string png = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
  // Started together: node takes a moment to come up.
  GercekSunucu renkli(R"({"motd":{"text":"\u00a7aVelto ","extra":[{"text":"\u00a7lSunucu"},"!"]},)"
                      R"("max":50,"cevrimici":-2})");
  GercekSunucu simgeli(R"({"motd":"D\u00fcz \u00a7cmetin","max":8,"simge":")" + png + R"("})");
  GercekSunucu jpegli(R"({"simge":"data:image/jpeg;base64,/9j/"})");

  auto a = sunucu_durumu(renkli.adres());
  ASSERT_TRUE(a.has_value()) << a.error();
  EXPECT_EQ(a->motd, "Velto Sunucu!");
  EXPECT_EQ(a->cevrimici, -2);
  EXPECT_EQ(a->en_fazla, 50);
  EXPECT_FALSE(a->surum.empty());
  EXPECT_EQ(a->simge, std::nullopt);
  EXPECT_LT(a->ms, 4000u);

  auto b = sunucu_durumu(simgeli.adres());
  ASSERT_TRUE(b.has_value()) << b.error();
  EXPECT_EQ(b->motd, "Düz metin");
  EXPECT_EQ(b->cevrimici, 0);
  EXPECT_EQ(b->en_fazla, 8);
  EXPECT_EQ(b->simge, png);

  auto c = sunucu_durumu(jpegli.adres());
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_EQ(c->simge, std::nullopt);
}

}  // namespace
}  // namespace velto
