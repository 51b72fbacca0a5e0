// The mod commands through the command surface of one context: the context's cache serves every
// command of its run, and another context (another run) loads on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "shell/komutlar.hpp"
#include "taklitler/dagitim_sahnesi.hpp"

namespace velto {
namespace {

using namespace std::chrono_literals;

class SessizUygulama : public Uygulama {
 public:
  void olay_gonder(std::string_view, const Json&) override {}
  void pencereyi_kucult() override {}
  void pencereyi_geri_getir_ve_odakla() override {}
  void cik(int) override {}
};

class ModKomutlariBaglami : public ::testing::Test {
 protected:
  deneme::DagitimSahnesi sahne_;
  deneme::GeciciKlasor veri_{"velto-mod-baglam"};
  SessizUygulama uygulama_;
  IsciHavuzu havuz_;

  void SetUp() override {
    sahne_.dizin_yayinla({{"schema", 1},
                          {"projects",
                           {{{"id", "alpha"},
                             {"name", "Alpha"},
                             {"kind", "mod"},
                             {"versions", {{{"version", "1.0"}}}}}}}});
  }
  // A launcher run: its own context on the same data root, aged by the scene's clock.
  std::unique_ptr<Baglam> yeni_baglam() {
    auto b = std::make_unique<Baglam>();
    b->deneme = true;
    b->veri = veri_.yol();
    b->saat = [this] { return sahne_.an; };
    b->mod_dizini = sahne_.kaynak();
    return b;
  }
  // Calls `ad` on the context and gives the answer line.
  std::string cagir(Baglam& baglam, std::string_view ad, const Json& argumanlar) {
    KomutYuzeyi yuzey(baglam, uygulama_, havuz_);
    std::promise<Cevap> soz;
    auto gelecek = soz.get_future();
    yuzey.cagir(ad, argumanlar, [&](Cevap c) { soz.set_value(std::move(c)); });
    if (gelecek.wait_for(20s) != std::future_status::ready) return "<no answer>";
    return cevap_metni(gelecek.get());
  }
};

TEST_F(ModKomutlariBaglami, OneRunLoadsOnceAnotherRunLoadsAgain) {
  auto ilk = yeni_baglam();
  const std::string liste = cagir(*ilk, "mod_listesi", {{"zorla", false}});
  ASSERT_TRUE(liste.starts_with(R"({"sonuc":{"modlar":[{"id":"alpha")")) << liste;
  EXPECT_EQ(sahne_.liste_istekleri(), 1);

  sahne_.an += 599s;
  EXPECT_EQ(cagir(*ilk, "mod_listesi", {{"zorla", false}}), liste);
  EXPECT_EQ(cagir(*ilk, "mod_ikon", {{"id", "alpha"}}), R"({"sonuc":null})");
  EXPECT_EQ(sahne_.liste_istekleri(), 1) << "the run's cache served both commands";

  auto ikinci = yeni_baglam();
  EXPECT_EQ(cagir(*ikinci, "mod_listesi", {{"zorla", false}}), liste);
  EXPECT_EQ(sahne_.liste_istekleri(), 2) << "another run keeps a cache of its own";

  EXPECT_EQ(cagir(*ilk, "mod_listesi", {{"zorla", true}}), liste);
  EXPECT_EQ(sahne_.liste_istekleri(), 3) << "zorla loads again";
}

}  // namespace
}  // namespace velto
