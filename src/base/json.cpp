/*
 * Turns JSON text into a value tree and reads typed members out of it, reporting failures as error
 * texts instead of exceptions. Both readers go through oku, which first scans the nesting depth,
 * then parses, and turns the parser's exceptions into errors. The uye_* accessors share two
 * lookups, uye for required members and istege_bagli for optional ones, and each checks the JSON
 * type before handing the value out, so the library's conversion has no mismatch to throw on.
 */
#include "base/json.hpp"

#include <nlohmann/json.hpp>

#include <set>

namespace velto {

namespace {

// Thrown from the parser callback and caught below, before it can leave this file.
struct CiftUyeHatasi {
  std::string ad;
};

// Remembers the member names of every object that is open while parsing; a name seen twice in
// the same object stops the reader.
template <class J>
class CiftUyeBekcisi {
 public:
  bool operator()(int, nlohmann::detail::parse_event_t olay, J& deger) {
    using O = nlohmann::detail::parse_event_t;
    if (olay == O::object_start) acik_nesneler_.emplace_back();
    if (olay == O::object_end) acik_nesneler_.pop_back();
    // A key event comes only between the start and the end of its object, so the stack is not
    // empty here.
    if (olay == O::key && !acik_nesneler_.back().insert(deger.template get<std::string>()).second) {
      throw CiftUyeHatasi{deger.template get<std::string>()};
    }
    // False would make the parser drop the element.
    return true;
  }

