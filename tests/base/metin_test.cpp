#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "base/metin.hpp"

namespace velto {
namespace {

struct KirpmaDurumu {
  const char* ad;
  std::string_view metin;
  std::string_view beklenen;
};

// Unicode white space goes from both ends, in any mix; what only looks like white space, or
// broken bytes around it, stays.
TEST(UnicodeKirp, IkiUctanBeyazBosluk) {
  const std::vector<KirpmaDurumu> durumlar = {
      {"boş", "", ""},
      {"yalnız boşluk", " \t\r\n\xC2\xA0\xE3\x80\x80", ""},
      {"ASCII", " \t a b \r\n", "a b"},
      {"NBSP ve NEL", "\xC2\xA0\xC2\x85x\xC2\x85\xC2\xA0", "x"},
      {"üç baytlık boşluklar", "\xE2\x80\x80\xE1\x9A\x80x\xE2\x80\xAF\xE2\x81\x9F\xE3\x80\x80", "x"},
      {"içteki boşluk kalır", "\xE2\x80\x83" "a\xE2\x80\x83" "b ", "a\xE2\x80\x83" "b"},
      {"sıfır genişlikli boşluk boşluk değil", "\xE2\x80\x8Bx\xE2\x80\x8B",
       "\xE2\x80\x8Bx\xE2\x80\x8B"},
      {"BOM boşluk değil", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
      {"sonda yarım NBSP kalır", "x \xC2", "x \xC2"},
      {"sonda başsız devam baytı kalır", "x\xA0", "x\xA0"},
      {"NBSP ile biten başka karakter", "x\xE2\x80\xA0", "x\xE2\x80\xA0"},  // U+2020
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    EXPECT_EQ(unicode_kirp(d.metin), d.beklenen);
  }
}

}  // namespace
}  // namespace velto
