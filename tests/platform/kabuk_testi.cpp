#include "platform/kabuk.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>

#include "platform/hata.hpp"
#include "platform/yollar.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "yardim.hpp"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;
using deneme::icerik;
using deneme::olana_kadar_bekle;

TEST(Kabuk, YorumlayiciSatiriCalisir) {
  velto::deneme::GeciciKlasor klasor("velto-kabuk");
  const fs::path dosya = klasor / "cikti.txt";
#ifdef _WIN32
  const std::string satir = "/C echo tamam> \"" + utf8_metin(dosya) + "\"";
  const std::string beklenen = "tamam\r\n";
#else
  const std::string satir = "printf tamam > '" + dosya.string() + "'";
  const std::string beklenen = "tamam";
#endif
  ASSERT_TRUE(yorumlayicida_calistir(satir));
  EXPECT_TRUE(olana_kadar_bekle([&] { return icerik(dosya) == beklenen; })) << icerik(dosya);
}

// Paths the deletion line cannot hold as plain text are refused: the line would delete something
// else, or nothing.
TEST(Kabuk, GecikmeliSilmeSatiriniReddeder) {
  struct Durum {
    const char* ad;
    const char* yol;
  };
  const Durum durumlar[] = {
      {"göreli", "VeltoMC Launcher.exe"},
      {"göreli klasörde", "VeltoMC/VeltoMC Launcher.exe"},
#ifdef _WIN32
      {"sürücüsüz kök", "\\Users\\Ali\\VeltoMC Launcher.exe"},
      {"ortam değişkeni", "C:\\Users\\%USERNAME%\\VeltoMC Launcher.exe"},
      {"tek yüzde", "C:\\Users\\Ali%\\VeltoMC Launcher.exe"},
      {"çift tırnak", "C:\\Users\\A\"li\\VeltoMC Launcher.exe"},
      {"satır sonu", "C:\\Users\\Ali\r\ndel C:\\x\\VeltoMC Launcher.exe"},
      {"sekme", "C:\\Users\\A\tli\\VeltoMC Launcher.exe"},
#endif
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    auto satir = gecikmeli_silme_satiri(utf8_yol(d.yol));
    ASSERT_FALSE(satir) << fs::path(satir->yerel()).string();
    EXPECT_NE(satir.error().find("silme satırı"), std::string::npos) << satir.error();
  }
}

#ifdef _WIN32
fs::path sistem_klasoru() {
  wchar_t yol[MAX_PATH];
  const UINT boy = GetSystemDirectoryW(yol, MAX_PATH);
  return fs::path(std::wstring(yol, boy < MAX_PATH ? boy : 0));
}

// Puts the current folder back as it was.
struct CalismaKlasoru {
  fs::path eski = fs::current_path();
  explicit CalismaKlasoru(const fs::path& yeni) { fs::current_path(yeni); }
  ~CalismaKlasoru() { fs::current_path(eski); }
};

// Byte for byte: ping of the system folder by its full path, the program file in quotes, both
// inside the one outer pair that /S takes away. Characters that mean something to cmd outside
// quotes are plain text inside them, and "!" is with delayed expansion off.
TEST(Kabuk, GecikmeliSilmeSatiri) {
  const std::wstring ping = (sistem_klasoru() / "ping.exe").native();
  ASSERT_TRUE(fs::path(ping).is_absolute()) << fs::path(ping).string();
  for (const char* yol : {"C:\\Kullanıcılar\\Ç\\VeltoMC Launcher.exe",
                          "C:\\Users\\A&B (x) ^ ; , = !\\VeltoMC Launcher.exe"}) {
    SCOPED_TRACE(yol);
    auto satir = gecikmeli_silme_satiri(utf8_yol(yol));
    ASSERT_TRUE(satir) << satir.error();
    EXPECT_EQ(satir->yerel(), L"/D /V:OFF /S /C \"\"" + ping +
                                  L"\" -n 4 127.0.0.1 >nul & del /Q \"" + utf8_yol(yol).native() +
                                  L"\"\"");
  }
}

// cmd runs in the system folder, not in the folder of whoever started it.
TEST(Kabuk, YorumlayiciSistemKlasorundeCalisir) {
  velto::deneme::GeciciKlasor klasor("velto-kabuk");
  const fs::path dosya = klasor / "klasor.txt";
  CalismaKlasoru burada(klasor.yol());
  ASSERT_TRUE(yorumlayicida_calistir("/C cd> \"" + utf8_metin(dosya) + "\""));
  EXPECT_TRUE(olana_kadar_bekle([&] { return fs::exists(dosya) && !icerik(dosya).empty(); }));
  EXPECT_EQ(icerik(dosya), utf8_metin(sistem_klasoru()) + "\r\n");
}

