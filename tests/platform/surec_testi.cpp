/*
 * Starts the helper program through baslat and checks what reaches the child and what comes back.
 * A Komut carries the program, arguments, environment changes, working folder and the targets of
 * output and errors; the helper's first argument picks its task. Tests that need only the result
 * go through calistir or cikis_kodu, while those that read a pipe, poll or end the child hold the
 * process object themselves. A pipe is read to its end before bekle, since a child can block on a
 * full pipe.
 */
#include "platform/surec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dosya.hpp"
#include "platform/hata.hpp"
#include "platform/klasorler.hpp"
#include "platform/yollar.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "yardim.hpp"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

using deneme::calistir;
using deneme::cikis_kodu;
using deneme::icerik;
using deneme::onaltilik;
using deneme::satir;
using deneme::yardimci_komutu;

// Each argument must arrive as exactly one argument, byte for byte: on Windows this is the
// quoting into one command line and its splitting by the child's runtime.
TEST(Surec, HerArgumanOlduguGibiUlasir) {
  // The hard cases are quotes, backslashes before a quote and backslashes at the end. "sonda
  // iki\\" contains a space and so needs quotes on Windows; its two final backslashes must then be
  // written as four, or the child would receive only one. %PATH%, *? and the shell signs would
  // show up any expansion on the way.
  const std::vector<std::string> argumanlar = {
      "duz",
      "",
      "iki kelime",
      "\"",
      "a\"b",
      "\\",
      "a\\b",
      "sonda\\",
      "sonda iki\\\\",
      "\\\"",
      "a\\\\\"b c",
      "\t",
      "sekme\tile",
      "%PATH%",
      "*?",
      "& | < > ^",
      "çalışma ğüşiöç ÇĞİÖŞÜ",
      "—…€",
  };
  // The first entry is the helper's task and is not echoed, so it has no counterpart in beklenen.
  std::vector<SistemMetni> giden = {"argumanlar"};
  std::vector<std::string> beklenen;
  for (const auto& a : argumanlar) {
    giden.emplace_back(a);
    // Both sides are compared in encoded form, which keeps each argument on one line; the empty
    // one must still produce a line of its own.
    beklenen.push_back(onaltilik(a));
  }
  const auto cikti = calistir(yardimci_komutu(giden));
  EXPECT_EQ(cikti.kod, 0);
  EXPECT_EQ(cikti.satirlar, beklenen);
}

TEST(Surec, CalismaKlasorundeBaslar) {
  velto::deneme::GeciciKlasor gecici("velto-surec");
  const fs::path klasor = gecici / utf8_yol("çalışma klasörü");
  fs::create_directories(klasor);
  auto komut = yardimci_komutu({"klasor"});
  komut.calisma_klasoru = klasor;
  const auto cikti = calistir(komut);
  ASSERT_EQ(cikti.satirlar.size(), 1u);
  // The folder is expected in canonical form, because the temporary folder may be reached through
  // a link while the child reports the resolved path.
  EXPECT_EQ(cikti.satirlar[0], onaltilik(utf8_metin(*kanonik_yol(klasor))));
}

TEST(Surec, OrtamDegisiklikleriUygulanirGerisiMirasKalir) {
  // Sets the parent's side: one variable to inherit, one for the child to lose and one that does
  // not exist yet.
  velto::deneme::OrtamDegiskeni miras("VELTO_P_MIRAS", "miras");
  velto::deneme::OrtamDegiskeni silinecek("VELTO_P_SIL", "x");
  velto::deneme::OrtamDegiskeni yok("VELTO_P_YENI", std::nullopt);
  auto komut = yardimci_komutu({"ortam", "VELTO_P_MIRAS", "VELTO_P_SIL", "VELTO_P_YENI",
                                "VELTO_P_BOS", "VELTO_P_IKI", "VELTO_P_GERI"});
  // Changes apply in order and the last one for a name wins: VELTO_P_IKI ends as "son", and
  // VELTO_P_GERI is set and then removed. An empty value keeps the variable present, which the
  // child reports as "VELTO_P_BOS=" and not as missing.
  komut.ortam = {
      {"VELTO_P_YENI", SistemMetni("boşluklu değer")},
      {"VELTO_P_BOS", SistemMetni("")},
      {"VELTO_P_SIL", std::nullopt},
      {"VELTO_P_IKI", SistemMetni("ilk")},
      {"VELTO_P_IKI", SistemMetni("son")},
      {"VELTO_P_GERI", SistemMetni("kalmaz")},
      {"VELTO_P_GERI", std::nullopt},
  };
  const auto cikti = calistir(komut);
  const std::vector<std::string> beklenen = {
      "VELTO_P_MIRAS=miras", "VELTO_P_SIL yok", "VELTO_P_YENI=boşluklu değer",
      "VELTO_P_BOS=",        "VELTO_P_IKI=son", "VELTO_P_GERI yok",
  };
  EXPECT_EQ(cikti.satirlar, beklenen);
  // The launcher's own environment is left as it was.
  EXPECT_EQ(ortam_degiskeni("VELTO_P_SIL"), "x");
}

