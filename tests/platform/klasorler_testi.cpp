/*
 * Covers environment variables, the system folders derived from them, and path helpers.
 * OrtamDegiskeni objects set or clear a variable for a scope, while ortam_ayarla changes it in
 * between; the folder functions must follow the value at the moment of the call. The Linux folder
 * tests run against a fake home folder, so the expected paths are fully known. The Yollar tests
 * check the running program's path, canonical paths and the UTF-8 conversion.
 */
#include "platform/klasorler.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/yollar.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "yardim.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

TEST(Ortam, TanimsizIleBosAyriDurur) {
  {
    velto::deneme::OrtamDegiskeni yok("VELTO_O_DENEME", std::nullopt);
    EXPECT_FALSE(ortam_var_mi("VELTO_O_DENEME"));
    EXPECT_EQ(ortam_degiskeni("VELTO_O_DENEME"), std::nullopt);
    EXPECT_EQ(ortam_yolu("VELTO_O_DENEME"), std::nullopt);
  }
  // No scope object guards the variable from here on, so the test removes it itself at the end.
  // Set but empty must count as present and give "", unlike the unset case above.
  ASSERT_TRUE(ortam_ayarla("VELTO_O_DENEME", ""));
  EXPECT_TRUE(ortam_var_mi("VELTO_O_DENEME"));
  EXPECT_EQ(ortam_degiskeni("VELTO_O_DENEME"), "");
  ASSERT_TRUE(ortam_ayarla("VELTO_O_DENEME", "çğ değer"));
  EXPECT_EQ(ortam_degiskeni("VELTO_O_DENEME"), "çğ değer");
  EXPECT_EQ(ortam_yolu("VELTO_O_DENEME"), utf8_yol("çğ değer"));
  ASSERT_TRUE(ortam_ayarla("VELTO_O_DENEME", std::nullopt));
  EXPECT_FALSE(ortam_var_mi("VELTO_O_DENEME"));
}

// A value that is not text still makes the variable present (test mode goes by presence), but
// it gives no text.
TEST(Ortam, GecersizMetinVarAmaMetinDegil) {
#ifdef _WIN32
  // A high surrogate followed by an ordinary letter is not valid UTF-16.
  ASSERT_TRUE(SetEnvironmentVariableW(L"VELTO_O_BOZUK", L"a\xD800z"));
#else
  // 0xC3 opens a two-byte UTF-8 sequence, but "(" is no continuation byte, so the value is not
  // valid UTF-8.
  velto::deneme::OrtamDegiskeni bozuk("VELTO_O_BOZUK", std::string("a\xC3(z"));
#endif
  EXPECT_TRUE(ortam_var_mi("VELTO_O_BOZUK"));
  EXPECT_EQ(ortam_degiskeni("VELTO_O_BOZUK"), std::nullopt);
  // The path form still gives a value, since a native path need not be valid text.
  EXPECT_TRUE(ortam_yolu("VELTO_O_BOZUK").has_value());
  ASSERT_TRUE(ortam_ayarla("VELTO_O_BOZUK", std::nullopt));
}

