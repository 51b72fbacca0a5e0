/*
 * Runs launcher_yerlestir, which copies the downloaded program into the local folder, writes
 * shortcuts to it and registers the uninstall entry. The tests use real files in the temporary
 * folder of a Kullanici and read the results back from disk, from the shortcut files and from the
 * registry. File moves go through the replaceable tasi function of KurulumOrtami, so a test can
 * count them or make a chosen one fail. The failure cases then look at what is left behind: the
 * earlier program, the waiting copy and the absent entry.
 */
#include "setup/yerlestir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "ortak.hpp"
#include "platform/hata.hpp"
#include "platform/kayit_defteri.hpp"
#include "platform/kisayol.hpp"
#include "platform/surec.hpp"
#include "platform/yollar.hpp"
#include "support/hata_yazimi.hpp"

namespace velto::setup {
namespace {

using deneme::icerik;
using deneme::Kullanici;
using platform::DefterDegeri;

// The shortcut file each system opens: a shell link on Windows, a desktop entry on Linux.
#ifdef _WIN32
const fs::path kisayol_adi = "VeltoMC Launcher.lnk";
#else
const fs::path kisayol_adi = "VeltoMC Launcher.desktop";
#endif

class Yerlestir : public ::testing::Test {
 protected:
  Kullanici k;
  // Built from k, so k must stay declared before it: members are initialised in declaration order.
  // GoogleTest makes a new fixture for each test, so a test may change these fields freely.
  KurulumOrtami o = k.ortam();

