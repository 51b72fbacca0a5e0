/*
 * Checks how the data root and the local folder are chosen from the test-mode flag, VELTO_VERI and
 * the application-data folders. The data root cases work on real folders under a temporary root:
 * they put something at the new name, the old name or both, resolve, and then look at the disk as
 * well, because resolving may move the old folder. The local folder cases only compare computed
 * paths.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "shell/ortam.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto {
namespace {

class VeriDizini : public ::testing::Test {
 protected:
  deneme::GeciciKlasor kok;
  fs::path appdata() { return kok.yol() / "AppData"; }
  fs::path yeni() { return appdata() / "VeltoMC"; }
  fs::path eski() { return appdata() / ".veltomc-demo"; }
  // Only the parent is made; neither the new name nor the old one exists until a test creates it.
  void SetUp() override { fs::create_directories(appdata()); }
  Sonuc<fs::path> coz(bool deneme = false, std::optional<std::string> veri = std::nullopt) {
    std::optional<fs::path> yol;
    if (veri) yol = fs::path(*veri);
    return veri_dizini_coz({.deneme = deneme, .velto_veri = yol, .appdata = appdata()});
  }
};

TEST_F(VeriDizini, HicbiriYokkenYeniAdOlusturulmadan) {
  EXPECT_EQ(coz(), yeni());
  // Resolving only names the folder; creating it is left to the caller.
  EXPECT_FALSE(fs::exists(yeni()));
}

TEST_F(VeriDizini, IkisiDeVarkenYeniKullanilirEskiyeDokunulmaz) {
  fs::create_directories(yeni());
  fs::create_directories(eski() / "oyun");
  EXPECT_EQ(coz(), yeni());
  EXPECT_TRUE(fs::exists(eski() / "oyun"));
}

// The inner "oyun" folder shows that the content moved along, not just that a new folder appeared.
TEST_F(VeriDizini, YalnizEskiVarsaTasinir) {
  fs::create_directories(eski() / "oyun");
  EXPECT_EQ(coz(), yeni());
  EXPECT_TRUE(fs::exists(yeni() / "oyun"));
  EXPECT_FALSE(fs::exists(eski()));
}

// Anything at the new name counts as present, so the old folder is not moved, even when a plain
// file is in the way.
TEST_F(VeriDizini, YeniAdDosyaysaOYineDeVeriDizini) {
  std::ofstream(yeni()) << "dosya";
  fs::create_directories(eski());
  EXPECT_EQ(coz(), yeni());
  EXPECT_TRUE(fs::is_directory(eski()));
}

TEST_F(VeriDizini, EskiAdBaglantiysaTasinmaz) {
  fs::create_directories(kok.yol() / "baska");
  fs::create_directory_symlink(kok.yol() / "baska", eski());
  EXPECT_EQ(coz(), yeni());
  // is_symlink looks at the link itself, so this proves that the link was left in place, not
  // merely that its target exists.
  EXPECT_TRUE(fs::is_symlink(eski()));
  EXPECT_FALSE(fs::exists(yeni()));
}

TEST_F(VeriDizini, EskiAdDosyaysaTasinmaz) {
  std::ofstream(eski()) << "dosya";
  EXPECT_EQ(coz(), yeni());
  EXPECT_TRUE(fs::is_regular_file(eski()));
}

// A refused move keeps the old folder for this run. The parent is made read-only; root ignores
// that, so as root the resolution runs in a child process that has dropped to an ordinary user.
TEST_F(VeriDizini, TasimaReddedilirseEskiAdKullanilir) {
  fs::create_directories(eski() / "oyun");
  // Runs from AppData up to and including the temporary root, so the child's ordinary user can
  // pass through folders that belong to root.
  for (fs::path p = appdata(); p != kok.yol().parent_path(); p = p.parent_path()) {
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  }
  // Renaming an entry needs write permission on its parent folder, so this makes the move fail.
  fs::permissions(appdata(), fs::perms::owner_write | fs::perms::group_write,
                  fs::perm_options::remove);

  Sonuc<fs::path> sonuc;
  if (geteuid() != 0) {
    sonuc = coz();
  } else {
    // After the fork the child has its own memory, so the resolved path has to come back through a
    // pipe.
    int boru[2];
    ASSERT_EQ(pipe(boru), 0);
    pid_t cocuk = fork();
    ASSERT_GE(cocuk, 0);
    if (cocuk == 0) {
      close(boru[0]);
      // The group goes first: once the user id is dropped, the process may no longer change its
      // group.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      // If resolving fails, the empty path puts nothing in the pipe, and the parent's check that
      // it read more than 0 bytes fails.
      std::string yol = coz().value_or(fs::path()).string();
      // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
      // otherwise run or print twice.
      _exit(write(boru[1], yol.data(), yol.size()) == static_cast<ssize_t>(yol.size()) ? 0 : 4);
    }
    // While the parent holds a write end, read would see no end of file and would hang if the
    // child died without writing.
    close(boru[1]);
    char tampon[4096];
    ssize_t okunan = read(boru[0], tampon, sizeof tampon);
    close(boru[0]);
    int durum = 0;
    waitpid(cocuk, &durum, 0);
    ASSERT_TRUE(WIFEXITED(durum) && WEXITSTATUS(durum) == 0);
    ASSERT_GT(okunan, 0);
    sonuc = std::string(tampon, static_cast<std::size_t>(okunan));
  }
  // Write permission comes back before the checks, so the temporary folder can be emptied
  // afterwards.
  fs::permissions(appdata(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(sonuc, eski());
  EXPECT_TRUE(fs::exists(eski() / "oyun"));
}

TEST_F(VeriDizini, VeltoVeriYalnizDenemeKipinde) {
  const std::string ozel = (kok.yol() / "ozel").string();
  EXPECT_EQ(coz(/*deneme=*/true, ozel), fs::path(ozel));
  // Outside test mode the given folder is ignored, not refused.
  EXPECT_EQ(coz(/*deneme=*/false, ozel), yeni());
  EXPECT_FALSE(fs::exists(ozel));  // taken unchanged, never created
  EXPECT_EQ(coz(/*deneme=*/true, std::nullopt), yeni());
}

