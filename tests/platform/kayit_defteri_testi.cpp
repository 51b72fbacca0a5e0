/*
 * Checks a store of named text and number values that sits on the registry in Windows and on a
 * folder tree in Linux. The fixture supplies a random root key and points the Linux store at a
 * temporary folder; the tests write through defter_yaz and read back with defter_degerleri or
 * defter_metni_oku. Expected and actual lists both pass through sirali(), so one comparison fits
 * both systems. The last two tests look at the Linux folders directly.
 */
#include "platform/kayit_defteri.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "taklitler/gecici_klasor.hpp"

namespace velto::platform {

// Readable failure messages.
void PrintTo(const DefterDegeri& d, std::ostream* os) {
  *os << d.ad << "=";
  // A value that is not text is taken as a 32-bit number; std::get throws if the variant ever
  // holds a third type.
  if (const auto* metin = std::get_if<std::string>(&d.veri)) {
    *os << "\"" << *metin << "\"";
  } else {
    *os << std::get<std::uint32_t>(d.veri);
  }
}

namespace {

// Outside Windows the list comes back unsorted, so there the comparisons also check the order of
// writing.
std::vector<DefterDegeri> sirali(std::vector<DefterDegeri> degerler) {
#ifdef _WIN32
  std::sort(degerler.begin(), degerler.end(),
            [](const auto& a, const auto& b) { return a.ad < b.ad; });
#endif
  return degerler;
}

// The values of a key; a failure to read them fails the test. The registry does not promise an
// order of enumeration (Windows keeps the order of writing, Wine sorts by name), so on Windows
// they are compared in name order; the Linux store keeps the order of writing.
std::vector<DefterDegeri> degerleri(const std::string& anahtar) {
  auto sonuc = defter_degerleri(anahtar);
  EXPECT_TRUE(sonuc.has_value()) << sonuc.error();
  // After a failed read the empty list lets the test go on and report a mismatch, instead of using
  // a value that is not there.
  return sirali(sonuc.value_or(std::vector<DefterDegeri>()));
}

namespace fs = std::filesystem;

// Every test works below a key of its own: on Linux the store itself lives in a temporary
// folder; on Windows the real HKEY_CURRENT_USER of the throw-away Wine prefix is used, under a
// key that is deleted afterwards.
class Kayit : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the deletion still reaches the temporary store. It
  // also passes when a test wrote nothing under the root, because deleting a missing tree counts
  // as success.
  void TearDown() override { EXPECT_TRUE(defter_agaci_sil(kok_)); }

  std::string anahtar(std::string_view alt) const { return kok_ + "\\" + std::string(alt); }

