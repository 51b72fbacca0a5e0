#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/dosya.hpp"
#include "indirme/indir.hpp"
#include "indirme/ortak.hpp"
#include "install/kurulum.hpp"
#include "install/minecraft.hpp"
#include "install/onarim.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/mojang_taklidi.hpp"
#include "taklitler/sahte_paket.hpp"
#include "taklitler/yerel_sunucu.hpp"
#include "taklitler/zip_yapici.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using deneme::dosya_icerigi;
using deneme::dosya_yaz;
using nlohmann::json;

constexpr std::string_view denetleniyor = "Oyun dosyaları denetleniyor";
constexpr std::string_view onariliyor = "Oyun dosyaları onarılıyor";

// Places of the stand-in Minecraft inside the local folder.
constexpr const char* kutuphane = "mc/libraries/com/ornek/a/1.0/a-1.0.jar";
constexpr const char* java_dosyasi = "java/lib/modules";
constexpr const char* istemci = "oyun/target/fast/VeltoMC.exe";
constexpr const char* hazirlik = "oyun/kestrel-prepare.exe";

const std::string& paket_baytlari() {
  static const std::string baytlar = [] {
    Sonuc<std::string> paket = deneme::sahte_paket();
    if (!paket) ADD_FAILURE() << paket.error();
    return paket.value_or("");
  }();
  return baytlar;
}

