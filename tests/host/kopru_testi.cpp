/*
 * Tests the bridge between page and launcher: page messages go in as JSON text, and the replies,
 * window calls and scripts that come out are compared. A recording window holds work meant for its
 * thread in a queue until the test calls `isle`, so a test can look at the state both before and
 * after that thread has had its turn. The fixture adds a small command table whose background
 * command stays blocked until the test releases it. The last tests build the bridge themselves to
 * switch test mode on.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/kopru.hpp"
#include "host/pencere.hpp"

namespace velto {
namespace {

// A window that records what was done to it; work handed to its thread waits in a queue until
// the test runs it, as the toolkit's loop would.
class SahtePencere : public Pencere {
 public:
  // `kilit_` guards the queue only. These lists have no lock, so they rely on the bridge calling
  // the window from the test's own thread.
  std::vector<std::string> islemler;
  std::vector<std::string> betikler;
  // What `kucuk_mu` answers. The test sets it; `kucult` and `geri_getir` leave it alone.
  bool kucuk = false;

  int calistir(SayfaKanali&) override { return 0; }
  void dongu_bitir(int kod) override { islemler.push_back("dongu_bitir " + std::to_string(kod)); }
  // May be called from a worker thread, hence the lock; the notify wakes a test sitting in
  // `is_bekle`.
  void ana_iplige_gonder(std::function<void()> is) override {
    std::lock_guard kilitli(kilit_);
    kuyruk_.push_back(std::move(is));
    uyari_.notify_all();
  }
  void betik_calistir(const std::string& betik) override { betikler.push_back(betik); }
  void kapat() override { islemler.push_back("kapat"); }
  void kucult() override { islemler.push_back("kucult"); }
  void geri_getir() override { islemler.push_back("geri_getir"); }
  void odakla() override { islemler.push_back("odakla"); }
  void ekrani_kapla() override { islemler.push_back("ekrani_kapla"); }
  void surukle() override { islemler.push_back("surukle"); }
  bool kucuk_mu() const override { return kucuk; }

  // Runs what was handed to the window's thread so far; answers how many.
  std::size_t isle() {
    // The queue is swapped out under the lock and run without it, so a piece of work may hand over
    // more work without deadlocking. Such new work waits for the next call and isn't counted in
    // this one.
    std::deque<std::function<void()>> isler;
    {
      std::lock_guard kilitli(kilit_);
      isler.swap(kuyruk_);
    }
    for (auto& is : isler) is();
    return isler.size();
  }
  // Returns at once if work is already queued. After 10 seconds it gives up without reporting it,
  // so the caller has to check what `isle` returns.
  void is_bekle() {
    std::unique_lock kilitli(kilit_);
    uyari_.wait_for(kilitli, std::chrono::seconds(10), [this] { return !kuyruk_.empty(); });
  }

 private:
  std::mutex kilit_;
  std::condition_variable uyari_;
  std::deque<std::function<void()>> kuyruk_;
};

class KopruTesti : public ::testing::Test {
 protected:
  // A small command table: one inline, one background command that waits for the test.
  KopruTesti()
      : kopru(pencere, /*deneme=*/false),
        komutlar(
            {
                {"surum", {}, Calisma::satir_ici,
                 [](const Argumanlar&, Baglam&, Uygulama&) -> Cevap { return Json("1.0.2"); }},
                {"yavas", {{"ad", ArgumanTuru::metin}}, Calisma::arka_plan,
                 [this](const Argumanlar& a, Baglam&, Uygulama&) -> Cevap {
                   // The wait tests `birak` first, so a release that came before the worker got
                   // here isn't lost.
                   std::unique_lock kilitli(kilit);
                   uyari.wait(kilitli, [this] { return birak; });
                   return Json("merhaba " + a.metin("ad"));
                 }},
            },
            baglam, kopru, havuz) {
    // The table is constructed with the bridge, so the bridge can learn of the table only
    // afterwards, here.
    kopru.komutlari_bagla(komutlar);
  }

  // Opens the gate before the members are destroyed; a test that stops early would otherwise leave
  // a worker blocked in "yavas".
  ~KopruTesti() override { serbest_birak(); }

  // `birak` is never lowered again, so after this call further "yavas" commands run straight
  // through.
  void serbest_birak() {
    std::lock_guard kilitli(kilit);
    birak = true;
    uyari.notify_all();
  }

  // Returns a copy of the replies that came before `mesaj_al` returned. The callback shares
  // ownership of the list, so a later reply still has somewhere to land and shows up in
  // `son_yanitlar`, until the next `gonder` replaces that pointer.
  std::vector<std::string> gonder(const std::string& mesaj) {
    auto yanitlar = std::make_shared<std::vector<std::string>>();
    kopru.mesaj_al(mesaj, [yanitlar](std::string y) { yanitlar->push_back(std::move(y)); });
    son_yanitlar = yanitlar;
    return *yanitlar;
  }

  // Declaration order matters: `komutlar` is built from `baglam`, `kopru` and `havuz`, and `kopru`
  // from `pencere`. Destruction runs backwards, so the pool goes before the gate, bridge and
  // window that its work uses.
  SahtePencere pencere;
  Kopru kopru;
  std::mutex kilit;
  std::condition_variable uyari;
  bool birak = false;
  IsciHavuzu havuz;
  Baglam baglam;
  KomutYuzeyi komutlar;
  std::shared_ptr<std::vector<std::string>> son_yanitlar;
};

