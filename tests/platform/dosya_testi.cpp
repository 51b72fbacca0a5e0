#include "platform/dosya.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <thread>

#include "platform/disk.hpp"
#include "platform/hata.hpp"
#include "platform/surec.hpp"
#include "platform/yollar.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "yardim.hpp"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;
using deneme::cikis_kodu;
using deneme::icerik;
using deneme::yardimci_komutu;

class Kilit : public ::testing::Test {
 protected:
  DosyaTutamaci ac() {
    auto dosya = DosyaTutamaci::ac(yol_, Acilis::olustur);
    EXPECT_TRUE(dosya.has_value()) << dosya.error().message();
    return std::move(*dosya);
  }
  // Does not wait: false means that another handle holds the lock, while a system failure is
  // reported as a test failure of its own.
  bool dene(DosyaTutamaci& dosya, KilitTuru tur) {
    auto sonuc = dosya.kilitlemeyi_dene(tur);
    EXPECT_TRUE(sonuc.has_value()) << sonuc.error().message();
    return sonuc.value_or(false);
  }
  // 0: the helper process got the lock; 1: another handle held it.
  std::int32_t baska_surec_dener(KilitTuru tur) {
    return cikis_kodu(yardimci_komutu(
        {"dene", utf8_metin(yol_), tur == KilitTuru::ozel ? "ozel" : "paylasimli"}));
  }

  velto::deneme::GeciciKlasor klasor_{"velto-kilit"};
  fs::path yol_ = klasor_ / ".lock";
};

// once is held by the first handle while sonra is tried by the second. Two shared locks go
// together; a pair with an exclusive one does not.
struct KilitDurumu {
  KilitTuru once;
  KilitTuru sonra;
  bool sonra_alinir;
};

const KilitDurumu kilit_durumlari[] = {
    {KilitTuru::paylasimli, KilitTuru::paylasimli, true},
    {KilitTuru::paylasimli, KilitTuru::ozel, false},
    {KilitTuru::ozel, KilitTuru::paylasimli, false},
    {KilitTuru::ozel, KilitTuru::ozel, false},
};

// Two handles of one process behave like two processes: the store's readers and its writer may
// run on threads of the same launcher.
TEST_F(Kilit, AyniSurectekiIkiTutamacBirbiriniDislar) {
  for (const auto& d : kilit_durumlari) {
    DosyaTutamaci ilk = ac();
    DosyaTutamaci ikinci = ac();
    ASSERT_TRUE(ilk.kilitle(d.once));
    EXPECT_EQ(dene(ikinci, d.sonra), d.sonra_alinir)
        << static_cast<int>(d.once) << " then " << static_cast<int>(d.sonra);
    ilk.kapat();  // closing releases
    // In the shared pair ikinci already holds its lock and asks for it again, which must succeed
    // as well.
    EXPECT_TRUE(dene(ikinci, d.sonra)) << "the lock must go with the closed handle";
  }
}

TEST_F(Kilit, IkiSurecBirbiriniDislar) {
  for (const auto& d : kilit_durumlari) {
    DosyaTutamaci ilk = ac();
    ASSERT_TRUE(ilk.kilitle(d.once));
    EXPECT_EQ(baska_surec_dener(d.sonra), d.sonra_alinir ? 0 : 1);
    ilk.kapat();
    // Asks for the exclusive lock whatever d.sonra was, since a shared try would also succeed
    // beside a shared lock left behind.
    EXPECT_EQ(baska_surec_dener(KilitTuru::ozel), 0);
  }
}

// A waiting lock is granted once the holder closes its handle.
TEST_F(Kilit, BekleyenKilitSerbestKalincaAlinir) {
  DosyaTutamaci tutan = ac();
  ASSERT_TRUE(tutan.kilitle(KilitTuru::ozel));
  DosyaTutamaci bekleyen = ac();
  std::atomic<bool> alindi{false};
  std::thread is([&] {
    EXPECT_TRUE(bekleyen.kilitle(KilitTuru::paylasimli));
    alindi = true;
  });
  // Holds however far the thread has come, because the exclusive lock shuts it out until tutan is
  // closed.
  EXPECT_FALSE(alindi.load());
  tutan.kapat();
  // Joining first makes the thread's result final before it is checked. Destroying a std::thread
  // that is still joinable would end the program.
  is.join();
  EXPECT_TRUE(alindi.load());
}

