/*
 * Checks that paths are classified without following a final link, and that deleting a tree
 * removes links as links. Each test gets a temporary folder with two trees: `bizim`, which is
 * deleted, and `disari`, which stands for the player's data and must survive. Links from the first
 * into the second are made in each way the system offers, and a test is skipped where a link
 * cannot be made. `agaci_sil` is also held to its error contract: a missing path is success, while
 * an entry that cannot be removed is reported.
 */
#include "platform/baglanti.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <map>
#include <string>

#include "support/baglanti.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;
using deneme::BaglantiTuru;

// Every file under a folder (links not entered) with its content.
std::map<std::string, std::string> agac(const fs::path& kok) {
  std::map<std::string, std::string> dosyalar;
  // Without the follow_directory_symlink option the iterator lists a link to a folder but does not
  // descend into it.
  for (const auto& g : fs::recursive_directory_iterator(kok)) {
    if (g.is_regular_file()) {
      // A file that cannot be read still gets an entry, so losing its content shows up as a
      // difference. Forward slashes make the keys equal on all systems.
      dosyalar[fs::relative(g.path(), kok).generic_string()] =
          deneme::dosya_icerigi(g.path()).value_or("?");
    }
  }
  return dosyalar;
}

class Baglanti : public ::testing::Test {
 protected:
  deneme::GeciciKlasor kok{"velto-baglanti"};
  // The player's own folder, which a link in ours points at.
  fs::path disari = kok / "oyuncunun";
  fs::path bizim = kok / "bizim";

  void SetUp() override {
    deneme::dosya_yaz(disari / "saves/Dünya/level.dat", "dünya");
    deneme::dosya_yaz(disari / "options.txt", "ayar");
    deneme::dosya_yaz(bizim / "a.txt", "a");
    deneme::dosya_yaz(bizim / "alt/b.txt", "b");
  }
};

// A missing parent folder gives the same answer as a missing last part, not an error of its own.
TEST_F(Baglanti, YolTuruBaglantisizYollarda) {
  const struct {
    const char* ad;
    fs::path yol;
    YolTuru beklenen;
  } durumlar[] = {
      {"file", bizim / "a.txt", YolTuru::dosya},
      {"folder", bizim / "alt", YolTuru::klasor},
      {"missing", bizim / "yok", YolTuru::yok},
      {"missing folder on the way", bizim / "yok/alt", YolTuru::yok},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    EXPECT_EQ(yol_turu(d.yol), d.beklenen);
    EXPECT_FALSE(baglanti_mi(d.yol));
  }
}

TEST_F(Baglanti, DosyaBaglantisiBaglantidir_KopukOlsaBile) {
  const fs::path bagli = bizim / "bagli.txt";
  const fs::path kopuk = bizim / "kopuk.txt";
  // The first link finds out whether file links can be made here; after that the second one has to
  // succeed.
  if (auto neden = deneme::dosya_baglantisi_yap(disari / "options.txt", bagli)) {
    GTEST_SKIP() << "no file links here: " << *neden;
  }
  ASSERT_EQ(deneme::dosya_baglantisi_yap(kok / "hic-yok.txt", kopuk), std::nullopt);
  for (const fs::path& yol : {bagli, kopuk}) {
    SCOPED_TRACE(yol.filename().string());
    // The dangling link is where this differs from fs::exists, which follows the link and would
    // call the path missing.
    EXPECT_EQ(yol_turu(yol), YolTuru::baglanti);
    EXPECT_TRUE(baglanti_mi(yol));
    EXPECT_TRUE(agaci_sil(yol));
    EXPECT_EQ(yol_turu(yol), YolTuru::yok);
  }
  // Deleting the link must not have reached the file behind it.
  EXPECT_EQ(deneme::dosya_icerigi(disari / "options.txt"), "ayar");
}

