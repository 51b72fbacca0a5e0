/*
 * Checks two readers of relative paths with tables of inputs and expected results.
 * guvenli_goreli_yol gives a path or an error text, paket_girdisi_yolu a path or nothing. Both
 * accept backslashes as separators and refuse absolute and drive paths, but the first refuses a
 * ".." part or a leading ".", while the second resolves them as long as the path stays inside its
 * folder. The last test sends the same names through both.
 */
#include <gtest/gtest.h>

#include <string>

#include "install/guvenli_yol.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;

// An empty expected string is not a refusal: "a/.." must be accepted by the second reader and give
// an empty path.
struct YolDurumu {
  std::string yol;
  const char* beklenen;  // nullptr: refused
};

TEST(GuvenliGoreliYol, DuzAdlarKabulDigerleriRet) {
  const YolDurumu durumlar[] = {
      {"com/ornek/a.jar", "com/ornek/a.jar"},
      {"com\\ornek\\a.jar", "com/ornek/a.jar"},
      {"a//b/./c", "a/b/c"},
      {"a/b/", "a/b"},
      {"19", "19"},
      {"ab:c/d", "ab:c/d"},  // a colon later than the second character is no drive
      {"", nullptr},
      {"/etc/passwd", nullptr},
      {"\\Windows\\x", nullptr},
      {"\\\\sunucu\\pay\\x", nullptr},
      {"C:/x", nullptr},
      {"c:x", nullptr},
      {"../x", nullptr},
      {"a/../b", nullptr},
      {"a\\..\\b", nullptr},
      {"a/..", nullptr},
      {"./a", nullptr},
      {".", nullptr},
      {".\\a", nullptr},
  };
  for (const YolDurumu& d : durumlar) {
    Sonuc<fs::path> sonuc = guvenli_goreli_yol(d.yol);
    if (d.beklenen) {
      // The streamed operands are evaluated only when the assertion fails, so error() is read just
      // when there is no value, and the value just when there is one.
      ASSERT_TRUE(sonuc.has_value()) << d.yol << ": " << sonuc.error();
      EXPECT_EQ(*sonuc, fs::path(d.beklenen)) << d.yol;
    } else {
      ASSERT_FALSE(sonuc.has_value()) << d.yol << " -> " << sonuc->string();
      // The message repeats the input as it was given, backslashes included.
      EXPECT_EQ(sonuc.error(), "Geçersiz dosya yolu: " + d.yol);
    }
  }
}

TEST(PaketGirdisiYolu, KlasorunUstuneCikanAdRet) {
  // What counts is the depth after each part. "a/../b" goes 1, 0, 1 and passes; "a/../../x" goes
  // 1, 0, -1 and is refused. The last row gives its length, as a plain literal would end at the
  // zero byte.
  const YolDurumu durumlar[] = {
      {"kestrel-prepare.exe", "kestrel-prepare.exe"},
      {"target/fast/VeltoMC.exe", "target/fast/VeltoMC.exe"},
      {"target/", "target"},
      {"a/../b", "b"},  // climbs back, never above the folder
      {"a\\..\\b", "b"},
      {"./a", "a"},
      {"a/..", ""},
      {"..", nullptr},
      {"../x", nullptr},
      {"..\\x", nullptr},
      {"a/../../x", nullptr},
      {"/mutlak", nullptr},
      {"\\mutlak", nullptr},
      {"C:/x", nullptr},
      {"C:x", nullptr},
      {std::string("a\0b", 3), nullptr},
  };
  for (const YolDurumu& d : durumlar) {
    std::optional<fs::path> sonuc = paket_girdisi_yolu(d.yol);
    if (d.beklenen) {
      ASSERT_TRUE(sonuc.has_value()) << d.yol;
      EXPECT_EQ(*sonuc, fs::path(d.beklenen)) << d.yol;
    } else {
      EXPECT_FALSE(sonuc.has_value()) << d.yol << " -> " << sonuc->string();
    }
  }
}

// Parts that Windows would read as another name or a device are refused by both readers, on
// every system: a package made for Windows must never write to \\.\CON.
TEST(GuvenliYol, WindowsinBaskaOkuduguParcalarRet) {
  using namespace std::string_literals;
  // A device name is compared without regard to case and up to the first dot, so "Con.Tar.gz" is
  // refused. The s suffix keeps the zero bytes inside the strings.
  const std::string reddedilen[] = {
      "a\0b"s,  "lib/a\0.jar"s, "CON",        "con",           "con.txt",      "Con.Tar.gz",
      "PRN",     "aux.json",      "NUL",        "nul .txt",      "COM1",         "com9.log",
      "LPT1",    "LPT9",          "lpt5.dll",   "COM\xc2\xb9",  "conin$",       "CONOUT$.x",
      "name.",   "name ",         "lib/name./a", "lib/name /a",  "a/b/aux",      "a/con/b.jar",
      "x..",     "a. ",
  };
  for (const std::string& yol : reddedilen) {
    // PrintToString makes zero bytes and trailing spaces visible in the failure text.
    SCOPED_TRACE(testing::PrintToString(yol));
    EXPECT_FALSE(guvenli_goreli_yol(yol).has_value());
    EXPECT_FALSE(paket_girdisi_yolu(yol).has_value());
  }
  // Names that only look like devices stay files.
  const std::string kabul[] = {"COM10", "LPT0x", "com", "console.txt", "auxi", "nul_",
                               "a.b",   ".gizli", "CONx.txt", "prn-1", "a .b"};
  // A space or dot is refused only at the end of a part: "a .b" passes here, "name " does not
  // above.
  for (const std::string& yol : kabul) {
    SCOPED_TRACE(yol);
    EXPECT_TRUE(guvenli_goreli_yol(yol).has_value());
    EXPECT_TRUE(paket_girdisi_yolu(yol).has_value());
  }
}

}  // namespace
}  // namespace velto