// The other direction across processes: a helper holds the exclusive lock, this process waits.
TEST_F(Kilit, BaskaSurecinOzelKilidiBeklenir) {
  const fs::path isaret = klasor_ / "birak";
  auto komut = yardimci_komutu({"tut", utf8_metin(yol_), "ozel", utf8_metin(isaret)});
  // The output goes through a pipe so that the helper's "kilitli" line can be read; before that
  // line the lock is not known to be held.
  komut.cikti = Boru{};
  auto surec = baslat(komut);
  ASSERT_TRUE(surec.has_value()) << surec.error();
  ASSERT_EQ(deneme::satir(*surec), "kilitli");
  DosyaTutamaci dosya = ac();
  EXPECT_FALSE(dene(dosya, KilitTuru::paylasimli));
  // The marker has to exist before the blocking call below, or this process would wait for a
  // helper that is itself waiting for the marker.
  deneme::yaz(isaret, "");
  EXPECT_TRUE(dosya.kilitle(KilitTuru::paylasimli));
  EXPECT_EQ(surec->bekle(), 0);
}

// Three outcomes are kept apart: an error, an empty optional for a missing file, and an open
// handle.
TEST(DosyaTutamaci, VarsaAcEksikDosyayiOlusturmaz) {
  velto::deneme::GeciciKlasor klasor("velto-dosya");
  auto yok = DosyaTutamaci::varsa_ac(klasor / ".lock");
  ASSERT_TRUE(yok.has_value()) << yok.error().message();
  EXPECT_FALSE(yok->has_value());
  EXPECT_FALSE(fs::exists(klasor / ".lock"));

  auto klasorsuz = DosyaTutamaci::varsa_ac(klasor / "yok" / ".lock");
  ASSERT_TRUE(klasorsuz.has_value()) << "a missing folder on the way means a missing file";
  EXPECT_FALSE(klasorsuz->has_value());

  deneme::yaz(klasor / ".lock", "");
  auto var = DosyaTutamaci::varsa_ac(klasor / ".lock");
  ASSERT_TRUE(var.has_value());
  EXPECT_TRUE(var->has_value());

  auto klasor_acilmaz = DosyaTutamaci::varsa_ac(klasor.yol());
  EXPECT_FALSE(klasor_acilmaz.has_value()) << "a folder is another failure, not absence";
}

TEST(DosyaTutamaci, AcilisKipiIcerigiKorurYaDaBosaltir) {
  velto::deneme::GeciciKlasor klasor("velto-dosya");
  const fs::path yol = klasor / "a.txt";
  deneme::yaz(yol, "eski icerik");
  // olustur leaves existing content alone, while bosalt drops it on opening. Each handle is a
  // temporary that is gone before the file is read.
  ASSERT_TRUE(DosyaTutamaci::ac(yol, Acilis::olustur).has_value());
  EXPECT_EQ(icerik(yol), "eski icerik");
  ASSERT_TRUE(DosyaTutamaci::ac(yol, Acilis::bosalt).has_value());
  EXPECT_EQ(icerik(yol), "");
}

TEST(DosyaTutamaci, YazilanDiskeIslenirVeOkunur) {
  velto::deneme::GeciciKlasor klasor("velto-dosya");
  const fs::path yol = klasor / utf8_yol("roles.json.new çğ");
  auto dosya = DosyaTutamaci::ac(yol, Acilis::bosalt);
  ASSERT_TRUE(dosya.has_value());
  // One yaz call must deliver all 100000 bytes, although a single system write may accept fewer.
  const std::string veri(100000, 'v');
  ASSERT_TRUE(dosya->yaz(veri));
  EXPECT_TRUE(dosya->diske_yaz());
  dosya->kapat();
  EXPECT_FALSE(dosya->acik());
  EXPECT_EQ(icerik(yol), veri);
}

TEST(DosyaTutamaci, YerineTasimaVarOlaniDegistirir) {
  velto::deneme::GeciciKlasor klasor("velto-dosya");
  deneme::yaz(klasor / "registry.json", "eski");
  deneme::yaz(klasor / "registry.json.new", "yeni");
  ASSERT_TRUE(yerine_tasi(klasor / "registry.json.new", klasor / "registry.json"));
  EXPECT_EQ(icerik(klasor / "registry.json"), "yeni");
  EXPECT_FALSE(fs::exists(klasor / "registry.json.new"));

  // A move that fails must leave the target as it was, so the content is still "yeni" afterwards.
  auto yok = yerine_tasi(klasor / "yok", klasor / "registry.json");
  ASSERT_FALSE(yok.has_value());
  EXPECT_TRUE(yok_mu(yok.error()));
  EXPECT_EQ(icerik(klasor / "registry.json"), "yeni");
}

