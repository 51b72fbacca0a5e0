#include "setup/kaldir.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <map>

#include "ortak.hpp"
#include "platform/kayit_defteri.hpp"
#include "support/baglanti.hpp"

namespace velto::setup {
namespace {

using deneme::Kullanici;

// Every file under a folder with its content, to see that nothing changed.
std::map<std::string, std::string> agac(const fs::path& kok) {
  std::map<std::string, std::string> dosyalar;
  for (const auto& g : fs::recursive_directory_iterator(kok)) {
    if (g.is_regular_file()) {
      dosyalar[fs::relative(g.path(), kok).string()] = deneme::icerik(g.path());
    }
  }
  return dosyalar;
}

#ifdef _WIN32
// Makes a folder's files undeletable (or deletable again) the way a running program does: each
// is held open by a handle that does not share deletion.
bool silinemez_yap(const fs::path& klasor, bool ac) {
  static std::vector<HANDLE> tutulanlar;
  for (HANDLE h : tutulanlar) CloseHandle(h);
  tutulanlar.clear();
  if (!ac) return true;
  for (const auto& g : fs::recursive_directory_iterator(klasor)) {
    if (!g.is_regular_file()) continue;
    HANDLE h = CreateFileW(g.path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    tutulanlar.push_back(h);
  }
  return !tutulanlar.empty();
}
#else
// Makes a folder's entries undeletable (or deletable again): read-only for a normal user, the
// immutable flag for root. False when neither works here.
bool silinemez_yap(const fs::path& klasor, bool ac) {
  if (::geteuid() != 0) {
    fs::permissions(klasor,
                    ac ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
    return true;
  }
  const int fd = ::open(klasor.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int bayraklar = 0;
  bool oldu = ::ioctl(fd, FS_IOC_GETFLAGS, &bayraklar) == 0;
  bayraklar = ac ? (bayraklar | FS_IMMUTABLE_FL) : (bayraklar & ~FS_IMMUTABLE_FL);
  oldu = oldu && ::ioctl(fd, FS_IOC_SETFLAGS, &bayraklar) == 0;
  ::close(fd);
  return oldu;
}
#endif

class Kaldir : public ::testing::Test {
 protected:
  Kullanici k;
  KurulumOrtami o = k.ortam();
  fs::path veri = k.kok / "veri";
  std::vector<std::string> satirlar;
  Yorumlayici kaydeden = [this](const platform::SistemMetni& satir) -> Bos {
    satirlar.push_back(fs::path(satir.yerel()).string());
    return {};
  };

  void SetUp() override {
    ASSERT_TRUE(launcher_yerlestir(o, true));
    for (const char* ad :
         {"oyun/target/fast/VeltoMC.exe", "kaynak/hazir.txt", "java/bin/java",
          "mc/versions/26.3/26.3.jar", "indirme/oyun.zip", "webview2-yukleyici/WebView2Loader.dll",
          "eski-77.exe", "baska/dosya.txt"}) {
      velto::deneme::dosya_yaz(o.yerel / ad, ad);
    }
    for (const char* ad : {"oyun/saves/Dünya/level.dat", "oyun/velto-modlar.json",
                           "oyun/options.txt", "velto/hesap.json"}) {
      velto::deneme::dosya_yaz(veri / ad, ad);
    }
  }
};

TEST_F(Kaldir, IndirilebilenleriSiler_OyuncununVerisiKalir) {
  const auto veri_once = agac(veri);
  kaldir(o, kaydeden);

  EXPECT_FALSE(fs::exists(kisayol_yolu(*o.masaustu)));
  EXPECT_FALSE(fs::exists(kisayol_yolu(*o.baslat_menusu)));
  EXPECT_FALSE(k.kayitli());
  for (const char* ad : {"oyun", "kaynak", "java", "mc", "indirme", "webview2-yukleyici"}) {
    EXPECT_FALSE(fs::exists(o.yerel / ad)) << ad;
  }
  // Only those folders go: the program file is left to the delayed command, and whatever else
  // lies in the local folder stays.
  EXPECT_TRUE(fs::exists(o.kurulu));
  EXPECT_TRUE(fs::exists(o.yerel / "eski-77.exe"));
  EXPECT_TRUE(fs::exists(o.yerel / "baska" / "dosya.txt"));
  EXPECT_EQ(agac(veri), veri_once);

  // Byte for byte: the program file, quoted, after a three-second pause.
  ASSERT_EQ(satirlar.size(), 1u);
#ifdef _WIN32
  wchar_t sistem[MAX_PATH];
  const UINT boy = GetSystemDirectoryW(sistem, MAX_PATH);
  const std::string ping = (fs::path(std::wstring(sistem, boy)) / "ping.exe").string();
  EXPECT_EQ(satirlar[0], "/D /V:OFF /S /C \"\"" + ping + "\" -n 4 127.0.0.1 >nul & del /Q \"" +
                             o.kurulu.string() + "\"\"");
#else
  EXPECT_EQ(satirlar[0], "sleep 3; rm -f -- '" + o.kurulu.string() + "'");
#endif
}

// A program path that the deletion line cannot hold safely: no line is started, and the rest of
// the uninstall runs all the same.
TEST_F(Kaldir, SatiraSigmayanYoldaSilmeBaslamaz) {
  struct Durum {
    const char* ad;
    fs::path kurulu;
  };
  const Durum durumlar[] = {
      {"göreli yol", fs::path("VeltoMC Launcher.exe")},
#ifdef _WIN32
      {"yüzde işareti", o.yerel / "%USERPROFILE%" / "VeltoMC Launcher.exe"},
#endif
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    satirlar.clear();
    KurulumOrtami farkli = o;
    farkli.kurulu = d.kurulu;
    kaldir(farkli, kaydeden);
    EXPECT_TRUE(satirlar.empty()) << satirlar.front();
    EXPECT_FALSE(k.kayitli());
    EXPECT_FALSE(fs::exists(o.yerel / "oyun"));
  }
}

TEST_F(Kaldir, IkinciKezHicbirSeyBulamazVeSonaKadarGider) {
  kaldir(o, kaydeden);
  const auto yerel_sonra = agac(o.yerel);
  kaldir(o, kaydeden);
  EXPECT_EQ(agac(o.yerel), yerel_sonra);
  EXPECT_EQ(satirlar.size(), 2u) << "the delayed deletion is started every time";
}

// A folder that cannot be deleted does not stop the others, nor the entry's removal.
TEST_F(Kaldir, SilinemeyenKlasorDigerleriniDurdurmaz) {
  const fs::path kaynak = o.yerel / "kaynak";
  if (!silinemez_yap(kaynak, true)) GTEST_SKIP() << "no way to protect a folder here";
  kaldir(o, kaydeden);
  silinemez_yap(kaynak, false);
  EXPECT_TRUE(fs::exists(kaynak / "hazir.txt"));
  for (const char* ad : {"oyun", "java", "mc", "indirme"}) {
    EXPECT_FALSE(fs::exists(o.yerel / ad)) << ad;
  }
  EXPECT_FALSE(k.kayitli());
  EXPECT_EQ(satirlar.size(), 1u);
}

// Test mode also removes the entry (an earlier normal run may have written it); its shortcut
// lives in the local folder.
TEST_F(Kaldir, DenemeKipindeDeKayitSilinir) {
  KurulumOrtami d = k.ortam(/*deneme=*/true);
  ASSERT_TRUE(launcher_yerlestir(d, true));
  ASSERT_TRUE(k.kayitli());
  ASSERT_TRUE(fs::exists(kisayol_yolu(d.yerel)));
  kaldir(d, kaydeden);
  EXPECT_FALSE(k.kayitli());
  EXPECT_FALSE(fs::exists(kisayol_yolu(d.yerel)));
  EXPECT_TRUE(fs::exists(kisayol_yolu(*o.baslat_menusu))) << "test mode has no Start menu";
}

// A player who points `mc` at a shared .minecraft, or links a folder of their own into `oyun`,
// loses only the links: the folders behind them keep every file.
class KaldirBaglanti : public Kaldir,
                       public ::testing::WithParamInterface<velto::deneme::BaglantiTuru> {};

TEST_P(KaldirBaglanti, BaglantilarSilinirHedefleriKalir) {
  const fs::path minecraft = k.kok / "oyuncu" / ".minecraft";
  const fs::path ekran = k.kok / "oyuncu" / "Resimler";
  velto::deneme::dosya_yaz(minecraft / "saves/Eski Dünya/level.dat", "eski dünya");
  velto::deneme::dosya_yaz(minecraft / "options.txt", "ayar");
  velto::deneme::dosya_yaz(ekran / "ilk.png", "png");
  fs::remove_all(o.yerel / "mc");
  for (const auto& [hedef, baglanti] :
       {std::pair{minecraft, o.yerel / "mc"}, std::pair{ekran, o.yerel / "oyun" / "screenshots"}}) {
    if (auto neden = velto::deneme::klasor_baglantisi_yap(hedef, baglanti, GetParam())) {
      GTEST_SKIP() << "cannot make a " << velto::deneme::ad(GetParam()) << " here: " << *neden;
    }
  }
  const auto oyuncunun = agac(k.kok / "oyuncu");
  kaldir(o, kaydeden);
  EXPECT_EQ(agac(k.kok / "oyuncu"), oyuncunun);
  EXPECT_FALSE(fs::exists(o.yerel / "oyun/target/fast/VeltoMC.exe"));
  // Where links cannot be deleted (Wine) they stay behind, never entered.
  if (!velto::deneme::klasor_baglantisi_silinebilir()) return;
  for (const char* ad : {"oyun", "mc"}) {
    std::error_code kod;
    EXPECT_EQ(fs::symlink_status(o.yerel / ad, kod).type(), fs::file_type::not_found) << ad;
  }
}

INSTANTIATE_TEST_SUITE_P(Turler, KaldirBaglanti,
                         ::testing::ValuesIn(velto::deneme::klasor_baglanti_turleri()),
                         [](const auto& bilgi) {
                           return std::string(velto::deneme::ad(bilgi.param));
                         });

}  // namespace
}  // namespace velto::setup
