/*
 * Turns bytes into lowercase hexadecimal text and back. Decoding takes both cases, so "AB" decodes
 * but is written again as "ab"; empty text gives empty bytes.
 */
#include "base/hex.hpp"

namespace velto {

namespace {

int hane_degeri(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string hex_yaz(std::string_view baytlar) {
  static constexpr char haneler[] = "0123456789abcdef";
  std::string metin;
  metin.reserve(baytlar.size() * 2);
  // Unsigned, so that the shift stays within 0 to 15: byte 0xab gives indexes 10 and 11.
  for (unsigned char b : baytlar) {
    metin.push_back(haneler[b >> 4]);
    metin.push_back(haneler[b & 0x0f]);
  }
  return metin;
}

Sonuc<std::string> hex_coz(std::string_view metin) {
  if (metin.size() % 2 != 0) return hata("odd number of hexadecimal digits");
  std::string baytlar;
  baytlar.reserve(metin.size() / 2);
  for (std::size_t i = 0; i < metin.size(); i += 2) {
    int ust = hane_degeri(metin[i]);
    int alt = hane_degeri(metin[i + 1]);
    // The error names the first bad digit of the pair: "0g" reports offset 1.
    if (ust < 0 || alt < 0)
      return hata("not a hexadecimal digit at offset " + std::to_string(ust < 0 ? i : i + 1));
    baytlar.push_back(static_cast<char>(ust * 16 + alt));
  }
  return baytlar;
}

}  // namespace velto
