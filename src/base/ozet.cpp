/*
 * Computes SHA-1, SHA-256 and CRC-32 digests as lowercase hexadecimal, piece by piece or in one
 * call over a buffer or a file. The constructor sets up either an OpenSSL context or a running
 * zlib value, and later calls branch on the stored kind to use the same one. A failed OpenSSL step
 * ends the process, so only reading a file can give the caller an error.
 */
#include "base/ozet.hpp"

#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include "base/dosya.hpp"
#include "base/hex.hpp"

namespace velto {

namespace {

// Null for CRC-32, which zlib computes without a context.
const EVP_MD* algoritma(OzetTuru tur) {
  switch (tur) {
    case OzetTuru::sha1:
      return EVP_sha1();
    case OzetTuru::sha256:
      return EVP_sha256();
    case OzetTuru::crc32:
      return nullptr;
  }
  return nullptr;
}

// OpenSSL fails here only when memory runs out or the library is broken; there is nothing a
// caller could do about either.
void olmali(int sonuc) {
  if (sonuc == 1) return;
  std::fputs("OpenSSL digest failed\n", stderr);
  std::abort();
}

}  // namespace

struct Ozet::Ic {
  OzetTuru tur;
  EVP_MD_CTX* baglam = nullptr;  // SHA-1 and SHA-256
  uLong crc = 0;                 // CRC-32
  // For CRC-32 the context stays null, which EVP_MD_CTX_free accepts.
  ~Ic() { EVP_MD_CTX_free(baglam); }
};

Ozet::Ozet(OzetTuru tur) : ic_(std::make_unique<Ic>()) {
  ic_->tur = tur;
  if (tur == OzetTuru::crc32) {
    ic_->crc = ::crc32_z(0, nullptr, 0);
    return;
  }
  ic_->baglam = EVP_MD_CTX_new();
  if (ic_->baglam == nullptr) olmali(0);
  olmali(EVP_DigestInit_ex(ic_->baglam, algoritma(tur), nullptr));
}

// Defaulted here because unique_ptr can destroy Ic only where its definition is complete. A
// moved-from object has a null ic_, so it may only be destroyed or assigned to.
Ozet::~Ozet() = default;
Ozet::Ozet(Ozet&&) noexcept = default;
Ozet& Ozet::operator=(Ozet&&) noexcept = default;

void Ozet::guncelle(std::string_view baytlar) {
  if (ic_->tur == OzetTuru::crc32) {
    ic_->crc = ::crc32_z(ic_->crc, reinterpret_cast<const Bytef*>(baytlar.data()), baytlar.size());
    return;
  }
  olmali(EVP_DigestUpdate(ic_->baglam, baytlar.data(), baytlar.size()));
}

std::string Ozet::bitir() {
  if (ic_->tur == OzetTuru::crc32) {
    const std::string sonuc = crc32_hex(static_cast<std::uint32_t>(ic_->crc));
    ic_->crc = ::crc32_z(0, nullptr, 0);
    return sonuc;
  }
  unsigned char ozet[EVP_MAX_MD_SIZE];
  unsigned int uzunluk = 0;
  olmali(EVP_DigestFinal_ex(ic_->baglam, ozet, &uzunluk));
  // Finalising ends the context's use until it is initialised again; this makes the object ready
  // for new bytes.
  olmali(EVP_DigestInit_ex(ic_->baglam, algoritma(ic_->tur), nullptr));
  return hex_yaz(std::string_view(reinterpret_cast<const char*>(ozet), uzunluk));
}

std::string crc32_hex(std::uint32_t crc) {
  // Shifting fixes the byte order on every machine: 0x0000abcd gives 00 00 ab cd, hence "0000abcd"
  // with its leading zeros.
  const char bayt[4] = {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16),
                        static_cast<char>(crc >> 8), static_cast<char>(crc)};
  return hex_yaz(std::string_view(bayt, sizeof bayt));
}

std::string ozet_hex(OzetTuru tur, std::string_view baytlar) {
  Ozet ozet(tur);
  ozet.guncelle(baytlar);
  return ozet.bitir();
}

Sonuc<std::string> dosya_ozeti(OzetTuru tur, const std::filesystem::path& yol) {
  Ozet ozet(tur);
  auto okundu = dosya_parca_parca_oku(yol, [&](std::string_view parca) { ozet.guncelle(parca); });
  if (!okundu) return hata(okundu.error());
  return ozet.bitir();
}

}  // namespace velto