struct IletiDurumu {
  const char* ad;
  const char* mesaj;
  const char* yanit;
  const char* islem;  // what the window was asked to do, or nullptr
};

// `kucuk` is set so that the "is minimised" row expects true, which the default couldn't produce.
TEST_F(KopruTesti, SatirIciKomutlarVePencereIslemleriHemenYanitlanir) {
  pencere.kucuk = true;
  const IletiDurumu durumlar[] = {
      {"inline command", R"({"tur":"komut","ad":"surum","argumanlar":{}})", R"({"sonuc":"1.0.2"})",
       nullptr},
      {"arguments may be left out", R"({"tur":"komut","ad":"surum"})", R"({"sonuc":"1.0.2"})",
       nullptr},
      {"unknown command", R"({"tur":"komut","ad":"yok","argumanlar":{}})",
       R"({"hata":"Bilinmeyen komut: yok"})", nullptr},
      {"argument refused before the command runs", R"({"tur":"komut","ad":"yavas","argumanlar":{}})",
       R"({"hata":"yavas: 'ad' argümanı eksik"})", nullptr},
      {"not JSON", "{bozuk", R"({"hata":"Köprü iletisi anlaşılamadı"})", nullptr},
      {"no kind", R"({"ad":"surum"})", R"({"hata":"Köprü iletisi anlaşılamadı"})", nullptr},
      {"command without a name", R"({"tur":"komut"})", R"({"hata":"Köprü iletisi anlaşılamadı"})",
       nullptr},
      {"close", R"({"tur":"pencere","islem":"kapat"})", R"({"sonuc":null})", "kapat"},
      {"minimise", R"({"tur":"pencere","islem":"kucult"})", R"({"sonuc":null})", "kucult"},
      {"toggle maximise", R"({"tur":"pencere","islem":"ekrani_kapla"})", R"({"sonuc":null})",
       "ekrani_kapla"},
      {"drag", R"({"tur":"pencere","islem":"surukle"})", R"({"sonuc":null})", "surukle"},
      {"is minimised", R"({"tur":"pencere","islem":"kucuk_mu"})", R"({"sonuc":true})", nullptr},
      {"unknown window function", R"({"tur":"pencere","islem":"gizle"})",
       R"({"hata":"Bilinmeyen pencere işlemi: gizle"})", nullptr},
  };
  for (const auto& d : durumlar) {
    pencere.islemler.clear();
    // Comparing with a list of one demands exactly one reply, given before `mesaj_al` returned.
    EXPECT_EQ(gonder(d.mesaj), std::vector<std::string>{d.yanit}) << d.ad;
    if (d.islem) {
      EXPECT_EQ(pencere.islemler, std::vector<std::string>{d.islem}) << d.ad;
    } else {
      EXPECT_TRUE(pencere.islemler.empty()) << d.ad;
    }
  }
  // A page message nested too deep for the reader is refused like any unreadable one.
  const std::string derin = R"({"tur":"komut","ad":"surum","argumanlar":{"a":)" +
                            std::string(600, '[') + std::string(600, ']') + "}}";
  // "surum" is a known command that ignores its arguments, so only the 600 nested arrays can cause
  // this refusal.
  EXPECT_EQ(gonder(derin), std::vector<std::string>{R"({"hata":"Köprü iletisi anlaşılamadı"})"});
  // Nothing was left for the window's thread, so the replies above didn't depend on `isle`.
  EXPECT_EQ(pencere.isle(), 0u);
  EXPECT_EQ(kopru.suren_komutlar(), 0u);
}

