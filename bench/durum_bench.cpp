// Concurrent server list pings: 20 local stand-in servers on 127.0.0.1, each answering after its
// own delay (0, 50, ..., 950 ms), pinged all at once through the launcher's command surface
// (`sunucu_durumu` on the background worker pool), as the servers page does. Prints, per server,
// its delay, when its answer arrived and by how much the answer exceeded the delay; asserts
// nothing.
//
//   durum_bench [--tur N]
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/soket.hpp"
#include "shell/komutlar.hpp"

namespace {

using namespace std::chrono;
using Saat = steady_clock;

constexpr int sunucu_sayisi = 20;

std::string varint(std::uint32_t deger) {
  std::string s;
  do {
    auto b = static_cast<unsigned char>(deger & 0x7F);
    deger >>= 7;
    if (deger) b |= 0x80;
    s.push_back(static_cast<char>(b));
  } while (deger);
  return s;
}

std::string cevap(int no) {
  const std::string metin = R"({"version":{"name":"26.3"},"players":{"max":100,"online":)" +
                            std::to_string(no) + R"(},"description":{"text":"Sunucu )" +
                            std::to_string(no) + R"("}})";
  const std::string govde = varint(0) + varint(static_cast<std::uint32_t>(metin.size())) + metin;
  return varint(static_cast<std::uint32_t>(govde.size())) + govde;
}

// One stand-in: accepts connections until told to stop, reads the request, waits its delay and
// answers.
class Sunucu {
 public:
  Sunucu(int no, milliseconds gecikme)
      : dinleyici_(velto::platform::Dinleyici::ac().value()), gecikme_(gecikme) {
    is_ = std::thread([this, no] {
      while (!dur_) {
        auto b = dinleyici_.kabul(100ms);
        if (!b) continue;
        std::array<char, 512> tampon;
        (void)b->al(tampon, 2s);
        std::this_thread::sleep_for(gecikme_);
        (void)b->gonder(cevap(no));
      }
    });
  }
  ~Sunucu() {
    dur_ = true;
    is_.join();
  }
  std::string adres() const { return "127.0.0.1:" + std::to_string(dinleyici_.port()); }

 private:
  velto::platform::Dinleyici dinleyici_;
  milliseconds gecikme_;
  std::atomic<bool> dur_{false};
  std::thread is_;
};

class SessizUygulama : public velto::Uygulama {
 public:
  void olay_gonder(std::string_view, const velto::Json&) override {}
  void pencereyi_kucult() override {}
  void pencereyi_geri_getir_ve_odakla() override {}
  void cik(int) override {}
};

}  // namespace

int main(int argc, char** argv) {
  int tur = 3;
  if (argc == 3 && std::string(argv[1]) == "--tur") tur = std::max(1, std::atoi(argv[2]));

  std::vector<std::unique_ptr<Sunucu>> sunucular;
  for (int i = 0; i < sunucu_sayisi; ++i) {
    sunucular.push_back(std::make_unique<Sunucu>(i, milliseconds(50 * i)));
  }
  SessizUygulama uygulama;
  velto::IsciHavuzu havuz;
  velto::Baglam baglam = velto::surecin_baglami();
  velto::KomutYuzeyi yuzey(baglam, uygulama, havuz);

  std::printf("%d concurrent pings through the command surface, %d rounds\n", sunucu_sayisi, tur);
  double en_buyuk_fazla = 0;
  for (int t = 1; t <= tur; ++t) {
    std::vector<std::promise<Saat::time_point>> sozler(sunucu_sayisi);
    std::vector<bool> basarili(sunucu_sayisi, false);
    const auto bas = Saat::now();
    for (int i = 0; i < sunucu_sayisi; ++i) {
      yuzey.cagir("sunucu_durumu", velto::Json{{"adres", sunucular[i]->adres()}},
                  [&, i](velto::Cevap c) {
                    basarili[i] = c.has_value();
                    sozler[i].set_value(Saat::now());
                  });
    }
    std::printf("round %d\n  delay ms  answer ms  over delay ms  ok\n", t);
    for (int i = 0; i < sunucu_sayisi; ++i) {
      const auto geldi = sozler[i].get_future().get();
      const double ms = duration<double, std::milli>(geldi - bas).count();
      const double fazla = ms - 50.0 * i;
      en_buyuk_fazla = std::max(en_buyuk_fazla, fazla);
      std::printf("  %8d  %9.1f  %13.1f  %s\n", 50 * i, ms, fazla, basarili[i] ? "yes" : "NO");
    }
  }
  std::printf("largest excess over a server's own delay: %.1f ms (target: under 50 ms)\n",
              en_buyuk_fazla);
  return 0;
}