  // Reads the shortcut back and expects both its target and its icon to be the installed copy, not
  // the download. ASSERT_TRUE needs a void function and leaves only this helper, so the calling
  // test goes on after a failure here.
  void kisayol_gosterir(const fs::path& dosya) {
    auto kisayol = platform::kisayol_oku(dosya);
    ASSERT_TRUE(kisayol.has_value()) << dosya << ": " << kisayol.error();
    EXPECT_EQ(kisayol->hedef, o.kurulu);
    EXPECT_EQ(kisayol->simge, o.kurulu);
  }
};

TEST_F(Yerlestir, KopyalarKisayollariVeKaldirmaKaydiniYazar) {
  ASSERT_TRUE(launcher_yerlestir(o, true));

  EXPECT_EQ(icerik(o.kurulu), "yeni launcher");
  // The copy is first written under this name and then moved into place, so after a success the
  // name must be gone.
  EXPECT_FALSE(fs::exists(o.yerel / "yeni.exe"));
  // Kullanici gives the download owner_all; a copy of the bytes alone could lose the execute bit
  // on Linux and leave a program that does not start.
  EXPECT_NE(fs::status(o.kurulu).permissions() & fs::perms::owner_exec, fs::perms::none)
      << "the copy keeps the program's permissions";
  EXPECT_EQ(kisayol_yolu(*o.masaustu).filename(), kisayol_adi);
  kisayol_gosterir(kisayol_yolu(*o.masaustu));
  kisayol_gosterir(kisayol_yolu(*o.baslat_menusu));

  auto degerler = platform::defter_degerleri(kaldirma_anahtari);
  ASSERT_TRUE(degerler.has_value()) << degerler.error();
  // The order values are listed in is the store's (Wine lists them sorted by name).
  std::ranges::sort(*degerler, {}, &DefterDegeri::ad);
  const std::string program = o.kurulu.string();
  // The uninstall command puts the path in quotes because the file name contains a space; without
  // them the command line would split at "VeltoMC". The two No... values are numbers, the rest
  // text.
  std::vector<DefterDegeri> beklenen = {
      {"DisplayName", "VeltoMC Launcher"},
      {"DisplayVersion", "1.0.2"},
      {"DisplayIcon", program},
      {"Publisher", "VeltoMC"},
      {"URLInfoAbout", "https://veltomc.com"},
      {"UninstallString", "\"" + program + "\" --kaldir"},
      {"NoModify", std::uint32_t{1}},
      {"NoRepair", std::uint32_t{1}},
  };
  // Vectors compare element by element, so the expected list needs the same sort by name as the
  // list that was read.
  std::ranges::sort(beklenen, {}, &DefterDegeri::ad);
  EXPECT_EQ(*degerler, beklenen);
}

// The second run finds identical files: nothing is copied or renamed, but the shortcuts and the
// entry are written again.
TEST_F(Yerlestir, IkinciKezKopyalamazAmaKisayolVeKaydiTazeler) {
  ASSERT_TRUE(launcher_yerlestir(o, true));
  // Sets the installed file's time back a day, so that a rewrite would show as a newer time
  // however coarse the file system's clock is.
  const auto eski_zaman = fs::last_write_time(o.kurulu) - std::chrono::hours(24);
  fs::last_write_time(o.kurulu, eski_zaman);
  // With the shortcuts and the entry removed, finding them after the second run proves that this
  // run wrote them.
  fs::remove(kisayol_yolu(*o.masaustu));
  fs::remove(kisayol_yolu(*o.baslat_menusu));
  ASSERT_TRUE(platform::defter_agaci_sil(kaldirma_anahtari));

  int tasimalar = 0;
  o.tasi = [&](const fs::path& a, const fs::path& b) {
    ++tasimalar;
    return platform::yerine_tasi(a, b);
  };
  ASSERT_TRUE(launcher_yerlestir(o, true));
  EXPECT_EQ(tasimalar, 0);
  EXPECT_EQ(fs::last_write_time(o.kurulu), eski_zaman);
  EXPECT_FALSE(fs::exists(o.yerel / "yeni.exe"));
  kisayol_gosterir(kisayol_yolu(*o.masaustu));
  kisayol_gosterir(kisayol_yolu(*o.baslat_menusu));
  EXPECT_EQ(platform::defter_metni_oku(kaldirma_anahtari, "DisplayVersion"), "1.0.2");
}

// With the second argument false the desktop is left alone in both directions: an existing
// shortcut is neither replaced nor deleted, and a missing one is not created. The Start menu
// shortcut is written regardless.
TEST_F(Yerlestir, MasaustuKutusuIsaretsizseYalnizcaBaslatMenusu) {
  velto::deneme::dosya_yaz(kisayol_yolu(*o.masaustu), "oyuncunun eski kısayolu");
  ASSERT_TRUE(launcher_yerlestir(o, false));
  EXPECT_EQ(icerik(kisayol_yolu(*o.masaustu)), "oyuncunun eski kısayolu");
  kisayol_gosterir(kisayol_yolu(*o.baslat_menusu));

  fs::remove(kisayol_yolu(*o.masaustu));
  ASSERT_TRUE(launcher_yerlestir(o, false));
  EXPECT_FALSE(fs::exists(kisayol_yolu(*o.masaustu)));
}

// A running program file cannot be written over (Linux: "Text file busy"; Windows: a sharing
// violation); it is moved aside to "eski-{id}.exe" and keeps running from there.
TEST_F(Yerlestir, CalisanKuruluDosyaKenaraAlinir) {
  fs::create_directories(o.yerel);
  platform::Komut komut;
  komut.program = o.kurulu;
#ifdef _WIN32
  // A Windows program that runs for a second: the stand-in bootstrapper built beside this test.
  auto bu_program = platform::calisan_program();
  ASSERT_TRUE(bu_program.has_value()) << bu_program.error();
  fs::copy_file(bu_program->parent_path() / "sahte_onyukleyici.exe", o.kurulu);
  // The child process gets its environment when it starts, so the variable has to be set before
  // baslat.
  velto::deneme::OrtamDegiskeni sure("VELTO_SAHTE_ONYUKLEYICI_SURE", "1000");
#else
  fs::copy_file("/bin/sleep", o.kurulu);
  komut.argumanlar = {"1"};
#endif
  // Read before the installation, because afterwards this path holds the new launcher and the old
  // bytes are found only under the moved name.
  const std::string eski_icerik = icerik(o.kurulu);
  auto calisan = platform::baslat(komut);
  ASSERT_TRUE(calisan.has_value()) << calisan.error();

  ASSERT_TRUE(launcher_yerlestir(o, true));
  EXPECT_EQ(icerik(o.kurulu), "yeni launcher");
  // The number in the name is surec_kimligi, which Kullanici sets to 4242.
  EXPECT_EQ(icerik(o.yerel / "eski-4242.exe"), eski_icerik);
  EXPECT_EQ(calisan->bekle(), 0) << "the moved program went on running";
}

TEST_F(Yerlestir, TasimaBasarisizsaKuruluDosyaYerindeKalir) {
  struct Satir {
    const char* ad;
    int basarisiz_cagri;  // 1: moving the installed file aside, 2: putting the copy in place
  };
  // Each row makes its own Kullanici, so files left by the first failure cannot influence the
  // second. Its constructor also clears the uninstall entry, which matters where the registry is
  // shared.
  for (const Satir& s : {Satir{"kenara alma", 1}, Satir{"yerine koyma", 2}}) {
    SCOPED_TRACE(s.ad);
    Kullanici k2;
    KurulumOrtami o2 = k2.ortam();
    velto::deneme::dosya_yaz(o2.kurulu, "kurulu launcher");
    int cagri = 0;
    o2.tasi = [&](const fs::path& a, const fs::path& b) -> platform::SistemSonucu<void> {
      // Only the chosen call fails; the others really move files. In row 2 the first call has
      // already moved the installed program aside when the second fails, so the checks below pass
      // only if the old program was brought back to its place.
      if (++cagri == s.basarisiz_cagri) {
        return Beklenmeyen(std::make_error_code(std::errc::permission_denied));
      }
      return platform::yerine_tasi(a, b);
    };
    auto sonuc = launcher_yerlestir(o2, true);
    ASSERT_FALSE(sonuc.has_value());
    EXPECT_EQ(sonuc.error(), Hata(HataTuru::yazma, "Permission denied", neden::yerlestirilemedi));
    EXPECT_EQ(icerik(o2.kurulu), "kurulu launcher");
    EXPECT_FALSE(fs::exists(o2.yerel / "eski-4242.exe"));
    EXPECT_TRUE(fs::exists(o2.yerel / "yeni.exe")) << "the copy waits for the next attempt";
    EXPECT_FALSE(k2.kayitli()) << "nothing registered after a failure";
    EXPECT_FALSE(fs::exists(kisayol_yolu(*o2.baslat_menusu)));

    // The next attempt replaces the copy left waiting and installs.
    o2.tasi = platform::yerine_tasi;
    auto sonraki = launcher_yerlestir(o2, true);
    ASSERT_TRUE(sonraki.has_value()) << sonraki.error().ayrinti;
    EXPECT_EQ(icerik(o2.kurulu), "yeni launcher");
  }
}

// A full disk is told apart from the other failures of the move: the page may say so.
TEST_F(Yerlestir, DoluDiskAyriTurdur) {
  struct Satir {
    const char* ad;
    std::errc kod;
    HataTuru tur;
  };
  for (const Satir& s : {Satir{"dolu disk", std::errc::no_space_on_device, HataTuru::disk_dolu},
                         Satir{"izin yok", std::errc::permission_denied, HataTuru::yazma}}) {
    SCOPED_TRACE(s.ad);
    Kullanici k2;
    KurulumOrtami o2 = k2.ortam();
    velto::deneme::dosya_yaz(o2.kurulu, "kurulu launcher");
    // Every move fails here, so the installation cannot get past the first one and the installed
    // program keeps its bytes.
    o2.tasi = [&](const fs::path&, const fs::path&) -> platform::SistemSonucu<void> {
      return Beklenmeyen(std::make_error_code(s.kod));
    };
    auto sonuc = launcher_yerlestir(o2, true);
    ASSERT_FALSE(sonuc.has_value());
    // The expected text comes from the same error code through sistem_metni, so the comparison
    // does not depend on the wording of the system.
    EXPECT_EQ(sonuc.error(), Hata(s.tur, platform::sistem_metni(std::make_error_code(s.kod)),
                                  neden::yerlestirilemedi));
    EXPECT_EQ(icerik(o2.kurulu), "kurulu launcher");
  }
}

TEST_F(Yerlestir, DenemeKipindeKayitYokKisayolYerelKlasorde) {
  o = k.ortam(/*deneme=*/true);
  ASSERT_TRUE(launcher_yerlestir(o, true));
  EXPECT_EQ(icerik(o.kurulu), "yeni launcher");
  // In this mode ortam gives the local folder as the desktop, so the desktop shortcut lands beside
  // the program.
  kisayol_gosterir(o.yerel / kisayol_adi);
  EXPECT_FALSE(k.kayitli()) << "test mode never writes the registry";
  // This is the folder that the ordinary mode uses as the Start menu; with baslat_menusu empty it
  // must not even be created.
  EXPECT_FALSE(fs::exists(k.kok / "menu"));
}

TEST_F(Yerlestir, Hatalar) {
  // The path of the running program can itself be an error. It comes back as an internal error
  // without the yerlestirilemedi reason that the file failures below carry.
  o.calisan = hata("Program yolu alınamadı");
  auto sonuc = launcher_yerlestir(o, true);
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), Hata(HataTuru::ic, "Program yolu alınamadı"));

  // The environment is built anew for each case, so the previous case's broken field does not
  // cause the next failure.
  o = k.ortam();
  // A plain file stands where a parent folder is needed, so the local folder cannot be created
  // beneath it.
  velto::deneme::dosya_yaz(k.kok / "dosya", "x");
  o.yerel = k.kok / "dosya" / "VeltoMC";
  o.kurulu = o.yerel / "VeltoMC Launcher.exe";
  sonuc = launcher_yerlestir(o, true);
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), Hata(HataTuru::yazma, "Not a directory", neden::yerlestirilemedi));

  o = k.ortam();
  // The local folder is usable this time, but the program to copy does not exist.
  o.calisan = k.kok / "yok.exe";
  sonuc = launcher_yerlestir(o, true);
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(),
            Hata(HataTuru::yazma, "No such file or directory", neden::yerlestirilemedi));
  EXPECT_FALSE(k.kayitli());
}

}  // namespace
}  // namespace velto::setup
