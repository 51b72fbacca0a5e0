/*
 * Checks the shell helpers by what they leave behind: a command line run through the interpreter,
 * a delayed delete line, and an address opened with the system's opener. On Linux the programs
 * behind them are scripts in a temporary folder that PATH is pointed at, so the fakes are found in
 * place of the real ones. Tests that start something without waiting for its end poll an output
 * file for the expected text.
 */
#include "platform/kabuk.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/hata.hpp"
#include "platform/yollar.hpp"
#include "support/gecici_klasor.hpp"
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
  // No space stands before `>`, since cmd's echo would print it as part of the text. echo ends its
  // line with CR LF, which the expected text below includes.
  const std::string satir = "/C echo tamam> \"" + utf8_metin(dosya) + "\"";
  const std::string beklenen = "tamam\r\n";
#else
  const std::string satir = "printf tamam > '" + dosya.string() + "'";
  const std::string beklenen = "tamam";
#endif
  ASSERT_TRUE(yorumlayicida_calistir(satir));
  EXPECT_TRUE(olana_kadar_bekle([&] { return icerik(dosya) == beklenen; })) << icerik(dosya);
}

#ifdef _WIN32
TEST(Kabuk, GecikmeliSilmeSatiri) {
  EXPECT_EQ(gecikmeli_silme_satiri(utf8_yol("C:\\Kullanıcılar\\Ç\\VeltoMC Launcher.exe")).yerel(),
            utf8_yol("/C ping -n 4 127.0.0.1 >nul & del /Q "
                     "\"C:\\Kullanıcılar\\Ç\\VeltoMC Launcher.exe\"")
                .native());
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
  // The space would split an unquoted name, the single quotes would end a quoted one, and `$HOME`
  // and the backquotes would be expanded by sh.
  const fs::path program = klasor / "VeltoMC 'Launcher' $HOME `x`.exe";
  deneme::yaz(program, "x");
  deneme::yaz(klasor / "VeltoMC.exe", "kalir");

  Komut komut;
  komut.program = "/bin/sh";
  komut.argumanlar = {"-c", gecikmeli_silme_satiri(program)};
  // PATH holds this one folder, so `sleep` resolves to the fake and `rm` to the symlink made
  // above; without that link a plain `rm` would not be found.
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
