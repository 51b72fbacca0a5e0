#include "mods/dizin_kaydi.hpp"

#include <simdjson.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

#include "core/hata.hpp"

namespace velto::mods {

static_assert(json_dolgusu == simdjson::SIMDJSON_PADDING);

Blok blok_ayir(std::size_t boy) {
  return Blok(BuyukAyirici<char>().allocate(boy), BlokSilici{boy});
}

DolguluBaytlar::DolguluBaytlar(std::size_t boy) : veri_(blok_ayir(boy + json_dolgusu)), boy_(boy) {
  std::memset(veri_.get() + boy_, 0, json_dolgusu);
}

DolguluBaytlar::DolguluBaytlar(std::string_view baytlar) : DolguluBaytlar(baytlar.size()) {
  std::memcpy(veri_.get(), baytlar.data(), baytlar.size());
}

void DolguluBaytlar::kisalt(std::size_t boy) {
  if (boy >= boy_) return;
  boy_ = boy;
  std::memset(veri_.get() + boy_, 0, json_dolgusu);
}

namespace {

// One huge page (see platform/bellek.hpp).
constexpr std::size_t blok_boyu = std::size_t{2} << 20;

}  // namespace

char* MetinDeposu::yer_ayir(std::size_t boy) {
  // A long text gets a block of its own, so the current block is not left half empty.
  if (boy > blok_boyu / 4) {
    bloklar_.push_back(blok_ayir(boy));
    return bloklar_.back().get();
  }
  if (boy > kalan_) {
    bloklar_.push_back(blok_ayir(blok_boyu));
    bos_ = bloklar_.back().get();
    kalan_ = blok_boyu;
  }
  char* yer = bos_;
  bos_ += boy;
  kalan_ -= boy;
  return yer;
}

std::string_view MetinDeposu::ekle(std::string_view s) {
  if (s.empty()) return "";
  char* yer = yer_ayir(s.size());
  std::memcpy(yer, s.data(), s.size());
  return {yer, s.size()};
}

std::string_view MetinDeposu::birlestir(const std::vector<std::string_view>& parcalar,
                                        std::string_view ara) {
  if (parcalar.empty()) return "";
  std::size_t boy = ara.size() * (parcalar.size() - 1);
  for (std::string_view p : parcalar) boy += p.size();
  if (boy == 0) return "";
  char* yer = yer_ayir(boy);
  char* son = yer;
  for (std::size_t i = 0; i < parcalar.size(); ++i) {
    if (i > 0) son = std::copy(ara.begin(), ara.end(), son);
    son = std::copy(parcalar[i].begin(), parcalar[i].end(), son);
  }
  return {yer, boy};
}

namespace {

namespace sj = simdjson;
namespace od = simdjson::ondemand;
using Oge = sj::dom::element;

// The wording of the other JSON readers; this parser does not name the byte.
const std::string derinlik_hatasi = "nested deeper than " + std::to_string(en_derin_json) + " levels";

std::string hata_metni(sj::error_code kod) {
  if (kod == sj::DEPTH_ERROR) return derinlik_hatasi;
  return sj::error_message(kod);
}

// Thrown from the fallback reader's callback when the nesting passes the limit.
struct CokDerin {};

bool bosluk_mu(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

void bosluk_atla(const char*& p, const char* son) {
  while (p != son && bosluk_mu(*p)) ++p;
}

// Just after the string that starts with the quote at `p`; null when the text ends first. A quote
// after an odd run of backslashes belongs to the string.
const char* metin_sonu(const char* p, const char* son) {
  const char* q = p + 1;
  while (q != son) {
    q = static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(son - q)));
    if (q == nullptr) return nullptr;
    const char* b = q;
    while (b[-1] == '\\') --b;  // stops at the opening quote at the latest
    if ((q - b) % 2 == 0) return q + 1;
    ++q;
  }
  return nullptr;
}

// Just after the value that starts at `p`, found without checking the value: a string up to its
// closing quote, an object or array up to the bracket that closes the first one (brackets inside
// strings do not count), anything else up to the next delimiter. Null when the text ends first.
// The piece is then read by the validating parser, which refuses whatever is wrong inside it.
const char* deger_sonu(const char* p, const char* son) {
  if (*p == '"') return metin_sonu(p, son);
  if (*p != '{' && *p != '[') {
    while (p != son && !bosluk_mu(*p) && *p != ',' && *p != ']' && *p != '}') ++p;
    return p;
  }
  std::size_t derinlik = 0;
  while (p != son) {
    switch (*p) {
      case '"':
        p = metin_sonu(p, son);
        if (p == nullptr) return nullptr;
        continue;
      case '{':
      case '[':
        ++derinlik;
        break;
      case '}':
      case ']':
        if (--derinlik == 0) return p + 1;
        break;
      default:
        break;
    }
    ++p;
  }
  return nullptr;
}

// Reads the index: the top-level object member by member, and every member value or array
// element that the records use as a document of its own. Each such piece is checked in full
// (numbers, strings, escapes, structure, depth), so the whole text is validated exactly once, and
// only one small piece is ever held as a tree.
//
// The pieces are first cut out by a plain scan that keeps nothing but the position (hizli_oku).
// Whatever that scan does not take as a well-formed object of members (any error, whether in the
// layout or inside a piece) is read again from the start by simdjson's on-demand reader, whose
// verdict and error text stand; a valid index is so read without its index of every structural
// character, which for a large index takes more memory than its records.
class Okuyucu {
 public:
  explicit Okuyucu(DizinIcerigi& icerik) : icerik_(icerik) {}

