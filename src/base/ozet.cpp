/*
 * Computes SHA-1 and SHA-256 digests through OpenSSL, step by step with Ozet or in one call for a
 * buffer or a file. The one-call forms run a local Ozet: construct, feed with guncelle, finish
 * with bitir. OpenSSL failures end the process in olmali, so the only error returned to a caller
 * is a failed file read.
 */
#include "base/ozet.hpp"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

#include "base/dosya.hpp"
#include "base/hex.hpp"

namespace velto {

namespace {

const EVP_MD* algoritma(OzetTuru tur) {
  return tur == OzetTuru::sha1 ? EVP_sha1() : EVP_sha256();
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
  EVP_MD_CTX* baglam = nullptr;
  ~Ic() { EVP_MD_CTX_free(baglam); }
};

Ozet::Ozet(OzetTuru tur) : ic_(std::make_unique<Ic>()) {
  ic_->tur = tur;
  ic_->baglam = EVP_MD_CTX_new();
  if (ic_->baglam == nullptr) olmali(0);
  olmali(EVP_DigestInit_ex(ic_->baglam, algoritma(tur), nullptr));
}

// Defined here because unique_ptr needs the complete Ic to delete it. A moved-from object has a
// null ic_ and must not be fed or finished.
Ozet::~Ozet() = default;
Ozet::Ozet(Ozet&&) noexcept = default;
Ozet& Ozet::operator=(Ozet&&) noexcept = default;

void Ozet::guncelle(std::string_view baytlar) {
  olmali(EVP_DigestUpdate(ic_->baglam, baytlar.data(), baytlar.size()));
}

std::string Ozet::bitir() {
  unsigned char ozet[EVP_MAX_MD_SIZE];
  unsigned int uzunluk = 0;
  olmali(EVP_DigestFinal_ex(ic_->baglam, ozet, &uzunluk));
  // A finalised context takes no more bytes until it is initialised again, hence the stored tur.
  olmali(EVP_DigestInit_ex(ic_->baglam, algoritma(ic_->tur), nullptr));
  return hex_yaz(std::string_view(reinterpret_cast<const char*>(ozet), uzunluk));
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
