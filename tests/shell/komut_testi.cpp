#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <set>
#include <thread>

#include "taklitler/sahte_paket.hpp"
#include "install/kurulum.hpp"
#include "install/paket.hpp"
#include "mods/kayit.hpp"
#include "shell/komutlar.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto {
namespace {

using namespace std::chrono_literals;

// Stands in for the window: events are recorded and an exit request is only noted, so the test
// process goes on. There is no lock, so a test should read `olaylar` only after the command's
// answer has arrived.
class SessizUygulama : public Uygulama {
 public:
  std::vector<std::pair<std::string, std::string>> olaylar;
  // Empty means that no exit was asked for, which an exit with code 0 must not be confused with.
  std::optional<int> cikis;
  void olay_gonder(std::string_view ad, const Json& veri) override {
    // The data is kept as printed text, so a comparison also covers the order of the members.
    olaylar.emplace_back(std::string(ad), veri.dump());
  }
  void pencereyi_kucult() override {}
  void pencereyi_geri_getir_ve_odakla() override {}
  void cik(int kod) override { cikis = kod; }
};

// Turns the callback into a blocking call. The callback refers to the local promise, so this
// function must not return before the answer has been delivered. It suits both kinds of command:
// an inline one has filled the promise before the wait begins.
Cevap cagir_ve_bekle(KomutYuzeyi& yuzey, std::string_view ad, const Json& argumanlar) {
  std::promise<Cevap> soz;
  auto gelecek = soz.get_future();
  yuzey.cagir(ad, argumanlar, [&](Cevap c) { soz.set_value(std::move(c)); });
  EXPECT_EQ(gelecek.wait_for(10s), std::future_status::ready);
  return gelecek.get();
}

TEST(KomutTablosu, YirmiYediAdBirerKez) {
  // The set drops repeated names, so 27 entries in the table and 27 in the set together prove that
  // no name occurs twice. A new command has to raise both numbers.
  std::set<std::string_view> adlar;
  for (const auto& t : komut_tablosu()) adlar.insert(t.ad);
  EXPECT_EQ(komut_tablosu().size(), 27u);
  EXPECT_EQ(adlar.size(), 27u);
  // The repair reads and downloads for minutes: off the window's thread, with no arguments.
  const auto onar = std::find_if(komut_tablosu().begin(), komut_tablosu().end(),
                                 [](const KomutTanimi& t) { return t.ad == "onar"; });
  // Stops the test before the iterator is dereferenced in case the name is gone from the table.
  ASSERT_NE(onar, komut_tablosu().end());
  EXPECT_EQ(onar->calisma, Calisma::arka_plan);
  EXPECT_TRUE(onar->argumanlar.empty());
}

// One call as a page could send it, with the exact refusal expected. The arguments are JSON text,
// so a row can also hold something that is not an object, such as `["Efe"]`.
struct DenetimDurumu {
  const char* komut;
  const char* argumanlar;
  const char* hata;  // nullptr: accepted
};

TEST(ArgumanDenetimi, TurlerVeEksikler) {
  // A required argument counts as missing when it is absent and also when it is null: `{}` and
  // `{"ad":null}` give the same sentence. For the optional `sunucu` null is accepted, but 7 is
  // still refused for its type. A list is checked member by member, so `["a",1]` fails while an
  // empty list passes.
  const DenetimDurumu durumlar[] = {
      {"oyna", R"({"ad":"Efe"})", nullptr},
      {"oyna", R"({"ad":"Efe","sunucu":null})", nullptr},
      {"oyna", R"({"ad":"Efe","sunucu":"a.b:1"})", nullptr},
      {"oyna", R"({})", "oyna: 'ad' argümanı eksik"},
      {"oyna", R"({"ad":null})", "oyna: 'ad' argümanı eksik"},
      {"oyna", R"({"ad":5})", "oyna: 'ad' argümanı metin olmalı"},
      {"oyna", R"({"ad":"Efe","sunucu":7})", "oyna: 'sunucu' argümanı metin olmalı"},
      {"oyna", R"(["Efe"])", "oyna: argümanlar bir JSON nesnesi olmalı"},
      {"mod_listesi", R"({"zorla":true})", nullptr},
      {"mod_listesi", R"({"zorla":"true"})",
       "mod_listesi: 'zorla' argümanı true ya da false olmalı"},
      {"mod_listesi", R"({})", "mod_listesi: 'zorla' argümanı eksik"},
      {"ark", R"({"yol":"durum"})", nullptr},  // govde may be missing
      {"ark", R"({"yol":"durum","govde":[1,{"a":null}]})", nullptr},
      {"dokular", R"({"liste":["a","b"]})", nullptr},
      {"dokular", R"({"liste":[]})", nullptr},
      {"dokular", R"({"liste":["a",1]})", "dokular: 'liste' argümanı metin listesi olmalı"},
      {"dokular", R"({"liste":"a"})", "dokular: 'liste' argümanı metin listesi olmalı"},
      {"surum", R"({"fazla":1})", nullptr},  // unknown members are ignored
      {"kozmetik_sec", R"({"kip":"kanat"})", nullptr},
      {"kozmetik_sec", R"({"esya":"x"})", "kozmetik_sec: 'kip' argümanı eksik"},
  };
  for (const auto& d : durumlar) {
    const KomutTanimi* tanim = nullptr;
    for (const auto& t : komut_tablosu()) {
      if (t.ad == d.komut) tanim = &t;
    }
    // The next line dereferences the pointer, so a name that is not in the table has to end the
    // test here.
    ASSERT_NE(tanim, nullptr) << d.komut;
    auto sorun = argumanlari_denetle(*tanim, Json::parse(d.argumanlar));
    if (d.hata) {
      // An accepted call has no problem text. The substitute "(kabul)" then shows up in the
      // failure message, instead of an empty optional being read.
      EXPECT_EQ(sorun.value_or("(kabul)"), d.hata) << d.komut << ' ' << d.argumanlar;
    } else {
      EXPECT_FALSE(sorun.has_value()) << d.komut << ' ' << d.argumanlar << ": " << *sorun;
    }
  }
}

class KomutYuzeyiTesti : public ::testing::Test {
 protected:
  // A test-mode context on the data root `veri` whose deployment is the stand-in `yayin`.
  void yayina_bagla(const deneme::GeciciKlasor& veri, const deneme::YayinTaklidi& yayin) {
    baglam.deneme = true;
    baglam.veri = veri.yol();
    baglam.yayin_anahtari = yayin.anahtar_base64();
    // Pauses taken through the context return at once, so they add no time to the test.
    baglam.bekle = [](std::chrono::milliseconds) {};
    // Only VELTO_DAGITIM has a value; other names read as unset, whatever the machine running the
    // test has defined.
    baglam.ortam.metin = [&yayin](std::string_view ad) -> std::optional<std::string> {
      if (ad == "VELTO_DAGITIM") return yayin.adres();
      return std::nullopt;
    };
  }

