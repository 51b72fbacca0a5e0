#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/buyuk_ayirici.hpp"
#include "base/json.hpp"
#include "core/sonuc.hpp"
#include "mods/paket.hpp"

// The mod index parsed once into compact typed records: only the members that listing, icons and
// installation read, each either absent (missing, or of another type than the format states) or
// its value. The records are never changed after parsing, so one parsed index is shared by every
// caller without copying.
namespace velto::mods {

// Containers nested deeper than this refuse the whole document, as with every JSON reader here.
inline constexpr std::size_t en_derin_json = json_derinlik_siniri;

// The bytes after the end that the parser may read (zeroed); see DolguluBaytlar.
inline constexpr std::size_t json_dolgusu = 64;

// A block of BuyukAyirici, given back with the size it was taken with.
struct BlokSilici {
  std::size_t boy = 0;
  void operator()(char* blok) const noexcept { BuyukAyirici<char>().deallocate(blok, boy); }
};
using Blok = std::unique_ptr<char[], BlokSilici>;
Blok blok_ayir(std::size_t boy);  // contents unset

// Records of an index, which may run to megabytes (see BuyukAyirici).
template <class T>
using KayitListesi = std::vector<T, BuyukAyirici<T>>;

// Index bytes in one allocation of their known size plus the parser's zeroed tail, so that the
// stored file is read and parsed without copying it.
class DolguluBaytlar {
 public:
  explicit DolguluBaytlar(std::size_t boy);
  explicit DolguluBaytlar(std::string_view baytlar);

  char* veri() { return veri_.get(); }
  std::string_view metin() const { return {veri_.get(), boy_}; }
  std::size_t boy() const { return boy_; }
  // Fewer bytes than allocated arrived (the file shrank while it was read).
  void kisalt(std::size_t boy);

 private:
  Blok veri_;
  std::size_t boy_;
};

// A string member: absent, or its text (which may be empty). Points into the index's text store.
class Metin {
 public:
  Metin() = default;
  static Metin var(std::string_view s) { return Metin(s.empty() ? "" : s.data(), s.size()); }

  bool varsa() const { return veri_ != nullptr; }
  std::string_view operator*() const { return {veri_ ? veri_ : "", boy_}; }  // "" when absent
  bool operator==(std::string_view s) const { return varsa() && **this == s; }

 private:
  Metin(const char* veri, std::size_t boy) : veri_(veri), boy_(static_cast<std::uint32_t>(boy)) {}
  const char* veri_ = nullptr;
  std::uint32_t boy_ = 0;
};

// An unsigned-integer member: absent unless the value is a non-negative integer that fits 64 bits.
using Sayi = std::optional<std::uint64_t>;

// The `file` of a version; every member absent when it is missing or not an object.
struct DosyaBilgisi {
  Metin ad;      // name
  Metin adres;   // url
  Metin sha256;  // sha256
  Metin imza;    // signature
  Sayi boyut;    // size
};

// One entry of `versions`; every member absent when the entry is not an object.
struct Surum {
  Metin oyun;   // game
  Metin surum;  // version
  Metin taraf;  // side
  DosyaBilgisi dosya;
};

// One entry of `projects`; every member absent when the entry is not an object.
struct Proje {
  Metin id, ad, ozet, kaynak, lisans, tur, anahtar, ikon;  // id name summary source license kind key icon
  Metin yazarlar;             // the string elements of `authors` joined with ", " ("" when none)
  std::uint32_t yazar_sayisi = 0;  // how many elements of `authors` are strings
  Sayi indirme;                    // downloads
  bool surumler_dizi = false;      // `versions` is an array
  std::uint32_t ilk_surum = 0, surum_sayisi = 0;  // its entries in DizinIcerigi::surumler
};

// One entry of `revoked` that is an object.
struct Iptal {
  Metin sha256, id, neden;  // sha256 id reason
};

// A project the mods page shows: its chosen version and kind, in the order of the page.
struct GosterilenProje {
  std::uint32_t proje;
  std::uint32_t surum;
  Tur tur;
};

// Holds the texts the records point into, in large blocks that never move.
class MetinDeposu {
 public:
  std::string_view ekle(std::string_view s);
  std::string_view birlestir(const std::vector<std::string_view>& parcalar, std::string_view ara);

 private:
  char* yer_ayir(std::size_t boy);
  std::vector<Blok> bloklar_;
  char* bos_ = nullptr;
  std::size_t kalan_ = 0;
};

struct DizinIcerigi {
  Sayi sema;  // schema
  KayitListesi<Proje> projeler;
  KayitListesi<Surum> surumler;  // the versions of all projects, each project's in one run
  KayitListesi<Iptal> iptaller;  // the object entries of `revoked`, in order

  // The first revocation for a file digest and, among entries without a string digest, for a mod
  // id: position in `iptaller`.
  std::unordered_map<std::string_view, std::uint32_t> sha_iptalleri, id_iptalleri;

  // The cards of the mods page in their order, and how many projects do not suit this client;
  // both depend on nothing but the index, so they are worked out once.
  KayitListesi<GosterilenProje> gosterilenler;
  std::uint64_t gosterilmeyen = 0;

  MetinDeposu metinler;

  const Surum* surum_bas(const Proje& p) const { return surumler.data() + p.ilk_surum; }
};

// Parses an index document. Any text that is not one JSON value (only whitespace around it, a
// UTF-8 byte order mark in front allowed) fails with the parser's error text; so does nesting
// deeper than en_derin_json. The mods page's choices are not made here (see dizin.hpp).
Sonuc<DizinIcerigi> dizin_icerigi_oku(const DolguluBaytlar& baytlar);
Sonuc<DizinIcerigi> dizin_icerigi_oku(std::string_view metin);

}  // namespace velto::mods