  Sonuc<void> oku(const char* veri, std::size_t boy) {
    // A byte order mark in front is allowed, as the reader used before accepted it.
    if (boy >= 3 && std::memcmp(veri, "\xEF\xBB\xBF", 3) == 0) {
      veri += 3;
      boy -= 3;
    }
    yer_hazirla(boy);
    if (hizli_oku(veri, veri + boy)) return {};
    icerik_ = DizinIcerigi{};
    yer_hazirla(boy);
    od::parser ayristirici;
    od::document belge;
    if (auto kod = ayristirici.iterate(veri, boy, boy + json_dolgusu).get(belge)) {
      return hata(hata_metni(kod));
    }
    od::json_type tur;
    if (auto kod = belge.type().get(tur)) return hata(hata_metni(kod));
    if (tur != od::json_type::object) {
      // Not an index at all; still the reader's verdict on the text comes first.
      auto butun = parca_oku(std::string_view(veri, boy), 0);
      VELTO_DENE(butun);
      return {};
    }
    od::object kok;
    if (auto kod = belge.get_object().get(kok)) return hata(hata_metni(kod));
    for (auto alan_sonucu : kok) {
      od::field alan;
      if (auto kod = std::move(alan_sonucu).get(alan)) return hata(hata_metni(kod));
      std::string_view ad;
      if (auto kod = alan.unescaped_key().get(ad)) return hata(hata_metni(kod));
      // A member given twice counts once, with its last value, as with the reader used before.
      Sonuc<void> okundu;
      if (ad == "projects") {
        okundu = dizi_uyesi(alan.value(), &Okuyucu::proje_ekle, icerik_.projeler);
      } else if (ad == "revoked") {
        okundu = dizi_uyesi(alan.value(), &Okuyucu::iptal_ekle, icerik_.iptaller);
      } else if (ad == "schema") {
        okundu = sema_oku(alan.value());
      } else {
        okundu = dogrula(alan.value(), 1);
      }
      if (!okundu) return okundu;
    }
    // Only whitespace may follow the object: there is no position left to read.
    const char* sonra = nullptr;
    if (!belge.current_location().get(sonra)) return hata(hata_metni(sj::TRAILING_CONTENT));
    return {};
  }

 private:
  // Room for about as many records as an index of this size holds, so that the lists are not
  // copied while they grow (room that stays unused is never touched).
  void yer_hazirla(std::size_t boy) {
    icerik_.projeler.reserve(boy / 1024);
    icerik_.surumler.reserve(boy / 512);
  }

  enum class Uye { projeler, iptaller, sema, diger };

