// The status exchange over real connections: a raw stand-in for the answers no real server gives,
// and the Minecraft server of the npm package minecraft-protocol as the real peer.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ham_sunucu.hpp"
#include "platform/soket.hpp"
#include "platform/surec.hpp"
#include "status/durum.hpp"
#include "support/hata_yazimi.hpp"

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
  HataTuru tur;
  std::string_view neden;
};

class DusmanCevap : public testing::TestWithParam<DusmanDurumu> {};

// Every hostile answer fails with its own text at once, without waiting for a time limit.
TEST_P(DusmanCevap, KendiHatasiylaHemenBiter) {
  HamSunucu sunucu(gonder_ve_bekle(GetParam().cevap));
  const auto bas = steady_clock::now();
  auto sonuc = sunucu_durumu(sunucu.adres());
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().tur, GetParam().tur) << sonuc.error();
  EXPECT_EQ(sonuc.error().neden, GetParam().neden) << sonuc.error();
  EXPECT_LT(steady_clock::now() - bas, 2s);
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, DusmanCevap,
    testing::Values(
        // Announced one byte over the limit; nothing of the text follows, so reading it would
        // wait for the time limit.
        DusmanDurumu{"cok_uzun", varint(6) + varint(0) + varint(1'000'001), HataTuru::bozuk,
                     durum_neden::cevap_cok_buyuk},
        DusmanDurumu{"paket_boyu_bes_bayttan_uzun", "\xFF\xFF\xFF\xFF\xFF\x01", HataTuru::bozuk,
                     durum_neden::bozuk_sayi},
        DusmanDurumu{"metin_boyu_bes_bayttan_uzun",
                     varint(10) + varint(0) + "\x80\x80\x80\x80\x80\x01", HataTuru::bozuk,
                     durum_neden::bozuk_sayi},
        DusmanDurumu{"negatif_metin_boyu", varint(10) + varint(0) + varint(-1), HataTuru::bozuk,
                     durum_neden::bozuk_sayi},
        DusmanDurumu{"oyuncular_yok", durum_paketi(R"({"description":"m","version":{}})"),
                     HataTuru::bozuk, durum_neden::oyuncu_sayisi_yok},
        DusmanDurumu{"oyuncu_sayisi_metin", durum_paketi(R"({"players":{"max":"20","online":1}})"),
                     HataTuru::bozuk, durum_neden::oyuncu_sayisi_yok}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// A status text of the largest accepted size is read whole; what reaches the page is capped.
TEST(DurumAgi, SinirdakiBuyuklukOkunur) {
  const std::string metin = R"({"players":{"max":1,"online":0},"description":")" +
                            std::string(1'000'000 - 49, 'x') + R"("})";
  ASSERT_EQ(metin.size(), 1'000'000u);
  HamSunucu sunucu(gonder_ve_bekle(durum_paketi(metin)));
  auto sonuc = sunucu_durumu(sunucu.adres());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_EQ(sonuc->motd, std::string(motd_tavani, 'x'));
}

// Each field of a status text within the size limit can be huge; the answer to the page stays
// small: the texts cut to their caps on a character boundary, the oversize favicon gone.
TEST(DurumAgi, DevAlanlarSayfayaKirpilmisUlasir) {
  static_assert(motd_tavani % 2 == 0 && surum_tavani % 2 == 0);
  std::string ikili;  // "ğ" (2 bytes) after one ASCII byte: every even cap falls inside one
  for (int i = 0; i < 150'000; ++i) ikili += "\u011f";
  const std::string metin =
      R"({"players":{"max":1,"online":0},"description":"a)" + ikili + R"(","version":{"name":"a)" +
      ikili + R"("},"favicon":"data:image/png;base64,)" + std::string(300'000, 'A') + R"("})";
  ASSERT_LT(metin.size(), en_fazla_durum_metni);
  HamSunucu sunucu(gonder_ve_bekle(durum_paketi(metin)));
  auto sonuc = sunucu_durumu(sunucu.adres());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();

  EXPECT_EQ(sonuc->motd.size(), motd_tavani - 1) << "a whole number of characters below the cap";
  EXPECT_TRUE(sonuc->motd.starts_with("a\u011f"));
  EXPECT_TRUE(sonuc->motd.ends_with("\u011f"));
  EXPECT_EQ(sonuc->surum.size(), surum_tavani - 1);
  EXPECT_TRUE(sonuc->surum.ends_with("\u011f"));
  EXPECT_EQ(sonuc->simge, std::nullopt);
  EXPECT_LT(durum_json(*sonuc).dump().size(), motd_tavani + surum_tavani + 200);
}