// Without an absolute application-data folder there is no data root: a relative one would put
// the player's data, and what the uninstall deletes, under the current folder.
TEST_F(VeriDizini, AppdataYoksaBosyaGoreliyseReddedilir) {
  const struct {
    const char* ad;
    std::optional<fs::path> appdata;
  } durumlar[] = {{"unknown", std::nullopt}, {"empty", fs::path()}, {"relative", "goreli/AppData"}};
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    EXPECT_FALSE(
        veri_dizini_coz({.deneme = false, .velto_veri = std::nullopt, .appdata = d.appdata}));
    EXPECT_FALSE(
        veri_dizini_coz({.deneme = true, .velto_veri = std::nullopt, .appdata = d.appdata}))
        << "test mode without VELTO_VERI lives under APPDATA too";
    // Test mode's own root needs no application-data folder at all.
    EXPECT_EQ(veri_dizini_coz({.deneme = true, .velto_veri = kok / "ozel", .appdata = d.appdata}),
              kok / "ozel");
  }
}

// A link or junction at the new name is taken as it is, like anything else there.
TEST_F(VeriDizini, YeniAdBaglantiysaOKullanilir) {
  fs::create_directories(kok.yol() / "baska");
  fs::create_directory_symlink(kok.yol() / "baska", yeni());
  fs::create_directories(eski() / "oyun");
  EXPECT_EQ(coz(), yeni());
  EXPECT_TRUE(fs::exists(eski() / "oyun"));
}

TEST(YerelDizin, DenemeKipindeVeriDizinininIcinde_DegilseMutlakLocalappdata) {
  // In test mode the result hangs on the data root even if a local folder is known: "/v/ozel"
  // gives "/v/ozel/yerel". Otherwise "/l" gives "/l/VeltoMC".
  const struct {
    const char* ad;
    bool deneme;
    std::optional<fs::path> localappdata;
    std::optional<fs::path> beklenen;  // none: refused
  } durumlar[] = {
      {"test mode", true, "/l", fs::path("/v/ozel/yerel")},
      {"test mode, no local folder", true, std::nullopt, fs::path("/v/ozel/yerel")},
      {"normal", false, "/l", fs::path("/l/VeltoMC")},
      {"unknown", false, std::nullopt, std::nullopt},
      {"empty", false, fs::path(), std::nullopt},
      {"relative", false, "goreli", std::nullopt},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    auto yerel = yerel_dizin_hesapla(d.deneme, "/v/ozel", d.localappdata);
    if (d.beklenen) {
      EXPECT_EQ(yerel, *d.beklenen);
    } else {
      // value_or prints the path that was wrongly accepted.
      EXPECT_FALSE(yerel) << yerel.value_or(fs::path());
    }
  }
}

}  // namespace
}  // namespace velto
