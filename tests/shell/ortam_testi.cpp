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
  void SetUp() override { fs::create_directories(appdata()); }
  fs::path coz(bool deneme = false, std::optional<std::string> veri = std::nullopt) {
    std::optional<fs::path> yol;
    if (veri) yol = fs::path(*veri);
    return veri_dizini_coz({.deneme = deneme, .velto_veri = yol, .appdata = appdata()});
  }
};

TEST_F(VeriDizini, HicbiriYokkenYeniAdOlusturulmadan) {
  EXPECT_EQ(coz(), yeni());
  EXPECT_FALSE(fs::exists(yeni()));
}

TEST_F(VeriDizini, IkisiDeVarkenYeniKullanilirEskiyeDokunulmaz) {
  fs::create_directories(yeni());
  fs::create_directories(eski() / "oyun");
  EXPECT_EQ(coz(), yeni());
  EXPECT_TRUE(fs::exists(eski() / "oyun"));
}

TEST_F(VeriDizini, YalnizEskiVarsaTasinir) {
  fs::create_directories(eski() / "oyun");
  EXPECT_EQ(coz(), yeni());
  EXPECT_TRUE(fs::exists(yeni() / "oyun"));
  EXPECT_FALSE(fs::exists(eski()));
}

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
  for (fs::path p = appdata(); p != kok.yol().parent_path(); p = p.parent_path()) {
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  }
  fs::permissions(appdata(), fs::perms::owner_write | fs::perms::group_write,
                  fs::perm_options::remove);

  fs::path sonuc;
  if (geteuid() != 0) {
    sonuc = coz();
  } else {
    int boru[2];
    ASSERT_EQ(pipe(boru), 0);
    pid_t cocuk = fork();
    ASSERT_GE(cocuk, 0);
    if (cocuk == 0) {
      close(boru[0]);
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      std::string yol = coz().string();
      _exit(write(boru[1], yol.data(), yol.size()) == static_cast<ssize_t>(yol.size()) ? 0 : 4);
    }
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
  fs::permissions(appdata(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(sonuc, eski());
  EXPECT_TRUE(fs::exists(eski() / "oyun"));
}

TEST_F(VeriDizini, VeltoVeriYalnizDenemeKipinde) {
  const std::string ozel = (kok.yol() / "ozel").string();
  EXPECT_EQ(coz(/*deneme=*/true, ozel), fs::path(ozel));
  EXPECT_EQ(coz(/*deneme=*/false, ozel), yeni());
  EXPECT_FALSE(fs::exists(ozel));  // taken unchanged, never created
  EXPECT_EQ(coz(/*deneme=*/true, std::nullopt), yeni());
}

TEST(YerelDizin, DenemeKipindeVeriDizinininIcinde) {
  EXPECT_EQ(yerel_dizin_hesapla(true, "/v/ozel", "/l"), fs::path("/v/ozel/yerel"));
  EXPECT_EQ(yerel_dizin_hesapla(false, "/v/ozel", "/l"), fs::path("/l/VeltoMC"));
  EXPECT_EQ(yerel_dizin_hesapla(false, "/v", ""), fs::path("VeltoMC"));
}

}  // namespace
}  // namespace velto