  // The whole text as one object: members "key": value, each key and value read as a piece.
  // False for anything else; the records are then incomplete.
  bool hizli_oku(const char* p, const char* son) {
    bosluk_atla(p, son);
    if (p == son || *p != '{') return false;
    ++p;
    bosluk_atla(p, son);
    bool bitti = p != son && *p == '}';
    if (bitti) ++p;
    while (!bitti) {
      if (p == son || *p != '"') return false;
      const char* anahtar_sonu = metin_sonu(p, son);
      if (anahtar_sonu == nullptr) return false;
      auto anahtar = parca_oku(std::string_view(p, static_cast<std::size_t>(anahtar_sonu - p)), 1);
      std::string_view ad;
      if (!anahtar || anahtar->get_string().get(ad)) return false;
      const Uye uye = ad == "projects" ? Uye::projeler
                      : ad == "revoked" ? Uye::iptaller
                      : ad == "schema"  ? Uye::sema
                                        : Uye::diger;
      p = anahtar_sonu;
      bosluk_atla(p, son);
      if (p == son || *p != ':') return false;
      ++p;
      bosluk_atla(p, son);
      if (p == son) return false;
      // A member given twice counts once, with its last value, as in the on-demand reading.
      bool okundu = false;
      if (uye == Uye::projeler) {
        okundu = hizli_dizi(p, son, &Okuyucu::proje_ekle, icerik_.projeler);
      } else if (uye == Uye::iptaller) {
        okundu = hizli_dizi(p, son, &Okuyucu::iptal_ekle, icerik_.iptaller);
      } else {
        auto oge = hizli_parca(p, son, 1);
        okundu = oge.has_value();
        if (okundu && uye == Uye::sema) icerik_.sema = sayi(*oge);
      }
      if (!okundu) return false;
      bosluk_atla(p, son);
      if (p == son) return false;
      if (*p == '}') {
        ++p;
        bitti = true;
      } else if (*p == ',') {
        ++p;
        bosluk_atla(p, son);
      } else {
        return false;
      }
    }
    bosluk_atla(p, son);
    return p == son;
  }

  // The value at `p`, read as a piece nested in `kapsayan` containers; `p` moves past it.
  std::optional<Oge> hizli_parca(const char*& p, const char* son, std::size_t kapsayan) {
    const char* sonu = deger_sonu(p, son);
    if (sonu == nullptr || sonu == p) return std::nullopt;
    auto oge = parca_oku(std::string_view(p, static_cast<std::size_t>(sonu - p)), kapsayan);
    if (!oge) return std::nullopt;
    p = sonu;
    return *oge;
  }

  // `projects` and `revoked`, as dizi_uyesi reads them.
  template <class T>
  bool hizli_dizi(const char*& p, const char* son, Sonuc<void> (Okuyucu::*ekle)(Oge),
                  KayitListesi<T>& liste) {
    liste.clear();
    if (*p != '[') return hizli_parca(p, son, 1).has_value();
    ++p;
    bosluk_atla(p, son);
    if (p != son && *p == ']') {
      ++p;
      return true;
    }
    while (true) {
      auto oge = hizli_parca(p, son, 2);
      if (!oge || !(this->*ekle)(*oge)) return false;
      bosluk_atla(p, son);
      if (p == son) return false;
      if (*p == ']') {
        ++p;
        return true;
      }
      if (*p != ',') return false;
      ++p;
      bosluk_atla(p, son);
    }
  }

  // The text of one value, for reading it as a piece of its own.
  static Sonuc<std::string_view> ham_metin(od::value& deger) {
    od::json_type tur;
    if (auto kod = deger.type().get(tur)) return hata(hata_metni(kod));
    std::string_view metin;
    sj::error_code kod = sj::SUCCESS;
    if (tur == od::json_type::array) {
      od::array dizi;
      kod = deger.get_array().get(dizi);
      if (!kod) kod = dizi.raw_json().get(metin);
    } else if (tur == od::json_type::object) {
      od::object nesne;
      kod = deger.get_object().get(nesne);
      if (!kod) kod = nesne.raw_json().get(metin);
    } else {
      metin = deger.raw_json_token();
    }
    if (kod) return hata(hata_metni(kod));
    return metin;
  }

  Sonuc<Oge> deger_oku(od::value& deger, std::size_t kapsayan) {
    auto metin = ham_metin(deger);
    VELTO_DENE(metin);
    return parca_oku(*metin, kapsayan);
  }

  // A value the records do not use: it must only be valid.
  Sonuc<void> dogrula(od::value& deger, std::size_t kapsayan) {
    auto oge = deger_oku(deger, kapsayan);
    VELTO_DENE(oge);
    return {};
  }

  // Parses one piece that sits inside the padded input, nested in `kapsayan` containers.
  Sonuc<Oge> parca_oku(std::string_view metin, std::size_t kapsayan) {
    const std::size_t derinlik = en_derin_json - kapsayan;
    Oge oge;
    auto kod = ayristir(metin, derinlik).get(oge);
    if (kod == sj::NUMBER_ERROR) return sayilari_yeniden_yaz(metin, derinlik);
    if (kod) return hata(hata_metni(kod));
    return oge;
  }

