/*
 * Pins three text rules with example tables: which of two versions is greater, which file names
 * mark an old program, and which paths mark a developer copy. Inputs are plain strings, so none of
 * the named files has to exist.
 */
#include <gtest/gtest.h>

#include "shell/baslangic.hpp"

namespace velto {
namespace {

// buyuk is the expected answer to "a is greater than b"; equal versions give false.
struct SurumDurumu {
  const char* a;
  const char* b;
  bool buyuk;
};

TEST(SurumBuyukMu, KurallarTablosu) {
  // Parts compare as numbers, so 1.0.10 beats 1.0.2 because 10 > 2. When the shared parts are
  // equal, the longer version wins.
  const SurumDurumu durumlar[] = {
      {"1.0.10", "1.0.2", true},  {"1.0.2", "1.0.10", false},
      {"1.0.2.0", "1.0.2", true}, {"1.0.2", "1.0.2.0", false},
      {"1.0.2", "1.0.2", false},  {"1.x", "1.0", false},  // "x" reads as 0
      {"1.0", "1.x", false},      {"1.1", "1.x", true},
      {"+2", "1", true},    // one leading "+" allowed
      {"++2", "1", false},  // a second "+" makes the part 0
      {"-1", "0", false},         {"4294967295", "4294967294", true},
      {"4294967296", "1", false},  // beyond 32 bits reads as 0
      {"1..1", "1.0.0", true},     // empty middle part is 0 but still a part
      {"", "0", false},           {"0", "", false},
      {"1.0.2", "", true},        {" 1", "0", false},  // white space is not part of a number
      {"2", "10", false},         {"1.0.3", "1.0.2", true},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(surum_buyuk_mu(d.a, d.b), d.buyuk) << '"' << d.a << "\" > \"" << d.b << '"';
  }
}

TEST(EskiProgramMi, AdKurallari) {
  // The part between "eski-" and ".exe" may be empty, and letter case counts.
  const std::pair<const char*, bool> durumlar[] = {
      {"eski-1234.exe", true},  {"eski-.exe", true},   {"eski1234.exe", false},
      {"eski-1234.EXE", false}, {"Eski-1.exe", false}, {"eski-1234.exe.bak", false},
      {"yeni.exe", false},      {"eski-", false},
  };
  for (const auto& [ad, beklenen] : durumlar) EXPECT_EQ(eski_program_mi(ad), beklenen) << ad;
}

// "target" must be a whole folder name in the path, in lower case.
TEST(GelistiriciKopyasiMi, HedefKlasoruTamEslesmeli) {
  EXPECT_TRUE(gelistirici_kopyasi_mi("/ev/proje/target/release/VeltoMC Launcher.exe"));
  EXPECT_TRUE(gelistirici_kopyasi_mi("target/x.exe"));
  EXPECT_FALSE(gelistirici_kopyasi_mi("/ev/targets/x.exe"));
  EXPECT_FALSE(gelistirici_kopyasi_mi("/ev/Target/x.exe"));
  EXPECT_FALSE(gelistirici_kopyasi_mi("/ev/target.exe"));
}

}  // namespace
}  // namespace velto
