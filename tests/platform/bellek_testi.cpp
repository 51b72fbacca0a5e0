#include "platform/bellek.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace velto::platform {
namespace {

// Each block is zero-filled and usable to its last byte, whatever its size against the page and
// huge-page sizes, and blocks taken together do not overlap.
TEST(BuyukBellek, BlocksAreZeroedWritableAndApart) {
  const std::vector<std::size_t> boylar = {0,           1,           4095,          4097,
                                           (2u << 20) - 1, 2u << 20, (2u << 20) + 1, (5u << 20) + 123};
  std::vector<std::pair<unsigned char*, std::size_t>> bloklar;
  for (std::size_t boy : boylar) {
    auto* blok = static_cast<unsigned char*>(buyuk_bellek_ayir(boy));
    ASSERT_NE(blok, nullptr) << boy;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blok) % 4096, 0u) << boy;
    const std::size_t kullanilan = boy == 0 ? 1 : boy;
    bool sifir = true;
    for (std::size_t i = 0; i < kullanilan; i += 4093) sifir = sifir && blok[i] == 0;
    EXPECT_TRUE(sifir && blok[kullanilan - 1] == 0) << boy;
    bloklar.emplace_back(blok, kullanilan);
  }
  for (std::size_t i = 0; i < bloklar.size(); ++i) {
    std::memset(bloklar[i].first, static_cast<int>(i + 1), bloklar[i].second);
  }
  for (std::size_t i = 0; i < bloklar.size(); ++i) {
    const auto [blok, boy] = bloklar[i];
    EXPECT_EQ(blok[0], i + 1) << boylar[i];
    EXPECT_EQ(blok[boy - 1], i + 1) << boylar[i];
    buyuk_bellek_birak(blok, boylar[i]);
  }
}

TEST(BuyukBellek, ASizeNoSystemCanGiveIsRefused) {
  EXPECT_EQ(buyuk_bellek_ayir(SIZE_MAX), nullptr);
  EXPECT_EQ(buyuk_bellek_ayir(SIZE_MAX / 2), nullptr);
  buyuk_bellek_birak(nullptr, 10);  // nothing to give back
}

}  // namespace
}  // namespace velto::platform