  // `metin` is followed by at least json_dolgusu readable bytes (it lies in a padded buffer).
  sj::simdjson_result<Oge> ayristir(std::string_view metin, std::size_t derinlik) {
    if (parca_.capacity() < metin.size() || parca_.max_depth() != derinlik) {
      // Pieces grow one by one; doubling keeps the number of new allocations small.
      std::size_t kapasite = parca_.capacity();
      if (kapasite < metin.size()) kapasite = std::max({metin.size(), 2 * kapasite, std::size_t{1} << 16});
      if (auto kod = parca_.allocate(kapasite, derinlik)) return kod;
    }
    return parca_.parse(metin.data(), metin.size(), false);
  }

  // The reader used before took integers beyond 64 bits as floating-point numbers; this parser
  // refuses them. Such a piece is read the old way and written back with those numbers in
  // floating-point form, which parses here with every value of the same type.
  Sonuc<Oge> sayilari_yeniden_yaz(std::string_view metin, std::size_t derinlik) {
    std::string yeniden;
    try {
      const nlohmann::json eski = nlohmann::json::parse(
          metin, [derinlik](int d, nlohmann::json::parse_event_t olay, nlohmann::json&) {
            using O = nlohmann::json::parse_event_t;
            const bool acilis = olay == O::object_start || olay == O::array_start;
            if (acilis && static_cast<std::size_t>(d) + 1 > derinlik) throw CokDerin{};
            return true;
          });
      yeniden = eski.dump();
    } catch (const CokDerin&) {
      return hata(derinlik_hatasi);
    } catch (const std::exception&) {
      return hata(hata_metni(sj::NUMBER_ERROR));
    }
    yeniden_yazilan_ = std::make_unique<DolguluBaytlar>(yeniden);
    Oge oge;
    if (auto kod = ayristir(yeniden_yazilan_->metin(), derinlik).get(oge)) {
      return hata(hata_metni(kod));
    }
    return oge;
  }

  Sonuc<void> sema_oku(od::value& deger) {
    auto oge = deger_oku(deger, 1);
    VELTO_DENE(oge);
    icerik_.sema = sayi(*oge);
    return {};
  }

  // `projects` and `revoked`: an array is read element by element; any other value is read (it
  // must still be valid JSON) and counts as an empty list.
  template <class T>
  Sonuc<void> dizi_uyesi(od::value& deger, Sonuc<void> (Okuyucu::*ekle)(Oge),
                         KayitListesi<T>& liste) {
    liste.clear();
    od::json_type tur;
    if (auto kod = deger.type().get(tur)) return hata(hata_metni(kod));
    if (tur != od::json_type::array) return dogrula(deger, 1);
    od::array dizi;
    if (auto kod = deger.get_array().get(dizi)) return hata(hata_metni(kod));
    for (auto oge_sonucu : dizi) {
      od::value oge;
      if (auto kod = std::move(oge_sonucu).get(oge)) return hata(hata_metni(kod));
      auto okunan = deger_oku(oge, 2);
      VELTO_DENE(okunan);
      if (auto eklendi = (this->*ekle)(*okunan); !eklendi) return eklendi;
    }
    return {};
  }

  Metin metin(Oge deger) {
    std::string_view s;
    if (deger.get_string().get(s)) return {};
    return Metin::var(icerik_.metinler.ekle(s));
  }

  // Unsigned integers only: negative numbers and numbers with a fraction or exponent are absent.
  // "-0" reads as 0, which every reader here treats like an absent member.
  static Sayi sayi(Oge deger) {
    if (!deger.is_int64() && !deger.is_uint64()) return std::nullopt;
    std::uint64_t s;
    if (deger.get_uint64().get(s)) return std::nullopt;
    return s;
  }

  Sonuc<void> proje_ekle(Oge oge) {
    Proje p;
    sj::dom::object nesne;
    if (!oge.get_object().get(nesne)) {
      for (auto [anahtar, deger] : nesne) {
        if (anahtar == "id") {
          p.id = metin(deger);
        } else if (anahtar == "name") {
          p.ad = metin(deger);
        } else if (anahtar == "summary") {
          p.ozet = metin(deger);
        } else if (anahtar == "source") {
          p.kaynak = metin(deger);
        } else if (anahtar == "license") {
          p.lisans = metin(deger);
        } else if (anahtar == "kind") {
          p.tur = metin(deger);
        } else if (anahtar == "key") {
          p.anahtar = metin(deger);
        } else if (anahtar == "icon") {
          p.ikon = metin(deger);
        } else if (anahtar == "downloads") {
          p.indirme = sayi(deger);
        } else if (anahtar == "authors") {
          yazarlari_oku(deger, p);
        } else if (anahtar == "versions") {
          surumleri_oku(deger, p);
        }
      }
    }
    icerik_.projeler.push_back(p);
    return {};
  }

