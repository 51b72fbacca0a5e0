#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 text: the one decoder of the program and what is built on it. Bytes from other programs
// (logs, manifests, environment values, server answers) are read with it before they are treated
// as text.
namespace velto {

// One character read from UTF-8 bytes. A well-formed sequence gives its code point and its length.
// An ill-formed one gives U+FFFD with `gecerli` false and the length of its maximal ill-formed
// prefix (at least 1), so that a reader replacing it with one U+FFFD follows the Unicode standard.
struct Utf8Karakter {
  char32_t kod = 0;
  std::size_t boy = 0;
  bool gecerli = false;
};

// The character starting at `metin[i]` (`i` < `metin.size()`). Well-formed sequences are those of
// the Unicode standard's table of well-formed byte sequences (chapter 3, table 3-7): no overlong
// forms, no surrogates, nothing past U+10FFFF.
constexpr Utf8Karakter utf8_karakter_oku(std::string_view metin, std::size_t i) {
  const auto bayt = [&](std::size_t k) { return static_cast<std::uint8_t>(metin[k]); };
  const std::uint8_t ilk = bayt(i);
  if (ilk < 0x80) return {ilk, 1, true};
  std::size_t uzunluk = 0;
  char32_t kod = 0;
  std::uint8_t alt = 0x80, ust = 0xBF;  // the range of the second byte
  if (ilk >= 0xC2 && ilk <= 0xDF) {
    uzunluk = 2, kod = ilk & 0x1F;
  } else if (ilk >= 0xE0 && ilk <= 0xEF) {
    uzunluk = 3, kod = ilk & 0x0F;
    if (ilk == 0xE0) alt = 0xA0;
    if (ilk == 0xED) ust = 0x9F;
  } else if (ilk >= 0xF0 && ilk <= 0xF4) {
    uzunluk = 4, kod = ilk & 0x07;
    if (ilk == 0xF0) alt = 0x90;
    if (ilk == 0xF4) ust = 0x8F;
  } else {
    return {U'\uFFFD', 1, false};
  }
  for (std::size_t k = 1; k < uzunluk; ++k) {
    if (i + k >= metin.size()) return {U'\uFFFD', k, false};
    const std::uint8_t devam = bayt(i + k);
    const std::uint8_t en_az = k == 1 ? alt : 0x80;
    const std::uint8_t en_cok = k == 1 ? ust : 0xBF;
    if (devam < en_az || devam > en_cok) return {U'\uFFFD', k, false};
    kod = (kod << 6) | (devam & 0x3F);
  }
  return {kod, uzunluk, true};
}

// Whether the bytes are well-formed UTF-8.
constexpr bool utf8_gecerli_mi(std::string_view baytlar) {
  for (std::size_t i = 0; i < baytlar.size();) {
    const Utf8Karakter k = utf8_karakter_oku(baytlar, i);
    if (!k.gecerli) return false;
    i += k.boy;
  }
  return true;
}

// The bytes as UTF-8 text, each maximal ill-formed subsequence replaced by U+FFFD.
inline std::string utf8_onararak(std::string_view baytlar) {
  std::string sonuc;
  sonuc.reserve(baytlar.size());
  for (std::size_t i = 0; i < baytlar.size();) {
    const Utf8Karakter k = utf8_karakter_oku(baytlar, i);
    if (k.gecerli) {
      sonuc.append(baytlar.substr(i, k.boy));
    } else {
      sonuc += "\xEF\xBF\xBD";
    }
    i += k.boy;
  }
  return sonuc;
}

// The first `sayi` characters (Unicode scalar values) of valid UTF-8 text; never cuts a character.
constexpr std::string_view ilk_karakterler(std::string_view metin, std::size_t sayi) {
  std::size_t i = 0;
  for (std::size_t karakter = 0; karakter < sayi && i < metin.size(); ++karakter) {
    i += utf8_karakter_oku(metin, i).boy;
  }
  return metin.substr(0, i);
}

// The longest start of valid UTF-8 `metin` that has at most `tavan` bytes and ends on a
// character boundary.
constexpr std::string_view utf8_kes(std::string_view metin, std::size_t tavan) {
  if (metin.size() <= tavan) return metin;
  std::size_t son = tavan;
  // metin[son] is the first byte left out; a continuation byte there means its character
  // started inside the kept part and goes too.
  while (son > 0 && (static_cast<std::uint8_t>(metin[son]) & 0xC0) == 0x80) --son;
  return metin.substr(0, son);
}

// Whether the code point is Unicode white space (the White_Space property): the one set that
// trims and splits text at white space.
constexpr bool unicode_bosluk_mu(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace velto