// Changes one byte in the middle of a file: the size stays, as after damage in place.
void boz(const fs::path& yol) {
  std::string icerik = dosya_icerigi(yol).value_or("");
  ASSERT_FALSE(icerik.empty()) << yol;
  icerik[icerik.size() / 2] = static_cast<char>(icerik[icerik.size() / 2] ^ 0x5a);
  const fs::perms izinler = fs::status(yol).permissions();
  dosya_yaz(yol, icerik);
  fs::permissions(yol, izinler);
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> anlik_goruntu(const fs::path& klasor) {
  std::map<std::string, std::string> dosyalar;
  for (const std::string& ad : deneme::klasor_icerigi(klasor)) {
    if (fs::is_regular_file(klasor / ad)) dosyalar[ad] = dosya_icerigi(klasor / ad).value_or("?");
  }
  return dosyalar;
}

class Onarim : public ::testing::Test {
 protected:
  deneme::GeciciKlasor kok_;
  const fs::path g_ = kok_ / "yerel";
  const fs::path v_ = kok_ / "veri";
  deneme::YerelSunucu sunucu_;
  deneme::MojangTaklidi mojang_{sunucu_};
  deneme::YayinTaklidi yayin_{sunucu_};

  std::mutex kilit_;
  std::vector<Ilerleme> raporlar_;
  KurulumOrtami ortam_;

  void SetUp() override {
    mojang_.yayinla();
    ortam_.bekle = [](std::chrono::milliseconds) {};
    ortam_.yayin = yayin_.kaynak();
    ortam_.bos_alan = [](const fs::path&) { return std::optional<std::uint64_t>(1ull << 40); };
    ortam_.mojang = mojang_.kaynaklar(kok_ / "appdata/.minecraft");
    ortam_.denetim_iscisi = 3;
    yayin_.yayinla({.oyun_surumu = "2.0.0", .paket = paket_baytlari()});
  }

  IlerlemeAlici alici() {
    return [this](const Ilerleme& i) {
      std::lock_guard kilitli(kilit_);
      raporlar_.push_back(i);
    };
  }

  // A whole installation, ready to play: the preparation has removed the libraries, the asset
  // objects and the server jar.
  void hazir_kur() {
    Bos kuruldu = oyunu_kur(g_, v_, alici(), ortam_);
    ASSERT_TRUE(kuruldu.has_value()) << kuruldu.error();
  }
  // An installation whose preparation failed: everything it reads is still there.
  void hazirlanmamis_kur() {
    dosya_yaz(g_ / "sahte-hazirlik.json", json{{"cikis", 4}}.dump());
    ::testing::internal::CaptureStderr();
    Bos kuruldu = oyunu_kur(g_, v_, alici(), ortam_);
    ::testing::internal::GetCapturedStderr();
    // Only the preparation may fail here: an earlier failure leaves nothing to repair.
    ASSERT_FALSE(kuruldu.has_value());
    ASSERT_TRUE(kuruldu.error().starts_with("Oyun dosyaları hazırlanamadı")) << kuruldu.error();
    ASSERT_TRUE(fs::exists(g_ / kutuphane));
  }

  Sonuc<OnarimOzeti> onar() {
    raporlar_.clear();
    return oyunu_onar(g_, v_, alici(), ortam_);
  }

  std::string mojang_dosyasi(const std::string& goreli) { return mojang_.dosyalar().at(goreli); }
  std::string varlik() const {
    for (const auto& [goreli, icerik] : mojang_.dosyalar()) {
      if (goreli.starts_with("mc/assets/objects/")) return goreli;
    }
    return "";
  }
  std::map<std::string, int> mojang_istekleri() {
    std::map<std::string, int> sayilar;
    for (const auto& [goreli, icerik] : mojang_.dosyalar()) {
      sayilar[goreli] = mojang_.istek_sayisi(goreli);
    }
    return sayilar;
  }
  int java_listesi_istekleri() {
    return sunucu_.istek_sayisi(
        "/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json");
  }
};

// The case players ask the repair for: a library, an asset and a Java file damaged in place,
// with their sizes unchanged, so that every installation reuses them.
TEST_F(Onarim, UcBozukDosyaOnarilirIkinciOnarimHicbirSeyYapmaz) {
  ASSERT_NO_FATAL_FAILURE(hazirlanmamis_kur());
  // The player's files in the data root, and files of the local folder no manifest names.
  dosya_yaz(v_ / "oyun/saves/Dunya/level.dat", "dünya");
  dosya_yaz(v_ / "oyun/options.txt", "lang:tr_tr\n");
  dosya_yaz(v_ / "oyun/screenshots/2026-01-01.png", "resim");
  dosya_yaz(v_ / "oyun/mods/kestrel-mods.txt", "waypoint-stones\n");
  dosya_yaz(g_ / "java/lib/yerel.ayar", "bu bilgisayarın ayarı");
  dosya_yaz(g_ / "oyun/kullanici.ini", "paketin içinde değil");
  const std::vector<std::string> bozulanlar = {kutuphane, varlik(), java_dosyasi};
  for (const std::string& goreli : bozulanlar) boz(g_ / goreli);
  const std::map<std::string, std::string> veri_once = anlik_goruntu(v_);
  const std::map<std::string, int> istekler_once = mojang_istekleri();
  const int paket_once = yayin_.tam_paket_istekleri();

  Sonuc<OnarimOzeti> ozet = onar();

  ASSERT_TRUE(ozet.has_value()) << ozet.error();
  EXPECT_EQ(ozet->onarilan, 3u);
  // Every Minecraft and Java file with the two documents, and the package's two programs.
  EXPECT_EQ(ozet->denetlenen, mojang_.dosyalar().size() + 2);
  std::map<std::string, int> beklenen_istekler = istekler_once;
  for (const std::string& goreli : bozulanlar) {
    EXPECT_EQ(dosya_icerigi(g_ / goreli), mojang_dosyasi(goreli)) << goreli;
    ++beklenen_istekler[goreli];
  }
  EXPECT_EQ(mojang_istekleri(), beklenen_istekler);
  EXPECT_EQ(yayin_.tam_paket_istekleri(), paket_once);  // the package's end was enough
  EXPECT_EQ(anlik_goruntu(v_), veri_once);
  EXPECT_EQ(dosya_icerigi(g_ / "java/lib/yerel.ayar"), "bu bilgisayarın ayarı");
  EXPECT_EQ(dosya_icerigi(g_ / "oyun/kullanici.ini"), "paketin içinde değil");
  for (const std::string& ad : deneme::klasor_icerigi(g_)) {
    EXPECT_EQ(ad.find("yarim"), std::string::npos) << ad;
  }

  ASSERT_GE(raporlar_.size(), 3u);
  EXPECT_EQ(raporlar_.front().yazi, denetleniyor);
  EXPECT_EQ(raporlar_.front().oran, 0);
  EXPECT_EQ(raporlar_.back().yazi, "Hazır");
  EXPECT_EQ(raporlar_.back().oran, 1);
  bool onarim_bildirildi = false;
  for (std::size_t i = 1; i < raporlar_.size(); ++i) {
    EXPECT_GE(raporlar_[i].oran, raporlar_[i - 1].oran) << raporlar_[i].yazi;
    onarim_bildirildi |= raporlar_[i].yazi.starts_with(std::string(onariliyor) + " · ");
  }
  EXPECT_TRUE(onarim_bildirildi);

  // Nothing left to repair: the second run reads everything again and downloads nothing.
  const std::map<std::string, std::string> yerel_once = anlik_goruntu(g_);
  Sonuc<OnarimOzeti> ikinci = onar();
  ASSERT_TRUE(ikinci.has_value()) << ikinci.error();
  EXPECT_EQ(ikinci->onarilan, 0u);
  EXPECT_EQ(ikinci->denetlenen, ozet->denetlenen);
  EXPECT_EQ(mojang_istekleri(), beklenen_istekler);
  EXPECT_EQ(yayin_.tam_paket_istekleri(), paket_once);
  EXPECT_EQ(anlik_goruntu(g_), yerel_once);
}

// A ready installation keeps the package, the version document, the game jar, the asset index
// and the Java runtime. A package file damaged or taken away comes back from the verified zip;
// what the preparation removed on purpose is not fetched again.
TEST_F(Onarim, HazirKurulumdaPaketOyunJariVeJava) {
  ASSERT_NO_FATAL_FAILURE(hazir_kur());
  const std::string istemci_baytlari = *dosya_icerigi(g_ / istemci);
  const std::string hazirlik_baytlari = *dosya_icerigi(g_ / hazirlik);
  boz(g_ / istemci);
  fs::remove(g_ / hazirlik);
  boz(oyun_jari(g_));
  boz(g_ / "java/release");
  const int paket_once = yayin_.tam_paket_istekleri();

  Sonuc<OnarimOzeti> ozet = onar();

  ASSERT_TRUE(ozet.has_value()) << ozet.error();
  EXPECT_EQ(ozet->onarilan, 4u);
  EXPECT_EQ(ozet->denetlenen, 2u + 3u + 3u);  // package; two documents and the game jar; Java
  EXPECT_EQ(dosya_icerigi(g_ / istemci), istemci_baytlari);
  EXPECT_EQ(dosya_icerigi(g_ / hazirlik), hazirlik_baytlari);
  EXPECT_EQ(dosya_icerigi(oyun_jari(g_)), mojang_dosyasi("mc/versions/26.3/26.3.jar"));
  EXPECT_EQ(dosya_icerigi(g_ / "java/release"), mojang_dosyasi("java/release"));
#ifndef _WIN32
  EXPECT_NE(fs::status(g_ / istemci).permissions() & fs::perms::owner_exec, fs::perms::none);
#endif
  EXPECT_EQ(yayin_.tam_paket_istekleri(), paket_once + 1);
  EXPECT_FALSE(fs::exists(g_ / "indirme/oyun.zip"));
  EXPECT_FALSE(fs::exists(g_ / "mc/libraries"));
  EXPECT_FALSE(fs::exists(g_ / "mc/assets/objects"));
  EXPECT_FALSE(fs::exists(g_ / "mc/server.jar"));
  EXPECT_TRUE(oyun_hazir_mi(g_));

  Sonuc<OnarimOzeti> ikinci = onar();
  ASSERT_TRUE(ikinci.has_value()) << ikinci.error();
  EXPECT_EQ(ikinci->onarilan, 0u);
  EXPECT_EQ(yayin_.tam_paket_istekleri(), paket_once + 1);
}

// When a copy cannot be had, the damaged file stays as it is and the player learns why; once the
// servers answer again, the next run repairs it.
TEST_F(Onarim, UlasilamayanSunucuBozukDosyayiYerindeBirakir) {
  ASSERT_NO_FATAL_FAILURE(hazirlanmamis_kur());
  boz(g_ / kutuphane);
  const std::string bozuk = *dosya_icerigi(g_ / kutuphane);
  std::string kapali;
  {
    deneme::YerelSunucu gecici;
    kapali = gecici.taban();
  }
  const KurulumOrtami saglam = ortam_;
  const std::string kutuphane_yolu = mojang_.istek_yolu(kutuphane);
  const struct {
    const char* ad;
    std::function<void()> boz;
  } durumlar[] = {
      {"no release manifest",
       [&] {
         ortam_.yayin = [](const fs::path&) -> std::optional<Yayin> { return std::nullopt; };
       }},
      {"Mojang's servers do not answer",
       [&] {
         ortam_.mojang.paket_sunucusu = ortam_.mojang.kaynak_sunucusu =
             ortam_.mojang.launcher_sunucusu = kapali;
       }},
      {"the library answers 404", [&] { sunucu_.yanit(kutuphane_yolu, 404, "yok"); }},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    ortam_ = saglam;
    d.boz();
    ::testing::internal::CaptureStderr();
    Sonuc<OnarimOzeti> ozet = onar();
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(ozet.has_value());
    EXPECT_EQ(ozet.error(), baglanti_mesaji);
    EXPECT_EQ(dosya_icerigi(g_ / kutuphane), bozuk);
    EXPECT_EQ(deneme::klasor_icerigi(g_ / "mc/libraries/com/ornek/a/1.0"),
              std::vector<std::string>{"a-1.0.jar"});
  }

  ortam_ = saglam;
  sunucu_.yanit(kutuphane_yolu, 200, mojang_dosyasi(kutuphane));
  Sonuc<OnarimOzeti> ozet = onar();
  ASSERT_TRUE(ozet.has_value()) << ozet.error();
  EXPECT_EQ(ozet->onarilan, 1u);
  EXPECT_EQ(dosya_icerigi(g_ / kutuphane), mojang_dosyasi(kutuphane));
}

// A download server that gives no parts of a file: the package is downloaded whole to be looked
// at, a sound one is not written, and the zip does not stay.
TEST_F(Onarim, ParcaVermeyenSunucudaPaketButunIndirilir) {
  yayin_.yayinla({.oyun_surumu = "2.0.0", .paket = paket_baytlari(), .parcali = false});
  ASSERT_NO_FATAL_FAILURE(hazir_kur());
  const auto zaman = fs::last_write_time(g_ / istemci);
  const int paket_once = yayin_.tam_paket_istekleri();

  Sonuc<OnarimOzeti> ozet = onar();
  ASSERT_TRUE(ozet.has_value()) << ozet.error();
  EXPECT_EQ(ozet->onarilan, 0u);
  EXPECT_EQ(yayin_.tam_paket_istekleri(), paket_once + 1);
  EXPECT_EQ(fs::last_write_time(g_ / istemci), zaman);
  EXPECT_FALSE(fs::exists(g_ / "indirme/oyun.zip"));
  ASSERT_FALSE(raporlar_.empty());
  EXPECT_EQ(raporlar_.back().yazi, "Hazır");

  // A damaged file comes from that one download.
  boz(g_ / istemci);
  ozet = onar();
  ASSERT_TRUE(ozet.has_value()) << ozet.error();
  EXPECT_EQ(ozet->onarilan, 1u);
  EXPECT_EQ(yayin_.tam_paket_istekleri(), paket_once + 2);
}

// The end of the zip read in parts is not verified. When it tells of a file other than the one
// installed while the verified zip agrees with the installed file, that file is not written.
TEST_F(Onarim, DogrulanmamisDizinDosyaYazdirmaz) {
  ASSERT_NO_FATAL_FAILURE(hazir_kur());
  // A zip of the same size whose client program differs in one byte, and so does its CRC-32.
  std::string istemci_baytlari = *dosya_icerigi(g_ / istemci);
  std::string baska = istemci_baytlari;
  baska[10] = static_cast<char>(baska[10] ^ 1);
  constexpr auto sakla = deneme::ZipYapici::Sikistirma::sakla;
  deneme::ZipYapici zip;
  zip.dosya("kestrel-prepare.exe", *dosya_icerigi(g_ / hazirlik), 0755, sakla)
      .klasor("target/")
      .dosya("target/fast/VeltoMC.exe", baska, 0755, sakla);
  const std::string yalanci = *zip.bellege();
  ASSERT_EQ(yalanci.size(), paket_baytlari().size());
  sunucu_.isle("/indir/oyun.zip", [&](const deneme::AlinanIstek& istek) {
    if (istek.baslik_var("Range")) return deneme::Cevap{206, yalanci, {}};
    return deneme::Cevap{200, paket_baytlari(), {}};
  });
  const auto zaman = fs::last_write_time(g_ / istemci);

  Sonuc<OnarimOzeti> ozet = onar();

  ASSERT_TRUE(ozet.has_value()) << ozet.error();
  EXPECT_EQ(ozet->onarilan, 0u);
  EXPECT_EQ(yayin_.tam_paket_istekleri(), 2);  // the installation's, and the repair's
  EXPECT_EQ(dosya_icerigi(g_ / istemci), istemci_baytlari);
  EXPECT_EQ(fs::last_write_time(g_ / istemci), zaman);
}

// The version document and the asset index are files of the installation as well.
TEST_F(Onarim, BelgelerOnarilir) {
  ASSERT_NO_FATAL_FAILURE(hazirlanmamis_kur());
  boz(g_ / "mc/versions/26.3/26.3.json");
  boz(g_ / "mc/assets/indexes/19.json");

  Sonuc<OnarimOzeti> ozet = onar();

  ASSERT_TRUE(ozet.has_value()) << ozet.error();
  EXPECT_EQ(ozet->onarilan, 2u);
  for (const char* goreli : {"mc/versions/26.3/26.3.json", "mc/assets/indexes/19.json"}) {
    EXPECT_EQ(dosya_icerigi(g_ / goreli), mojang_dosyasi(goreli)) << goreli;
  }
}

// A manifest of a newer package: the next installation replaces the package whole, so the
// repair leaves it alone and asks nothing about it; the Minecraft files are still checked.
TEST_F(Onarim, BaskaSurumPaketDenetlenmez) {
  ASSERT_NO_FATAL_FAILURE(hazirlanmamis_kur());
  yayin_.yayinla({.oyun_surumu = "3.0.0", .paket = paket_baytlari()});
  boz(g_ / istemci);
  boz(g_ / java_dosyasi);
  const std::string bozuk = *dosya_icerigi(g_ / istemci);
  const int paket_once = yayin_.paket_istekleri();

  Sonuc<OnarimOzeti> ozet = onar();

  ASSERT_TRUE(ozet.has_value()) << ozet.error();
  EXPECT_EQ(ozet->onarilan, 1u);
  EXPECT_EQ(ozet->denetlenen, mojang_.dosyalar().size());
  EXPECT_EQ(dosya_icerigi(g_ / java_dosyasi), mojang_dosyasi(java_dosyasi));
  EXPECT_EQ(dosya_icerigi(g_ / istemci), bozuk);
  EXPECT_EQ(yayin_.paket_istekleri(), paket_once);
}

// Nothing installed: nothing to read, nothing asked of Mojang, nothing made.
// An installation of another thread or process holds the local folder's lock: the repair waits
// for it before it reads anything, and then checks what that installation left.
TEST_F(Onarim, KurulumunKilidiBeklenir) {
  ASSERT_NO_FATAL_FAILURE(hazir_kur());
  Sonuc<platform::DosyaTutamaci> kilit = kurulumu_kilitle(g_);
  ASSERT_TRUE(kilit.has_value()) << kilit.error();
  auto onarim = std::async(std::launch::async, [this] { return onar(); });
  ASSERT_EQ(onarim.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout);
  ASSERT_TRUE(kilit->kapat().has_value());
  ASSERT_EQ(onarim.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  Sonuc<OnarimOzeti> ozet = onarim.get();
  ASSERT_TRUE(ozet.has_value()) << ozet.error();
  EXPECT_GT(ozet->denetlenen, 0u);
  EXPECT_EQ(ozet->onarilan, 0u);
}

TEST_F(Onarim, KuruluBirSeyYoksa) {
  Sonuc<OnarimOzeti> ozet = onar();
  ASSERT_TRUE(ozet.has_value()) << ozet.error();
  EXPECT_EQ(ozet->denetlenen, 0u);
  EXPECT_EQ(ozet->onarilan, 0u);
  EXPECT_EQ(java_listesi_istekleri(), 0);
  EXPECT_EQ(deneme::klasor_icerigi(g_), std::vector<std::string>{});
}

}  // namespace
}  // namespace velto