// An absolute value of the variable wins; an unset, empty or relative one falls back to the
// system's folder (Windows: the known folder; Linux: the XDG one), which is absolute itself.
TEST(Klasorler, AppdataDegiskenlerdenGelir_GoreliDegerAtlanir) {
#ifdef _WIN32
  const std::string mutlak = "C:\\a\\Çalışma";
  // On Windows a path is absolute only with both a drive and a root: "\kokten" lacks the drive,
  // and "C:surucuye-gore" lacks the root.
  const char* gecersizler[] = {"", "goreli\\AppData", "\\kokten", "C:surucuye-gore"};
#else
  const std::string mutlak = "/a/Çalışma";
  const char* gecersizler[] = {"", "goreli/AppData", "./AppData"};
#endif
  // Pairs each variable with the function that reads it, so both go through the same checks.
  const struct {
    const char* degisken;
    std::optional<fs::path> (*klasor)();
  } klasorler[] = {{"APPDATA", appdata_klasoru}, {"LOCALAPPDATA", localappdata_klasoru}};
  for (const auto& k : klasorler) {
    SCOPED_TRACE(k.degisken);
    velto::deneme::OrtamDegiskeni degisken(k.degisken, std::nullopt);  // restored after
    // Taken while the variable is unset, this is the fallback that each invalid value below must
    // give as well.
    const std::optional<fs::path> yedek = k.klasor();
    ASSERT_TRUE(yedek.has_value());
    EXPECT_TRUE(yedek->is_absolute()) << *yedek;
    // Setting a valid value first means the loop below would notice an answer kept from an earlier
    // call.
    ASSERT_TRUE(ortam_ayarla(k.degisken, mutlak));
    EXPECT_EQ(k.klasor(), utf8_yol(mutlak));
    for (const char* deger : gecersizler) {
      SCOPED_TRACE(deger);
      ASSERT_TRUE(ortam_ayarla(k.degisken, deger));
      EXPECT_EQ(k.klasor(), yedek);
    }
  }
  velto::deneme::OrtamDegiskeni appdata("APPDATA", std::nullopt);
  // With APPDATA unset the answer must be the roaming data folder itself, not merely some absolute
  // path.
  EXPECT_EQ(appdata_klasoru(), dolasan_uygulama_verisi_klasoru());
}

#ifdef _WIN32
TEST(Klasorler, BilinenKlasorlerMutlakYoldur) {
  for (const auto& klasor : {masaustu_klasoru(), dolasan_uygulama_verisi_klasoru()}) {
    ASSERT_TRUE(klasor.has_value());
    EXPECT_TRUE(klasor->is_absolute()) << *klasor;
  }
}

TEST(Klasorler, BaslatMenusuDolasanVerininAltindadir) {
  auto dolasan = dolasan_uygulama_verisi_klasoru();
  ASSERT_TRUE(dolasan.has_value());
  EXPECT_EQ(baslat_menusu_programlari(),
            *dolasan / L"Microsoft" / L"Windows" / L"Start Menu" / L"Programs");
}
#else
// The Linux stand-ins, from a fake home folder.
class XdgKlasorleri : public ::testing::Test {
 protected:
  // Must come first, because HOME is built from its path. The other members clear the variables
  // that could override the fake home, and restore them all after the test, so the tests may call
  // ortam_ayarla freely.
  velto::deneme::GeciciKlasor ev_{"velto-ev"};
  velto::deneme::OrtamDegiskeni home_{"HOME", ev_.yol().string()};
  velto::deneme::OrtamDegiskeni appdata_{"APPDATA", std::nullopt};
  velto::deneme::OrtamDegiskeni localappdata_{"LOCALAPPDATA", std::nullopt};
  velto::deneme::OrtamDegiskeni config_{"XDG_CONFIG_HOME", std::nullopt};
  velto::deneme::OrtamDegiskeni data_{"XDG_DATA_HOME", std::nullopt};
  velto::deneme::OrtamDegiskeni desktop_{"XDG_DESKTOP_DIR", std::nullopt};
};

TEST_F(XdgKlasorleri, DegiskenYoksaEvAltindakiXdgKlasorleri) {
  EXPECT_EQ(appdata_klasoru(), ev_ / ".config");
  EXPECT_EQ(dolasan_uygulama_verisi_klasoru(), ev_ / ".config");
  EXPECT_EQ(localappdata_klasoru(), ev_ / ".local/share");
  EXPECT_EQ(masaustu_klasoru(), ev_ / "Desktop");
}

TEST_F(XdgKlasorleri, XdgDegiskenleriYalnizMutlakYolsaSayilir) {
  ortam_ayarla("XDG_CONFIG_HOME", "/yapilandirma");
  // The relative value is skipped and the data folder falls back to .local/share under the home,
  // while the absolute configuration folder above is taken as it is.
  ortam_ayarla("XDG_DATA_HOME", "goreli/veri");
  EXPECT_EQ(appdata_klasoru(), fs::path("/yapilandirma"));
  EXPECT_EQ(localappdata_klasoru(), ev_ / ".local/share");
}

