/*
 * Writes shortcuts with kisayol_yaz and reads them back with kisayol_oku, using copies of the
 * helper program as real targets. Further tests cover replacing a shortcut, a missing folder, the
 * exact text of a Linux desktop entry and the file name each system expects.
 */
#include "platform/kisayol.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/yollar.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "yardim.hpp"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

TEST(Kisayol, YazilanHedefVeSimgeGeriOkunur) {
  velto::deneme::GeciciKlasor klasor("velto-kisayol");
  // Names that need every kind of care in a shortcut file: spaces, Turkish letters, and on Linux
  // the characters that the desktop-entry format quotes or escapes.
  std::vector<std::string> adlar = {"VeltoMC Launcher.exe", "Çağrı Ğ ü.exe"};
#ifndef _WIN32
  // Unescaped, %f would be read as a field code in an Exec line and %% as a single percent sign.
  // Windows does not allow the double quote in a file name, so this name is left out there.
  adlar.push_back("a \"b\" `c` $d \\e %f %% 'g'.exe");
#endif
  for (const auto& ad : adlar) {
    const fs::path hedef = klasor / utf8_yol("yerel klasör") / utf8_yol(ad);
    fs::create_directories(hedef.parent_path());
    fs::copy_file(deneme::yardimci(), hedef, fs::copy_options::overwrite_existing);
    // The same shortcut path serves each name, so from the second round on the write also replaces
    // an earlier shortcut.
    const fs::path kisayol = klasor / "VeltoMC Launcher.lnk";
    ASSERT_TRUE(kisayol_yaz(kisayol, {hedef, hedef, 0})) << ad;
    auto okunan = kisayol_oku(kisayol);
    ASSERT_TRUE(okunan.has_value()) << okunan.error();
    EXPECT_EQ(okunan->hedef, hedef);
    EXPECT_EQ(okunan->simge, hedef);
    EXPECT_EQ(okunan->simge_sirasi, 0);
  }
}

TEST(Kisayol, VarOlanKisayolunYerineYazilir) {
  velto::deneme::GeciciKlasor klasor("velto-kisayol");
  const fs::path kisayol = klasor / "VeltoMC Launcher.lnk";
  const fs::path eski = klasor / "eski.exe";
  const fs::path yeni = klasor / "yeni.exe";
  fs::copy_file(deneme::yardimci(), eski);
  fs::copy_file(deneme::yardimci(), yeni);
  ASSERT_TRUE(kisayol_yaz(kisayol, {eski, eski, 0}));
  ASSERT_TRUE(kisayol_yaz(kisayol, {yeni, yeni, 0}));
  auto okunan = kisayol_oku(kisayol);
  ASSERT_TRUE(okunan.has_value());
  EXPECT_EQ(okunan->hedef, yeni);
  std::vector<fs::path> dosyalar;
  // The iteration order of a folder is unspecified, hence the sort; the capital V puts the
  // shortcut before the two lower-case names.
  for (const auto& g : fs::directory_iterator(klasor.yol()))
    dosyalar.push_back(g.path().filename());
  std::sort(dosyalar.begin(), dosyalar.end());
  EXPECT_EQ(dosyalar, (std::vector<fs::path>{"VeltoMC Launcher.lnk", "eski.exe", "yeni.exe"}))
      << "no temporary file stays behind";
}

TEST(Kisayol, OlmayanKlasoreYazilamaz) {
  velto::deneme::GeciciKlasor klasor("velto-kisayol");
  // The missing parent folder is not created on the way; the write fails instead.
  EXPECT_FALSE(kisayol_yaz(klasor / "yok" / "VeltoMC Launcher.lnk", {"a.exe", "a.exe", 0}));
  EXPECT_FALSE(kisayol_oku(klasor / "yok.lnk").has_value());
}

TEST(Kisayol, MasaustuGirdisiBicimindedir) {
#ifdef _WIN32
  GTEST_SKIP() << "desktop entries are the Linux form of a shortcut; Windows writes shell links";
#else
  velto::deneme::GeciciKlasor klasor("velto-kisayol");
  const fs::path kisayol = klasor / "VeltoMC Launcher.lnk";
  // Neither path has to exist for the write to succeed. Name comes from the shortcut's own file
  // name without its extension, Exec is quoted because of the space, and Icon is written plain.
  ASSERT_TRUE(kisayol_yaz(kisayol, {"/yerel/VeltoMC Launcher.exe", "/yerel/simge.png", 0}));
  EXPECT_EQ(deneme::icerik(kisayol),
            "[Desktop Entry]\nType=Application\nName=VeltoMC Launcher\n"
            "Exec=\"/yerel/VeltoMC Launcher.exe\"\nIcon=/yerel/simge.png\n");
#endif
}

// Desktop menus list only ".desktop" entries; Windows shortcuts are ".lnk" files.
TEST(Kisayol, DosyaAdiSisteminUzantisiyla) {
#ifdef _WIN32
  EXPECT_EQ(kisayol_dosya_adi("VeltoMC Launcher"), std::filesystem::path(L"VeltoMC Launcher.lnk"));
#else
  // The result is a bare file name; the caller joins it to a folder.
  EXPECT_EQ(kisayol_dosya_adi("VeltoMC Launcher"),
            std::filesystem::path("VeltoMC Launcher.desktop"));
#endif
}

}  // namespace
}  // namespace velto::platform
