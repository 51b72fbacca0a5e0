/*
 * Checks the way JSON takes in and out: json_oku or sirali_json_oku reads a text, the uye_
 * functions fetch typed members from the value, and the writers append text to a string. Messages
 * worded by the code under test are compared in full, so rewording one breaks a test here. Written
 * strings and numbers are held against the library's own dump. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <limits>

#include "base/json.hpp"
#include "base/json_yazici.hpp"

namespace velto {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(JsonOku, CiftUyeIstenirseHataOlur) {
  struct Durum {
    const char* metin;
    std::optional<std::string> hata;  // in CiftUye::hata mode
  };
  // Names are tracked per object, not per text. The rows that repeat a name across nested or
  // sibling objects would fail if one set served the whole text, or if a closed object's names
  // were not dropped.
  const std::vector<Durum> tablo = {
      {R"({"a":1,"a":2})", "duplicate member \"a\""},
      {R"({"x":{"a":1,"a":1}})", "duplicate member \"a\""},
      {R"([{"a":1,"a":2}])", "duplicate member \"a\""},
      {R"({"a":{"b":1},"b":2,"c":{"b":3}})", std::nullopt},  // same name in different objects
      {R"({"x":[{"a":1},{"a":2}],"a":3})", std::nullopt},
      {R"({"a":1,"A":2})", std::nullopt},
      {R"({"payload":"","signatures":[],"payload":"x"})", "duplicate member \"payload\""},
  };
  for (const auto& [metin, hata] : tablo) {
    SCOPED_TRACE(metin);
    auto kati = json_oku(metin, CiftUye::hata);
    auto sirali = sirali_json_oku(metin, CiftUye::hata);
    if (hata) {
      ASSERT_FALSE(kati.has_value());
      EXPECT_EQ(kati.error(), *hata);
      ASSERT_FALSE(sirali.has_value());
      EXPECT_EQ(sirali.error(), *hata);
    } else {
      EXPECT_TRUE(kati.has_value()) << kati.error();
      EXPECT_TRUE(sirali.has_value()) << sirali.error();
    }
    // The default keeps the last member silently.
    EXPECT_TRUE(json_oku(metin).has_value());
  }
  EXPECT_EQ((*json_oku(R"({"a":1,"a":2})"))["a"], 2);
}

TEST(JsonOku, OkuyucununHatasiSatirVeSutunuSoyler) {
  auto sonuc = json_oku("{\n  \"a\": x\n}");
  ASSERT_FALSE(sonuc.has_value());
  // Columns count from 1: two spaces, "a", the colon and a space fill columns 1 to 7, which puts x
  // at 8. The rest of the message is left open.
  EXPECT_NE(sonuc.error().find("line 2, column 8"), std::string::npos) << sonuc.error();
  EXPECT_NE(sonuc.error().find("parse error"), std::string::npos) << sonuc.error();
}

TEST(JsonOku, YalnizcaBoslukArdindanGelebilir) {
  EXPECT_TRUE(json_oku("{} \n\t\r ").has_value());
  EXPECT_FALSE(json_oku("{} x").has_value());
  EXPECT_FALSE(json_oku("{}{}").has_value());
  EXPECT_FALSE(json_oku("").has_value());
  EXPECT_FALSE(json_oku("{\"a\":1} // yorum").has_value());
  EXPECT_FALSE(json_oku("\"\xff\"").has_value());  // not UTF-8
  EXPECT_FALSE(sirali_json_oku("[1,]").has_value());
}

// Deep nesting used to parse and then overflow the stack when the value was copied, printed or
// destroyed; it is refused before parsing, in both readers and both member modes.
TEST(JsonOku, CokDerinIcIceDegerlerReddedilir) {
  // Repeats the opening and closing parts around one core: depth 2 with "[", "1" and "]" gives
  // [[1]]. A part that opens two levels, like [{"k":, doubles the real depth.
  auto ic_ice = [](std::size_t derinlik, std::string_view ac, std::string_view ic,
                   std::string_view kapa) {
    std::string metin;
    for (std::size_t i = 0; i < derinlik; ++i) metin += ac;
    metin += ic;
    for (std::size_t i = 0; i < derinlik; ++i) metin += kapa;
    return metin;
  };
  struct Durum {
    const char* ad;
    std::string metin;
    // Zero-based byte offset of the bracket that opens level 513.
    std::optional<std::size_t> hata_konumu;  // none: accepted
  };
  // An offset is the length of the opening part times its repeats before level 513: {"a": has 5
  // bytes, so 512 * 5 = 2560, while [{"k": has 6 bytes for two levels, so 256 * 6 = 1536. The
  // unclosed arrays must report depth, not a syntax error. An escaped quote does not end a string,
  // so the bracket after it still does not count. Siblings of depth 400 inside one array reach
  // only 401.
  const std::vector<Durum> tablo = {
      {"yuz bin dizi", ic_ice(100'000, "[", "", "]"), 512},
      {"yuz bin nesne", ic_ice(100'000, "{\"a\":", "1", "}"), 512 * 5},
      {"kapanmayan diziler", std::string(100'000, '['), 512},
      {"sinirda", ic_ice(512, "[", "1", "]"), std::nullopt},
      {"sinirin bir ustu", ic_ice(513, "[", "1", "]"), 512},
      {"karisik", ic_ice(256, "[{\"k\":", "[]", "}]"), 256 * 6},  // at the innermost []
      {"metindeki parantezler sayilmaz", "[\"" + std::string(1000, '[') + "\\\"[\"]",
       std::nullopt},
      {"yan yana derinlik toplanmaz", "[" + std::string(1000, ' ') + ic_ice(400, "[", "", "]") +
                                          "," + ic_ice(400, "[", "", "]") + "]",
       std::nullopt},
  };
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    for (CiftUye cift : {CiftUye::son_kalir, CiftUye::hata}) {
      auto kati = json_oku(d.metin, cift);
      auto sirali = sirali_json_oku(d.metin, cift);
      if (!d.hata_konumu) {
        EXPECT_TRUE(kati.has_value()) << kati.error();
        EXPECT_TRUE(sirali.has_value()) << sirali.error();
        continue;
      }
      const std::string beklenen =
          "nested deeper than 512 levels at byte " + std::to_string(*d.hata_konumu);
      ASSERT_FALSE(kati.has_value());
      EXPECT_EQ(kati.error(), beklenen);
      ASSERT_FALSE(sirali.has_value());
      EXPECT_EQ(sirali.error(), beklenen);
    }
  }
}

TEST(JsonOku, SiraliOkumaUyeSirasiniKorur) {
  auto sonuc = sirali_json_oku(R"({"z":1,"a":2,"m":{"y":1,"b":2}})");
  ASSERT_TRUE(sonuc.has_value());
  // The library's default object type sorts its keys and would print a, m, z; the written order
  // must survive in the nested object too.
  EXPECT_EQ(sonuc->dump(), R"({"z":1,"a":2,"m":{"y":1,"b":2}})");
}

TEST(JsonUye, TurlerDenetlenir) {
  // The value of sayi is the largest 64-bit unsigned integer, 2^64 - 1, which a detour through
  // double or a signed type would change.
  const json j = *json_oku(R"({"ad":"x","sayi":18446744073709551615,"eksi":-1,"kesir":1.5,
      "dogru":true,"bos":null,"nesne":{},"dizi":["a","b"],"karisik":["a",1]})");

  EXPECT_EQ(uye_metin(j, "ad"), "x");
  EXPECT_EQ(uye_metin(j, "yok").error(), "missing member \"yok\"");
  EXPECT_EQ(uye_metin(j, "sayi").error(), "member \"sayi\" is not a string");
  EXPECT_EQ(uye_metin(json::array(), "ad").error(), "not an object");

  EXPECT_EQ(uye_sayi(j, "sayi"), 18446744073709551615ull);
  EXPECT_EQ(uye_sayi(j, "eksi").error(), "member \"eksi\" is not an unsigned integer");
  EXPECT_EQ(uye_sayi(j, "kesir").error(), "member \"kesir\" is not an unsigned integer");
  EXPECT_EQ(uye_sayi(j, "ad").error(), "member \"ad\" is not an unsigned integer");

  EXPECT_EQ(uye_mantik(j, "dogru"), true);
  // A required member that is null counts as the wrong type, not as missing or false.
  EXPECT_EQ(uye_mantik(j, "bos").error(), "member \"bos\" is not a boolean");

  EXPECT_TRUE(uye_nesne(j, "nesne").has_value());
  EXPECT_EQ(uye_nesne(j, "dizi").error(), "member \"dizi\" is not an object");
  ASSERT_TRUE(uye_dizi(j, "dizi").has_value());
  EXPECT_EQ((*uye_dizi(j, "dizi"))->size(), 2u);

  EXPECT_EQ(uye_metin_dizisi(j, "dizi"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(uye_metin_dizisi(j, "karisik").error(),
            "member \"karisik\" is not an array of strings");
  EXPECT_EQ(uye_metin_dizisi(j, "ad").error(), "member \"ad\" is not an array of strings");
}

TEST(JsonUye, IstegeBagliUyelerYokVeyaNullOlabilir) {
  const ordered_json j = *sirali_json_oku(R"({"ad":"x","bos":null,"sayi":7,"yanlis":[]})");
  EXPECT_EQ(uye_metin_istege(j, "ad").value(), std::optional<std::string>("x"));
  // Null and absent both give an empty optional inside a successful result, while a present value
  // of the wrong type stays an error.
  EXPECT_EQ(uye_metin_istege(j, "bos").value(), std::optional<std::string>());
  EXPECT_EQ(uye_metin_istege(j, "yok").value(), std::optional<std::string>());
  EXPECT_EQ(uye_metin_istege(j, "sayi").error(), "member \"sayi\" is not a string");
  EXPECT_EQ(uye_sayi_istege(j, "sayi").value(), std::optional<std::uint64_t>(7));
  EXPECT_EQ(uye_sayi_istege(j, "yok").value(), std::optional<std::uint64_t>());
  EXPECT_EQ(uye_sayi_istege(j, "yanlis").error(), "member \"yanlis\" is not an unsigned integer");
}

// The writer must print exactly what the JSON library prints (compact, UTF-8 kept, invalid bytes
// replaced), since answers written by it and answers printed by the library reach the same pages.
TEST(JsonYazici, MetinlerKutuphaneninYazdigiGibi) {
  std::string kontrol;
  // Starts with a NUL byte, so the writer must go by length and not stop at a terminator.
  for (int c = 0; c < 0x20; ++c) kontrol += static_cast<char>(c);
  struct Durum {
    const char* ad;
    std::string metin;
    bool gecerli;
  };
  // Literals such as "a\x7f" "b" are split because the hex escape would otherwise take the b as
  // another digit. The overlong rows are all longer spellings of '/', the surrogate row is U+D800
  // and the row above the range is U+110000.
  const std::vector<Durum> tablo = {
      {"empty", "", true},
      {"plain", "Sodium 0.5", true},
      {"quotes and backslashes", R"(a "b" \c\\ \u0041)", true},
      {"slashes stay", "https://x/y </script>", true},
      {"every control character", kontrol, true},
      {"DEL stays", "a\x7f" "b", true},
      {"Turkish, emoji, line separator", "Çağrı ışık \xF0\x9F\x98\x80 a\xE2\x80\xA8" "b", true},
      {"largest code point", "\xF4\x8F\xBF\xBF", true},
      {"escapes and letters past eight bytes",
       "0123456789abc\"ef\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7 long plain run \\ then\x1f end", true},
      {"invalid after a long ASCII run", "0123456789abcdefgh\xFF", false},
      {"cut short after a long run", "0123456789abcdef\xF0\x9F\x98", false},
      {"lone continuation byte", "a\x80" "b", false},
      {"cut short at the end", "ab\xC3", false},
      {"cut short before ASCII", "\xE2\x82x\"", false},
      {"overlong two bytes", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"never a lead byte", "\xF5\x80\x80\x80 \xFF", false},
      {"invalid between escapes", "\"\xFF\\\n\xC3\xA7", false},
  };
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    EXPECT_EQ(utf8_gecerli(d.metin), d.gecerli);
    bool kati_yazdi = true;
    // Without a handler, dump() throws type_error on invalid UTF-8, which checks the table's
    // gecerli column against the library.
    try {
      (void)ordered_json(d.metin).dump();
    } catch (const json::type_error&) {
      kati_yazdi = false;
    }
    EXPECT_EQ(kati_yazdi, d.gecerli) << "the library's own verdict on the bytes";
    // The bracket is already there so that a writer that cleared its target instead of appending
    // would be caught; the quotes come from the writer.
    std::string yazilan = "[";
    json_metni_yaz(yazilan, d.metin);
    yazilan += "]";
    EXPECT_EQ(yazilan, ordered_json::array({d.metin}).dump(-1, ' ', false,
                                                           json::error_handler_t::replace));
    // This writer is given valid bytes only; there it must match the other one byte for byte.
    if (d.gecerli) {
      std::string denetimsiz;
      gecerli_json_metni_yaz(denetimsiz, d.metin);
      EXPECT_EQ("[" + denetimsiz + "]", yazilan);
    }
  }
}

TEST(JsonYazici, SayilarVeMantiklar) {
  // Both ends of the range are covered: 0 must still give one digit, and the largest value needs
  // 20.
  for (std::uint64_t n : {std::uint64_t{0}, std::uint64_t{7}, std::uint64_t{1234567890123},
                          std::numeric_limits<std::uint64_t>::max()}) {
    std::string yazilan;
    json_sayisi_yaz(yazilan, n);
    EXPECT_EQ(yazilan, ordered_json(n).dump());
  }
  std::string yazilan;
  json_mantigi_yaz(yazilan, true);
  yazilan += ',';
  json_mantigi_yaz(yazilan, false);
  EXPECT_EQ(yazilan, "true,false");
}

}  // namespace
}  // namespace velto
