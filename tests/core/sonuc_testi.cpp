#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "core/sonuc.hpp"

namespace velto {
namespace {

Sonuc<int> yarim(int n) {
  if (n % 2 != 0) return hata("tek sayı: " + std::to_string(n));
  return n / 2;
}

TEST(Sonuc, DegerVeHata) {
  const Sonuc<int> iyi = yarim(8);
  ASSERT_TRUE(iyi.has_value());
  EXPECT_TRUE(static_cast<bool>(iyi));
  EXPECT_EQ(*iyi, 4);
  EXPECT_EQ(iyi.value(), 4);
  EXPECT_EQ(iyi.value_or(-1), 4);

  const Sonuc<int> kotu = yarim(3);
  ASSERT_FALSE(kotu.has_value());
  EXPECT_EQ(kotu.error(), "tek sayı: 3");
  EXPECT_EQ(kotu.value_or(-1), -1);
  EXPECT_THROW((void)kotu.value(), DegerYok);
}

TEST(Sonuc, BosBasariVeHata) {
  const Bos iyi;
  EXPECT_TRUE(iyi.has_value());
  EXPECT_NO_THROW(iyi.value());
  const Bos kotu = hata("olmadı");
  ASSERT_FALSE(kotu.has_value());
  EXPECT_EQ(kotu.error(), "olmadı");
  EXPECT_THROW(kotu.value(), DegerYok);
}

// The same type on both sides (a command answer: a JSON value or a JSON error) stays apart.
TEST(Sonuc, AyniTurDegerVeHata) {
  const Sonuc<std::string, std::string> deger = std::string("a");
  const Sonuc<std::string, std::string> hatali = Beklenmeyen(std::string("a"));
  EXPECT_TRUE(deger.has_value());
  EXPECT_FALSE(hatali.has_value());
  EXPECT_FALSE(deger == hatali);
  EXPECT_TRUE(deger == std::string("a"));
  EXPECT_TRUE(hatali == Beklenmeyen(std::string("a")));
}

TEST(Sonuc, TasinabilirDegerVeOkErisimi) {
  Sonuc<std::unique_ptr<int>> kutu = std::make_unique<int>(7);
  ASSERT_TRUE(kutu);
  EXPECT_EQ(**kutu, 7);
  std::unique_ptr<int> alinan = std::move(*kutu);
  EXPECT_EQ(*alinan, 7);

  Sonuc<std::string> metin = std::string("velto");
  EXPECT_EQ(metin->size(), 5u);
}

TEST(Sonuc, HataTuruDonusur) {
  // An error code result, as the platform layer gives them.
  Sonuc<int, std::error_code> kod =
      Beklenmeyen(std::make_error_code(std::errc::no_space_on_device));
  ASSERT_FALSE(kod);
  EXPECT_EQ(kod.error(), std::errc::no_space_on_device);
  // An optional value is built from nullopt, not taken for an error.
  Sonuc<std::optional<int>> yok = std::nullopt;
  ASSERT_TRUE(yok.has_value());
  EXPECT_FALSE(yok->has_value());
}

}  // namespace
}  // namespace velto