// The Start-menu folder stands in as the applications folder that desktop menus list.
TEST_F(XdgKlasorleri, BaslatMenusuUygulamalarKlasorudur) {
  EXPECT_EQ(baslat_menusu_programlari(), ev_ / ".local/share/applications");
  // The applications folder follows the data folder: "/veri" gives "/veri/applications".
  ortam_ayarla("XDG_DATA_HOME", "/veri");
  EXPECT_EQ(baslat_menusu_programlari(), fs::path("/veri/applications"));
}

TEST_F(XdgKlasorleri, MasaustuKullaniciKlasorlerindenOkunur) {
  fs::create_directories(ev_ / ".config");
  // The reader has to pass over the comment and the download entry, and replace $HOME with the
  // fake home.
  deneme::yaz(ev_ / ".config/user-dirs.dirs",
              "# yorum\nXDG_DOWNLOAD_DIR=\"$HOME/İndirilenler\"\n"
              "XDG_DESKTOP_DIR=\"$HOME/Masaüstü\"\n");
  EXPECT_EQ(masaustu_klasoru(), ev_ / "Masaüstü");
  // A value in the environment wins over the entry in the file, which is still there.
  ortam_ayarla("XDG_DESKTOP_DIR", "/baska/masa");
  EXPECT_EQ(masaustu_klasoru(), fs::path("/baska/masa"));
}
#endif

TEST(Yollar, CalisanProgramBuTestProgramidir) {
  auto yol = calisan_program();
  ASSERT_TRUE(yol.has_value()) << yol.error();
  EXPECT_TRUE(yol->is_absolute());
  // Ties the test to the name of its executable; stem() drops the extension, so one name fits both
  // systems.
  EXPECT_EQ(yol->stem(), "test_platform");
  EXPECT_TRUE(fs::is_regular_file(*yol));
}

TEST(Yollar, KanonikYolAyniDosyayiAyniYazar) {
  velto::deneme::GeciciKlasor klasor("velto-yol");
  // The alt folder must really exist, because the paths below pass through it before stepping back
  // up.
  fs::create_directories(klasor / utf8_yol("ç klasör/alt"));
  const fs::path dosya = klasor / utf8_yol("ç klasör/VeltoMC Launcher.exe");
  deneme::yaz(dosya, "x");
  const auto dogrudan = kanonik_yol(dosya);
  ASSERT_TRUE(dogrudan.has_value());
  EXPECT_TRUE(dogrudan->is_absolute());
  EXPECT_EQ(kanonik_yol(klasor / utf8_yol("ç klasör/alt/../VeltoMC Launcher.exe")), dogrudan);
  // Goes down into alt, up two levels to the temporary folder and down again, and must end at the
  // same file.
  EXPECT_EQ(kanonik_yol(klasor / utf8_yol("ç klasör/./alt/../../ç klasör/VeltoMC Launcher.exe")),
            dogrudan);
  // A missing file gives no path at all, not a merely tidied spelling.
  EXPECT_EQ(kanonik_yol(klasor / "yok.exe"), std::nullopt);
#ifndef _WIN32
  // A link resolves to its target, so two names of one file compare equal.
  fs::create_symlink(dosya, klasor / "baglanti.exe");
  EXPECT_EQ(kanonik_yol(klasor / "baglanti.exe"), dogrudan);
#endif
}

TEST(Yollar, Utf8DonusumuKayipsizdir) {
  // Mixes two-, three- and four-byte UTF-8 characters; the last one needs a surrogate pair where
  // paths are UTF-16.
  const std::string metin = "C:/Kullanıcılar/Çağrı/AppData — ☃ 𝄞";
  EXPECT_EQ(utf8_metin(utf8_yol(metin)), metin);
}

}  // namespace
}  // namespace velto::platform
