/*
 * Exercises name lookup, connecting, sending and receiving over the loopback interface, with
 * listeners opened inside the test process. Tests take the port from the listener and connect to
 * it, so no fixed port has to be free. Failures are told apart by kind: running out of time is
 * zaman_asimi, a refused connection is diger. Timing checks use the steady clock, with a lower
 * bound just under the limit and a generous upper one for slow machines.
 */
#include "platform/soket.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace velto::platform {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

AgAdresi yerel_adres(std::uint16_t port) {
  auto adresler = adresleri_coz("127.0.0.1", port);
  EXPECT_TRUE(adresler.has_value()) << adresler.error().metin;
  EXPECT_FALSE(adresler->empty());
  return adresler->front();
}

// Collects pieces of up to 64 bytes until the peer closes (0) or a read fails. The time limit
// applies to each read, not to the whole, and 100 rounds cap the result at 6400 bytes.
std::string hepsini_al(Baglanti& b, milliseconds sure) {
  std::string gelen;
  std::array<char, 64> tampon;
  for (int i = 0; i < 100; ++i) {
    auto n = b.al(tampon, sure);
    if (!n || *n == 0) break;
    gelen.append(tampon.data(), *n);
  }
  return gelen;
}

TEST(Soket, NumerikVeYerelAdlarCozulur) {
  for (const char* ad : {"127.0.0.1", "localhost"}) {
    auto adresler = adresleri_coz(ad, 25565);
    ASSERT_TRUE(adresler.has_value()) << ad << ": " << adresler.error().metin;
    EXPECT_FALSE(adresler->empty()) << ad;
  }
}

// Both directions carry the bytes unchanged, and the peer's close reads as 0.
TEST(Soket, GidipGelenBaytlarVeKapanis) {
  auto dinleyici = Dinleyici::ac();
  ASSERT_TRUE(dinleyici.has_value()) << dinleyici.error().metin;
  std::string sunucunun_aldigi;
  std::thread sunucu([&] {
    auto b = dinleyici->kabul(5s);
    if (!b) return;
    std::array<char, 16> tampon;
    // TCP keeps no message borders, so the nine bytes may arrive in several pieces and are
    // gathered until complete.
    while (sunucunun_aldigi.size() < 9) {
      auto n = b->al(tampon, 5s);
      if (!n || *n == 0) break;
      sunucunun_aldigi.append(tampon.data(), *n);
    }
    (void)b->gonder(std::string("cevap\0ikili", 11));
  });

  auto baglanti = Baglanti::kur(yerel_adres(dinleyici->port()), 4s);
  ASSERT_TRUE(baglanti.has_value()) << baglanti.error().metin;
  ASSERT_TRUE(baglanti->gonder(std::string("istek\x01\x00\xff!", 9)).has_value());
  EXPECT_EQ(hepsini_al(*baglanti, 5s), std::string("cevap\0ikili", 11));
  // The join has to come before the thread's string is read, as nothing else synchronises the two
  // threads.
  sunucu.join();
  EXPECT_EQ(sunucunun_aldigi, std::string("istek\x01\x00\xff!", 9));
}

TEST(Soket, SessizKarsiAlmaSuresiDolunca) {
  auto dinleyici = Dinleyici::ac();
  ASSERT_TRUE(dinleyici.has_value());
  auto baglanti = Baglanti::kur(yerel_adres(dinleyici->port()), 4s);
  ASSERT_TRUE(baglanti.has_value()) << baglanti.error().metin;
  // Kept in a variable so that it stays open; if it were closed, the read below would return 0
  // instead of running out of time.
  auto karsi = dinleyici->kabul(5s);  // accepted, never writes
  ASSERT_TRUE(karsi.has_value());

  std::array<char, 8> tampon;
  const auto bas = steady_clock::now();
  auto n = baglanti->al(tampon, 300ms);
  const auto gecen = steady_clock::now() - bas;
  ASSERT_FALSE(n.has_value());
  EXPECT_EQ(n.error().tur, SoketHatasi::Tur::zaman_asimi);
  EXPECT_FALSE(n.error().metin.empty());
  EXPECT_GE(gecen, 290ms);
  EXPECT_LT(gecen, 3s);
}

TEST(Soket, KapaliPortaBaglantiReddedilir) {
  // The listener lives only in the inner block. Its port was just in use by this test and is
  // closed again afterwards, so connecting there is refused rather than left unanswered.
  std::uint16_t port = 0;
  {
    auto dinleyici = Dinleyici::ac();
    ASSERT_TRUE(dinleyici.has_value());
    port = dinleyici->port();
  }
  auto baglanti = Baglanti::kur(yerel_adres(port), 4s);
  ASSERT_FALSE(baglanti.has_value());
  EXPECT_EQ(baglanti.error().tur, SoketHatasi::Tur::diger);
  EXPECT_FALSE(baglanti.error().metin.empty());
}

// A listener whose waiting queue is full drops new connection attempts, so the connect has to
// give up by itself.
TEST(Soket, CevapsizBaglantiSuresiDolunca) {
  auto dinleyici = Dinleyici::ac(0);
  ASSERT_TRUE(dinleyici.has_value());
  const AgAdresi adres = yerel_adres(dinleyici->port());
  // Holds the successful connections open. None is ever accepted, so they go on filling the queue
  // until an attempt gets no answer.
  std::vector<Baglanti> dolduranlar;
  std::optional<SoketHatasi> son_hata;
  milliseconds son_sure{};
  for (int i = 0; i < 8 && !son_hata; ++i) {
    const auto bas = steady_clock::now();
    auto b = Baglanti::kur(adres, 400ms);
    // Overwritten in each round; the loop stops at the first failure, so the value checked below
    // belongs to the attempt that failed.
    son_sure = duration_cast<milliseconds>(steady_clock::now() - bas);
    if (b) {
      dolduranlar.push_back(std::move(*b));
    } else {
      son_hata = b.error();
    }
  }
  if (!son_hata) GTEST_SKIP() << "this system queues every connection attempt";
  EXPECT_EQ(son_hata->tur, SoketHatasi::Tur::zaman_asimi) << son_hata->metin;
  EXPECT_GE(son_sure, 390ms);
  EXPECT_LT(son_sure, 3s);
}

}  // namespace
}  // namespace velto::platform
