#include "base/buyuk_ayirici.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velto {
namespace {

// A list that grows from the heap into large blocks and back keeps its elements each time; every
// block goes back the way it came (the sanitizer build reports a block given to the wrong one).
TEST(BuyukAyirici, ListsGrowAndShrinkAcrossTheLimit) {
  std::vector<std::uint32_t, BuyukAyirici<std::uint32_t>> liste;
  const std::size_t cok = 3 * buyuk_blok_siniri / sizeof(std::uint32_t);
  for (std::uint32_t i = 0; i < cok; ++i) liste.push_back(i * 7);
  ASSERT_EQ(liste.size(), cok);
  EXPECT_EQ(liste.front(), 0u);
  EXPECT_EQ(liste[cok / 2], static_cast<std::uint32_t>(cok / 2 * 7));
  EXPECT_EQ(liste.back(), static_cast<std::uint32_t>((cok - 1) * 7));

  liste.resize(10);
  liste.shrink_to_fit();
  ASSERT_EQ(liste.size(), 10u);
  EXPECT_EQ(liste[9], 63u);

  auto tasinan = std::move(liste);
  tasinan.resize(cok, 1);
  EXPECT_EQ(tasinan[9], 63u);
  EXPECT_EQ(tasinan.back(), 1u);
}

}  // namespace
}  // namespace velto