  // The order of these members matters. They are destroyed in reverse, so the pool goes first and
  // joins its threads while the context and the application they refer to still exist.
  Baglam baglam;
  SessizUygulama uygulama;
  IsciHavuzu havuz;
};

TEST_F(KomutYuzeyiTesti, BilinmeyenAdYanKetkisizReddedilir) {
  KomutYuzeyi yuzey(baglam, uygulama, havuz);
  // Names match exactly: a different case or a trailing space is an unknown command too. The empty
  // name gives the sentence with nothing after the colon.
  for (const char* ad : {"yok_boyle", "SURUM", "surum ", ""}) {
    auto cevap = cagir_ve_bekle(yuzey, ad, Json::object());
    ASSERT_FALSE(cevap.has_value()) << ad;
    EXPECT_EQ(cevap.error(), Json(std::string("Bilinmeyen komut: ") + ad));
  }
  EXPECT_TRUE(uygulama.olaylar.empty());
  EXPECT_FALSE(uygulama.cikis.has_value());
}

// Every printer (the window, the browser mode, the command runner) prints an answer through
// cevap_metni: a JSON value as the library prints it, ready text as it is, the same bytes as the
// value that text stands for.
TEST(CevapMetni, DegerHazirMetinVeHata) {
  // Holds what printers tend to disagree on: escaped quotes, a letter outside ASCII, a slash, a
  // control character, U+2028, and 18446744073709551615, the largest unsigned 64-bit number, which
  // a double cannot hold exactly.
  const Json kart = Json::parse(R"({"id":"a","ad":"\"Ç\"/\u0001\u2028","n":18446744073709551615,)"
                                R"("b":[true,null,{}]})");
  struct Durum {
    const char* ad;
    Cevap cevap;
    std::string beklenen;
  };
  // The first two rows expect identical bytes, one printed from the value and one from ready text.
  // 0xFF can never occur in UTF-8, so it comes out as EF BF BD, the replacement character, instead
  // of making the printer throw. An error may be a sentence or a whole object, and the object is
  // printed as JSON, not as a quoted string.
  const std::vector<Durum> tablo = {
      {"a value", Json(kart), R"({"sonuc":)" + kart.dump() + "}"},
      {"ready text of the same value",
       CevapDegeri::hazir(std::make_shared<const std::string>(kart.dump())),
       R"({"sonuc":)" + kart.dump() + "}"},
      {"null", Json(nullptr), R"({"sonuc":null})"},
      {"invalid UTF-8 in a value is replaced", Json("a\xFF"), "{\"sonuc\":\"a\xEF\xBF\xBD\"}"},
      {"an error", metin_hatasi("Olmadı \"x\""), R"({"hata":"Olmadı \"x\""})"},
      {"an error object", Beklenmeyen(Json{{"kod", 3}}), R"({"hata":{"kod":3}})"},
  };
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    EXPECT_EQ(cevap_metni(d.cevap), d.beklenen);
  }
  // Callers must not need to know which form an answer has: ready text has to equal the value and
  // parse back to it.
  const CevapDegeri hazir = CevapDegeri::hazir(std::make_shared<const std::string>(kart.dump()));
  EXPECT_EQ(hazir, kart) << "ready text compares as its value";
  EXPECT_EQ(hazir.json(), kart);
}

