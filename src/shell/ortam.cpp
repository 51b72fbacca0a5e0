#include "shell/ortam.hpp"

#include <mutex>
#include <system_error>

#include "platform/klasorler.hpp"

namespace velto {

bool deneme_mi() {
  return platform::ortam_var_mi("VELTO_DENEME");
}

fs::path veri_dizini_coz(const VeriDiziniGirdisi& girdi) {
  if (girdi.deneme && girdi.velto_veri) return *girdi.velto_veri;

  const fs::path yeni = girdi.appdata / "VeltoMC";
  const fs::path eski = girdi.appdata / ".veltomc-demo";
  std::error_code hata_kodu;
  // Anything at the new name, even a file, wins: later writes report their own errors.
  if (fs::symlink_status(yeni, hata_kodu).type() != fs::file_type::not_found && !hata_kodu) {
    return yeni;
  }
  // Only a real folder is moved; a link or junction under the old name is left alone.
  if (fs::symlink_status(eski, hata_kodu).type() == fs::file_type::directory) {
    fs::rename(eski, yeni, hata_kodu);
    return hata_kodu ? eski : yeni;
  }
  return yeni;
}

const fs::path& veri_dizini() {
  static const fs::path dizin = [] {
    VeriDiziniGirdisi girdi;
    girdi.deneme = deneme_mi();
    girdi.velto_veri = platform::ortam_yolu("VELTO_VERI");
    girdi.appdata = platform::appdata_klasoru().value_or(fs::path());
    return veri_dizini_coz(girdi);
  }();
  return dizin;
}

fs::path yerel_dizin_hesapla(bool deneme, const fs::path& veri, const fs::path& localappdata) {
  if (deneme) return veri / "yerel";
  return localappdata / "VeltoMC";
}

}  // namespace velto
