#include "platform/tek_kopya.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>

#include "taklitler/gecici_klasor.hpp"
#include "yardim.hpp"

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#include <thread>
#endif

namespace velto::platform {
namespace {

using deneme::cikis_kodu;
using deneme::yardimci_komutu;

class TekKopya : public ::testing::Test {
 protected:
  std::string ad_ = "VeltoMC-Deneme-" + std::to_string(std::random_device{}());
#ifndef _WIN32
  // The lock file and the sockets go to the runtime folder; the test gets one of its own.
  velto::deneme::GeciciKlasor calisma_{"velto-tek"};
  velto::deneme::OrtamDegiskeni xdg_{"XDG_RUNTIME_DIR", calisma_.yol().string()};
#endif
};

TEST_F(TekKopya, IkinciAlanZatenVarGorur) {
  {
    auto ilk = TekKopyaKilidi::al(ad_);
    ASSERT_TRUE(ilk.has_value()) << ilk.error();
    EXPECT_FALSE(ilk->zaten_vardi());
    auto ikinci = TekKopyaKilidi::al(ad_);
    ASSERT_TRUE(ikinci.has_value()) << ikinci.error();
    EXPECT_TRUE(ikinci->zaten_vardi());
    auto baska = TekKopyaKilidi::al(ad_ + "-baska");
    ASSERT_TRUE(baska.has_value());
    EXPECT_FALSE(baska->zaten_vardi());
  }
  auto sonra = TekKopyaKilidi::al(ad_);
  ASSERT_TRUE(sonra.has_value());
  EXPECT_FALSE(sonra->zaten_vardi()) << "released when the holders are gone";
}

// As with a named mutex, the lock exists as long as any holder is left: a second holder that
// carried on keeps it after the first one ended.
TEST_F(TekKopya, SonTutanGidenceKadarVarSayilir) {
  auto ilk = TekKopyaKilidi::al(ad_);
  ASSERT_TRUE(ilk.has_value());
  auto ikinci = TekKopyaKilidi::al(ad_);
  ASSERT_TRUE(ikinci.has_value());
  ilk = TekKopyaKilidi::al(ad_ + "-baska");  // the first holder lets go
  auto ucuncu = TekKopyaKilidi::al(ad_);
  ASSERT_TRUE(ucuncu.has_value());
  EXPECT_TRUE(ucuncu->zaten_vardi());
}

TEST_F(TekKopya, BaskaSurecZatenVarGorur) {
  {
    auto kilit = TekKopyaKilidi::al(ad_);
    ASSERT_TRUE(kilit.has_value());
    EXPECT_EQ(cikis_kodu(yardimci_komutu({"tek", ad_})), 1);
  }
  EXPECT_EQ(cikis_kodu(yardimci_komutu({"tek", ad_})), 0);
}

TEST_F(TekKopya, BulunmayanPencereOneGelmez) {
  EXPECT_FALSE(pencereyi_one_getir(ad_ + " penceresi yok"));
}

#ifdef _WIN32
// A real top-level window with a title of its own; restored and brought forward by title, from
// this process and from another one. While the other process asks, this thread keeps handling
// window messages: restoring a window of another thread waits for that thread.
TEST_F(TekKopya, PencereBasligiylaBulunurVeGeriGetirilir) {
  const std::string baslik = "VeltoMC Launcher " + ad_;
  const std::wstring genis_baslik(baslik.begin(), baslik.end());
  HWND pencere = CreateWindowExW(0, L"STATIC", genis_baslik.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                 100, nullptr, nullptr, nullptr, nullptr);
  if (!pencere) GTEST_SKIP() << "no window can be created here (Wine without a display)";
  ShowWindow(pencere, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(pencere));
  EXPECT_TRUE(pencereyi_one_getir(baslik));
  EXPECT_FALSE(IsIconic(pencere));

  ShowWindow(pencere, SW_MINIMIZE);
  std::atomic<std::int32_t> kod{-12345};
  std::atomic<bool> bitti{false};
  std::thread is([&] {
    kod = cikis_kodu(yardimci_komutu({"one_getir", baslik}));
    bitti = true;
  });
  for (int i = 0; i < 1000 && !bitti; ++i) {
    MSG ileti;
    while (PeekMessageW(&ileti, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&ileti);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  is.join();
  EXPECT_EQ(kod.load(), 0);
  EXPECT_FALSE(IsIconic(pencere));
  DestroyWindow(pencere);
}
#else
// Waits (at most ten seconds) until the window's callback has run `beklenen` times.
class Cagri {
 public:
  void operator()() {
    std::lock_guard kilit(m_);
    ++sayi_;
    cv_.notify_all();
  }
  bool bekle(int beklenen) {
    std::unique_lock kilit(m_);
    return cv_.wait_for(kilit, std::chrono::seconds(10), [&] { return sayi_ >= beklenen; });
  }
  int sayi() {
    std::lock_guard kilit(m_);
    return sayi_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int sayi_ = 0;
};

TEST_F(TekKopya, IlanEdilenPencereBaslikIleOneGetirilir) {
  Cagri cagri;
  const std::string baslik = "VeltoMC Launcher " + ad_;
  {
    auto ilan = PencereIlani::ilan_et(baslik, [&] { cagri(); });
    ASSERT_TRUE(ilan.has_value()) << ilan.error();
    EXPECT_FALSE(PencereIlani::ilan_et(baslik, [] {}).has_value())
        << "a title that is announced already";
    EXPECT_FALSE(pencereyi_one_getir("VeltoMC Kurulum " + ad_));
    EXPECT_EQ(cagri.sayi(), 0);
    EXPECT_TRUE(pencereyi_one_getir(baslik));
    EXPECT_TRUE(cagri.bekle(1));
    // Another process asks the same.
    EXPECT_EQ(cikis_kodu(yardimci_komutu({"one_getir", baslik})), 0);
    EXPECT_TRUE(cagri.bekle(2));
  }
  EXPECT_FALSE(pencereyi_one_getir(baslik)) << "gone with its announcement";
  EXPECT_EQ(cikis_kodu(yardimci_komutu({"one_getir", baslik})), 1);
  auto yeniden = PencereIlani::ilan_et(baslik, [] {});
  EXPECT_TRUE(yeniden.has_value()) << "the title is free again";
}
#endif

}  // namespace
}  // namespace velto::platform