// The self-update moves the running program file aside and puts the new one in its place.
TEST(DosyaTutamaci, CalisanProgramKenaraTasinir) {
  velto::deneme::GeciciKlasor klasor("velto-dosya");
  const fs::path program = klasor / ("VeltoMC Launcher" + deneme::yardimci().extension().string());
  fs::copy_file(deneme::yardimci(), program);
  const fs::path isaret = klasor / "bitir";
  Komut komut;
  komut.program = program;
  komut.argumanlar = {"bekle", utf8_metin(isaret)};
  auto surec = baslat(komut);
  ASSERT_TRUE(surec.has_value()) << surec.error();

  const fs::path kenar = klasor / "eski-1234.exe";
  // Windows lets a running program's file be renamed but not overwritten, so the old file goes
  // aside first and frees its name for the new one.
  ASSERT_TRUE(yerine_tasi(program, kenar));
  deneme::yaz(klasor / "yeni.exe", "yeni program");
  ASSERT_TRUE(yerine_tasi(klasor / "yeni.exe", program));
  EXPECT_EQ(icerik(program), "yeni program");

  deneme::yaz(isaret, "");
  // Exit code 0 shows that the process kept running after its file was moved and its old name was
  // given to another file.
  EXPECT_EQ(surec->bekle(), 0);
  EXPECT_TRUE(fs::exists(kenar));
}

// A downloaded program is written as data; made a program, it starts.
TEST(Dosya, YazilanDosyaProgramYapilincaCalisir) {
  velto::deneme::GeciciKlasor klasor("velto-dosya");
  const fs::path program = klasor / ("indirilen" + deneme::yardimci().extension().string());
  // Writing the bytes gives the file no execute permission on Linux, so the start below depends on
  // program_yap.
  deneme::yaz(program, icerik(deneme::yardimci()));
  ASSERT_TRUE(program_yap(program));
  Komut komut = deneme::yardimci_komutu({"cikis", "3"});
  // The command is made for the helper and then pointed at the copy, so exit code 3 has to come
  // from the copy.
  komut.program = program;
  EXPECT_EQ(deneme::cikis_kodu(komut), 3);
  EXPECT_FALSE(program_yap(klasor / "yok.exe").has_value());
}

TEST(Disk, BosAlanSisteminBildirdigiKadardir) {
  velto::deneme::GeciciKlasor klasor("velto-disk");
  auto bos = bos_alan(klasor.yol());
  ASSERT_TRUE(bos.has_value()) << bos.error().message();
  const auto alan = fs::space(klasor.yol());
  EXPECT_GT(*bos, 0u);
  EXPECT_LE(*bos, alan.capacity);
  // Others write to the disk meanwhile; the two readings are close, not equal.
  const auto fark = *bos > alan.available ? *bos - alan.available : alan.available - *bos;
  // fark is the larger value minus the smaller, since unsigned subtraction the other way would
  // wrap to a huge number. The limit of 256 << 20 bytes is 256 MiB.
  EXPECT_LT(fark, 256ull << 20);

  auto yok = bos_alan(klasor / "yok");
  ASSERT_FALSE(yok.has_value());
  EXPECT_TRUE(yok_mu(yok.error()));
}

struct HataDurumu {
  std::error_code kod;
  bool disk_dolu;
  bool yok;
};

// An error number has a meaning only within its category and system: 112 is a full disk on Windows
// and a network error on Linux. Both the generic and the system category have to be understood,
// and an error of the iostream category belongs to neither class.
TEST(Hata, DiskDoluVeYokSiniflari) {
  const auto sistem = [](int k) { return std::error_code(k, std::system_category()); };
  const auto genel = [](std::errc k) { return std::make_error_code(k); };
  const std::vector<HataDurumu> durumlar = {
      {genel(std::errc::no_space_on_device), true, false},
      {genel(std::errc::no_such_file_or_directory), false, true},
      {genel(std::errc::permission_denied), false, false},
#ifdef _WIN32
      {sistem(39), true, false},   // ERROR_HANDLE_DISK_FULL
      {sistem(112), true, false},  // ERROR_DISK_FULL
      {sistem(2), false, true},    // ERROR_FILE_NOT_FOUND
      {sistem(3), false, true},    // ERROR_PATH_NOT_FOUND
      {sistem(5), false, false},   // ERROR_ACCESS_DENIED
#else
      {sistem(ENOSPC), true, false},
      {sistem(EDQUOT), true, false},
      {sistem(ENOENT), false, true},
      {sistem(EACCES), false, false},
      {sistem(112), false, false},  // EHOSTDOWN here: Windows numbers mean nothing on Linux
#endif
      {std::make_error_code(std::io_errc::stream), false, false},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(disk_dolu_mu(d.kod), d.disk_dolu) << d.kod.category().name() << " " << d.kod.value();
    EXPECT_EQ(yok_mu(d.kod), d.yok) << d.kod.category().name() << " " << d.kod.value();
  }
}

// Windows ends its messages with a full stop and a line break. They have to be removed, so that
// the text can stand inside a longer message.
TEST(Hata, SistemMetniSatirSonuOlmadanGelir) {
  const std::string metin =
      sistem_metni(std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_FALSE(metin.empty());
  EXPECT_FALSE(metin.ends_with('\n'));
  EXPECT_FALSE(metin.ends_with('\r'));
  EXPECT_FALSE(metin.ends_with('.'));
}

}  // namespace
}  // namespace velto::platform