TEST(DurumAgi, ErkenKapananBaglanti) {
  HamSunucu sunucu([](platform::Baglanti& b, HamSunucu&) {
    (void)b.gonder(durum_paketi(gecerli_metin).substr(0, 10));
  });
  auto sonuc = sunucu_durumu(sunucu.adres());
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error().tur, HataTuru::ag) << sonuc.error();
  EXPECT_EQ(sonuc.error().neden, durum_neden::baglanti_kapandi) << sonuc.error();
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
    EXPECT_EQ(sonuc.error(), Hata(HataTuru::gecersiz, adres, durum_neden::adres_gecersiz));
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
  EXPECT_EQ(sonuc.error().tur, HataTuru::ag) << sonuc.error();
  EXPECT_TRUE(sonuc.error().neden.empty()) << "the system's text says it: " << sonuc.error();
  EXPECT_FALSE(sonuc.error().ayrinti.empty());
}

// Accepts and never answers: the 4-second receive limit ends the ping.
TEST(DurumAgi, HicCevapVermeyenSunucuDortSaniyedeBiter) {
  HamSunucu sunucu([](platform::Baglanti&, HamSunucu& s) { s.bekle(30s); });
  const auto bas = steady_clock::now();
  auto sonuc = sunucu_durumu(sunucu.adres());
  const auto gecen = steady_clock::now() - bas;
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), Hata(HataTuru::ag, platform::zaman_asimi_hatasi().metin));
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
  EXPECT_EQ(sonuc.error(), Hata(HataTuru::ag, platform::zaman_asimi_hatasi().metin));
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

// --- The name lookup ------------------------------------------------------------------------

// A resolver that answers only when the test lets it (or after 30 s): it stands for a name
// server that does not answer. Its state is shared with the lookup thread, which the ping may
// leave behind, so the thread never touches the test's stack; the test lets it go at the end.
class TutulanCozumleyici {
 public:
  TutulanCozumleyici(platform::SoketSonucu<std::vector<platform::AgAdresi>> cevap,
                     milliseconds gecikme)
      : durum_(std::make_shared<Durum>()) {
    durum_->cevap = std::move(cevap);
    durum_->gecikme = gecikme;
  }
  ~TutulanCozumleyici() { birak(); }

  Cozumleyici cozumleyici() const {
    return [durum = durum_](const std::string& ana_makine, std::uint16_t port) {
      std::unique_lock kilitli(durum->kilit);
      durum->sorulan = ana_makine + " " + std::to_string(port);
      durum->kosul.wait_for(kilitli, durum->gecikme, [&] { return durum->birakildi; });
      return durum->cevap;
    };
  }

  std::string sorulan() const {
    std::lock_guard kilitli(durum_->kilit);
    return durum_->sorulan;
  }

  void birak() {
    {
      std::lock_guard kilitli(durum_->kilit);
      durum_->birakildi = true;
    }
    durum_->kosul.notify_all();
  }

 private:
  struct Durum {
    std::mutex kilit;
    std::condition_variable kosul;
    bool birakildi = false;
    milliseconds gecikme{};
    std::string sorulan;
    platform::SoketSonucu<std::vector<platform::AgAdresi>> cevap;
  };
  std::shared_ptr<Durum> durum_;
};

platform::SoketSonucu<std::vector<platform::AgAdresi>> yerel(std::uint16_t port) {
  return platform::adresleri_coz("127.0.0.1", port);
}

// The resolver's own answers, as the ping passes them on: its error text, or the Part's text for
// an empty list. The resolver is asked for the host and the port the address rule gave.
TEST(DurumCozumleme, CozumleyicininCevabi) {
  struct Satir {
    const char* ad;
    std::string adres;
    platform::SoketSonucu<std::vector<platform::AgAdresi>> cevap;
    std::string sorulan;
    Hata hata;
  };
  const Satir satirlar[] = {
      {"sistem_hatasi", "sunucu.ornek",
       Beklenmeyen(
           platform::SoketHatasi{platform::SoketHatasi::Tur::diger, "Name or service not known"}),
       "sunucu.ornek 25565", Hata(HataTuru::ag, "Name or service not known")},
      {"bos_liste", "bos.ornek:19132", std::vector<platform::AgAdresi>{}, "bos.ornek 19132",
       Hata(HataTuru::bulunamadi, "no address for bos.ornek", durum_neden::adres_cozulemedi)},
  };
  for (const auto& s : satirlar) {
    SCOPED_TRACE(s.ad);
    TutulanCozumleyici cozumleyici(s.cevap, 0ms);
    auto sonuc = sunucu_durumu(s.adres, {}, cozumleyici.cozumleyici());
    ASSERT_FALSE(sonuc.has_value());
    EXPECT_EQ(sonuc.error(), s.hata);
    EXPECT_EQ(cozumleyici.sorulan(), s.sorulan);
  }
}

