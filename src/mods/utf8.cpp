#include "mods/utf8.hpp"

#include <cstdint>

namespace velto::mods {

namespace {

constexpr std::string_view yerine_konan = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed sequence starting at `i`, or 0 when the bytes there are not one.
// Follows the table of well-formed sequences of the Unicode standard (chapter 3, table 3-7).
// `yutulan` receives how many bytes form the maximal ill-formed prefix, so that a decoder can
// replace exactly that prefix with one U+FFFD.
std::size_t dizi_uzunlugu(std::string_view b, std::size_t i, std::size_t& yutulan) {
  auto bayt = [&](std::size_t k) { return static_cast<std::uint8_t>(b[k]); };
  const std::uint8_t ilk = bayt(i);
  yutulan = 1;
  if (ilk < 0x80) return 1;
  std::size_t uzunluk = 0;
  std::uint8_t alt = 0x80, ust = 0xBF;
  if (ilk >= 0xC2 && ilk <= 0xDF) {
    uzunluk = 2;
  } else if (ilk >= 0xE0 && ilk <= 0xEF) {
    uzunluk = 3;
    if (ilk == 0xE0) alt = 0xA0;
    if (ilk == 0xED) ust = 0x9F;
  } else if (ilk >= 0xF0 && ilk <= 0xF4) {
    uzunluk = 4;
    if (ilk == 0xF0) alt = 0x90;
    if (ilk == 0xF4) ust = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < uzunluk; ++k) {
    if (i + k >= b.size()) return 0;
    const std::uint8_t devam = bayt(i + k);
    const std::uint8_t en_az = k == 1 ? alt : 0x80;
    const std::uint8_t en_cok = k == 1 ? ust : 0xBF;
    if (devam < en_az || devam > en_cok) return 0;
    yutulan = k + 1;
  }
  return uzunluk;
}

}  // namespace

bool utf8_gecerli_mi(std::string_view baytlar) {
  std::size_t i = 0;
  while (i < baytlar.size()) {
    std::size_t yutulan = 0;
    const std::size_t n = dizi_uzunlugu(baytlar, i, yutulan);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string utf8_onararak(std::string_view baytlar) {
  std::string sonuc;
  sonuc.reserve(baytlar.size());
  std::size_t i = 0;
  while (i < baytlar.size()) {
    std::size_t yutulan = 0;
    const std::size_t n = dizi_uzunlugu(baytlar, i, yutulan);
    if (n == 0) {
      sonuc += yerine_konan;
      i += yutulan;
      continue;
    }
    sonuc.append(baytlar.substr(i, n));
    i += n;
  }
  return sonuc;
}

std::string_view ilk_karakterler(std::string_view metin, std::size_t sayi) {
  std::size_t i = 0;
  for (std::size_t karakter = 0; karakter < sayi && i < metin.size(); ++karakter) {
    ++i;
    while (i < metin.size() && (static_cast<std::uint8_t>(metin[i]) & 0xC0) == 0x80) ++i;
  }
  return metin.substr(0, i);
}

}  // namespace velto::mods
