#pragma once

#include <zip.h>

#include <memory>
#include <string>

// Owning handles of libzip, shared by the game package and the mod packages.
namespace velto {

struct ZipArsivKapatici {
  void operator()(zip_t* arsiv) const { zip_discard(arsiv); }
};
// An archive opened for reading; dropped without writing anything back.
using ZipArsivi = std::unique_ptr<zip_t, ZipArsivKapatici>;

struct ZipGirdiKapatici {
  void operator()(zip_file_t* girdi) const { zip_fclose(girdi); }
};
// One entry of an archive opened for reading.
using ZipGirdisi = std::unique_ptr<zip_file_t, ZipGirdiKapatici>;

// libzip's text for one of its error codes.
inline std::string zip_hata_metni(int kod) {
  zip_error_t hata_bilgisi;
  zip_error_init_with_code(&hata_bilgisi, kod);
  std::string metin = zip_error_strerror(&hata_bilgisi);
  zip_error_fini(&hata_bilgisi);
  return metin;
}

}  // namespace velto