 private:
  std::vector<std::set<std::string>> acik_nesneler_;
};

// The first byte at which arrays and objects are open more than `json_derinlik_siniri` deep, if
// any. Copying, printing and destroying a value recurse once per level, so a few hundred
// kilobytes of "[[[[..." would overflow the stack long after parsing. Brackets inside strings do
// not count; text that is not JSON is left to the parser.
std::optional<std::size_t> cok_derin(std::string_view metin) {
  std::size_t derinlik = 0;
  bool metinde = false;
  for (std::size_t i = 0; i < metin.size(); ++i) {
    const char c = metin[i];
    if (metinde) {
      if (c == '\\') {
        // Skips the escaped character, so \" does not end the string.
        ++i;
      } else if (c == '"') {
        metinde = false;
      }
    } else if (c == '"') {
      metinde = true;
    } else if (c == '[' || c == '{') {
      // With 600 opening brackets in a row this returns 512, the offset of the 513th.
      if (++derinlik > json_derinlik_siniri) return i;
    } else if ((c == ']' || c == '}') && derinlik > 0) {
      // Without the check for zero, a stray closing bracket would wrap the unsigned count.
      --derinlik;
    }
  }
  return std::nullopt;
}

template <class J>
Sonuc<J> oku(std::string_view metin, CiftUye cift) {
  if (auto konum = cok_derin(metin)) {
    return hata("nested deeper than " + std::to_string(json_derinlik_siniri) +
                " levels at byte " + std::to_string(*konum));
  }
  try {
    // Without a callback a repeated name overwrites the earlier value: {"a":1,"a":2} gives 2 for
    // "a".
    if (cift == CiftUye::son_kalir) return J::parse(metin);
    return J::parse(metin, CiftUyeBekcisi<J>());
  } catch (const CiftUyeHatasi& h) {
    return hata("duplicate member \"" + h.ad + "\"");
  } catch (const std::exception& h) {
    return hata(h.what());
  }
}

// The pointer leads into nesne and lives no longer than it does; in an ordered_json, adding a
// member may also move the others. A null member counts as present here, so the caller's type
// check reports it.
template <class J>
Sonuc<const J*> uye(const J& nesne, std::string_view ad) {
  if (!nesne.is_object()) return hata("not an object");
  auto bulunan = nesne.find(ad);
  if (bulunan == nesne.end()) return hata("missing member \"" + std::string(ad) + "\"");
  return &*bulunan;
}

std::string tur_hatasi(std::string_view ad, std::string_view tur) {
  return "member \"" + std::string(ad) + "\" is not " + std::string(tur);
}

// Looks the member up and converts it with `cevir`; an absent or null member gives no value.
template <class T, class J, class F>
Sonuc<std::optional<T>> istege_bagli(const J& nesne, std::string_view ad, F cevir) {
  if (!nesne.is_object()) return hata("not an object");
  auto bulunan = nesne.find(ad);
  if (bulunan == nesne.end() || bulunan->is_null()) return std::optional<T>();
  // A present member of the wrong type is an error, not a missing value.
  Sonuc<T> deger = cevir(*bulunan);
  if (!deger) return hata(deger.error());
  return std::optional<T>(std::move(*deger));
}

}  // namespace

Sonuc<nlohmann::json> json_oku(std::string_view metin, CiftUye cift) {
  return oku<nlohmann::json>(metin, cift);
}

Sonuc<nlohmann::ordered_json> sirali_json_oku(std::string_view metin, CiftUye cift) {
  return oku<nlohmann::ordered_json>(metin, cift);
}

template <class J>
Sonuc<std::string> uye_metin(const J& nesne, std::string_view ad) {
  auto d = uye(nesne, ad);
  if (!d) return hata(d.error());
  if (!(*d)->is_string()) return hata(tur_hatasi(ad, "a string"));
  return (*d)->template get<std::string>();
}

template <class J>
Sonuc<std::optional<std::string>> uye_metin_istege(const J& nesne, std::string_view ad) {
  return istege_bagli<std::string>(nesne, ad, [&](const J& d) -> Sonuc<std::string> {
    if (!d.is_string()) return hata(tur_hatasi(ad, "a string"));
    return d.template get<std::string>();
  });
}

template <class J>
Sonuc<std::uint64_t> uye_sayi(const J& nesne, std::string_view ad) {
  auto d = uye(nesne, ad);
  if (!d) return hata(d.error());
  // The parser marks whole numbers without a sign as unsigned: 5 passes, while -1, 5.0 and
  // anything above 2^64-1 (stored as a double) are refused.
  if (!(*d)->is_number_unsigned()) return hata(tur_hatasi(ad, "an unsigned integer"));
  return (*d)->template get<std::uint64_t>();
}

template <class J>
Sonuc<std::optional<std::uint64_t>> uye_sayi_istege(const J& nesne, std::string_view ad) {
  return istege_bagli<std::uint64_t>(nesne, ad, [&](const J& d) -> Sonuc<std::uint64_t> {
    if (!d.is_number_unsigned()) return hata(tur_hatasi(ad, "an unsigned integer"));
    return d.template get<std::uint64_t>();
  });
}

template <class J>
Sonuc<bool> uye_mantik(const J& nesne, std::string_view ad) {
  auto d = uye(nesne, ad);
  if (!d) return hata(d.error());
  if (!(*d)->is_boolean()) return hata(tur_hatasi(ad, "a boolean"));
  return (*d)->template get<bool>();
}

template <class J>
Sonuc<const J*> uye_nesne(const J& nesne, std::string_view ad) {
  auto d = uye(nesne, ad);
  if (!d) return hata(d.error());
  if (!(*d)->is_object()) return hata(tur_hatasi(ad, "an object"));
  return *d;
}

template <class J>
Sonuc<const J*> uye_dizi(const J& nesne, std::string_view ad) {
  auto d = uye(nesne, ad);
  if (!d) return hata(d.error());
  if (!(*d)->is_array()) return hata(tur_hatasi(ad, "an array"));
  return *d;
}

template <class J>
Sonuc<std::vector<std::string>> uye_metin_dizisi(const J& nesne, std::string_view ad) {
  auto d = uye(nesne, ad);
  if (!d) return hata(d.error());
  if (!(*d)->is_array()) return hata(tur_hatasi(ad, "an array of strings"));
  std::vector<std::string> metinler;
  for (const J& oge : **d) {
    // One element of another type fails the whole read; an empty array gives an empty vector.
    if (!oge.is_string()) return hata(tur_hatasi(ad, "an array of strings"));
    metinler.push_back(oge.template get<std::string>());
  }
  return metinler;
}

// The templates defined here are only declared in the header, so other files link against these
// instantiations. A new accessor needs a line in this list, and a further document type its own
// use of the macro.
#define VELTO_JSON_UYELERI(J)                                                               \
  template Sonuc<std::string> uye_metin(const J&, std::string_view);                        \
  template Sonuc<std::optional<std::string>> uye_metin_istege(const J&, std::string_view);  \
  template Sonuc<std::uint64_t> uye_sayi(const J&, std::string_view);                       \
  template Sonuc<std::optional<std::uint64_t>> uye_sayi_istege(const J&, std::string_view); \
  template Sonuc<bool> uye_mantik(const J&, std::string_view);                              \
  template Sonuc<const J*> uye_nesne(const J&, std::string_view);                           \
  template Sonuc<const J*> uye_dizi(const J&, std::string_view);                            \
  template Sonuc<std::vector<std::string>> uye_metin_dizisi(const J&, std::string_view);

VELTO_JSON_UYELERI(nlohmann::json)
VELTO_JSON_UYELERI(nlohmann::ordered_json)

#undef VELTO_JSON_UYELERI

}  // namespace velto
