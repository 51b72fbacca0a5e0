/*
 * Frames status answers and runs a small local server on one thread that plays a scenario to each
 * client in turn. The constructor opens the listener and stores the port before starting the
 * thread; the destructor raises the stop flag and joins. Waits are cut into short steps so the
 * flag is noticed quickly.
 */
#include "ham_sunucu.hpp"

#include <gtest/gtest.h>

#include <array>

namespace velto::deneme {

using namespace std::chrono;
using namespace std::chrono_literals;

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC
// 02. Going through unsigned makes the shifts of a negative value end, so -1 takes five bytes.
std::string varint(std::int32_t deger) {
  std::string sonuc;
  auto kalan = static_cast<std::uint32_t>(deger);
  do {
    auto bayt = static_cast<unsigned char>(kalan & 0x7F);
    kalan >>= 7;
    if (kalan) bayt |= 0x80;
    sonuc.push_back(static_cast<char>(bayt));
  } while (kalan);
  return sonuc;
}

std::string durum_paketi(std::string_view metin) {
  const std::string govde =
      varint(0) + varint(static_cast<std::int32_t>(metin.size())) + std::string(metin);
  return varint(static_cast<std::int32_t>(govde.size())) + govde;
}

namespace {

// The request is complete once the framed handshake and the two bytes after it are here.
bool istek_tamam_mi(std::string_view baytlar) {
  std::uint32_t boy = 0;
  for (std::size_t i = 0; i < baytlar.size() && i < 5; ++i) {
    boy |= static_cast<std::uint32_t>(baytlar[i] & 0x7F) << (7 * i);
    if ((static_cast<unsigned char>(baytlar[i]) & 0x80) == 0) {
      // The length prefix took i + 1 bytes, then come the handshake body and the two-byte status
      // request.
      return baytlar.size() >= i + 1 + boy + 2;
    }
  }
  return false;
}

}  // namespace

HamSunucu::HamSunucu(Senaryo senaryo) : dinleyici_([] {
  auto d = platform::Dinleyici::ac();
  if (!d) ADD_FAILURE() << d.error().metin;
  return std::move(d.value());
}()), senaryo_(std::move(senaryo)) {
  port_ = dinleyici_.port();
  is_ = std::thread([this] { calis(); });
}

HamSunucu::~HamSunucu() {
  dur_ = true;
  is_.join();
}

std::string HamSunucu::istek() const {
  std::lock_guard k(kilit_);
  return istek_;
}

bool HamSunucu::bekle(milliseconds sure) const {
  const auto son = steady_clock::now() + sure;
  while (steady_clock::now() < son) {
    if (dur_) return false;
    std::this_thread::sleep_for(std::min<milliseconds>(10ms, sure));
  }
  return !dur_;
}

void HamSunucu::calis() {
  const auto bitis = steady_clock::now() + 60s;
  for (int sayi = 0; sayi < 100 && !dur_ && steady_clock::now() < bitis;) {
    auto baglanti = dinleyici_.kabul(100ms);
    if (!baglanti) {
      // A timeout only means nobody has connected yet; looping again rechecks the stop flag.
      if (baglanti.error().tur == platform::SoketHatasi::Tur::zaman_asimi) continue;
      return;
    }
    ++sayi;
    std::string gelen;
    std::array<char, 4096> tampon;
    const auto son = steady_clock::now() + 10s;
    while (!istek_tamam_mi(gelen) && steady_clock::now() < son && !dur_) {
      auto n = baglanti->al(tampon, 100ms);
      if (!n) continue;
      if (*n == 0) break;
      gelen.append(tampon.data(), *n);
    }
    {
      // Stored before the scenario answers, so a test that has its answer can already read the
      // request.
      std::lock_guard k(kilit_);
      istek_ = gelen;
    }
    senaryo_(*baglanti, *this);
  }
}

}  // namespace velto::deneme
