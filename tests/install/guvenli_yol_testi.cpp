#include <gtest/gtest.h>

#include <string>

#include "install/guvenli_yol.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;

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
      ASSERT_TRUE(sonuc.has_value()) << d.yol << ": " << sonuc.error();
      EXPECT_EQ(*sonuc, fs::path(d.beklenen)) << d.yol;
    } else {
      ASSERT_FALSE(sonuc.has_value()) << d.yol << " -> " << sonuc->string();
      EXPECT_EQ(sonuc.error(), "Geçersiz dosya yolu: " + d.yol);
    }
  }
}

TEST(PaketGirdisiYolu, KlasorunUstuneCikanAdRet) {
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

}  // namespace
}  // namespace velto