  void yazarlari_oku(Oge deger, Proje& p) {
    p.yazarlar = Metin::var("");
    p.yazar_sayisi = 0;
    sj::dom::array dizi;
    if (deger.get_array().get(dizi)) return;
    std::vector<std::string_view> adlar;
    for (Oge yazar : dizi) {
      std::string_view ad;
      if (!yazar.get_string().get(ad)) adlar.push_back(ad);
    }
    p.yazarlar = Metin::var(icerik_.metinler.birlestir(adlar, ", "));
    p.yazar_sayisi = static_cast<std::uint32_t>(adlar.size());
  }

  void surumleri_oku(Oge deger, Proje& p) {
    sj::dom::array dizi;
    p.surumler_dizi = !deger.get_array().get(dizi);
    p.ilk_surum = static_cast<std::uint32_t>(icerik_.surumler.size());
    p.surum_sayisi = 0;
    if (!p.surumler_dizi) return;
    for (Oge oge : dizi) {
      icerik_.surumler.push_back(surum_oku(oge));
      ++p.surum_sayisi;
    }
  }

  Surum surum_oku(Oge oge) {
    Surum s;
    sj::dom::object nesne;
    if (oge.get_object().get(nesne)) return s;
    for (auto [anahtar, deger] : nesne) {
      if (anahtar == "game") {
        s.oyun = metin(deger);
      } else if (anahtar == "version") {
        s.surum = metin(deger);
      } else if (anahtar == "side") {
        s.taraf = metin(deger);
      } else if (anahtar == "file") {
        s.dosya = dosya_oku(deger);
      }
    }
    return s;
  }

  DosyaBilgisi dosya_oku(Oge oge) {
    DosyaBilgisi d;
    sj::dom::object nesne;
    if (oge.get_object().get(nesne)) return d;
    for (auto [anahtar, deger] : nesne) {
      if (anahtar == "name") {
        d.ad = metin(deger);
      } else if (anahtar == "url") {
        d.adres = metin(deger);
      } else if (anahtar == "sha256") {
        d.sha256 = metin(deger);
      } else if (anahtar == "signature") {
        d.imza = metin(deger);
      } else if (anahtar == "size") {
        d.boyut = sayi(deger);
      }
    }
    return d;
  }

  Sonuc<void> iptal_ekle(Oge oge) {
    sj::dom::object nesne;
    if (oge.get_object().get(nesne)) return {};
    Iptal iptal;
    for (auto [anahtar, deger] : nesne) {
      if (anahtar == "sha256") {
        iptal.sha256 = metin(deger);
      } else if (anahtar == "id") {
        iptal.id = metin(deger);
      } else if (anahtar == "reason") {
        iptal.neden = metin(deger);
      }
    }
    icerik_.iptaller.push_back(iptal);
    return {};
  }

  DizinIcerigi& icerik_;
  sj::dom::parser parca_;
  std::unique_ptr<DolguluBaytlar> yeniden_yazilan_;
};

// The first revocation of each digest and of each id, for lookups that do not scan the list.
void iptal_tablolari(DizinIcerigi& icerik) {
  for (std::uint32_t i = 0; i < icerik.iptaller.size(); ++i) {
    const Iptal& iptal = icerik.iptaller[i];
    if (iptal.sha256.varsa()) {
      icerik.sha_iptalleri.emplace(*iptal.sha256, i);
    } else if (iptal.id.varsa()) {
      icerik.id_iptalleri.emplace(*iptal.id, i);
    }
  }
}

}  // namespace

Sonuc<DizinIcerigi> dizin_icerigi_oku(const DolguluBaytlar& baytlar) {
  DizinIcerigi icerik;
  {
    Okuyucu okuyucu(icerik);
    if (auto okundu = okuyucu.oku(baytlar.metin().data(), baytlar.boy()); !okundu) {
      return hata(okundu.error());
    }
  }
  iptal_tablolari(icerik);
  return icerik;
}

Sonuc<DizinIcerigi> dizin_icerigi_oku(std::string_view metin) {
  return dizin_icerigi_oku(DolguluBaytlar(metin));
}

}  // namespace velto::mods
