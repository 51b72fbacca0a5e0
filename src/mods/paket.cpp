#include "mods/paket.hpp"

#include <toml++/toml.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "base/zip.hpp"
#include "core/utf8.hpp"

namespace velto::mods {

namespace {

constexpr std::array<std::string_view, 1> mod_uzantilari = {".kmod"};
constexpr std::array<std::string_view, 2> golge_uzantilari = {".kshader", ".zip"};
constexpr std::array<std::string_view, 1> doku_uzantilari = {".zip"};

constexpr std::string_view bildirim_adi = "kestrel-mod.toml";

// A manifest is a few lines of TOML; one that unpacks to more than the largest package is not a
// manifest but an archive built to exhaust memory.
constexpr std::uint64_t en_buyuk_bildirim = 67'108'864;

// Slashes, backslashes, colons, control characters and bytes from 0x80 up all fall through to
// false, so an accepted name cannot hold a path separator.
bool ad_karakteri_mi(char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  return std::string_view(" ._-+()[]'").find(c) != std::string_view::npos;
}

using Arsiv = ZipArsivi;
using Uye = ZipGirdisi;

// The 0 passed to zip_source_buffer_create leaves the buffer with the caller, and libzip does not
// copy it: the bytes behind `baytlar` must outlive the returned archive.
Sonuc<Arsiv> arsivi_ac(std::string_view baytlar) {
  zip_error_t hata_nesnesi;
  zip_error_init(&hata_nesnesi);
  zip_source_t* kaynak = zip_source_buffer_create(baytlar.data(), baytlar.size(), 0, &hata_nesnesi);
  if (kaynak == nullptr) {
    std::string metin = zip_error_strerror(&hata_nesnesi);
    zip_error_fini(&hata_nesnesi);
    return hata(metin);
  }
  zip_t* arsiv = zip_open_from_source(kaynak, ZIP_RDONLY, &hata_nesnesi);
  if (arsiv == nullptr) {
    // libzip takes over the source only when the open succeeds, so after a failure it must be
    // freed here.
    zip_source_free(kaynak);
    std::string metin = zip_error_strerror(&hata_nesnesi);
    zip_error_fini(&hata_nesnesi);
    return hata(metin);
  }
  zip_error_fini(&hata_nesnesi);
  return Arsiv(arsiv);
}

// Reads the whole member; the archive reader reports checksum errors at the end of the data.
Sonuc<std::string> uyeyi_oku(zip_file_t* uye) {
  std::string icerik;
  std::array<char, 16384> tampon;
  for (;;) {
    const zip_int64_t okunan = zip_fread(uye, tampon.data(), tampon.size());
    if (okunan < 0) return hata(zip_file_strerror(uye));
    if (okunan == 0) return icerik;
    // Counts bytes really unpacked and is tested before the append, so `icerik` never passes the
    // limit; exactly 67108864 bytes are still accepted.
    if (icerik.size() + static_cast<std::uint64_t>(okunan) > en_buyuk_bildirim) {
      return hata("the manifest unpacks to more than " + std::to_string(en_buyuk_bildirim) +
                  " bytes");
    }
    icerik.append(tampon.data(), static_cast<std::size_t>(okunan));
  }
}

std::string toml_hatasi(const toml::parse_error& h) {
  const auto& yer = h.source().begin;
  return std::string(h.description()) + " (line " + std::to_string(yer.line) + ", column " +
         std::to_string(yer.column) + ")";
}

// `{ optional = true }` is optional; a plain version string, a table without the member or
// `optional = "true"` leaves the dependency required.
bool istege_bagli_mi(const toml::node& deger) {
  const toml::table* tablo = deger.as_table();
  if (tablo == nullptr) return false;
  const toml::node* secimli = tablo->get("optional");
  return secimli != nullptr && secimli->value<bool>() == std::optional<bool>(true);
}

// A missing `dependencies`, or one that is not a table, means no requirements rather than an
// error, and unusable ids are skipped silently. With b_lib = "1", kestrel = "2", Foo = "1" and
// a_lib = { optional = true }, the result is b_lib alone.
std::vector<std::string> gerekenleri_sec(const toml::table& bildirim) {
  std::vector<std::string> gerekenler;
  const toml::table* bagimliliklar = bildirim["dependencies"].as_table();
  if (bagimliliklar == nullptr) return gerekenler;
  for (const auto& [anahtar, deger] : *bagimliliklar) {
    const std::string_view id = anahtar.str();
    if (!gecerli_mod_id(id) || id == "kestrel" || id == "minecraft") continue;
    if (istege_bagli_mi(deger)) continue;
    gerekenler.emplace_back(id);
  }
  std::sort(gerekenler.begin(), gerekenler.end());
  return gerekenler;
}

}  // namespace

std::string_view tur_adi(Tur tur) {
  switch (tur) {
    case Tur::istemci:
      return "istemci";
    case Tur::dunya:
      return "dunya";
    case Tur::golge:
      return "golge";
    case Tur::doku:
      return "doku";
  }
  return "";
}

// Inverts tur_adi by trying each kind, with an exact comparison: "Golge" gives none. A new kind
// must join this list as well as the switches.
std::optional<Tur> tur_coz(std::string_view ad) {
  for (Tur tur : {Tur::istemci, Tur::dunya, Tur::golge, Tur::doku}) {
    if (tur_adi(tur) == ad) return tur;
  }
  return std::nullopt;
}

std::string_view tur_klasoru(Tur tur) {
  switch (tur) {
    case Tur::istemci:
    case Tur::dunya:
      return "kestrel-mods";
    case Tur::golge:
      return "shaderpacks";
    case Tur::doku:
      return "resourcepacks";
  }
  return "";
}

std::span<const std::string_view> tur_uzantilari(Tur tur) {
  switch (tur) {
    case Tur::istemci:
    case Tur::dunya:
      return mod_uzantilari;
    case Tur::golge:
      return golge_uzantilari;
    case Tur::doku:
      return doku_uzantilari;
  }
  return {};
}

bool mod_turu_mu(Tur tur) {
  return tur == Tur::istemci || tur == Tur::dunya;
}

bool gecerli_mod_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_';
  });
}

