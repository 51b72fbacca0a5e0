/*
 * Checks how Baglam chooses its addresses, folders and installer settings in test mode and in
 * ordinary mode. Environment variables may replace servers only in test mode; an ordinary context
 * keeps the built-in values even while the variables are set. Most address tests therefore ask one
 * context of each kind under the same OrtamDegiskeni. The folder tests need no environment and
 * compare paths derived from the data folder.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/baglam.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/yerel_sunucu.hpp"
#include "velto/dagitim.hpp"

namespace velto {
namespace {

const std::string yerlesik_yayin_adresi =
    "https://" + std::string(dagitim::indirme_sunucusu) + "/launcher/surum.json";

// Sets only the mode and the environment reader; a test that needs another field, such as the key,
// fills it in afterwards.
Baglam surecin_ortamiyla(bool deneme_modu) {
  return Baglam{.deneme = deneme_modu, .ortam = surecin_ortami()};
}

// The manifest address is read from the environment on every call, not copied once.
TEST(BaglamYayinAdresi, OrtamHerCagridaOkunur) {
  // Both contexts exist before any variable is set, so a value copied at construction would make
  // the checks below fail.
  Baglam deneme_baglami = surecin_ortamiyla(true);
  Baglam gercek_baglam = surecin_ortamiyla(false);
  {
    deneme::OrtamDegiskeni dagitim("VELTO_DAGITIM", "https://127.0.0.1:9/surum.json");
    EXPECT_EQ(deneme_baglami.yayin_adresi(), "https://127.0.0.1:9/surum.json");
    EXPECT_EQ(gercek_baglam.yayin_adresi(), yerlesik_yayin_adresi);
  }
  {
    // The byte 0xff cannot occur in UTF-8, so this value is not taken as an address and the
    // built-in one is used, just as when the variable is unset.
    deneme::OrtamDegiskeni dagitim("VELTO_DAGITIM", "https://127.0.0.1:9/\xff.json");
    EXPECT_EQ(deneme_baglami.yayin_adresi(), yerlesik_yayin_adresi);
  }
  {
    deneme::OrtamDegiskeni dagitim("VELTO_DAGITIM", std::nullopt);
    EXPECT_EQ(deneme_baglami.yayin_adresi(), yerlesik_yayin_adresi);
  }
}

TEST(BaglamYayinAdresi, YayinKaynagiGecersizKilmaAdresineGider) {
  // The built-in key did not sign this manifest, so it is refused; what matters is where the
  // request went.
  deneme::YerelSunucu sunucu;
  deneme::GeciciKlasor veri;
  sunucu.yanit("/launcher/surum.json", 200, R"({"veri":"","imza":""})");
  deneme::OrtamDegiskeni dagitim("VELTO_DAGITIM", sunucu.adres("/launcher/surum.json"));
  Baglam baglam = surecin_ortamiyla(true);
  baglam.yayin_anahtari = std::string(dagitim::yayin_anahtari);
  EXPECT_FALSE(baglam.yayin_kaynagi()(veri.yol()).has_value());
  // The refusal alone would also be seen if the server had never been reached; the count of one
  // shows that the request arrived here.
  EXPECT_EQ(sunucu.istek_sayisi("/launcher/surum.json"), 1);
}

TEST(BaglamMojang, DenemeModundaOrtamDegiskenleriSunuculariDegistirir) {
  // One variable replaces the package, resource and launcher servers together, while the version
  // hash has a variable of its own.
  deneme::OrtamDegiskeni mojang("VELTO_MOJANG", "https://127.0.0.1:8443");
  deneme::OrtamDegiskeni sha1("VELTO_MOJANG_SHA1", "abc");
  const MojangKaynaklari deneme_k = surecin_ortamiyla(true).mojang_kaynaklari();
  EXPECT_EQ(deneme_k.paket_sunucusu, "https://127.0.0.1:8443");
  EXPECT_EQ(deneme_k.kaynak_sunucusu, "https://127.0.0.1:8443");
  EXPECT_EQ(deneme_k.launcher_sunucusu, "https://127.0.0.1:8443");
  EXPECT_EQ(deneme_k.surum_sha1, "abc");
  // Both variables are still set here, so the built-in hash shows that ordinary mode ignores them.
  const MojangKaynaklari gercek_k = surecin_ortamiyla(false).mojang_kaynaklari();
  EXPECT_EQ(gercek_k.surum_sha1, std::string(dagitim::mc_surum_sha1));
}

TEST(BaglamYerelDizin, DenemeModundaVeriAltinda) {
  Baglam baglam{.deneme = true, .veri = "kok"};
  EXPECT_EQ(baglam.yerel_dizin(), std::filesystem::path("kok") / "yerel");
  EXPECT_EQ(baglam.kurulu_exe(), std::filesystem::path("kok") / "yerel" / "VeltoMC Launcher.exe");
}

// In test mode the installer never touches the user's real desktop or Start menu.
TEST(BaglamYerlestirme, DenemeModundaKisayollarYerelKlasorde) {
  Baglam baglam{.deneme = true, .veri = "kok"};
  const setup::KurulumOrtami o = baglam.yerlestirme_ortami();
  EXPECT_EQ(o.yerel, baglam.yerel_dizin());
  EXPECT_EQ(o.kurulu, baglam.kurulu_exe());
  EXPECT_EQ(o.masaustu, baglam.yerel_dizin());
  // No Start menu folder is given at all, unlike the desktop, which is redirected to the local
  // folder.
  EXPECT_EQ(o.baslat_menusu, std::nullopt);
  EXPECT_TRUE(o.deneme);
}

// The API and site overrides are honoured in test mode only, and read on every call.
TEST(BaglamApi, TabanAdresleriDenemeModundaOrtamdan) {
  Baglam deneme_baglami = surecin_ortamiyla(true);
  Baglam gercek_baglam = surecin_ortamiyla(false);
  // The ordinary addresses are taken before the overrides exist. Read afterwards, they would be
  // compared with themselves and the last two checks would prove nothing.
  const std::string gercek_api = gercek_baglam.api_tabani();
  const std::string gercek_site = gercek_baglam.site_adresi();
  deneme::OrtamDegiskeni arkadas("VELTO_ARKADAS", "https://127.0.0.1:9/istemci");
  deneme::OrtamDegiskeni site("VELTO_SITE", "https://127.0.0.1:9");
  // The override is used whole, its path included, and each address has its own variable.
  EXPECT_EQ(deneme_baglami.api_tabani(), "https://127.0.0.1:9/istemci");
  EXPECT_EQ(deneme_baglami.site_adresi(), "https://127.0.0.1:9");
  EXPECT_EQ(gercek_baglam.api_tabani(), gercek_api);
  EXPECT_EQ(gercek_baglam.site_adresi(), gercek_site);
}

}  // namespace
}  // namespace velto
