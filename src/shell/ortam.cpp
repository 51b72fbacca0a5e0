#include "shell/ortam.hpp"

#include <system_error>

#include "platform/baglanti.hpp"
#include "platform/klasorler.hpp"

namespace velto {

bool deneme_mi() {
  return platform::ortam_var_mi("VELTO_DENEME");
}

Sonuc<fs::path> veri_dizini_coz(const VeriDiziniGirdisi& girdi) {
  if (girdi.deneme && girdi.velto_veri) return *girdi.velto_veri;
  if (!girdi.appdata || !girdi.appdata->is_absolute()) {
    return hata("no absolute roaming application-data folder (APPDATA, known folder)");
  }

  const fs::path yeni = *girdi.appdata / "VeltoMC";
  const fs::path eski = *girdi.appdata / ".veltomc-demo";
  // Anything at the new name, even a file or a link, wins: later writes report their own errors.
  auto yeni_tur = platform::yol_turu(yeni);
  if (yeni_tur && *yeni_tur != platform::YolTuru::yok) return yeni;
  // Only a real folder is moved; a link or junction under the old name is left alone.
  if (platform::yol_turu(eski) == platform::YolTuru::klasor) {
    std::error_code hata_kodu;
    fs::rename(eski, yeni, hata_kodu);
    return hata_kodu ? eski : yeni;
  }
  return yeni;
}

Sonuc<fs::path> yerel_dizin_hesapla(bool deneme, const fs::path& veri,
                                    const std::optional<fs::path>& localappdata) {
  if (deneme) return veri / "yerel";
  if (!localappdata || !localappdata->is_absolute()) {
    return hata("no absolute local application-data folder (LOCALAPPDATA, known folder)");
  }
  return *localappdata / "VeltoMC";
}

}  // namespace velto