TEST_F(KomutYuzeyiTesti, SurumHerZamanAyni) {
  KomutYuzeyi yuzey(baglam, uygulama, havuz);
  auto cevap = cagir_ve_bekle(yuzey, "surum", Json::object());
  ASSERT_TRUE(cevap.has_value());
  EXPECT_EQ(cevap->dump(), R"("1.0.2")");
}

TEST_F(KomutYuzeyiTesti, OyunAcikBayragi) {
  KomutYuzeyi yuzey(baglam, uygulama, havuz);
  // Set after the surface was built, so the command must look at the live context and not at a
  // copy taken at construction.
  baglam.oyun_acik = true;
  EXPECT_EQ(cagir_ve_bekle(yuzey, "oyun_acik_mi", Json::object()).value(), Json(true));
  // While the game runs, yeniden_ac answers null and the launcher stays open.
  EXPECT_EQ(cagir_ve_bekle(yuzey, "yeniden_ac", Json::object()).value(), Json(nullptr));
  EXPECT_FALSE(uygulama.cikis.has_value());
  baglam.oyun_acik = false;
  EXPECT_EQ(cagir_ve_bekle(yuzey, "oyun_acik_mi", Json::object()).value(), Json(false));
}

// The repair replaces files the running game has open: refused before anything is read or sent.
TEST_F(KomutYuzeyiTesti, OnarOyunAcikkenReddedilir) {
  KomutYuzeyi yuzey(baglam, uygulama, havuz);
  baglam.oyun_acik = true;
  auto cevap = cagir_ve_bekle(yuzey, "onar", Json::object());
  ASSERT_FALSE(cevap.has_value());
  EXPECT_EQ(cevap.error(), Json("Önce oyunu kapat"));
  EXPECT_TRUE(uygulama.olaylar.empty());
  // The flag belongs to the running game; a refused command must leave it set, or the next one
  // would be let through.
  EXPECT_TRUE(baglam.oyun_acik.load());
}