// Follows one background command: no reply while it is held, one piece of work queued after the
// release, and the reply only once `isle` has run that work.
TEST_F(KopruTesti, ArkaPlanKomutununYanitiPencereIpligineDoner) {
  EXPECT_TRUE(gonder(R"({"tur":"komut","ad":"yavas","argumanlar":{"ad":"Efe"}})").empty());
  EXPECT_EQ(kopru.suren_komutlar(), 1u);

  serbest_birak();
  pencere.is_bekle();
  EXPECT_TRUE(son_yanitlar->empty()) << "answered off the window's thread";
  EXPECT_EQ(pencere.isle(), 1u);
  EXPECT_EQ(*son_yanitlar, std::vector<std::string>{R"({"sonuc":"merhaba Efe"})"});
  EXPECT_EQ(kopru.suren_komutlar(), 0u);
}

// Events sent before the page reports "hazir" are held back even when the window's thread runs.
// The report releases them in the order sent, within the `gonder` call itself, with no `isle` in
// between.
TEST_F(KopruTesti, OlaylarSayfaHazirOlanaKadarBekler) {
  kopru.olay_gonder("kurulum", Json::parse(R"({"yazi":"Oyun indiriliyor","oran":0.0})"));
  kopru.olay_gonder("oyun-kapandi", Json(3));
  pencere.isle();
  EXPECT_TRUE(pencere.betikler.empty());

  EXPECT_EQ(gonder(R"({"tur":"hazir"})"), std::vector<std::string>{R"({"sonuc":null})"});
  const std::vector<std::string> beklenen = {
      R"(window.__veltoKopru&&window.__veltoKopru.olay("kurulum",{"yazi":"Oyun indiriliyor","oran":0.0}))",
      R"(window.__veltoKopru&&window.__veltoKopru.olay("oyun-kapandi",3))",
  };
  EXPECT_EQ(pencere.betikler, beklenen);

  // Once ready, an event goes straight through the window's thread.
  kopru.olay_gonder("oyun-acildi", Json(nullptr));
  // Still the two earlier scripts: the new event is waiting in the window's queue.
  EXPECT_EQ(pencere.betikler.size(), 2u);
  pencere.isle();
  EXPECT_EQ(pencere.betikler.back(), R"(window.__veltoKopru&&window.__veltoKopru.olay("oyun-acildi",null))");

  // A reload: the new document's bridge must say it is ready again.
  pencere.betikler.clear();
  kopru.sayfa_yukleniyor();
  kopru.olay_gonder("oyun-kapandi", Json(0));
  // A size change during loading isn't kept for later: after "hazir" only the event's script is
  // expected.
  kopru.boyut_degisti();
  pencere.isle();
  EXPECT_TRUE(pencere.betikler.empty());
  gonder(R"({"tur":"hazir"})");
  EXPECT_EQ(pencere.betikler,
            std::vector<std::string>{R"(window.__veltoKopru&&window.__veltoKopru.olay("oyun-kapandi",0))"});
}

