// The cosmetics and opener commands through the command surface: each failure answers its
// sentence, byte for byte (the system's text after the fixed part where one is appended).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "shell/komutlar.hpp"
#include "social/kozmetik.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "shell/sessiz_uygulama.hpp"

namespace velto {
namespace {

using namespace std::chrono_literals;

using deneme::SessizUygulama;

class SosyalKomutu : public ::testing::Test {
 protected:
  deneme::GeciciKlasor veri_{"velto-sosyal-komutu"};
  Baglam baglam_;
  SessizUygulama uygulama_;
  IsciHavuzu havuz_;

  void SetUp() override {
    baglam_.deneme = true;
    baglam_.veri = veri_.yol();
  }
  // The error text of the answer, or what the answer was when it is no error.
  std::string hata_metni(std::string_view ad, const Json& argumanlar) {
    KomutYuzeyi yuzey(baglam_, uygulama_, havuz_);
    std::promise<Cevap> soz;
    auto gelecek = soz.get_future();
    yuzey.cagir(ad, argumanlar, [&](Cevap c) { soz.set_value(std::move(c)); });
    if (gelecek.wait_for(20s) != std::future_status::ready) return "<no answer>";
    const std::string satir = cevap_metni(gelecek.get());
    auto cevap = json_oku(satir);
    if (!cevap || !cevap->contains("hata") || !(*cevap)["hata"].is_string()) {
      return "<no error: " + satir + ">";
    }
    return (*cevap)["hata"].get<std::string>();
  }
};

TEST_F(SosyalKomutu, ReddedilenlerinCumlesi) {
  struct Durum {
    const char* komut;
    Json argumanlar;
    std::string hata;
  };
  const std::vector<Durum> durumlar = {
      {"kozmetik_sec", {{"esya", "K-anka"}, {"kip", "normal"}}, "Geçersiz seçim"},
      {"kozmetik_sec", {{"esya", nullptr}, {"kip", "hizli"}}, "Geçersiz seçim"},
      {"kozmetik_ek", {{"sapka", "s Kral"}}, "Geçersiz seçim"},
      {"ac", {{"hedef", "Sifre"}}, "bilinmeyen hedef"},
  };
  for (const Durum& d : durumlar) {
    EXPECT_EQ(hata_metni(d.komut, d.argumanlar), d.hata) << d.komut << " " << d.argumanlar.dump();
  }
  EXPECT_FALSE(std::filesystem::exists(sosyal::secim_yolu(veri_.yol()))) << "nothing written";
}

TEST_F(SosyalKomutu, YazilamayanlarinCumlesiSisteminMetniyle) {
  // A folder where the selection file belongs.
  std::filesystem::create_directories(sosyal::secim_yolu(veri_.yol()) / "x");
  std::string hata = hata_metni("kozmetik_sec", {{"esya", nullptr}, {"kip", "normal"}});
  std::string onek = "Seçim yazılamadı: ";
  EXPECT_TRUE(hata.starts_with(onek) && hata.size() > onek.size()) << hata;

  // A file where the launcher's folder belongs.
  std::filesystem::remove_all(sosyal::secim_yolu(veri_.yol()).parent_path());
  deneme::dosya_yaz(sosyal::secim_yolu(veri_.yol()).parent_path(), "not a folder");
  hata = hata_metni("kozmetik_ek", {{"sapka", "s-buyucu"}});
  onek = "Klasör açılamadı: ";
  EXPECT_TRUE(hata.starts_with(onek) && hata.size() > onek.size()) << hata;
}

}  // namespace
}  // namespace velto