// Builds strictly alternating lines: 2 gives "cikti 0", "hata 0", "cikti 1", "hata 1". A file
// matches this only if both streams write to it in turn without overwriting each other.
std::string karisik_beklenen(int sayi) {
  std::string metin;
  for (int i = 0; i < sayi; ++i) {
    metin += "cikti " + std::to_string(i) + "\n";
    metin += "hata " + std::to_string(i) + "\n";
  }
  return metin;
}

TEST(Surec, CiktiVeHataAyniDosyayaSirasiylaYazilir) {
  velto::deneme::GeciciKlasor gecici("velto-surec");
  const fs::path gunluk = gecici / "oyun-cikti.log";
  // The new text for 40 rounds is 660 bytes, so without emptying the file a long tail of x would
  // remain.
  deneme::yaz(gunluk, std::string(5000, 'x'));  // an earlier run's log is emptied first
  auto komut = yardimci_komutu({"karisik", "40"});
  komut.cikti = YeniDosya{gunluk};
  // Sends errors to wherever the output goes, so both streams share one file position.
  komut.hata = CiktiIle{};
  EXPECT_EQ(cikis_kodu(komut), 0);
  EXPECT_EQ(icerik(gunluk), karisik_beklenen(40));
}

// The second handle shares the position of the caller's open file: the child writes after what
// the launcher wrote, and the launcher goes on after the child.
TEST(Surec, AcikDosyaninKonumuPaylasilir) {
  velto::deneme::GeciciKlasor gecici("velto-surec");
  const fs::path gunluk = gecici / "oyun-cikti.log";
  auto dosya = DosyaTutamaci::ac(gunluk, Acilis::bosalt);
  ASSERT_TRUE(dosya.has_value());
  ASSERT_TRUE(dosya->yaz("once\n"));
  auto komut = yardimci_komutu({"karisik", "3"});
  // Only a pointer to the caller's handle is passed, so dosya must be alive and open when the
  // process starts.
  komut.cikti = AcikDosya{&*dosya};
  komut.hata = CiktiIle{};
  EXPECT_EQ(cikis_kodu(komut), 0);
  ASSERT_TRUE(dosya->yaz("sonra\n"));
  dosya->kapat();
  EXPECT_EQ(icerik(gunluk), "once\n" + karisik_beklenen(3) + "sonra\n");
}

// The preparation run: output on a pipe that the launcher copies into the log, errors straight
// into the same log through a second handle. Nothing may overwrite anything else.
TEST(Surec, BoruCiktisiVeHataGunlugeBirlikteYazilir) {
  velto::deneme::GeciciKlasor gecici("velto-surec");
  const fs::path gunluk = gecici / "kurulum.log";
  auto dosya = DosyaTutamaci::ac(gunluk, Acilis::bosalt);
  ASSERT_TRUE(dosya.has_value());
  auto komut = yardimci_komutu({"karisik", "20"});
  komut.cikti = Boru{};
  komut.hata = AcikDosya{&*dosya};
  auto surec = baslat(komut);
  ASSERT_TRUE(surec.has_value()) << surec.error();
  // The outer result tells whether the read worked, the inner one whether a line came. Either a
  // failed read or the end of the output stops the loop; after a failure the comparison below
  // finds lines missing.
  while (auto satir = surec->satir_oku()) {
    if (!*satir) break;
    ASSERT_TRUE(dosya->yaz(**satir + "\n"));
  }
  EXPECT_EQ(surec->bekle(), 0);
  dosya->kapat();

  std::vector<std::string> satirlar;
  std::istringstream okuyucu(icerik(gunluk));
  for (std::string s; std::getline(okuyucu, s);) satirlar.push_back(s);
  std::vector<std::string> beklenen;
  std::istringstream b(karisik_beklenen(20));
  for (std::string s; std::getline(b, s);) beklenen.push_back(s);
  // Output takes the detour through this process while errors go straight to the file, so their
  // relative order is not fixed. Sorting both lists still reveals a lost, doubled or damaged line.
  std::sort(satirlar.begin(), satirlar.end());
  std::sort(beklenen.begin(), beklenen.end());
  EXPECT_EQ(satirlar, beklenen);
}