namespace velto {
namespace {

// A repair whose download stalls ends at once on the stop request, leaves the damaged file where
// it was (the replacement never took its name), and the next repair finishes the job.
TEST_F(Onarim, DurdurulanOnarimBozuguYerindeBirakirSonrakiOnarir) {
  ASSERT_NO_FATAL_FAILURE(hazirlanmamis_kur());
  boz(g_ / kutuphane);
  const std::string bozuk = dosya_icerigi(g_ / kutuphane).value_or("");
  const std::string dogru = mojang_dosyasi(kutuphane);
  sunucu_.yarim(mojang_.istek_yolu(kutuphane), dogru.substr(0, dogru.size() / 2), dogru.size(),
                deneme::Kesinti::durakla);

  Durdurma durdurma;
  ortam_.durdurma = durdurma.istek();
  auto onarim = std::async(std::launch::async, [this] { return onar(); });
  for (int i = 0; i < 800 && mojang_.istek_sayisi(kutuphane) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_GT(mojang_.istek_sayisi(kutuphane), 0);
  durdurma.durdur();
  ASSERT_EQ(onarim.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  Sonuc<OnarimOzeti> ozet = onarim.get();
  ASSERT_FALSE(ozet.has_value());
  EXPECT_EQ(ozet.error(), kurulum_durduruldu);
  EXPECT_EQ(dosya_icerigi(g_ / kutuphane), bozuk);

  sunucu_.yanit(mojang_.istek_yolu(kutuphane), 200, dogru);
  ortam_.durdurma = {};
  Sonuc<OnarimOzeti> sonraki = onar();
  ASSERT_TRUE(sonraki.has_value()) << sonraki.error();
  EXPECT_EQ(sonraki->onarilan, 1u);
  EXPECT_EQ(dosya_icerigi(g_ / kutuphane), dogru);
}

}  // namespace
}  // namespace velto
