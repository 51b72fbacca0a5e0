#include "install/paket.hpp"

#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "base/dosya.hpp"
#include "base/zip.hpp"
#include "install/guvenli_yol.hpp"
#include "platform/hata.hpp"
#include "platform/sistem.hpp"
#include "platform/yollar.hpp"

namespace velto {

namespace fs = std::filesystem;

namespace {

inline constexpr std::size_t parca_boyu = 64 * 1024;

Beklenmeyen<std::string> acilamadi(const std::string& neden) {
  return hata("Oyun paketi açılamadı: " + neden);
}

std::string sistem(const std::error_code& kod) {
  return platform::sistem_metni(kod);
}

using Arsiv = ZipArsivi;
using Girdi = ZipGirdisi;

Sonuc<Arsiv> arsiv_ac(const fs::path& zip) {
  int kod = 0;
  zip_t* a = zip_open(platform::utf8_metin(zip).c_str(), ZIP_RDONLY, &kod);
  if (a) return Arsiv(a);
  return hata(zip_hata_metni(kod));
}

// The permission bits a Unix zip tool recorded for a regular file; none for other entries.
std::optional<fs::perms> kayitli_izinler(zip_t* a, zip_uint64_t sira) {
  if constexpr (!platform::unix_izinleri) return std::nullopt;
  // The Unix file-type and permission bits of the mode stored in the upper half.
  constexpr std::uint32_t tur_maskesi = 0170000;
  constexpr std::uint32_t duz_dosya = 0100000;
  zip_uint8_t sistem_turu = 0;
  zip_uint32_t nitelik = 0;
  if (zip_file_get_external_attributes(a, sira, 0, &sistem_turu, &nitelik) != 0) return {};
  if (sistem_turu != ZIP_OPSYS_UNIX) return std::nullopt;
  const std::uint32_t kip = nitelik >> 16;
  if ((kip & tur_maskesi) != duz_dosya && (kip & tur_maskesi) != 0) return std::nullopt;
  // Owner read and write stay, so the launcher can always replace and delete what it unpacked.
  return static_cast<fs::perms>((kip & 0755) | 0600);
}

// Bytes unpacked so far, against the cap of the whole archive.
struct Cikti {
  std::uint64_t yazilan = 0;
  std::uint64_t sinir;
  bool asildi = false;
};

Bos girdiyi_yaz(zip_t* a, zip_uint64_t sira, const fs::path& hedef, Cikti& cikti) {
  std::error_code yok_say;
  fs::create_directories(hedef.parent_path(), yok_say);
  auto dosya = YazmaDosyasi::olustur(hedef);
  if (!dosya) return acilamadi(sistem(dosya.error()));

  Girdi girdi(zip_fopen_index(a, sira, 0));
  if (!girdi) return acilamadi(zip_strerror(a));
  std::string tampon(parca_boyu, '\0');
  for (;;) {
    const zip_int64_t okunan = zip_fread(girdi.get(), tampon.data(), tampon.size());
    if (okunan < 0) return acilamadi(zip_file_strerror(girdi.get()));
    if (okunan == 0) break;
    if (static_cast<std::uint64_t>(okunan) > cikti.sinir - cikti.yazilan) {
      cikti.asildi = true;
      return acilamadi("açılınca " + std::to_string(cikti.sinir) + " bayttan büyük");
    }
    cikti.yazilan += static_cast<std::uint64_t>(okunan);
    if (auto kod = dosya->yaz(std::string_view(tampon.data(), static_cast<std::size_t>(okunan)))) {
      return acilamadi(sistem(kod));
    }
  }
  if (auto kod = dosya->kapat()) return acilamadi(sistem(kod));

  if (std::optional<fs::perms> izinler = kayitli_izinler(a, sira)) {
    fs::permissions(hedef, *izinler, fs::perm_options::replace, yok_say);
  }
  return {};
}

Bos girdiyi_ac(zip_t* a, zip_uint64_t sira, const fs::path& klasor, Cikti& cikti) {
  zip_stat_t bilgi;
  zip_stat_init(&bilgi);
  if (zip_stat_index(a, sira, 0, &bilgi) != 0 || !(bilgi.valid & ZIP_STAT_NAME)) {
    return acilamadi(zip_strerror(a));
  }
  const std::string_view ad = bilgi.name;
  std::optional<fs::path> goreli = paket_girdisi_yolu(ad);
  if (!goreli) return acilamadi("geçersiz yol");
  const fs::path hedef = klasor / *goreli;

  if (!ad.empty() && (ad.back() == '/' || ad.back() == '\\')) {
    std::error_code kod;
    fs::create_directories(hedef, kod);
    if (kod) return acilamadi(sistem(kod));
    return {};
  }
  return girdiyi_yaz(a, sira, hedef, cikti);
}

}  // namespace

Bos paketi_ac(const fs::path& zip, const fs::path& hedef, std::uint64_t sinir) {
  Sonuc<Arsiv> arsiv = arsiv_ac(zip);
  if (!arsiv) return acilamadi(arsiv.error());
  // The folder exists even for an archive without entries, so the version text can go in.
  std::error_code kod;
  fs::create_directories(hedef, kod);
  if (kod) return acilamadi(sistem(kod));
  const zip_int64_t sayi = zip_get_num_entries(arsiv->get(), 0);
  Cikti cikti{.sinir = sinir};
  for (zip_int64_t i = 0; i < sayi; ++i) {
    Bos acildi = girdiyi_ac(arsiv->get(), static_cast<zip_uint64_t>(i), hedef, cikti);
    if (acildi) continue;
    // A package far larger than it may be is no package: nothing of it is kept.
    if (cikti.asildi) fs::remove_all(hedef, kod);
    return acildi;
  }
  return {};
}

}  // namespace velto
