// The mod commands end to end: the real command surface in its own process (velto-komut)
// against a signed-distribution host started by this test.
#include <gtest/gtest.h>

#include "base/base64.hpp"
#include "mods/kayit.hpp"
#include "platform/surec.hpp"
#include "taklitler/dagitim_sahnesi.hpp"

namespace velto::mods {
namespace {

using deneme::dosya_icerigi;
using deneme::OrtamDegiskeni;
using Json = nlohmann::json;

struct Cikti {
  int kod = -1;
  std::string satir;  // standard output without its line feed
};

class ModKomutlari : public ::testing::Test {
 protected:
  deneme::DagitimSahnesi sahne_;
  deneme::GeciciKlasor veri_{"velto-komut"};
  OrtamDegiskeni veri_degiskeni_{"VELTO_VERI", veri_.yol().string()};
  OrtamDegiskeni kok_{"VELTO_DENEME_KOK_ANAHTARLAR", sahne_.kok_anahtarlar()};
  OrtamDegiskeni taban_{"VELTO_DENEME_DAGITIM_TABANI", sahne_.taban()};
  OrtamDegiskeni sertifika_{"SSL_CERT_FILE", deneme::deneme_ca_pem().string()};
  const std::string png_ = std::string("\x89PNG\r\n\x1a\n", 8) + "icon";

  void SetUp() override {
    const std::string govde = deneme::mod_paketi({"helper"}, "alpha");
    const std::string yardimci = deneme::mod_paketi({}, "helper");
    Json alpha = {{"id", "alpha"},      {"name", "Alpha"},
                  {"summary", "First"}, {"authors", {"Me"}},
                  {"kind", "mod"},      {"downloads", 7},
                  {"license", "MIT"},   {"icon", sahne_.dosya_yayinla("alpha.png", png_)}};
    alpha["versions"] = {deneme::surum_nesnesi("1.0", "alpha.kmod",
                                               sahne_.dosya_yayinla("alpha.kmod", govde), govde)};
    Json helper = {{"id", "helper"}, {"name", "Helper"}, {"kind", "mod"}, {"downloads", 3}};
    helper["versions"] = {deneme::surum_nesnesi(
        "2.0", "helper.kmod", sahne_.dosya_yayinla("helper.kmod", yardimci), yardimci)};
    helper["versions"][0]["side"] = "server";
    sahne_.dizin_yayinla({{"schema", 1}, {"projects", {alpha, helper}}});
  }

  // Runs the command in its own process with standard error discarded; the test program's own
  // time limit bounds a command that hangs.
  Cikti calistir(std::string_view komut, std::string_view argumanlar = "{}") {
    platform::Komut k{.program = VELTO_KOMUT,
                      .argumanlar = {komut, argumanlar},
                      .cikti = platform::Boru{},
                      .hata = platform::BosAygit{}};
    auto surec = platform::baslat(k);
    if (!surec) return {};
    Cikti cikti;
    while (true) {
      auto satir = surec->satir_oku();
      if (!satir || !*satir) break;
      if (!cikti.satir.empty()) cikti.satir += '\n';
      cikti.satir += **satir;
    }
    const auto kod = surec->bekle();
    cikti.kod = kod ? *kod : -1;
    return cikti;
  }
};

TEST_F(ModKomutlari, ListInstallSwitchIconAndRemove) {
  const Cikti liste = calistir("mod_listesi", R"({"zorla":true})");
  EXPECT_EQ(liste.kod, 0);
  EXPECT_EQ(liste.satir,
            R"({"sonuc":{"modlar":[)"
            R"({"id":"alpha","ad":"Alpha","ozet":"First","yazarlar":"Me","tur":"istemci",)"
            R"("surum":"1.0","boyut":)" +
                std::to_string(deneme::mod_paketi({"helper"}, "alpha").size()) +
                R"(,"indirme":7,"lisans":"MIT","resmi":false,"yuklu":false,"acik":false,)"
                R"("guncelleme":false,"uyari":null},)"
                R"({"id":"helper","ad":"Helper","ozet":"","yazarlar":"","tur":"dunya",)"
                R"("surum":"2.0","boyut":)" +
                std::to_string(deneme::mod_paketi({}, "helper").size()) +
                R"(,"indirme":3,"lisans":"","resmi":false,"yuklu":false,"acik":false,)"
                R"("guncelleme":false,"uyari":null}],)"
                R"("tarih":"2026-12-01T10:00:00Z","cevrimdisi":false,"gosterilmeyen":0}})");

  const Cikti kur = calistir("mod_yukle", R"({"id":"alpha"})");
  EXPECT_EQ(kur.kod, 0);
  EXPECT_EQ(kur.satir, R"({"sonuc":null})");
  const fs::path oyun = veri_ / "oyun";
  EXPECT_TRUE(fs::exists(oyun / "kestrel-mods" / "alpha.kmod"));
  EXPECT_TRUE(fs::exists(oyun / "kestrel-mods" / "helper.kmod"));
  EXPECT_EQ(dosya_icerigi(oyun / anahtar_dosyasi_adi), "mod.helper:true\nmod.alpha:true\n");

  EXPECT_EQ(calistir("mod_ac_kapat", R"({"id":"alpha","acik":false})").satir, R"({"sonuc":null})");
  EXPECT_EQ(dosya_icerigi(oyun / anahtar_dosyasi_adi), "mod.helper:true\nmod.alpha:false\n");

  EXPECT_EQ(calistir("mod_ikon", R"({"id":"alpha"})").satir,
            R"({"sonuc":"data:image/png;base64,)" + base64_yaz(png_) + R"("})");
  EXPECT_EQ(calistir("mod_ikon", R"({"id":"helper"})").satir, R"({"sonuc":null})");

  EXPECT_EQ(calistir("mod_kaldir", R"({"id":"alpha"})").satir, R"({"sonuc":null})");
  EXPECT_FALSE(fs::exists(oyun / "kestrel-mods" / "alpha.kmod"));
  const Cikti tekrar = calistir("mod_kaldir", R"({"id":"alpha"})");
  EXPECT_EQ(tekrar.kod, 1);
  EXPECT_EQ(tekrar.satir, R"({"hata":"Bu paket yüklü değil"})");
}

TEST_F(ModKomutlari, ErrorsAreOneTurkishText) {
  EXPECT_EQ(calistir("mod_yukle", R"({"id":"nope"})").satir, R"({"hata":"Bu paket dizinde yok"})");
  EXPECT_EQ(calistir("mod_ac_kapat", R"({"id":"nope","acik":true})").satir,
            R"({"hata":"Bu mod yüklü değil"})");
  EXPECT_EQ(calistir("mod_ikon", R"({"id":"No-Id"})").satir, R"({"sonuc":null})");
}

}  // namespace
}  // namespace velto::mods
