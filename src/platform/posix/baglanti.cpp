#include "platform/baglanti.hpp"

#include <system_error>

namespace velto::platform {

namespace fs = std::filesystem;

SistemSonucu<YolTuru> yol_turu(const fs::path& yol) {
  std::error_code kod;
  const fs::file_status durum = fs::symlink_status(yol, kod);
  // A missing entry, or a missing folder on its way, is reported as not_found with a code.
  if (durum.type() == fs::file_type::not_found) return YolTuru::yok;
  if (kod) return Beklenmeyen(kod);
  switch (durum.type()) {
    case fs::file_type::regular:
      return YolTuru::dosya;
    case fs::file_type::directory:
      return YolTuru::klasor;
    case fs::file_type::symlink:
      return YolTuru::baglanti;
    default:
      return YolTuru::diger;
  }
}

bool baglanti_mi(const fs::path& yol) {
  auto tur = yol_turu(yol);
  return tur && *tur == YolTuru::baglanti;
}

SistemSonucu<void> agaci_sil(const fs::path& yol) {
  std::error_code kod;
  fs::remove_all(yol, kod);
  if (kod && kod != std::errc::no_such_file_or_directory) return Beklenmeyen(kod);
  return {};
}

}  // namespace velto::platform
