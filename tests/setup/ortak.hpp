#pragma once

#include <filesystem>
#include <string>

#include "platform/kayit_defteri.hpp"
#include "platform/surec.hpp"
#include "setup/yerlestir.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto::setup::deneme {

namespace fs = std::filesystem;

// A user of one's own: the downloaded program, the local folder, the desktop and the Start-menu
// folders, and the registry stand-in, all in one temporary folder. Windows has one registry for
// every test of the run, so there the uninstall entry is removed before and after each test.
struct Kullanici {
  velto::deneme::GeciciKlasor kok{"velto-setup"};
  // The registry stand-in lives in the configuration folder (Linux).
  velto::deneme::OrtamDegiskeni kayit{"XDG_CONFIG_HOME", (kok / "yapilandirma").string()};
  fs::path indirilen = kok / "İndirilenler" / "VeltoMC Launcher.exe";

  Kullanici() {
    (void)platform::defter_agaci_sil(kaldirma_anahtari);
    velto::deneme::dosya_yaz(indirilen, "yeni launcher");
    fs::permissions(indirilen, fs::perms::owner_all);
  }
  ~Kullanici() { (void)platform::defter_agaci_sil(kaldirma_anahtari); }
  Kullanici(const Kullanici&) = delete;
  Kullanici& operator=(const Kullanici&) = delete;

  KurulumOrtami ortam(bool deneme = false) const {
    const fs::path yerel = kok / "yerel" / "VeltoMC";
    return KurulumOrtami{
        .yerel = yerel,
        .kurulu = yerel / "VeltoMC Launcher.exe",
        .masaustu = deneme ? yerel : kok / "Masaüstü",
        .baslat_menusu = deneme ? std::nullopt : std::optional<fs::path>(kok / "menu"),
        .deneme = deneme,
        .surum = "1.0.2",
        .web_sitesi = "https://veltomc.com",
        .calisan = indirilen,
        .surec_kimligi = 4242,
    };
  }

  // Whether the uninstall entry is in the registry.
  static bool kayitli() { return platform::defter_degerleri(kaldirma_anahtari).has_value(); }
};

inline std::string icerik(const fs::path& yol) {
  return velto::deneme::dosya_icerigi(yol).value_or("(okunamadı)");
}

}  // namespace velto::setup::deneme
