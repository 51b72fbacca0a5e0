// The server status command through the command surface against a raw stand-in server on
// 127.0.0.1: each failure of the ping answers its sentence, byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "shell/komutlar.hpp"
#include "status/ham_sunucu.hpp"
#include "shell/sessiz_uygulama.hpp"

namespace velto {
namespace {

using namespace std::chrono_literals;
using deneme::durum_paketi;
using deneme::HamSunucu;
using deneme::varint;

using deneme::SessizUygulama;

class DurumKomutu : public ::testing::Test {
 protected:
  Baglam baglam_;
  SessizUygulama uygulama_;
  IsciHavuzu havuz_;

  std::string cagir(const Json& argumanlar) {
    KomutYuzeyi yuzey(baglam_, uygulama_, havuz_);
    std::promise<Cevap> soz;
    auto gelecek = soz.get_future();
    yuzey.cagir("sunucu_durumu", argumanlar, [&](Cevap c) { soz.set_value(std::move(c)); });
    if (gelecek.wait_for(20s) != std::future_status::ready) return "<no answer>";
    return cevap_metni(gelecek.get());
  }
};

// Sends `cevap` after the request and keeps the connection open (so only the answer can end it).
HamSunucu::Senaryo gonder_ve_bekle(std::string cevap) {
  return [cevap](platform::Baglanti& b, HamSunucu& s) {
    if (b.gonder(cevap)) s.bekle(10s);
  };
}

TEST_F(DurumKomutu, HerHataKendiCumlesiyleCevaplanir) {
  struct Durum {
    const char* ad;
    HamSunucu::Senaryo senaryo;
    std::string cevap;
  };
  const std::vector<Durum> durumlar = {
      {"status text too long", gonder_ve_bekle(varint(6) + varint(0) + varint(1'000'001)),
       R"({"hata":"cevap çok büyük"})"},
      {"VarInt longer than five bytes", gonder_ve_bekle("\xFF\xFF\xFF\xFF\xFF\x01"),
       R"({"hata":"bozuk sayı"})"},
      {"no players", gonder_ve_bekle(durum_paketi(R"({"description":"m"})")),
       R"({"hata":"oyuncu sayısı yok"})"},
      {"closed early",
       [](platform::Baglanti& b, HamSunucu&) {
         (void)b.gonder(durum_paketi(R"({"players":{"max":1,"online":0}})").substr(0, 10));
       },
       R"({"hata":"bağlantı kapandı"})"},
  };
  for (const Durum& d : durumlar) {
    HamSunucu sunucu(d.senaryo);
    EXPECT_EQ(cagir({{"adres", sunucu.adres()}}), d.cevap) << d.ad;
  }
  EXPECT_EQ(cagir({{"adres", "h:65536"}}), R"({"hata":"adres geçersiz"})");
}

}  // namespace
}  // namespace velto
