#include "platform/webview.hpp"

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace velto::platform {
namespace {

#ifdef _WIN32
// The tests put a stand-in loader (built with them) beside the test program, where the program
// looks for WebView2Loader.dll first; this program carries none, so no folder is needed for one.
// Its version query answers "123.0.2420.47". (The carried loader: webview2_yukleyici_testi.cpp.)
TEST(WebView, YukleyiciSurumuVerir) {
  EXPECT_EQ(webview_surumu({}), "123.0.2420.47");
}
#else
TEST(WebView, KutuphaneVarsaSurumuYoksaHicbirSey) {
  void* kutuphane = ::dlopen("libwebkit2gtk-4.1.so.0", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  const bool kurulu = kutuphane || ::dlopen("libwebkit2gtk-4.1.so.0", RTLD_LAZY | RTLD_LOCAL);
  const auto surum = webview_surumu({});
  if (!kurulu) {
    EXPECT_EQ(surum, std::nullopt);
    return;
  }
  ASSERT_TRUE(surum.has_value());
  // Three dotted numbers, such as "2.44.1".
  int noktalar = 0;
  bool rakam_bekleniyor = true;
  for (char c : *surum) {
    if (c == '.') {
      EXPECT_FALSE(rakam_bekleniyor) << *surum;
      ++noktalar;
      rakam_bekleniyor = true;
      continue;
    }
    EXPECT_TRUE(c >= '0' && c <= '9') << *surum;
    rakam_bekleniyor = false;
  }
  EXPECT_EQ(noktalar, 2) << *surum;
  EXPECT_FALSE(rakam_bekleniyor) << *surum;
}
#endif

}  // namespace
}  // namespace velto::platform