// The installer's command changes the package the running client was started from: refused
// before the manifest is asked for.
TEST_F(KomutYuzeyiTesti, KurOyunOyunAcikkenReddedilir) {
  deneme::GeciciKlasor veri("velto-kur-oyun");
  deneme::YerelSunucu dagitim;
  baglam.deneme = true;
  baglam.veri = veri.yol();
  baglam.ortam.metin = [&](std::string_view ad) -> std::optional<std::string> {
    if (ad == "VELTO_DAGITIM") return dagitim.adres("/surum.json");
    return std::nullopt;
  };
  KomutYuzeyi yuzey(baglam, uygulama, havuz);
  baglam.oyun_acik = true;
  auto cevap = cagir_ve_bekle(yuzey, "kur_oyun", Json::object());
  ASSERT_FALSE(cevap.has_value());
  EXPECT_EQ(cevap.error(), Json("Önce oyunu kapat"));
  EXPECT_TRUE(uygulama.olaylar.empty());
  // No request for the manifest and no local directory: the refusal came before any network or
  // disk work.
  EXPECT_EQ(dagitim.istek_sayisi("/surum.json"), 0);
  EXPECT_FALSE(std::filesystem::exists(baglam.yerel_dizin()));
  EXPECT_TRUE(baglam.oyun_acik.load());
}

// A game started while kur_oyun downloads the update (the flag the launch sets) keeps the
// installed package.
TEST_F(KomutYuzeyiTesti, KurOyunIndirirkenOyunAcilirsaPaketKalir) {
  deneme::GeciciKlasor veri("velto-kur-oyun");
  deneme::YerelSunucu sunucu;
  deneme::YayinTaklidi yayin(sunucu);
  yayina_bagla(veri, yayin);
  const std::filesystem::path yerel = baglam.yerel_dizin();

  // The same package bytes serve as the installed game and as the new release. Only the version
  // tells them apart, which is why the last checks read `kurulu_surum`.
  Sonuc<std::string> paket = deneme::sahte_paket();
  ASSERT_TRUE(paket.has_value()) << paket.error();
  deneme::dosya_yaz(veri / "eski.zip", *paket);
  ASSERT_TRUE(paketi_ac(veri / "eski.zip", yerel / "oyun").has_value());
  // Both files carry 1.0.0 to make up a finished installation. The check below confirms it first,
  // since the final `oyun_hazir_mi` would otherwise prove nothing.
  deneme::dosya_yaz(yerel / "oyun/surum.txt", "1.0.0");
  deneme::dosya_yaz(yerel / "kaynak/hazir.txt", "1.0.0");
  ASSERT_TRUE(oyun_hazir_mi(yerel));

  yayin.yayinla({.oyun_surumu = "2.0.0", .paket = *paket});
  // The flag goes up while the download is being served. By then the command is past its opening
  // check, so only a second check, before the installed files are replaced, can catch it.
  sunucu.isle("/indir/oyun.zip", [&, govde = *paket](const deneme::AlinanIstek&) {
    baglam.oyun_acik = true;  // OYNA was pressed meanwhile
    return deneme::Cevap{200, govde, {}};
  });
  KomutYuzeyi yuzey(baglam, uygulama, havuz);
  std::promise<Cevap> soz;
  auto gelecek = soz.get_future();
  yuzey.cagir("kur_oyun", Json::object(), [&](Cevap c) { soz.set_value(std::move(c)); });
  ASSERT_EQ(gelecek.wait_for(60s), std::future_status::ready);
  Cevap cevap = gelecek.get();
  ASSERT_FALSE(cevap.has_value());
  // This is not the sentence of the early refusal, "Önce oyunu kapat". Together with the single
  // download counted below, it shows that the command stopped late and not at the start.
  EXPECT_EQ(cevap.error(), Json("Oyun açık görünüyor. Oyunu kapatıp yeniden dene."));
  EXPECT_EQ(sunucu.istek_sayisi("/indir/oyun.zip"), 1);
  EXPECT_EQ(kurulu_surum(yerel), "1.0.0");
  EXPECT_TRUE(oyun_hazir_mi(yerel));
}