  // Must be declared before depo_kok_, which takes its path from here; destruction in reverse
  // order restores the variable before the folder object goes.
  velto::deneme::GeciciKlasor depo_{"velto-kayit"};
  // The Linux store lives in the configuration folder's "velto-kayit".
  velto::deneme::OrtamDegiskeni depo_kok_{"XDG_CONFIG_HOME", depo_.yol().string()};
  std::string kok_ = "Software\\VeltoMC-Deneme-" + std::to_string(std::random_device{}());
};

// The names are deliberately not in alphabetical order (DisplayVersion comes before DisplayIcon),
// so a Linux store that sorted them would fail the order check.
const std::vector<DefterDegeri> kaldirma_degerleri = {
    {"DisplayName", std::string("VeltoMC Launcher")},
    {"DisplayVersion", std::string("1.0.2")},
    {"DisplayIcon", std::string("C:\\Kullanıcılar\\Çağrı\\VeltoMC Launcher.exe")},
    {"Publisher", std::string("VeltoMC")},
    {"URLInfoAbout", std::string("https://veltomc.com")},
    {"UninstallString", std::string("\"C:\\Kullanıcılar\\Çağrı\\VeltoMC Launcher.exe\" --kaldir")},
    {"NoModify", std::uint32_t{1}},
    {"NoRepair", std::uint32_t{1}},
};

TEST_F(Kayit, DegerlerYazildiklariSiraylaOkunur) {
  const std::string k = anahtar("Uninstall\\VeltoMC Launcher");
  ASSERT_TRUE(defter_yaz(k, kaldirma_degerleri));
  EXPECT_EQ(degerleri(k), sirali(kaldirma_degerleri));
  EXPECT_EQ(defter_metni_oku(k, "DisplayVersion"), "1.0.2");
  EXPECT_EQ(defter_metni_oku(k, "UninstallString"),
            "\"C:\\Kullanıcılar\\Çağrı\\VeltoMC Launcher.exe\" --kaldir");
  // A number, a missing value and a missing key all read as nullopt here; only defter_degerleri
  // reports the missing key as a failure.
  EXPECT_EQ(defter_metni_oku(k, "NoModify"), std::nullopt) << "a number is not a string value";
  EXPECT_EQ(defter_metni_oku(k, "Yok"), std::nullopt);
  EXPECT_EQ(defter_metni_oku(anahtar("Yok"), "DisplayVersion"), std::nullopt);
  EXPECT_FALSE(defter_degerleri(anahtar("Yok")).has_value());
}

TEST_F(Kayit, AyniAdliDegerDegisir) {
  const std::string k = anahtar("VeltoMC Launcher");
  ASSERT_TRUE(defter_yaz(k, kaldirma_degerleri));
  // Writing to an existing key merges: the two named values change and the other six stay, so the
  // count remains eight. 0xFFFFFFFF is the largest 32-bit number and must come back unsigned.
  ASSERT_TRUE(defter_yaz(
      k, {{"DisplayVersion", std::string("1.0.3")}, {"NoModify", std::uint32_t{0xFFFFFFFF}}}));
  const auto degerler = degerleri(k);
  EXPECT_EQ(degerler.size(), kaldirma_degerleri.size());
  EXPECT_EQ(defter_metni_oku(k, "DisplayVersion"), "1.0.3");
  const DefterDegeri beklenen{"NoModify", std::uint32_t{0xFFFFFFFF}};
  EXPECT_NE(std::find(degerler.begin(), degerler.end(), beklenen), degerler.end());
}

TEST_F(Kayit, AgacAltAnahtarlariylaSilinir) {
  const std::string k = anahtar("VeltoMC Launcher");
  ASSERT_TRUE(defter_yaz(k, kaldirma_degerleri));
  ASSERT_TRUE(defter_yaz(k + "\\Alt\\Derin", {{"A", std::string("b")}}));
  // A sibling under the same root shows that the deletion stops at k.
  ASSERT_TRUE(defter_yaz(anahtar("Kardes"), {{"A", std::string("kalir")}}));

  ASSERT_TRUE(defter_agaci_sil(k));
  EXPECT_FALSE(defter_degerleri(k).has_value());
  EXPECT_EQ(defter_metni_oku(k + "\\Alt\\Derin", "A"), std::nullopt);
  EXPECT_EQ(defter_metni_oku(anahtar("Kardes"), "A"), "kalir");
  EXPECT_TRUE(defter_agaci_sil(k)) << "nothing left to delete is not a failure";
}

TEST_F(Kayit, TurkceAdlarVeVerilerKorunur) {
  const std::string k = anahtar("VeltoMC Çalışma Ğ");
  // The last character lies outside the basic plane and needs a surrogate pair in UTF-16. The
  // empty text must read back as "", not as a missing value.
  const std::vector<DefterDegeri> degerler = {{"Sürüm", std::string("ğüşiöç ÇĞİÖŞÜ ☃ 𝄞")},
                                              {"Boş", std::string()}};
  ASSERT_TRUE(defter_yaz(k, degerler));
  EXPECT_EQ(degerleri(k), sirali(degerler));
  EXPECT_EQ(defter_metni_oku(k, "Sürüm"), "ğüşiöç ÇĞİÖŞÜ ☃ 𝄞");
  EXPECT_EQ(defter_metni_oku(k, "Boş"), "");
}

TEST_F(Kayit, DepoKlasorAgacidir) {
#ifdef _WIN32
  GTEST_SKIP() << "the folder store is the Linux stand-in of the registry";
#else
  ASSERT_TRUE(defter_yaz(anahtar("A\\B"), {{"x", std::string("y")}}));
  // substr(9) drops "Software" and its backslash, 8 + 1 characters. Each remaining key part is a
  // folder, and the values lie in degerler.json inside the last one.
  EXPECT_TRUE(fs::is_regular_file(depo_.yol() / "velto-kayit/Software" / kok_.substr(9) /
                                  "A/B/degerler.json"));
#endif
}

TEST_F(Kayit, KlasorDisinaCikanAnahtarReddedilir) {
#ifdef _WIN32
  GTEST_SKIP() << "key names cannot leave the registry; only the Linux folder store has a "
                  "folder to leave";
#else
  // Covers parent steps at the start and in the middle, an empty part, an empty key, a forward
  // slash and a single dot. Unchecked, "Software\..\..\kacis" would climb from
  // velto-kayit/Software to the temporary folder and create kacis there.
  for (const std::string k :
       {"..\\kacis", "Software\\..\\..\\kacis", "Software\\\\Bos", "", "a/b", "Software\\."}) {
    EXPECT_FALSE(defter_yaz(k, {{"x", std::string("y")}})) << k;
    EXPECT_FALSE(defter_agaci_sil(k)) << k;
  }
  EXPECT_FALSE(fs::exists(depo_.yol() / "kacis"));
  EXPECT_FALSE(fs::exists(depo_.yol().parent_path() / "kacis"));
#endif
}

}  // namespace
}  // namespace velto::platform