// Run for real: the line deletes the file it names, whatever cmd's signs its name holds, and the
// ping it runs is the system's, not a "ping" in the caller's current folder (as a Downloads
// folder might hold one).
TEST(Kabuk, GecikmeliSilmeYalnizcaOProgramiSiler) {
  velto::deneme::GeciciKlasor klasor("velto-kabuk");
  const fs::path ekilen_calisti = klasor / "ekilen-calisti";
  deneme::yaz(klasor / "ping.bat", "@echo ekildi> \"" + utf8_metin(ekilen_calisti) + "\"\r\n");
  const fs::path program = klasor / "VeltoMC & (Launcher) ^ !x!.exe";
  deneme::yaz(program, "x");
  deneme::yaz(klasor / "VeltoMC.exe", "kalir");
  auto satir = gecikmeli_silme_satiri(program);
  ASSERT_TRUE(satir) << satir.error();
  {
    CalismaKlasoru burada(klasor.yol());
    ASSERT_TRUE(yorumlayicida_calistir(*satir));
  }
  EXPECT_TRUE(olana_kadar_bekle([&] { return !fs::exists(program); }));
  EXPECT_TRUE(fs::exists(klasor / "VeltoMC.exe"));
  EXPECT_FALSE(fs::exists(ekilen_calisti)) << "the ping of the current folder ran";
}
#else
// The line deletes exactly the file it names, whatever its name holds. `sleep` is a fake that
// returns at once, so the test does not wait the real three seconds.
TEST(Kabuk, GecikmeliSilmeYalnizcaOProgramiSiler) {
  velto::deneme::GeciciKlasor klasor("velto-kabuk");
  fs::create_directories(klasor / "bin");
  deneme::yaz(klasor / "bin/sleep", "#!/bin/sh\nexit 0\n");
  fs::permissions(klasor / "bin/sleep", fs::perms::owner_all);
  fs::create_symlink("/bin/rm", klasor / "bin/rm");
  const fs::path program = klasor / "VeltoMC 'Launcher' $HOME `x` %HOME%.exe";
  deneme::yaz(program, "x");
  deneme::yaz(klasor / "VeltoMC.exe", "kalir");
  auto satir = gecikmeli_silme_satiri(program);
  ASSERT_TRUE(satir) << satir.error();

  Komut komut;
  komut.program = "/bin/sh";
  komut.argumanlar = {"-c", *satir};
  komut.ortam = {{"PATH", SistemMetni(klasor / "bin")}};
  EXPECT_EQ(deneme::cikis_kodu(komut), 0);
  EXPECT_FALSE(fs::exists(program));
  EXPECT_TRUE(fs::exists(klasor / "VeltoMC.exe"));
}

TEST(Kabuk, KabuklaAcmakXdgOpenCalistirir) {
  velto::deneme::GeciciKlasor klasor("velto-kabuk");
  const fs::path kayit = klasor / "acilan";
  // The fake records its first argument only, so an address split at the space or cut at `&` would
  // arrive shortened.
  deneme::yaz(klasor / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + kayit.string() + "'\n");
  fs::permissions(klasor / "xdg-open", fs::perms::owner_all);
  velto::deneme::OrtamDegiskeni path("PATH", klasor.yol().string());
  const std::string adres = "https://veltomc.com/sifre?a=1&b=2 boşluk";
  ASSERT_TRUE(kabukla_ac(adres));
  EXPECT_TRUE(olana_kadar_bekle([&] { return icerik(kayit) == adres; })) << icerik(kayit);
}

TEST(Kabuk, AcacakProgramYoksaSisteminMetni) {
  velto::deneme::GeciciKlasor klasor("velto-kabuk");
  velto::deneme::OrtamDegiskeni path("PATH", klasor.yol().string());
  auto sonuc = kabukla_ac("https://veltomc.com");
  ASSERT_FALSE(sonuc.has_value());
  // PATH names an empty folder, so no opener is found and the error has to be the system's own
  // text for ENOENT.
  EXPECT_EQ(sonuc.error(), sistem_metni({ENOENT, std::system_category()}));
}
#endif

}  // namespace
}  // namespace velto::platform