// A records file that does not parse is never written over: each mod action answers one
// sentence naming the file, with what is wrong after it, and leaves the file as it was.
TEST_F(KomutYuzeyiTesti, BozukModKayitlariKorunur) {
  deneme::GeciciKlasor veri("velto-mod-kayit");
  baglam.veri = veri.yol();
  const std::filesystem::path kayitlar = veri / "oyun" / mods::kayit_dosyasi_adi;
  const std::string bozuk =
      "{\n  \"a\": {\n    \"tur\": \"istemci\",\n    \"surum\" \"1\",\n  }\n}";
  deneme::dosya_yaz(kayitlar, bozuk);
  // Holds the mod as enabled, so a command that switched it off despite the unreadable records
  // would change this text.
  deneme::dosya_yaz(veri / "oyun" / mods::anahtar_dosyasi_adi, "mod.a:true\n");
  const std::string onek =
      "Yüklü modların kaydı (velto-modlar.json) okunamadı; kayıtlar kaybolmasın diye dosyaya "
      "dokunulmadı: " +
      kayitlar.string() + ": ";
  struct Durum {
    const char* komut;
    const char* argumanlar;
  };
  // The last row asks for the state the mod already has; even that must report the broken file and
  // not answer success.
  const Durum durumlar[] = {
      {"mod_yukle", R"({"id":"b"})"},
      {"mod_kaldir", R"({"id":"a"})"},
      {"mod_ac_kapat", R"({"id":"a","acik":false})"},
      {"mod_ac_kapat", R"({"id":"a","acik":true})"},
  };
  KomutYuzeyi yuzey(baglam, uygulama, havuz);
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(std::string(d.komut) + " " + d.argumanlar);
    auto cevap = cagir_ve_bekle(yuzey, d.komut, Json::parse(d.argumanlar));
    ASSERT_FALSE(cevap.has_value());
    ASSERT_TRUE(cevap.error().is_string()) << cevap.error().dump();
    const std::string metin = cevap.error().get<std::string>();
    // The answer must go on past the prefix, so a sentence that ends without the reader's reason
    // fails.
    EXPECT_TRUE(metin.starts_with(onek) && metin.size() > onek.size()) << metin;
    EXPECT_NE(metin.find("line 4"), std::string::npos) << "the reader says where: " << metin;
    // Checked after every command, because all the rows work on the same two files.
    EXPECT_EQ(deneme::dosya_icerigi(kayitlar), bozuk);
    EXPECT_EQ(deneme::dosya_icerigi(veri / "oyun" / mods::anahtar_dosyasi_adi), "mod.a:true\n");
  }
}

TEST_F(KomutYuzeyiTesti, SatirIciKomutCagiranIsparcagindaCalisir) {
  std::thread::id calisan;
  // This constructor takes a table of its own, so the test controls what the command does and how
  // it is run.
  KomutYuzeyi yuzey({{"bir",
                      {},
                      Calisma::satir_ici,
                      [&](const Argumanlar&, Baglam&, Uygulama&) -> Cevap {
                        calisan = std::this_thread::get_id();
                        return Json(1);
                      }}},
                    baglam, uygulama, havuz);
  bool cevaplandi = false;
  yuzey.cagir("bir", Json::object(), [&](Cevap) { cevaplandi = true; });
  EXPECT_TRUE(cevaplandi);  // answered before cagir returned
  EXPECT_EQ(calisan, std::this_thread::get_id());
}

