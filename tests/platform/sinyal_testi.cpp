#include "platform/sinyal.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace velto::platform {
namespace {

#ifndef _WIN32
std::atomic<int> onceki_isleyici{0};
extern "C" void onceki(int) {
  ++onceki_isleyici;
}

// SIGTERM and SIGINT reach the listener's function once, on a thread of its own; while it
// listens the handler set before it sees nothing, and it gets the signals back afterwards.
TEST(DurdurmaSinyali, IlkSinyalBirKezDinleyiciyeSonraEskiyeDoner) {
  for (int sinyal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sinyal);
    onceki_isleyici = 0;
    std::signal(sinyal, onceki);
    std::atomic<int> cagri{0};
    std::atomic<bool> baska_iplikte{false};
    const auto ana = std::this_thread::get_id();
    {
      auto dinleyici = DurdurmaSinyali::dinle([&] {
        baska_iplikte = std::this_thread::get_id() != ana;
        ++cagri;
      });
      ASSERT_TRUE(dinleyici.has_value()) << dinleyici.error();
      std::raise(sinyal);
      for (int i = 0; i < 500 && cagri.load() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_EQ(cagri.load(), 1);
      EXPECT_TRUE(baska_iplikte.load());
      EXPECT_EQ(onceki_isleyici.load(), 0);
    }
    std::raise(sinyal);
    EXPECT_EQ(onceki_isleyici.load(), 1);
    EXPECT_EQ(cagri.load(), 1);
    std::signal(sinyal, SIG_DFL);
  }
}
#endif

// Without a signal the listener's function never runs, and ending the listener does not wait.
TEST(DurdurmaSinyali, SinyalsizCagrilmaz) {
  std::atomic<int> cagri{0};
  {
    auto dinleyici = DurdurmaSinyali::dinle([&] { ++cagri; });
  }
  EXPECT_EQ(cagri.load(), 0);
}

}  // namespace
}  // namespace velto::platform