TEST(Surec, BorudanSatirSatirOkunur) {
  auto komut = yardimci_komutu({"satirlar"});
  komut.cikti = Boru{};
  auto surec = baslat(komut);
  ASSERT_TRUE(surec.has_value()) << surec.error();
  // An empty line is a line and not the end, a carriage return inside a line is kept, and the
  // 20000-character line must come back whole even if it arrives in several reads.
  const std::vector<std::string> beklenen = {"bir", "iki", "", "ic\rsatir", std::string(20000, 'u'),
                                             "son"};
  for (const auto& beklenen_satir : beklenen) EXPECT_EQ(satir(*surec), beklenen_satir);
  EXPECT_EQ(satir(*surec), std::nullopt);
  EXPECT_EQ(satir(*surec), std::nullopt);  // the end stays the end
  EXPECT_EQ(surec->bekle(), 0);
}

TEST(Surec, BoruYokkenSatirOkumakHatadir) {
  auto surec = baslat(yardimci_komutu({"cikis", "0"}));
  ASSERT_TRUE(surec.has_value());
  // Without a pipe the read is an error, which differs from the empty result that marks the end of
  // a pipe.
  EXPECT_FALSE(surec->satir_oku().has_value());
  EXPECT_EQ(surec->bekle(), 0);
}

TEST(Surec, GirdiBosAygittir) {
  const auto cikti = calistir(yardimci_komutu({"girdi"}));
  EXPECT_EQ(cikti.satirlar, std::vector<std::string>{"0"});
}

// Pairs the helper's arguments with the status bekle must return.
struct CikisDurumu {
  std::vector<SistemMetni> gorev;
  std::int32_t beklenen;
};

std::vector<CikisDurumu> cikis_durumlari() {
  std::vector<CikisDurumu> d = {
      {{"cikis", "0"}, 0},
      {{"cikis", "1"}, 1},
      {{"cikis", "3"}, 3},
      {{"cikis", "255"}, 255},
  };
#ifdef _WIN32
  // The whole 32-bit status taken as signed; Wine hands a Linux parent only 8 bits of it, so
  // these are checked here, inside the Windows program.
  d.push_back({{"cikis", "256"}, 256});
  // 0xC0000005 is 3221225477; minus 2^32 that gives -1073741819 as a signed number.
  d.push_back({{"cikis", "0xC0000005"}, -1073741819});
  d.push_back({{"cikis", "0xFFFFFFFF"}, -1});
  d.push_back({{"cikis", "0x80000000"}, INT32_MIN});
  d.push_back({{"cok"}, -1073741819});  // a real access violation
#else
  // A child ended by a signal reports the negated signal number, which cannot collide with the
  // exit codes 0 to 255.
  d.push_back({{"sinyal", "9"}, -9});
  d.push_back({{"sinyal", "15"}, -15});
#endif
  return d;
}

TEST(Surec, CikisDurumuIsaretli32Bittir) {
  for (const auto& durum : cikis_durumlari()) {
    auto surec = baslat(yardimci_komutu(durum.gorev));
    ASSERT_TRUE(surec.has_value()) << surec.error();
    EXPECT_EQ(surec->bekle(), durum.beklenen);
    // On Linux the system hands out a child's status only once, so the second call has to answer
    // from a stored value.
    EXPECT_EQ(surec->bekle(), durum.beklenen) << "a second wait gives the same answer";
  }
}

TEST(Surec, BaslamayanProgramSisteminMetniniVerir) {
  velto::deneme::GeciciKlasor gecici("velto-surec");
  Komut komut;
  komut.program = gecici / "olmayan.exe";
  auto sonuc = baslat(komut);
  ASSERT_FALSE(sonuc.has_value());
#ifdef _WIN32
  EXPECT_EQ(sonuc.error(), sistem_metni({2, std::system_category()}));  // ERROR_FILE_NOT_FOUND
#else
  // The failure must come out of baslat itself with the system's own text, not as a started
  // process that ends badly.
  EXPECT_EQ(sonuc.error(), sistem_metni({ENOENT, std::system_category()}));
#endif
}

TEST(Surec, OlmayanCalismaKlasoruBaslatmayiDurdurur) {
  velto::deneme::GeciciKlasor gecici("velto-surec");
  auto komut = yardimci_komutu({"cikis", "0"});
  komut.calisma_klasoru = gecici / "yok";
  auto sonuc = baslat(komut);
  ASSERT_FALSE(sonuc.has_value());
  // The wording is left open here; the test only asks that the failure carries some text.
  EXPECT_FALSE(sonuc.error().empty());
}

