#include "install/paket.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "base/dosya.hpp"
#include "base/ozet.hpp"
#include "base/zip.hpp"
#include "indirme/indir.hpp"
#include "install/guvenli_yol.hpp"
#include "install/kurulum.hpp"
#include "platform/baglanti.hpp"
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

// Copies the unpacked bytes of entry `sira` into `dosya`, counting them against the cap.
Bos girdiyi_kopyala(zip_t* a, zip_uint64_t sira, YazmaDosyasi& dosya, Cikti& cikti) {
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
    if (auto kod = dosya.yaz(std::string_view(tampon.data(), static_cast<std::size_t>(okunan)))) {
      return acilamadi(sistem(kod));
    }
  }
  if (auto kod = dosya.kapat()) return acilamadi(sistem(kod));
  return {};
}

Bos girdiyi_yaz(zip_t* a, zip_uint64_t sira, const fs::path& hedef, Cikti& cikti) {
  std::error_code yok_say;
  fs::create_directories(hedef.parent_path(), yok_say);
  auto dosya = YazmaDosyasi::olustur(hedef);
  if (!dosya) return acilamadi(sistem(dosya.error()));
  if (Bos kopyalandi = girdiyi_kopyala(a, sira, *dosya, cikti); !kopyalandi) return kopyalandi;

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

// Entry `sira` written whole to `yarim` and moved over `hedef`.
Bos dosyayi_yenile(zip_t* a, zip_uint64_t sira, const fs::path& hedef, const fs::path& yarim,
                   Cikti& cikti) {
  std::error_code yok_say;
  fs::create_directories(hedef.parent_path(), yok_say);
  {
    auto dosya = YazmaDosyasi::olustur(yarim);
    if (!dosya) return acilamadi(sistem(dosya.error()));
    if (Bos yazildi = girdiyi_kopyala(a, sira, *dosya, cikti); !yazildi) return yazildi;
  }
  if (std::optional<fs::perms> izinler = kayitli_izinler(a, sira)) {
    fs::permissions(yarim, *izinler, fs::perm_options::replace, yok_say);
  }
  if (const std::error_code kod = yeniden_adlandir(yarim, hedef)) return hata(yazilamadi(kod));
  return {};
}

bool klasor_adi_mi(std::string_view ad) {
  return !ad.empty() && (ad.back() == '/' || ad.back() == '\\');
}

// The files an archive unpacks to, as paket_dosyalari gives them; the error is the reason alone.
Sonuc<std::vector<PaketDosyasi>> dosyalari_listele(zip_t* a) {
  const zip_int64_t sayi = zip_get_num_entries(a, 0);
  std::vector<PaketDosyasi> dosyalar;
  std::map<fs::path, std::size_t> yerleri;
  for (zip_int64_t i = 0; i < sayi; ++i) {
    const auto sira = static_cast<zip_uint64_t>(i);
    zip_stat_t bilgi;
    zip_stat_init(&bilgi);
    constexpr zip_uint64_t gerekenler = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_CRC;
    if (zip_stat_index(a, sira, 0, &bilgi) != 0 || (bilgi.valid & gerekenler) != gerekenler) {
      return hata(std::string(zip_strerror(a)));
    }
    std::optional<fs::path> goreli = paket_girdisi_yolu(bilgi.name);
    if (!goreli) return hata(std::string("geçersiz yol"));
    if (klasor_adi_mi(bilgi.name) || goreli->empty()) continue;
    PaketDosyasi dosya{
        .goreli = *goreli, .boyut = bilgi.size, .crc32 = crc32_hex(bilgi.crc), .sira = sira};
    // A later entry of the same name is what unpacking leaves there.
    auto [yer, yeni] = yerleri.try_emplace(dosya.goreli, dosyalar.size());
    if (yeni) {
      dosyalar.push_back(std::move(dosya));
    } else {
      dosyalar[yer->second] = std::move(dosya);
    }
  }
  return dosyalar;
}

// The last bytes of an archive that is not at hand, offered to libzip as the whole archive. A
// read that begins before them fails and remembers where it wanted to begin, so that the caller
// can fetch from there and try again.
struct Kuyruk {
  std::uint64_t boyut = 0;  // of the whole archive
  std::uint64_t bas = 0;    // where `baytlar` begins in it
  std::string baytlar;
  std::uint64_t konum = 0;
  std::optional<std::uint64_t> istenen;
  zip_error_t hata;
};

zip_int64_t kuyruk_kaynagi(void* veri, void* tampon, zip_uint64_t uzunluk, zip_source_cmd_t komut) {
  Kuyruk& k = *static_cast<Kuyruk*>(veri);
  switch (komut) {
    case ZIP_SOURCE_OPEN:
      k.konum = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      if (k.konum >= k.boyut) return 0;
      if (k.konum < k.bas) {
        k.istenen = std::min(k.istenen.value_or(k.konum), k.konum);
        zip_error_set(&k.hata, ZIP_ER_READ, 0);
        return -1;
      }
      const std::uint64_t n = std::min<std::uint64_t>(uzunluk, k.boyut - k.konum);
      std::memcpy(tampon, k.baytlar.data() + (k.konum - k.bas), n);
      k.konum += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* bilgi = ZIP_SOURCE_GET_ARGS(zip_stat_t, tampon, uzunluk, &k.hata);
      if (bilgi == nullptr) return -1;
      zip_stat_init(bilgi);
      bilgi->size = k.boyut;
      bilgi->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&k.hata, tampon, uzunluk);
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t yeni =
          zip_source_seek_compute_offset(k.konum, k.boyut, tampon, uzunluk, &k.hata);
      if (yeni < 0) return -1;
      k.konum = static_cast<std::uint64_t>(yeni);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(k.konum);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(
          ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
          ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&k.hata, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The archive over the bytes held so far; none when libzip cannot read it from them.
std::optional<Arsiv> kuyrugu_ac(Kuyruk& k) {
  zip_error_t hata_bilgisi;
  zip_error_init(&hata_bilgisi);
  zip_source_t* kaynak = zip_source_function_create(kuyruk_kaynagi, &k, &hata_bilgisi);
  zip_error_fini(&hata_bilgisi);
  if (kaynak == nullptr) return std::nullopt;
  zip_error_init(&hata_bilgisi);
  zip_t* a = zip_open_from_source(kaynak, ZIP_RDONLY, &hata_bilgisi);
  zip_error_fini(&hata_bilgisi);
  if (a != nullptr) return Arsiv(a);  // the archive owns the source now
  zip_source_free(kaynak);
  return std::nullopt;
}

// The first read: the end of central directory record with the longest comment, the ZIP64 records
// before it, and the directory of a package of a few thousand files.
inline constexpr std::uint64_t ilk_kuyruk = 1ull << 20;

}  // namespace

Bos paketi_ac(const fs::path& zip, const fs::path& hedef, std::uint64_t sinir,
              const DurdurmaIstegi& durdurma) {
  Sonuc<Arsiv> arsiv = arsiv_ac(zip);
  if (!arsiv) return acilamadi(arsiv.error());
  // The folder exists even for an archive without entries, so the version text can go in.
  std::error_code kod;
  fs::create_directories(hedef, kod);
  if (kod) return acilamadi(sistem(kod));
  const zip_int64_t sayi = zip_get_num_entries(arsiv->get(), 0);
  Cikti cikti{.sinir = sinir};
  for (zip_int64_t i = 0; i < sayi; ++i) {
    if (durdurma.istendi_mi()) return hata(std::string(kurulum_durduruldu));
    Bos acildi = girdiyi_ac(arsiv->get(), static_cast<zip_uint64_t>(i), hedef, cikti);
    if (acildi) continue;
    // A package far larger than it may be is no package: nothing of it is kept.
    if (cikti.asildi) (void)platform::agaci_sil(hedef);
    return acildi;
  }
  return {};
}

Sonuc<std::vector<PaketDosyasi>> paket_dosyalari(const fs::path& zip) {
  Sonuc<Arsiv> arsiv = arsiv_ac(zip);
  if (!arsiv) return acilamadi(arsiv.error());
  Sonuc<std::vector<PaketDosyasi>> dosyalar = dosyalari_listele(arsiv->get());
  if (!dosyalar) return acilamadi(dosyalar.error());
  return dosyalar;
}

std::optional<std::vector<PaketDosyasi>> paket_dosyalari_uzaktan(std::uint64_t boyut,
                                                                 const ParcaOkuyucu& oku) {
  if (boyut == 0 || !oku) return std::nullopt;
  Kuyruk k;
  zip_error_init(&k.hata);
  struct Temizle {
    Kuyruk& k;
    ~Temizle() { zip_error_fini(&k.hata); }
  } temizle{k};
  k.boyut = boyut;
  k.bas = boyut - std::min(boyut, ilk_kuyruk);
  std::optional<std::string> son = oku(k.bas, boyut - k.bas);
  if (!son || son->size() != boyut - k.bas) return std::nullopt;
  k.baytlar = std::move(*son);

  // Each round either reads the directory or learns an earlier place it needs.
  for (int tur = 0; tur < 3; ++tur) {
    k.istenen.reset();
    if (std::optional<Arsiv> arsiv = kuyrugu_ac(k)) {
      Sonuc<std::vector<PaketDosyasi>> dosyalar = dosyalari_listele(arsiv->get());
      if (!dosyalar) return std::nullopt;
      return std::move(*dosyalar);
    }
    if (!k.istenen || *k.istenen >= k.bas || boyut - *k.istenen > paket_dizini_siniri) {
      return std::nullopt;
    }
    std::optional<std::string> once = oku(*k.istenen, k.bas - *k.istenen);
    if (!once || once->size() != k.bas - *k.istenen) return std::nullopt;
    k.baytlar.insert(0, *once);
    k.bas = *k.istenen;
  }
  return std::nullopt;
}

Bos paket_dosyalarini_yaz(const fs::path& zip, const std::vector<PaketDosyasi>& dosyalar,
                          const fs::path& klasor, std::uint64_t sinir) {
  Sonuc<Arsiv> arsiv = arsiv_ac(zip);
  if (!arsiv) return acilamadi(arsiv.error());
  Cikti cikti{.sinir = sinir};
  for (const PaketDosyasi& d : dosyalar) {
    const fs::path hedef = klasor / d.goreli;
    const fs::path yarim = yarim_yolu(hedef);
    Bos yenilendi = dosyayi_yenile(arsiv->get(), d.sira, hedef, yarim, cikti);
    if (yenilendi) continue;
    std::error_code yok_say;
    fs::remove(yarim, yok_say);
    return yenilendi;
  }
  return {};
}

}  // namespace velto
