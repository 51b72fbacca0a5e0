#pragma once

// What the fuzz targets share: the input as text, a broken promise as a finding, a scratch folder
// of the process, and zip archives made in memory.

#include <zip.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace velto::fuzz {

inline std::string_view metin(const std::uint8_t* veri, std::size_t boy) {
  return {reinterpret_cast<const char*>(veri), boy};
}

// A function that breaks what its header promises is a finding like a crash: abort, so libFuzzer
// keeps the input.
[[noreturn]] inline void bozuk(const char* kosul, int satir) {
  std::fprintf(stderr, "broken promise at line %d: %s\n", satir, kosul);
  std::abort();
}
#define VELTO_DOGRULA(kosul) \
  do {                       \
    if (!(kosul)) ::velto::fuzz::bozuk(#kosul, __LINE__); \
  } while (0)

// The text before and after the first `ayirici`; without one, all of it and "".
inline std::pair<std::string_view, std::string_view> ikiye_bol(std::string_view s, char ayirici) {
  const auto yer = s.find(ayirici);
  if (yer == std::string_view::npos) return {s, {}};
  return {s.substr(0, yer), s.substr(yer + 1)};
}

// A folder of this process in the system's temporary folder; removed when the process ends.
class CalismaKlasoru {
 public:
  CalismaKlasoru() {
    yol_ = std::filesystem::temp_directory_path() / ("velto-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(yol_);
  }
  ~CalismaKlasoru() {
    std::error_code kod;
    std::filesystem::remove_all(yol_, kod);
  }
  const std::filesystem::path& yol() const { return yol_; }

 private:
  std::filesystem::path yol_;
};

inline const std::filesystem::path& calisma_klasoru() {
  static const CalismaKlasoru klasor;
  return klasor.yol();
}

// Empties a folder of the scratch folder (creating it when missing).
inline void bosalt(const std::filesystem::path& klasor) {
  std::error_code kod;
  std::filesystem::remove_all(klasor, kod);
  std::filesystem::create_directories(klasor, kod);
}

// The names directly inside a folder, in no order.
inline std::vector<std::string> icindekiler(const std::filesystem::path& klasor) {
  std::vector<std::string> adlar;
  std::error_code kod;
  for (const auto& girdi : std::filesystem::directory_iterator(klasor, kod)) {
    adlar.push_back(girdi.path().filename().string());
  }
  return adlar;
}

// A zip archive with these entries (name bytes as they are, a later entry replaces an earlier one
// of the same name), deflated or stored; "" when libzip refuses.
inline std::string zip_yap(const std::vector<std::pair<std::string, std::string>>& girdiler,
                           bool sikistir) {
  zip_error_t hata;
  zip_error_init(&hata);
  zip_source_t* kaynak = zip_source_buffer_create(nullptr, 0, 0, &hata);
  zip_error_fini(&hata);
  if (kaynak == nullptr) return "";
  zip_t* arsiv = zip_open_from_source(kaynak, ZIP_TRUNCATE, nullptr);
  if (arsiv == nullptr) {
    zip_source_free(kaynak);
    return "";
  }
  zip_source_keep(kaynak);
  for (const auto& [ad, icerik] : girdiler) {
    zip_source_t* veri = zip_source_buffer(arsiv, icerik.data(), icerik.size(), 0);
    if (veri == nullptr) continue;
    const zip_int64_t sira =
        zip_file_add(arsiv, ad.c_str(), veri, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
    if (sira < 0) {
      zip_source_free(veri);
      continue;
    }
    zip_set_file_compression(arsiv, static_cast<zip_uint64_t>(sira),
                             sikistir ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  if (zip_close(arsiv) != 0) {
    zip_discard(arsiv);
    zip_source_free(kaynak);
    return "";
  }
  std::string sonuc;
  zip_stat_t bilgi;
  zip_stat_init(&bilgi);
  if (zip_source_stat(kaynak, &bilgi) == 0 && zip_source_open(kaynak) == 0) {
    sonuc.resize(bilgi.size);
    const zip_int64_t okunan = zip_source_read(kaynak, sonuc.data(), bilgi.size);
    sonuc.resize(okunan < 0 ? 0 : static_cast<std::size_t>(okunan));
    zip_source_close(kaynak);
  }
  zip_source_free(kaynak);
  return sonuc;
}

}  // namespace velto::fuzz
