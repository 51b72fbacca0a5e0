/*
 * Checks that Base64 and hexadecimal text converts to bytes and back, and that malformed text is
 * refused with an exact message. Base64 has one accepted spelling per byte string, so valid rows
 * are compared in both directions; hexadecimal is read in both letter cases but written in lower
 * case.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/base64.hpp"
#include "base/hex.hpp"

namespace velto {
namespace {

using namespace std::string_literals;

struct GecerliBase64 {
  std::string metin;
  std::string baytlar;
};

TEST(Base64, GecerliMetinlerCozulurVeAyniMetneYazilir) {
  // The rows cover each remainder of the length divided by three. For "+/8=" the bytes fb ff split
  // into 111110, 111111 and 1111 padded with 00, which are symbols 62, 63 and 60. The s suffix
  // keeps the NUL bytes that a plain literal would lose.
  const std::vector<GecerliBase64> tablo = {
      {"", ""},
      {"QQ==", "A"},
      {"QUI=", "AB"},
      {"QUJD", "ABC"},
      {"QUJDRA==", "ABCD"},
      {"+/8=", "\xfb\xff"},
      {"AAAA", "\0\0\0"s},
      {"//79", "\xff\xfe\xfd"},
  };
  for (const auto& [metin, baytlar] : tablo) {
    SCOPED_TRACE(metin);
    auto cozulen = base64_coz(metin);
    ASSERT_TRUE(cozulen.has_value()) << cozulen.error();
    EXPECT_EQ(*cozulen, baytlar);
    EXPECT_EQ(base64_yaz(baytlar), metin);
  }
}

struct GecersizBase64 {
  std::string metin;
  std::string neden;
};

// Exactly the inputs that lax decoders accept and a strict one must refuse.
TEST(Base64, GevsekCozuculerinKabulEttigiMetinlerReddedilir) {
  // A bad byte is reported ahead of a bad length: " QQ==" has five bytes, yet the message names
  // offset 0. In "QR==" the R is 17, or 010001, and its last four bits carry no data, so they must
  // be zero. Visible symbols are quoted, while space, control and high bytes are shown in hex.
  const std::vector<GecersizBase64> tablo = {
      {"QQ", "invalid length"},     // padding missing
      {"QUI", "invalid length"},    // padding missing
      {"QQ=", "invalid length"},    // padding short
      {"QQ===", "invalid length"},  // padding long
      {"Q===", "invalid padding"},
      {"====", "invalid padding"},
      {"QUJDRA=====", "invalid length"},
      {"QUJD====", "invalid padding"},
      {"QR==", "non-zero trailing bits"},              // "QQ==" spelled with stray bits
      {"QUJ=", "non-zero trailing bits"},              // "QUI=" spelled with stray bits
      {"QQ==QQ==", "invalid symbol 'Q' at offset 4"},  // data after padding
      {"QQ=A", "invalid symbol 'A' at offset 3"},
      {" QQ==", "invalid byte 0x20 at offset 0"},  // whitespace
      {"QQ==\n", "invalid byte 0x0a at offset 4"},
      {"QU\r\nI=", "invalid byte 0x0d at offset 2"},
      {"QUJD\tQQ==", "invalid byte 0x09 at offset 4"},
      {"-_8=", "invalid symbol '-' at offset 0"},  // URL-safe alphabet
      {"+_8=", "invalid symbol '_' at offset 1"},
      {"QU*D", "invalid symbol '*' at offset 2"},
      {"QUJ\xc3\xa7", "invalid byte 0xc3 at offset 3"},
      {"QQ\0="s + "=", "invalid byte 0x00 at offset 2"},
      // Bytes from 0x80 up, which libsodium decodes like '/' ("Q\x80JD" would equal "Q/JD").
      {"Q\x80JD", "invalid byte 0x80 at offset 1"},
      {"QUJD\xff\xfe==", "invalid byte 0xff at offset 4"},
      {"QUJDQU\xbf=", "invalid byte 0xbf at offset 6"},
  };
  for (const auto& [metin, neden] : tablo) {
    SCOPED_TRACE(testing::PrintToString(metin));
    auto cozulen = base64_coz(metin);
    ASSERT_FALSE(cozulen.has_value());
    EXPECT_EQ(cozulen.error(), neden);
  }
}

TEST(Base64, HerUzunluktaRastgeleBaytlarGidipGelir) {
  // The fixed seed gives the same bytes on every run.
  std::mt19937 uretec(12345);
  for (std::size_t uzunluk = 0; uzunluk <= 100; ++uzunluk) {
    std::string baytlar(uzunluk, '\0');
    for (char& b : baytlar) b = static_cast<char>(uretec());
    std::string metin = base64_yaz(baytlar);
    // Integer division rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 symbols.
    EXPECT_EQ(metin.size(), (uzunluk + 2) / 3 * 4);
    auto cozulen = base64_coz(metin);
    ASSERT_TRUE(cozulen.has_value()) << cozulen.error();
    EXPECT_EQ(*cozulen, baytlar);
  }
}

TEST(Base64, Ed25519AnahtarininMetniKirkDortKarakterdir) {
  EXPECT_EQ(base64_yaz(std::string(32, '\x01')).size(), 44u);
  EXPECT_EQ(base64_yaz(std::string(64, '\x01')).size(), 88u);
}

TEST(Hex, KucukHarfleYazarHerIkiHarfiOkur) {
  EXPECT_EQ(hex_yaz("\x00\xff\x10\xab"s), "00ff10ab");
  EXPECT_EQ(hex_yaz(""), "");
  EXPECT_EQ(hex_coz("00ff10AB"), "\x00\xff\x10\xab"s);
  EXPECT_EQ(hex_coz(""), "");
}

TEST(Hex, BozukMetinReddedilir) {
  // Rows with a bad digit have an even length, so the order of the two checks is not fixed here.
  const std::vector<GecersizBase64> tablo = {
      {"0", "odd number of hexadecimal digits"},
      {"abc", "odd number of hexadecimal digits"},
      {"zz", "not a hexadecimal digit at offset 0"},
      {"0g", "not a hexadecimal digit at offset 1"},
      {"00 1", "not a hexadecimal digit at offset 2"},
  };
  for (const auto& [metin, neden] : tablo) {
    SCOPED_TRACE(metin);
    auto cozulen = hex_coz(metin);
    ASSERT_FALSE(cozulen.has_value());
    EXPECT_EQ(cozulen.error(), neden);
  }
}

}  // namespace
}  // namespace velto
