#include "taklitler/zip_yapici.hpp"

#include <ctime>
#include <zip.h>

#include "base/dosya.hpp"

namespace velto::deneme {

namespace {

constexpr std::uint32_t tur_bitleri = 0170000;
constexpr std::uint32_t duz_dosya = 0100000;
constexpr std::uint32_t klasor_turu = 0040000;

constexpr std::time_t sabit_zaman = 1767225600;  // 2026-01-01 00:00:00 UTC

std::string libzip_hatasi(zip_t* arsiv) {
  return zip_strerror(arsiv);
}

Bos oge_ekle(zip_t* arsiv, const std::string& ad, const std::string& icerik, bool klasor,
             std::optional<std::uint32_t> kip, bool sakla) {
  zip_int64_t sira;
  if (klasor) {
    sira = zip_dir_add(arsiv, ad.c_str(), ZIP_FL_ENC_UTF_8);
  } else {
    zip_source_t* kaynak = zip_source_buffer(arsiv, icerik.data(), icerik.size(), 0);
    if (kaynak == nullptr) return hata(libzip_hatasi(arsiv));
    sira = zip_file_add(arsiv, ad.c_str(), kaynak, ZIP_FL_ENC_UTF_8);
    if (sira < 0) zip_source_free(kaynak);
  }
  if (sira < 0) return hata(ad + ": " + libzip_hatasi(arsiv));
  auto indis = static_cast<zip_uint64_t>(sira);
  // A fixed time keeps archives byte-identical whenever they are built, so tests may compare
  // two builds of the same content (the zip time field has a 2-second resolution).
  if (zip_file_set_mtime(arsiv, indis, sabit_zaman, 0) != 0) {
    return hata(ad + ": " + libzip_hatasi(arsiv));
  }
  if (!klasor) {
    zip_set_file_compression(arsiv, indis, sakla ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (kip) {
    std::uint32_t bitler = *kip;
    if ((bitler & tur_bitleri) == 0) bitler |= klasor ? klasor_turu : duz_dosya;
    if (zip_file_set_external_attributes(arsiv, indis, 0, ZIP_OPSYS_UNIX, bitler << 16) != 0) {
      return hata(ad + ": " + libzip_hatasi(arsiv));
    }
  }
  return {};
}

Sonuc<std::string> kaynagi_oku(zip_source_t* kaynak) {
  if (zip_source_open(kaynak) != 0) return hata("cannot read the built archive");
  std::string baytlar;
  char tampon[8192];
  for (;;) {
    zip_int64_t okunan = zip_source_read(kaynak, tampon, sizeof tampon);
    if (okunan < 0) {
      zip_source_close(kaynak);
      return hata("cannot read the built archive");
    }
    if (okunan == 0) break;
    baytlar.append(tampon, static_cast<std::size_t>(okunan));
  }
  zip_source_close(kaynak);
  return baytlar;
}

}  // namespace

ZipYapici& ZipYapici::dosya(std::string ad, std::string icerik,
                            std::optional<std::uint32_t> unix_kipi, Sikistirma sikistirma) {
  ogeler_.push_back(Oge{std::move(ad), std::move(icerik), unix_kipi, sikistirma, false});
  return *this;
}

ZipYapici& ZipYapici::klasor(std::string ad, std::optional<std::uint32_t> unix_kipi) {
  ogeler_.push_back(Oge{std::move(ad), "", unix_kipi, Sikistirma::sakla, true});
  return *this;
}

Sonuc<std::string> ZipYapici::bellege() const {
  zip_error_t hata_bilgisi;
  zip_error_init(&hata_bilgisi);
  zip_source_t* kaynak = zip_source_buffer_create(nullptr, 0, 0, &hata_bilgisi);
  if (kaynak == nullptr) return hata("zip_source_buffer_create failed");
  zip_source_keep(kaynak);  // the bytes are read from it after the archive is closed
  zip_t* arsiv = zip_open_from_source(kaynak, ZIP_TRUNCATE, &hata_bilgisi);
  if (arsiv == nullptr) {
    zip_source_free(kaynak);
    std::string metin = zip_error_strerror(&hata_bilgisi);
    zip_error_fini(&hata_bilgisi);
    return hata(metin);
  }
  for (const Oge& oge : ogeler_) {
    Bos eklendi = oge_ekle(arsiv, oge.ad, oge.icerik, oge.klasor, oge.kip,
                           oge.sikistirma == Sikistirma::sakla);
    if (!eklendi) {
      zip_discard(arsiv);
      zip_source_free(kaynak);
      return hata(eklendi.error());
    }
  }
  if (zip_close(arsiv) != 0) {
    std::string metin = libzip_hatasi(arsiv);
    zip_discard(arsiv);
    zip_source_free(kaynak);
    return hata(metin);
  }
  Sonuc<std::string> baytlar = ogeler_.empty() ? Sonuc<std::string>("") : kaynagi_oku(kaynak);
  zip_source_free(kaynak);
  return baytlar;
}

Bos ZipYapici::dosyaya(const std::filesystem::path& yol) const {
  Sonuc<std::string> baytlar = bellege();
  if (!baytlar) return hata(baytlar.error());
  auto dosya = YazmaDosyasi::olustur(yol);
  if (!dosya) return hata(dosya_hatasi(yol, dosya.error()));
  if (auto kod = dosya->yaz(*baytlar)) return hata(dosya_hatasi(yol, kod));
  if (auto kod = dosya->kapat()) return hata(dosya_hatasi(yol, kod));
  return {};
}

}  // namespace velto::deneme
