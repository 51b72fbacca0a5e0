#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/surec.hpp"
#include "platform/yollar.hpp"

// What the platform tests share: the helper program that they start as a child (built beside
// the test program) and reading its answers.
namespace velto::platform::deneme {

namespace fs = std::filesystem;

inline fs::path yardimci() {
  auto kendisi = calisan_program();
  EXPECT_TRUE(kendisi.has_value());
  const fs::path yol = kendisi.value_or(fs::path());
  return yol.parent_path() / ("platform_yardimci" + yol.extension().string());
}

inline Komut yardimci_komutu(std::vector<SistemMetni> argumanlar) {
  Komut komut;
  komut.program = yardimci();
  komut.argumanlar = std::move(argumanlar);
  return komut;
}

struct Cikti {
  std::vector<std::string> satirlar;
  std::int32_t kod = -12345;
};

// Runs the command with its standard output on a pipe, reads every line and waits for the end.
inline Cikti calistir(Komut komut) {
  komut.cikti = Boru{};
  Cikti cikti;
  auto surec = baslat(komut);
  EXPECT_TRUE(surec.has_value()) << surec.error();
  if (!surec) return cikti;
  for (;;) {
    auto satir = surec->satir_oku();
    EXPECT_TRUE(satir.has_value()) << satir.error();
    if (!satir || !*satir) break;
    cikti.satirlar.push_back(**satir);
  }
  auto kod = surec->bekle();
  EXPECT_TRUE(kod.has_value()) << kod.error();
  cikti.kod = kod.value_or(-12345);
  return cikti;
}

// The next line of the pipe; a read error fails the test.
inline std::optional<std::string> satir(Surec& surec) {
  auto sonuc = surec.satir_oku();
  EXPECT_TRUE(sonuc.has_value()) << sonuc.error();
  return sonuc.value_or(std::nullopt);
}

inline std::int32_t cikis_kodu(Komut komut) {
  auto surec = baslat(komut);
  EXPECT_TRUE(surec.has_value()) << surec.error();
  if (!surec) return -12345;
  auto kod = surec->bekle();
  EXPECT_TRUE(kod.has_value()) << kod.error();
  return kod.value_or(-12345);
}

inline std::string onaltilik(std::string_view baytlar) {
  constexpr char rakam[] = "0123456789abcdef";
  std::string sonuc;
  for (unsigned char b : baytlar) {
    sonuc += rakam[b >> 4];
    sonuc += rakam[b & 0xF];
  }
  return sonuc;
}

inline std::string icerik(const fs::path& yol) {
  std::ifstream okuyucu(yol, std::ios::binary);
  std::ostringstream s;
  s << okuyucu.rdbuf();
  return s.str();
}

// Waits for something another process does, checking every 10 ms for at most ten seconds.
template <class Kosul>
bool olana_kadar_bekle(Kosul kosul) {
  for (int i = 0; i < 1000; ++i) {
    if (kosul()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return kosul();
}

inline void yaz(const fs::path& yol, std::string_view metin) {
  std::ofstream yazici(yol, std::ios::binary | std::ios::trunc);
  yazici << metin;
  ASSERT_TRUE(yazici.good()) << yol;
}

}  // namespace velto::platform::deneme
