#include "base/json_yazici.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstring>

namespace velto {

namespace {

// How a byte is written inside a string: as it is (0), escaped (1).
constexpr std::array<std::uint8_t, 256> kacis_tablosu = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = 1;
  t['"'] = 1;
  t['\\'] = 1;
  return t;
}();

void kacisli_yaz(std::string& hedef, unsigned char c) {
  switch (c) {
    case '"':
      hedef += "\\\"";
      return;
    case '\\':
      hedef += "\\\\";
      return;
    case '\b':
      hedef += "\\b";
      return;
    case '\t':
      hedef += "\\t";
      return;
    case '\n':
      hedef += "\\n";
      return;
    case '\f':
      hedef += "\\f";
      return;
    case '\r':
      hedef += "\\r";
      return;
    default: {
      constexpr char onaltilik[] = "0123456789abcdef";
      const char kod[] = {'\\', 'u', '0', '0', onaltilik[c >> 4], onaltilik[c & 0xF]};
      hedef.append(kod, sizeof kod);
    }
  }
}

bool devam_mi(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Eight bytes at a time: most of a long text is plain ASCII with nothing to escape.
constexpr std::uint64_t birler = 0x0101010101010101ull;
constexpr std::uint64_t yuksekler = 0x8080808080808080ull;

std::uint64_t sekiz_bayt(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

// Some byte of `x` is below `n` (n at most 128).
constexpr bool kucugu_var(std::uint64_t x, std::uint64_t n) {
  return ((x - birler * n) & ~x & yuksekler) != 0;
}

// Some byte of `x` is a control character, '"' or '\\'.
constexpr bool kacisi_var(std::uint64_t x) {
  return kucugu_var(x, 0x20) || kucugu_var(x ^ (birler * '"'), 1) ||
         kucugu_var(x ^ (birler * '\\'), 1);
}

// The first byte from `p` on that is escaped, or `son`.
const char* sonraki_kacis(const char* p, const char* son) {
  while (son - p >= 8 && !kacisi_var(sekiz_bayt(p))) p += 8;
  while (p != son && kacis_tablosu[static_cast<unsigned char>(*p)] == 0) ++p;
  return p;
}

}  // namespace

bool utf8_gecerli(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* son = p + s.size();
  while (p != son) {
    if (son - p >= 8 && (sekiz_bayt(reinterpret_cast<const char*>(p)) & yuksekler) == 0) {
      p += 8;
      continue;
    }
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    std::size_t boy = 0;
    unsigned char en_az = 0x80, en_cok = 0xBF;  // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      boy = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      boy = 3;
      if (c == 0xE0) en_az = 0xA0;  // overlong
      if (c == 0xED) en_cok = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      boy = 4;
      if (c == 0xF0) en_az = 0x90;  // overlong
      if (c == 0xF4) en_cok = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    if (static_cast<std::size_t>(son - p) < boy) return false;
    if (p[1] < en_az || p[1] > en_cok) return false;
    for (std::size_t i = 2; i < boy; ++i) {
      if (!devam_mi(p[i])) return false;
    }
    p += boy;
  }
  return true;
}

void json_metni_yaz(std::string& hedef, std::string_view s) {
  if (!utf8_gecerli(s)) {
    // Rare (a game log line, say): the library's own replacement rules, whatever they are.
    hedef += nlohmann::json(std::string(s)).dump(-1, ' ', false,
                                                 nlohmann::json::error_handler_t::replace);
    return;
  }
  gecerli_json_metni_yaz(hedef, s);
}

void gecerli_json_metni_yaz(std::string& hedef, std::string_view s) {
  hedef.push_back('"');
  const char* parca = s.data();
  const char* const son = s.data() + s.size();
  for (;;) {
    const char* p = sonraki_kacis(parca, son);
    hedef.append(parca, p);
    if (p == son) break;
    kacisli_yaz(hedef, static_cast<unsigned char>(*p));
    parca = p + 1;
  }
  hedef.push_back('"');
}

void json_sayisi_yaz(std::string& hedef, std::uint64_t n) {
  char tampon[20];
  const auto sonuc = std::to_chars(tampon, tampon + sizeof tampon, n);
  hedef.append(tampon, sonuc.ptr);
}

}  // namespace velto