// Background commands leave the calling thread at once and several run at the same time: each
// of them waits until all have started, which only works if they run concurrently.
TEST_F(KomutYuzeyiTesti, ArkaPlanKomutlariAyniAndaCalisir) {
  // The pool must be able to run this many works at once. With fewer threads the started ones
  // would wait for the rest until their time runs out.
  constexpr int adet = 6;
  std::mutex m;
  std::condition_variable cv;
  int baslayan = 0;
  std::set<std::thread::id> isparcaciklari;
  KomutYuzeyi yuzey({{"uzun",
                      {{"n", ArgumanTuru::json}},
                      Calisma::arka_plan,
                      [&](const Argumanlar& a, Baglam&, Uygulama&) -> Cevap {
                        std::unique_lock kilit(m);
                        ++baslayan;
                        isparcaciklari.insert(std::this_thread::get_id());
                        cv.notify_all();
                        // Waiting releases the lock, which lets the next command in to count
                        // itself. The sixth makes the condition true and its notify wakes the
                        // others.
                        bool hepsi = cv.wait_for(kilit, 10s, [&] { return baslayan == adet; });
                        if (!hepsi) return metin_hatasi("birlikte çalışmadı");
                        return a.json("n");
                      }}},
                    baglam, uygulama, havuz);

  std::vector<std::future<Cevap>> cevaplar;
  // Sized once and never grown, because the callbacks hold references to its elements. The index
  // is captured by copy, as the loop goes on changing it.
  std::vector<std::promise<Cevap>> sozler(adet);
  for (int i = 0; i < adet; ++i) {
    cevaplar.push_back(sozler[i].get_future());
    yuzey.cagir("uzun", Json{{"n", i}}, [&, i](Cevap c) { sozler[i].set_value(std::move(c)); });
  }
  for (int i = 0; i < adet; ++i) {
    // Longer than the 10 s the commands wait for each other, so a pool that is too small shows up
    // as their error answer and not as a missing one.
    ASSERT_EQ(cevaplar[i].wait_for(15s), std::future_status::ready);
    auto cevap = cevaplar[i].get();
    ASSERT_TRUE(cevap.has_value()) << cevap.error();
    // Each answer carries the number it was sent with, so answers that reached the wrong callback
    // would be noticed.
    EXPECT_EQ(*cevap, Json(i));
  }
  EXPECT_EQ(isparcaciklari.size(), static_cast<std::size_t>(adet));
  EXPECT_EQ(isparcaciklari.count(std::this_thread::get_id()), 0u);
}

// An exception that leaves a thread's function ends the whole process. It therefore has to be
// caught around the command and turned into an error answer carrying its text.
TEST_F(KomutYuzeyiTesti, FirlatanKomutCevapOlarakDoner) {
  KomutYuzeyi yuzey(
      {{"patla",
        {},
        Calisma::arka_plan,
        [](const Argumanlar&, Baglam&, Uygulama&) -> Cevap { throw std::runtime_error("kötü"); }}},
      baglam, uygulama, havuz);
  auto cevap = cagir_ve_bekle(yuzey, "patla", Json::object());
  ASSERT_FALSE(cevap.has_value());
  EXPECT_EQ(cevap.error(), Json("Beklenmeyen hata: kötü"));
}