bool guvenli_paket_adi(std::string_view ad, Tur tur) {
  if (ad.empty() || ad.size() > 128) return false;
  // The bare ending ".kmod" fails on its leading dot, and "a..b.kmod" fails although each of its
  // characters is allowed.
  if (ad.front() == '.' || ad.find("..") != std::string_view::npos) return false;
  if (!std::all_of(ad.begin(), ad.end(), ad_karakteri_mi)) return false;
  const auto uzantilar = tur_uzantilari(tur);
  return std::any_of(uzantilar.begin(), uzantilar.end(),
                     [ad](std::string_view uzanti) { return ad.ends_with(uzanti); });
}

HSonuc<std::vector<std::string>> paket_gereklerini_oku(std::string_view paket) {
  auto arsiv = arsivi_ac(paket);
  if (!arsiv) return hata(HataTuru::bozuk, neden::paket_acilamadi, arsiv.error());

  const zip_int64_t sira = zip_name_locate(arsiv->get(), bildirim_adi.data(), ZIP_FL_ENC_RAW);
  if (sira < 0) return hata(HataTuru::bozuk, neden::bildirim_yok, zip_strerror(arsiv->get()));
  Uye uye(zip_fopen_index(arsiv->get(), static_cast<zip_uint64_t>(sira), 0));
  if (!uye) return hata(HataTuru::bozuk, neden::bildirim_yok, zip_strerror(arsiv->get()));

  auto metin = uyeyi_oku(uye.get());
  if (!metin) return hata(HataTuru::bozuk, metin.error());
  if (int kod = zip_fclose(uye.release()); kod != 0) {
    return hata(HataTuru::bozuk, zip_hata_metni(kod));
  }
  if (!utf8_gecerli_mi(*metin)) return hata(HataTuru::bozuk, "the manifest is not valid UTF-8");

  try {
    const toml::table bildirim = toml::parse(*metin);
    return gerekenleri_sec(bildirim);
  } catch (const toml::parse_error& h) {
    return hata(HataTuru::bozuk, neden::bildirim_okunamadi, toml_hatasi(h));
  }
}

}  // namespace velto::mods