// A name server that never answers: the ping ends at the bound of the whole exchange with the
// system's time-out text, not when the lookup would end (30 s here, much later for a real one).
TEST(DurumCozumleme, CevapsizCozumleyiciToplamSuredeBiter) {
  HamSunucu sunucu(gonder_ve_bekle(durum_paketi(gecerli_metin)));
  TutulanCozumleyici cozumleyici(yerel(sunucu.port()), 30s);
  DurumSureleri sureler;
  sureler.toplam = 1500ms;
  const auto bas = steady_clock::now();
  auto sonuc = sunucu_durumu(sunucu.adres(), sureler, cozumleyici.cozumleyici());
  const auto gecen = steady_clock::now() - bas;
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), Hata(HataTuru::ag, platform::zaman_asimi_hatasi().metin));
  EXPECT_GE(gecen, 1400ms);
  EXPECT_LT(gecen, 4s);
}

// The time the lookup took is taken from the whole bound: a slow lookup followed by a silent
// server ends when the bound counted from the start runs out, not a whole bound after the lookup.
TEST(DurumCozumleme, YavasCozumlemeToplamSuredenDuser) {
  HamSunucu sessiz([](platform::Baglanti&, HamSunucu& s) { s.bekle(30s); });
  TutulanCozumleyici cozumleyici(yerel(sessiz.port()), 1500ms);
  DurumSureleri sureler;
  sureler.toplam = 2500ms;
  const auto bas = steady_clock::now();
  auto sonuc = sunucu_durumu(sessiz.adres(), sureler, cozumleyici.cozumleyici());
  const auto gecen = steady_clock::now() - bas;
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), Hata(HataTuru::ag, platform::zaman_asimi_hatasi().metin));
  EXPECT_GE(gecen, 2400ms);
  EXPECT_LT(gecen, 3800ms) << "a bound started after the lookup would end at 4 s";
}

// A lookup that answers within the bound leads to a normal ping, over the address it gave.
TEST(DurumCozumleme, ZamanindaCozulenAdresKullanilir) {
  HamSunucu sunucu(gonder_ve_bekle(durum_paketi(gecerli_metin)));
  TutulanCozumleyici cozumleyici(yerel(sunucu.port()), 200ms);
  auto sonuc = sunucu_durumu("oyun.ornek:" + std::to_string(sunucu.port()), {},
                             cozumleyici.cozumleyici());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_EQ(sonuc->en_fazla, 20);
  EXPECT_EQ(cozumleyici.sorulan(), "oyun.ornek " + std::to_string(sunucu.port()));
  EXPECT_NE(sunucu.istek().find("oyun.ornek"), std::string::npos)
      << "the handshake names the host as written";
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
  // Nor can this process end it or be seen to end by it, and while it lives it keeps the test
  // runner's output open: each case is over within seconds, so it lives 20 s instead of 120.
  std::string ayar_ile_port(const std::string& ayar) {
    auto bos = platform::Dinleyici::ac();
    if (!bos) return ayar;
    adres_ = "127.0.0.1:" + std::to_string(bos->port());
    return "{\"port\":" + std::to_string(bos->port()) + ",\"omur_ms\":20000" +
           (ayar == "{}" ? "" : ",") + ayar.substr(1);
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

// A real server can be made to send huge fields too: what reaches the page is the same capped
// result as from the raw stand-in.
TEST(GercekSunucu, DevAlanlarKirpilir) {
  GercekSunucu dev(R"({"motd":{"tekrar":[["a",1],["\u011f",200000]]},)"
                   R"("surum":{"tekrar":[["a",1],["\u011f",100000]]},)"
                   R"("simge":{"tekrar":[["data:image/png;base64,",1],["A",300000]]}})");
  auto sonuc = sunucu_durumu(dev.adres());
  ASSERT_TRUE(sonuc.has_value()) << sonuc.error();
  EXPECT_EQ(sonuc->motd.size(), motd_tavani - 1);
  EXPECT_TRUE(sonuc->motd.ends_with("\u011f"));
  EXPECT_EQ(sonuc->surum.size(), surum_tavani - 1);
  EXPECT_TRUE(sonuc->surum.ends_with("\u011f"));
  EXPECT_EQ(sonuc->simge, std::nullopt);
}

}  // namespace
}  // namespace velto
