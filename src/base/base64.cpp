#include "base/base64.hpp"

#include <sodium.h>

#include <cstdio>
#include <cstdlib>

#include "base/sodyum.hpp"

namespace velto {

namespace {

bool alfabede(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

std::string sembol_metni(unsigned char c, std::size_t konum) {
  char tampon[64];
  if (c >= 0x21 && c <= 0x7e) {
    std::snprintf(tampon, sizeof tampon, "invalid symbol '%c' at offset %zu", c, konum);
  } else {
    std::snprintf(tampon, sizeof tampon, "invalid byte 0x%02x at offset %zu", c, konum);
  }
  return tampon;
}

// libsodium only says "no"; this names the first fault so the message can say what is wrong.
std::string hata_nedeni(std::string_view metin) {
  std::size_t dolgu_basi = metin.find('=');
  std::size_t govde_boyu = dolgu_basi == std::string_view::npos ? metin.size() : dolgu_basi;
  for (std::size_t i = 0; i < govde_boyu; ++i) {
    if (!alfabede(static_cast<unsigned char>(metin[i]))) {
      return sembol_metni(static_cast<unsigned char>(metin[i]), i);
    }
  }
  for (std::size_t i = govde_boyu; i < metin.size(); ++i) {
    if (metin[i] != '=') return sembol_metni(static_cast<unsigned char>(metin[i]), i);
  }
  if (metin.size() % 4 != 0) return "invalid length";
  std::size_t dolgu = metin.size() - govde_boyu;
  if (dolgu > 2 || govde_boyu % 4 == 1) return "invalid padding";
  return "non-zero trailing bits";
}

}  // namespace

std::string base64_yaz(std::string_view baytlar) {
  ic::sodyum_hazirla();
  std::string metin(sodium_base64_ENCODED_LEN(baytlar.size(), sodium_base64_VARIANT_ORIGINAL),
                    '\0');
  sodium_bin2base64(metin.data(), metin.size(),
                    reinterpret_cast<const unsigned char*>(baytlar.data()), baytlar.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  metin.pop_back();  // the terminating zero that libsodium writes
  return metin;
}

Sonuc<std::string> base64_coz(std::string_view metin) {
  // libsodium decodes some bytes outside the alphabet (0x80 and above) like '/', which would give
  // one value several spellings; every byte is checked here first.
  for (unsigned char c : metin) {
    if (!alfabede(c) && c != '=') return hata(hata_nedeni(metin));
  }
  ic::sodyum_hazirla();
  std::string baytlar(metin.size() / 4 * 3 + 3, '\0');
  std::size_t uzunluk = 0;
  // No ignore set and no end pointer: the whole text must be valid, with its padding.
  int sonuc = sodium_base642bin(reinterpret_cast<unsigned char*>(baytlar.data()), baytlar.size(),
                                metin.data(), metin.size(), nullptr, &uzunluk, nullptr,
                                sodium_base64_VARIANT_ORIGINAL);
  if (sonuc != 0) return hata(hata_nedeni(metin));
  baytlar.resize(uzunluk);
  return baytlar;
}

namespace ic {

void sodyum_hazirla() {
  static const bool hazir = sodium_init() >= 0;
  if (!hazir) {
    std::fputs("libsodium could not be initialised\n", stderr);
    std::abort();
  }
}

}  // namespace ic

}  // namespace velto