TEST_F(Baglanti, AgacTumuylesilinir_YokOlanBasaridir) {
  deneme::dosya_yaz(bizim / "derin/bir/iki/uc/dosya", "x");
  fs::create_directories(bizim / "bos/klasor");
  ASSERT_TRUE(agaci_sil(bizim));
  EXPECT_EQ(yol_turu(bizim), YolTuru::yok);
  EXPECT_TRUE(agaci_sil(bizim)) << "a missing path is nothing to delete";
  EXPECT_TRUE(agaci_sil(bizim / "yok/alt"));
  deneme::dosya_yaz(kok / "tek.txt", "tek");
  EXPECT_TRUE(agaci_sil(kok / "tek.txt"));
  EXPECT_FALSE(fs::exists(kok / "tek.txt"));
}

#ifdef _WIN32
// Windows refuses a plain delete of a file with this attribute, so the deletion has to deal with
// it itself.
TEST_F(Baglanti, SaltOkunurDosyaDaSilinir) {
  const fs::path dosya = bizim / "alt/salt.txt";
  deneme::dosya_yaz(dosya, "s");
  ASSERT_TRUE(SetFileAttributesW(dosya.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(agaci_sil(bizim));
  EXPECT_EQ(yol_turu(bizim), YolTuru::yok);
}

// A file held open without sharing deletion (a running program) stays; the rest still goes and
// the failure is returned.
TEST_F(Baglanti, SilinemeyenDosyaHataVerirGerisiSilinir) {
  const fs::path tutulan = bizim / "alt/b.txt";
  // Sharing is limited to reading, so Windows rejects a delete for as long as this handle is open.
  HANDLE h = CreateFileW(tutulan.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // This folder sorts after "alt", where the failure happens, so its absence afterwards shows that
  // the deletion went on.
  deneme::dosya_yaz(bizim / "z/son.txt", "z");
  auto silindi = agaci_sil(bizim);
  // Closed before the first ASSERT, which could leave the test early and keep the temporary folder
  // from being removed.
  CloseHandle(h);
  ASSERT_FALSE(silindi);
  EXPECT_FALSE(yok_mu(silindi.error())) << silindi.error().message();
  EXPECT_TRUE(fs::exists(tutulan));
  EXPECT_FALSE(fs::exists(bizim / "a.txt"));
  EXPECT_FALSE(fs::exists(bizim / "z"));
}
#else
// A folder whose entries cannot be deleted (read-only for a normal user, immutable for root)
// gives the system's error, not success.
TEST_F(Baglanti, SilinemeyenKlasorHataVerir) {
  const fs::path alt = bizim / "alt";
  bool korundu = false;
  if (::geteuid() != 0) {
    // Removing an entry needs write permission on its folder. Read and execute stay, so the folder
    // can still be listed and the failure comes from the delete itself.
    fs::permissions(alt, fs::perms::owner_read | fs::perms::owner_exec);
    korundu = true;
  } else if (const int fd = ::open(alt.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
    int bayraklar = 0;
    // The current flags are read first so that setting the immutable bit keeps the others. Either
    // call can fail on a file system without such flags, and the test is then skipped.
    korundu = ::ioctl(fd, FS_IOC_GETFLAGS, &bayraklar) == 0;
    bayraklar |= FS_IMMUTABLE_FL;
    korundu = korundu && ::ioctl(fd, FS_IOC_SETFLAGS, &bayraklar) == 0;
    ::close(fd);
  }
  if (!korundu) GTEST_SKIP() << "no way to protect a folder here";
  auto silindi = agaci_sil(bizim);
  // Protection is lifted before any check, since a failing ASSERT would otherwise leave a folder
  // that the fixture cannot clean up.
  if (::geteuid() != 0) {
    fs::permissions(alt, fs::perms::owner_all);
  } else if (const int fd = ::open(alt.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
    int bayraklar = 0;
    ::ioctl(fd, FS_IOC_GETFLAGS, &bayraklar);
    bayraklar &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &bayraklar);
    ::close(fd);
  }
  ASSERT_FALSE(silindi);
  EXPECT_FALSE(yok_mu(silindi.error())) << silindi.error().message();
  EXPECT_TRUE(fs::exists(alt / "b.txt"));
}
#endif

// Each kind of folder link the system has: a link in a tree being deleted, or the tree itself
// being a link, goes as the link; the player's folder it points at keeps every file.
class KlasorBaglantisi : public Baglanti, public ::testing::WithParamInterface<BaglantiTuru> {
 protected:
  // GTEST_SKIP returns from this helper only, not from the test that called it. Each caller must
  // therefore check IsSkipped() right after, or it would go on without a link.
  void bagla(const fs::path& baglanti) {
    if (auto neden = deneme::klasor_baglantisi_yap(disari, baglanti, GetParam())) {
      GTEST_SKIP() << "cannot make a " << deneme::ad(GetParam()) << " here: " << *neden;
    }
  }
};

TEST_P(KlasorBaglantisi, BaglantiOlarakGorulur) {
  const fs::path baglanti = bizim / "alt/oyuncu";
  bagla(baglanti);
  if (IsSkipped()) return;
  EXPECT_EQ(yol_turu(baglanti), YolTuru::baglanti);
  EXPECT_TRUE(baglanti_mi(baglanti));
  EXPECT_EQ(yol_turu(disari), YolTuru::klasor);
  // Only the last part of a path is taken as it is: "oyuncu" itself is a link, but
  // "oyuncu/options.txt" is reached through it and is an ordinary file.
  EXPECT_EQ(yol_turu(baglanti / "options.txt"), YolTuru::dosya)
      << "folders on the way are followed";
}

// Where a folder link cannot be deleted at all (Wine), it stays, the failure is reported, and
// everything else still goes.
TEST_P(KlasorBaglantisi, AgacinIcindekiBaglantiIzlenmez) {
  const auto oyuncunun = agac(disari);
  const fs::path baglanti = bizim / "alt/oyuncu";
  bagla(baglanti);
  if (IsSkipped()) return;
  auto silindi = agaci_sil(bizim);
  // Compared before the branch, so the player's files are checked whether or not the link itself
  // could be deleted.
  EXPECT_EQ(agac(disari), oyuncunun);
  if (deneme::klasor_baglantisi_silinebilir()) {
    EXPECT_TRUE(silindi) << silindi.error().message();
    EXPECT_EQ(yol_turu(bizim), YolTuru::yok);
  } else {
    EXPECT_FALSE(silindi);
    // The link that stays also keeps its parent folders, so only the files beside it are expected
    // to be gone.
    EXPECT_EQ(yol_turu(baglanti), YolTuru::baglanti);
    EXPECT_EQ(yol_turu(bizim / "a.txt"), YolTuru::yok);
    EXPECT_EQ(yol_turu(bizim / "alt/b.txt"), YolTuru::yok);
  }
}

TEST_P(KlasorBaglantisi, BaglantininKendisiSilinir) {
  const auto oyuncunun = agac(disari);
  // Here the path handed to the deletion is itself the link, so the check for links must come
  // before the first listing and not only for entries found inside.
  const fs::path baglanti = kok / "mc";
  bagla(baglanti);
  if (IsSkipped()) return;
  auto silindi = agaci_sil(baglanti);
  EXPECT_EQ(agac(disari), oyuncunun);
  if (deneme::klasor_baglantisi_silinebilir()) {
    EXPECT_TRUE(silindi) << silindi.error().message();
    EXPECT_EQ(yol_turu(baglanti), YolTuru::yok);
  } else {
    EXPECT_FALSE(silindi);
  }
}

// Runs each test once per link kind. The lambda's result becomes part of the test name, so the
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Turler, KlasorBaglantisi,
                         ::testing::ValuesIn(deneme::klasor_baglanti_turleri()),
                         [](const auto& bilgi) { return std::string(deneme::ad(bilgi.param)); });

}  // namespace
}  // namespace velto::platform
