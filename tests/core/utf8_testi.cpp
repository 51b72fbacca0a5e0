#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.hpp"

namespace velto {
namespace {

struct OkumaDurumu {
  const char* ad;
  std::string_view baytlar;
  char32_t kod;
  std::size_t boy;
  bool gecerli;
};

// The character at the start of the bytes, at the edges of the well-formed ranges.
TEST(Utf8KarakterOku, IyiVeBozukDiziler) {
  const std::vector<OkumaDurumu> durumlar = {
      {"ASCII", "a", U'a', 1, true},
      {"NUL", std::string_view("\0", 1), 0, 1, true},
      {"iki bayt, en küçük", "\xC2\x80", 0x80, 2, true},
      {"iki bayt, ç", "\xC3\xA7x", 0xE7, 2, true},
      {"iki bayt, en büyük", "\xDF\xBF", 0x7FF, 2, true},
      {"üç bayt, en küçük", "\xE0\xA0\x80", 0x800, 3, true},
      {"üç bayt, vekilden önce", "\xED\x9F\xBF", 0xD7FF, 3, true},
      {"üç bayt, vekilden sonra", "\xEE\x80\x80", 0xE000, 3, true},
      {"üç bayt, U+FFFD kendisi", "\xEF\xBF\xBD", 0xFFFD, 3, true},
      {"dört bayt, en küçük", "\xF0\x90\x80\x80", 0x10000, 4, true},
      {"dört bayt, emoji", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"dört bayt, en büyük", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      // Ill-formed: the length is that of the maximal ill-formed prefix.
      {"yalnız devam baytı", "\x80", 0xFFFD, 1, false},
      {"C0 ile uzun biçim", "\xC0\x80", 0xFFFD, 1, false},
      {"C1 ile uzun biçim", "\xC1\xBF", 0xFFFD, 1, false},
      {"E0 ile uzun biçim", "\xE0\x80\x80", 0xFFFD, 1, false},
      {"F0 ile uzun biçim", "\xF0\x8F\xBF\xBF", 0xFFFD, 1, false},
      {"vekil", "\xED\xA0\x80", 0xFFFD, 1, false},
      {"U+10FFFF ötesi", "\xF4\x90\x80\x80", 0xFFFD, 1, false},
      {"F5 başı", "\xF5\x80\x80\x80", 0xFFFD, 1, false},
      {"FF", "\xFF", 0xFFFD, 1, false},
      {"iki bayt, yarım", "\xC3", 0xFFFD, 1, false},
      {"üç bayt, yarım", "\xE2\x82", 0xFFFD, 2, false},
      {"dört bayt, yarım", "\xF0\x9F\x98", 0xFFFD, 3, false},
      {"devamı ASCII", "\xC3(", 0xFFFD, 1, false},
      {"üçüncü bayt bozuk", "\xE2\x82(", 0xFFFD, 2, false},
      {"dördüncü bayt yeni bir baş", "\xF0\x9F\x98\xC3\xA7", 0xFFFD, 3, false},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const Utf8Karakter k = utf8_karakter_oku(d.baytlar, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(k.kod), static_cast<std::uint32_t>(d.kod));
    EXPECT_EQ(k.boy, d.boy);
    EXPECT_EQ(k.gecerli, d.gecerli);
    EXPECT_EQ(utf8_gecerli_mi(d.baytlar.substr(0, k.boy)), d.gecerli);
  }
}

// Reading starts where it is told, not at the beginning of the text.
TEST(Utf8KarakterOku, OrtadanOkur) {
  constexpr std::string_view metin = "a\xC3\xA7\xE2\x82\xAC";
  EXPECT_EQ(static_cast<std::uint32_t>(utf8_karakter_oku(metin, 1).kod), 0xE7u);
  EXPECT_EQ(static_cast<std::uint32_t>(utf8_karakter_oku(metin, 3).kod), 0x20ACu);
  EXPECT_EQ(utf8_karakter_oku(metin, 3).boy, 3u);
  // A sequence cut by the end of the text is ill-formed even when the bytes after it would fit.
  EXPECT_FALSE(utf8_karakter_oku(metin.substr(0, 5), 3).gecerli);
}

struct OnarimDurumu {
  const char* ad;
  std::string_view baytlar;
  std::string onarilan;
  bool gecerli;
};

TEST(Utf8Onararak, HerBozukParcaBirYerineKonanKarakter) {
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<OnarimDurumu> durumlar = {
      {"boş", "", "", true},
      {"Türkçe", "Çağrı öğün", "Çağrı öğün", true},
      {"U+FFFD olduğu gibi kalır", "\xEF\xBF\xBD", r, true},
      {"yarım dizi sonda", "ab\xE2\x82", "ab" + r, false},
      {"uzun biçimin her baytı ayrı", "\xC0\xAF", r + r, false},
      {"vekil üç parça", "\xED\xA0\x80", r + r + r, false},
      // The example of the Unicode standard (chapter 3, U+FFFD substitution of maximal subparts).
      {"standardın örneği", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" + r + r + r + "b" + r + "c" + r + r + "d", false},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    EXPECT_EQ(utf8_gecerli_mi(d.baytlar), d.gecerli);
    const std::string onarilan = utf8_onararak(d.baytlar);
    EXPECT_EQ(onarilan, d.onarilan);
    EXPECT_TRUE(utf8_gecerli_mi(onarilan));
  }
}

TEST(IlkKarakterler, KarakterSayarBaytDegil) {
  constexpr std::string_view metin = "ç€😀a";  // 2, 3, 4 and 1 bytes
  EXPECT_EQ(ilk_karakterler(metin, 0), "");
  EXPECT_EQ(ilk_karakterler(metin, 1), "ç");
  EXPECT_EQ(ilk_karakterler(metin, 2), "ç€");
  EXPECT_EQ(ilk_karakterler(metin, 3), "ç€😀");
  EXPECT_EQ(ilk_karakterler(metin, 4), metin);
  EXPECT_EQ(ilk_karakterler(metin, 99), metin);
}

TEST(Utf8Kes, KarakterSinirindaKeser) {
  constexpr std::string_view metin = "aç€😀";  // boundaries after 1, 3, 6 and 10 bytes
  const std::vector<std::pair<std::size_t, std::string_view>> durumlar = {
      {0, ""},       {1, "a"},     {2, "a"},       {3, "aç"},     {4, "aç"},
      {5, "aç"},     {6, "aç€"},   {9, "aç€"},     {10, metin},   {11, metin},
  };
  for (const auto& [tavan, beklenen] : durumlar) {
    SCOPED_TRACE(tavan);
    EXPECT_EQ(utf8_kes(metin, tavan), beklenen);
  }
}

// The White_Space property of Unicode, the whole set, and the characters next to it that are
// easy to take for white space.
TEST(UnicodeBoslukMu, BeyazBoslukKumesi) {
  const std::vector<char32_t> bosluklar = {
      0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
      0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
      0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
  };
  for (char32_t c : bosluklar) EXPECT_TRUE(unicode_bosluk_mu(c)) << std::hex << static_cast<std::uint32_t>(c);
  const std::vector<char32_t> bosluk_olmayanlar = {
      0x00,   0x08,   0x0E,   0x1F,   0x21,   0x84,   0x86,   0x9F,   0xA1,   0x180E,
      0x1FFF, 0x200B, 0x200C, 0x200D, 0x2027, 0x202A, 0x2060, 0x3001, 0xFEFF, 0xFFFD,
  };
  for (char32_t c : bosluk_olmayanlar) EXPECT_FALSE(unicode_bosluk_mu(c)) << std::hex << static_cast<std::uint32_t>(c);
}

}  // namespace
}  // namespace velto