// The game watch hands over the client's exit status as a signed 32-bit number: a client the
// system ended with 0xC0000005 reaches the page as -1073741819, never as 3221225477.
TEST_F(KopruTesti, CokenIstemcininKoduSayfayaEksiUlasir) {
  gonder(R"({"tur":"hazir"})");
  // The cast makes the number signed before it becomes JSON: 3221225477 - 4294967296 =
  // -1073741819.
  kopru.olay_gonder("oyun-kapandi", Json(static_cast<std::int32_t>(0xC0000005u)));
  pencere.isle();
  EXPECT_EQ(pencere.betikler, std::vector<std::string>{
                                  R"(window.__veltoKopru&&window.__veltoKopru.olay("oyun-kapandi",-1073741819))"});
}

// At most 1000 events are held. Of 0 to 1004 the first five, 0 to 4, are dropped, so the page gets
// 5 first and 1004 last.
TEST_F(KopruTesti, HazirOlmayanSayfaIcinEnEskiOlaylarDuser) {
  for (int i = 0; i < 1005; ++i) kopru.olay_gonder("kurulum", Json(i));
  pencere.isle();
  gonder(R"({"tur":"hazir"})");
  // Has to be an ASSERT, since `front` and `back` on an empty list are undefined.
  ASSERT_EQ(pencere.betikler.size(), 1000u);
  EXPECT_EQ(pencere.betikler.front(), R"(window.__veltoKopru&&window.__veltoKopru.olay("kurulum",5))");
  EXPECT_EQ(pencere.betikler.back(), R"(window.__veltoKopru&&window.__veltoKopru.olay("kurulum",1004))");
}

// Three requests make four window calls, because the second restores the window and then focuses
// it. None of them happens before `isle`.
TEST_F(KopruTesti, UygulamaIstekleriPencereIpligindeYapilir) {
  kopru.pencereyi_kucult();
  kopru.pencereyi_geri_getir_ve_odakla();
  kopru.cik(0);
  EXPECT_TRUE(pencere.islemler.empty());
  pencere.isle();
  const std::vector<std::string> beklenen = {"kucult", "geri_getir", "odakla", "dongu_bitir 0"};
  EXPECT_EQ(pencere.islemler, beklenen);
}

// The same two calls reach the window in the test above, where test mode is off; here even `isle`
// brings nothing.
TEST(KopruDenemeKipi, OyunIcinPencereyeDokunulmaz) {
  SahtePencere pencere;
  Kopru kopru(pencere, /*deneme=*/true);
  kopru.pencereyi_kucult();
  kopru.pencereyi_geri_getir_ve_odakla();
  pencere.isle();
  EXPECT_TRUE(pencere.islemler.empty());
}

// No table is passed, so `komutlar` brings its own commands. The expected version is written out
// here and has to change along with the one "surum" answers.
TEST(KopruGercekKomutlar, SurumHerKipteYanitlanir) {
  SahtePencere pencere;
  Kopru kopru(pencere, /*deneme=*/true);
  IsciHavuzu havuz;
  Baglam baglam;
  KomutYuzeyi komutlar(baglam, kopru, havuz);
  kopru.komutlari_bagla(komutlar);
  std::vector<std::string> yanitlar;
  kopru.mesaj_al(R"({"tur":"komut","ad":"surum","argumanlar":{}})",
                 [&](std::string y) { yanitlar.push_back(std::move(y)); });
  EXPECT_EQ(yanitlar, std::vector<std::string>{R"({"sonuc":"1.0.2"})"});
}

}  // namespace
}  // namespace velto
