#include "base/json_yazici.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>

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

}  // namespace

bool utf8_gecerli(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* son = p + s.size();
  while (p != son) {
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
  hedef.push_back('"');
  const char* parca = s.data();
  const char* const son = s.data() + s.size();
  for (const char* p = parca; p != son; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (kacis_tablosu[c] == 0) continue;
    hedef.append(parca, p);
    kacisli_yaz(hedef, c);
    parca = p + 1;
  }
  hedef.append(parca, son);
  hedef.push_back('"');
}

void json_sayisi_yaz(std::string& hedef, std::uint64_t n) {
  char tampon[20];
  const auto sonuc = std::to_chars(tampon, tampon + sizeof tampon, n);
  hedef.append(tampon, sonuc.ptr);
}

}  // namespace velto