// A bare program name is looked up in the launcher's PATH, as Windows does for `cmd`.
TEST(Surec, KlasorsuzAdPathIcindeAranir) {
  const fs::path yardimci = deneme::yardimci();
  // PATH holds nothing but the helper's folder for this test, so the bare name can be found only
  // there.
  velto::deneme::OrtamDegiskeni yol("PATH", utf8_metin(yardimci.parent_path()));
  Komut komut;
  komut.program = yardimci.filename();
  komut.argumanlar = {"cikis", "7"};
  EXPECT_EQ(cikis_kodu(komut), 7);
}

#ifdef _WIN32
TEST(Surec, OrtamAdlariBuyukKucukHarfAyirmaz) {
  velto::deneme::OrtamDegiskeni miras("VELTO_P_HARF", "eski");
  auto komut = yardimci_komutu({"ortam", "VELTO_P_HARF", "VELTO_P_SIL2"});
  velto::deneme::OrtamDegiskeni silinecek("VELTO_P_SIL2", "x");
  // The names differ from the inherited ones only in case. A case-sensitive merge would leave the
  // old VELTO_P_HARF beside the new entry and would not remove VELTO_P_SIL2.
  komut.ortam = {{"velto_p_harf", SistemMetni("yeni")}, {"Velto_P_Sil2", std::nullopt}};
  const auto cikti = calistir(komut);
  const std::vector<std::string> beklenen = {"VELTO_P_HARF=yeni", "VELTO_P_SIL2 yok"};
  EXPECT_EQ(cikti.satirlar, beklenen);
}
#endif

TEST(Surec, KimligiProgramDaKendisiIcinAyniBilir) {
  // The lambda is called on the spot, so the command with its pipe is built inside the one
  // expression.
  auto surec = baslat([] {
    Komut k = yardimci_komutu({"kimlik"});
    k.cikti = Boru{};
    return k;
  }());
  ASSERT_TRUE(surec.has_value()) << surec.error();
  auto satir = deneme::satir(*surec);
  EXPECT_EQ(satir, std::to_string(surec->kimlik()));
  EXPECT_EQ(surec->bekle(), 0);
  // kimlik() must still answer after bekle has collected the child.
  EXPECT_NE(bu_surecin_kimligi(), surec->kimlik());
}

}  // namespace
}  // namespace velto::platform

namespace velto::platform {
namespace {

// A running program is seen running without a wait, ended at once by sonlandir, and then seen
// ended with the same status bekle gives; sonlandir after the exit changes nothing.
TEST(Surec, BittiMiBeklemezSonlandirHemenBitirir) {
  velto::deneme::GeciciKlasor gecici("velto-surec");
  // The named file is never created, so the helper would go on waiting and only sonlandir can end
  // it early.
  auto surec = baslat(yardimci_komutu({"bekle", gecici / "hic-gelmeyecek"}));
  ASSERT_TRUE(surec.has_value()) << surec.error();
  // Two layers again: the outer result says whether the query worked, the inner one holds the
  // status once the program has ended.
  auto simdi = surec->bitti_mi();
  ASSERT_TRUE(simdi.has_value()) << simdi.error();
  EXPECT_FALSE(simdi->has_value()) << "a program that waits 30 s has not ended";

  const auto bas = std::chrono::steady_clock::now();
  ASSERT_TRUE(surec->sonlandir().has_value());
  std::optional<std::int32_t> kod;
  // The end may show a little after sonlandir returns, so the status is polled up to 500 times
  // with 10 ms between, about 5 s, far below the helper's own 30 s.
  for (int i = 0; i < 500 && !kod; ++i) {
    auto bitti = surec->bitti_mi();
    ASSERT_TRUE(bitti.has_value()) << bitti.error();
    kod = *bitti;
    if (!kod) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(kod.has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - bas, std::chrono::seconds(5));
  EXPECT_NE(*kod, 0);
  // bitti_mi has already collected the status, so bekle must return the same one without waiting
  // for the child again.
  EXPECT_EQ(surec->bekle(), *kod);
  EXPECT_TRUE(surec->sonlandir().has_value());
  // A failed query turns into "not ended", which differs from kod and so fails the check.
  EXPECT_EQ(surec->bitti_mi().value_or(std::nullopt), kod);
}

}  // namespace
}  // namespace velto::platform