TEST(Ilerleme, KurulumOlayiUyelerSirasiyla) {
  SessizUygulama uygulama;
  ilerleme_gonder(uygulama, {"Minecraft dosyaları indiriliyor · 3 / 10 MB", 0.25});
  ASSERT_EQ(uygulama.olaylar.size(), 1u);
  EXPECT_EQ(uygulama.olaylar[0].first, "kurulum");
  // Compared as text, so `yazi` must come before `oran`, the reverse of alphabetical order. 0.25
  // is exact in binary and prints without extra digits.
  EXPECT_EQ(uygulama.olaylar[0].second,
            R"({"yazi":"Minecraft dosyaları indiriliyor · 3 / 10 MB","oran":0.25})");
}

}  // namespace
}  // namespace velto

namespace velto {
namespace {

// What the pool holds when the program ends, and whether it ends within the bound.
struct HavuzSonu {
  const char* ad;
  int durdurmayi_dinleyen;  // works that end when the stop is requested
  int durmayan;             // works that end only when the test lets them
  std::size_t en_fazla;     // threads of the pool: 1 makes the rest wait in the queue
  // Whether the pool is expected to be empty within the 300 ms the test allows.
  bool biter;
};

class IsciHavuzuSonu : public ::testing::TestWithParam<HavuzSonu> {};

// Fills a pool, requests the stop and measures how long waiting for the end takes. The pool lives
// in an inner scope, so its destructor has joined the threads before the final counts are read and
// before the counters go away.
TEST_P(IsciHavuzuSonu, DurdurmadanSonraSinirliBekler) {
  const HavuzSonu& d = GetParam();
  Durdurma durdurma;
  std::promise<void> birak;
  std::shared_future<void> birakildi = birak.get_future().share();
  std::atomic<int> biten{0};
  std::atomic<int> baslayan{0};
  std::atomic<bool> sonradan{false};
  {
    IsciHavuzu havuz(d.en_fazla);
    for (int i = 0; i < d.durdurmayi_dinleyen; ++i) {
      havuz.gonder([&, istek = durdurma.istek()] {
        ++baslayan;
        (void)istek.bekle(30s);
        ++biten;
      });
    }
    for (int i = 0; i < d.durmayan; ++i) {
      // Every work gets its own copy of the shared future, so one `set_value` releases them all.
      havuz.gonder([&, birakildi] {
        ++baslayan;
        birakildi.wait();
        ++biten;
      });
    }
    // Waits up to 2 s (400 times 5 ms) for a first work to start, so the stop meets a pool that is
    // busy. An empty pool skips the wait.
    for (int i = 0; i < 400 && baslayan.load() == 0 && d.durdurmayi_dinleyen + d.durmayan > 0;
         ++i) {
      std::this_thread::sleep_for(5ms);
    }
    durdurma.durdur();
    const auto bas = std::chrono::steady_clock::now();
    EXPECT_EQ(havuz.bitmesini_bekle(300ms), d.biter);
    const auto sure = std::chrono::steady_clock::now() - bas;
    if (d.biter) {
      // With three works on one thread, two are still queued when the stop comes. They must run
      // all the same, ending at once because the request is already set, so the count is 3.
      EXPECT_EQ(biten.load(), d.durdurmayi_dinleyen);  // the queued ones ran too
    } else {
      EXPECT_GE(sure, 300ms);  // waited the whole bound, no longer than a loaded machine needs
      EXPECT_LT(sure, 5s);
    }
    // Nothing new runs once the pool is ending.
    havuz.gonder([&] { sonradan = true; });
    // Has to come before the scope closes: the join would otherwise wait forever for a work that
    // is itself waiting for this promise.
    birak.set_value();  // the destructor joins what is left
  }
  // After the join the unstoppable works count as well: 2 + 1 = 3 in the last row of the table.
  EXPECT_EQ(biten.load(), d.durdurmayi_dinleyen + d.durmayan);
  EXPECT_FALSE(sonradan.load());
}

// The row's name becomes part of the test's name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tablo, IsciHavuzuSonu,
                         ::testing::Values(HavuzSonu{"bos", 0, 0, 4, true},
                                           HavuzSonu{"durdurmayi_dinleyenler", 3, 0, 4, true},
                                           HavuzSonu{"kuyrukta_bekleyen", 3, 0, 1, true},
                                           HavuzSonu{"durmayan_is", 2, 1, 4, false}),
                         [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// What a command leaves running (the game watch) runs on the surface's pool, so the pool's end
// waits for it; without a surface it has no place in the context.
TEST_F(KomutYuzeyiTesti, ArkaPlanIsiHavuzdaCalisir) {
  std::promise<std::thread::id> calisti;
  auto calisan = calisti.get_future();
  {
    KomutYuzeyi yuzey({{"birak",
                        {},
                        Calisma::arka_plan,
                        [&](const Argumanlar&, Baglam& b, Uygulama&) -> Cevap {
                          // The surface puts this function into the context; the command finds it
                          // there and hands over work that outlives its own answer.
                          if (!b.arka_plan) return metin_hatasi("yer yok");
                          b.arka_plan([&] { calisti.set_value(std::this_thread::get_id()); });
                          return Json(nullptr);
                        }}},
                      baglam, uygulama, havuz);
    auto cevap = cagir_ve_bekle(yuzey, "birak", Json::object());
    ASSERT_TRUE(cevap.has_value()) << cevap.error();
    ASSERT_EQ(calisan.wait_for(10s), std::future_status::ready);
    EXPECT_NE(calisan.get(), std::this_thread::get_id());
    EXPECT_TRUE(havuz.bitmesini_bekle(5s));
  }
  // The surface is gone at this point and must have emptied the function, which would otherwise
  // lead to an object that no longer exists.
  EXPECT_FALSE(baglam.arka_plan);
}

// The context's stop request reaches kur_oyun: a package download that stalls ends at once with
// the stopped answer, and the installed game stays as it was.
TEST_F(KomutYuzeyiTesti, KurOyunDurdurulunca) {
  deneme::GeciciKlasor veri("velto-kur-oyun");
  deneme::YerelSunucu sunucu;
  deneme::YayinTaklidi yayin(sunucu);
  yayina_bagla(veri, yayin);
  Sonuc<std::string> paket = deneme::sahte_paket();
  ASSERT_TRUE(paket.has_value()) << paket.error();
  yayin.yayinla({.oyun_surumu = "2.0.0", .paket = *paket});
  // Announces the full size, sends half the bytes and then goes silent, so the download can end
  // only by a timeout or by the stop.
  sunucu.yarim("/indir/oyun.zip", paket->substr(0, paket->size() / 2), paket->size(),
               deneme::Kesinti::durakla);

  KomutYuzeyi yuzey(baglam, uygulama, havuz);
  std::promise<Cevap> soz;
  auto gelecek = soz.get_future();
  yuzey.cagir("kur_oyun", Json::object(), [&](Cevap c) { soz.set_value(std::move(c)); });
  // Waits up to 10 s (400 times 25 ms) for the package request, then a moment longer, so that the
  // stop falls into the stalled download and not before it.
  for (int i = 0; i < 400 && sunucu.istek_sayisi("/indir/oyun.zip") == 0; ++i) {
    std::this_thread::sleep_for(25ms);
  }
  std::this_thread::sleep_for(100ms);
  baglam.durdurma.durdur();
  // Five seconds is the bound on how quickly the stop must break off the stalled read.
  ASSERT_EQ(gelecek.wait_for(5s), std::future_status::ready);
  Cevap cevap = gelecek.get();
  ASSERT_FALSE(cevap.has_value());
  EXPECT_EQ(cevap.error(),
            Json("Kurulum durduruldu. Yeniden başlatınca kaldığı yerden devam eder."));
  // Nothing was installed beforehand, so half a package must not pass for a finished game.
  EXPECT_FALSE(oyun_hazir_mi(baglam.yerel_dizin()));
  EXPECT_TRUE(havuz.bitmesini_bekle(5s));
}

}  // namespace
}  // namespace velto
