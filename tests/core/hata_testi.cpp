#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/durdurma.hpp"
#include "core/hata.hpp"

namespace velto {
namespace {

HSonuc<int> sayi_oku(std::string_view metin) {
  if (metin.empty()) return hata(HataTuru::gecersiz, "empty");
  if (metin == "yok") return hata(HataTuru::bulunamadi, "no such entry: yok");
  return static_cast<int>(metin.size());
}

// Only the propagation is under test: the first failing step's error reaches the caller as it is,
// and no step after it runs.
HSonuc<int> iki_sayi_topla(std::string_view a, std::string_view b, int& calisan_adim) {
  calisan_adim = 0;
  auto ilk = sayi_oku(a);
  VELTO_DENE(ilk);
  calisan_adim = 1;
  auto ikinci = sayi_oku(b);
  VELTO_DENE(ikinci);
  calisan_adim = 2;
  return *ilk + *ikinci;
}

TEST(Hata, DeneIlkHatayiOldugugibiTasir) {
  struct Durum {
    const char* ad;
    std::string_view a, b;
    bool basari;
    HataTuru tur;
    int adim;
  };
  const std::vector<Durum> durumlar = {
      {"ikisi de iyi", "ab", "cde", true, HataTuru::ic, 2},
      {"ilki bos", "", "cde", false, HataTuru::gecersiz, 0},
      {"ikincisi yok", "ab", "yok", false, HataTuru::bulunamadi, 1},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    int adim = -1;
    const auto s = iki_sayi_topla(d.a, d.b, adim);
    EXPECT_EQ(s.has_value(), d.basari);
    EXPECT_EQ(adim, d.adim);
    if (d.basari) {
      EXPECT_EQ(*s, 5);
    } else {
      EXPECT_EQ(s.error().tur, d.tur);
    }
  }
}

TEST(Hata, DeneVoidSonucuTasir) {
  const auto adim = [](bool iyi) -> HSonuc<> {
    if (!iyi) return hata(HataTuru::disk_dolu, "ENOSPC");
    return {};
  };
  const auto akis = [&](bool iyi) -> HSonuc<std::string> {
    VELTO_DENE(adim(iyi));
    return std::string("bitti");
  };
  EXPECT_EQ(*akis(true), "bitti");
  const auto kotu = akis(false);
  ASSERT_FALSE(kotu.has_value());
  EXPECT_EQ(kotu.error(), (Hata{HataTuru::disk_dolu, "ENOSPC"}));
}

// The name of a failure travels with it: the command surface words the error by it.
TEST(Hata, DeneAdiylaTasir) {
  constexpr std::string_view yok = "deneme.yok";
  const auto adim = [&](bool iyi) -> HSonuc<int> {
    if (!iyi) return hata(HataTuru::bulunamadi, yok, "entry x");
    return 1;
  };
  const auto akis = [&](bool iyi) -> HSonuc<> {
    VELTO_DENE(adim(iyi));
    return {};
  };
  EXPECT_TRUE(akis(true));
  const auto kotu = akis(false);
  ASSERT_FALSE(kotu.has_value());
  EXPECT_EQ(kotu.error(), Hata(HataTuru::bulunamadi, "entry x", yok));
  EXPECT_NE(kotu.error(), Hata(HataTuru::bulunamadi, "entry x")) << "the name is compared too";
}

TEST(Durdurma, IstekBekleyeniUyandirirVeGeriAlinmaz) {
  Durdurma durdurma;
  const DurdurmaIstegi istek = durdurma.istek();
  EXPECT_FALSE(istek.istendi_mi());
  EXPECT_FALSE(istek.bekle(std::chrono::milliseconds(1)));

  const auto baslangic = std::chrono::steady_clock::now();
  std::thread durduran([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    durdurma.durdur();
  });
  EXPECT_TRUE(istek.bekle(std::chrono::seconds(30)));
  durduran.join();
  // Woken by the request, not by the end of the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - baslangic, std::chrono::seconds(10));
  EXPECT_TRUE(istek.istendi_mi());
  EXPECT_TRUE(durdurma.istek().istendi_mi());
  EXPECT_TRUE(istek.bekle(std::chrono::seconds(30)));
}

TEST(Durdurma, SahipsizIstekHicIstenmez) {
  const DurdurmaIstegi bos;
  EXPECT_FALSE(bos.istendi_mi());
  EXPECT_FALSE(bos.bekle(std::chrono::milliseconds(1)));
  int cagri = 0;
  {
    DurdurmaKancasi kanca(bos, [&] { ++cagri; });
  }
  EXPECT_EQ(cagri, 0);
}

// A hook runs exactly once: at the request while it is hooked, at once when the request came
// before it, never after it was unhooked.
TEST(Durdurma, KancaIstekteBirKezCalisir) {
  struct Durum {
    const char* ad;
    bool once_istendi;     // the request came before the hook
    bool kancada_istendi;  // the request came while the hook held
    int beklenen;
  };
  const Durum durumlar[] = {
      {"istek kancadan once", true, false, 1},
      {"istek kancadayken", false, true, 1},
      {"istek kancadan sonra", false, false, 0},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    Durdurma durdurma;
    if (d.once_istendi) durdurma.durdur();
    int cagri = 0;
    {
      DurdurmaKancasi kanca(durdurma.istek(), [&] { ++cagri; });
      if (d.kancada_istendi) {
        std::thread([&] { durdurma.durdur(); }).join();
        durdurma.durdur();  // a second request runs nothing again
      }
    }
    durdurma.durdur();
    EXPECT_EQ(cagri, d.beklenen);
  }
}

}  // namespace
}  // namespace velto
