/*
 * Decides whether a downloaded package carries a valid minisign signature by its project's author.
 * Key and signature arrive as text, are decoded into fixed-size binary fields, and only then reach
 * the Ed25519 checks, which rely on those sizes. The JSON entry point merely picks out the two
 * strings and hands them to the text-based one, which turns each failing stage into its own
 * refusal reason.
 */
#include "mods/yazar_imzasi.hpp"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

#include "base/base64.hpp"
#include "base/imza.hpp"
#include "base/json.hpp"
#include "base/metin.hpp"

namespace velto::mods {

namespace {

constexpr std::string_view guvenilmez_onek = "untrusted comment: ";
constexpr std::string_view guvenilir_onek = "trusted comment: ";

// Insists on the exact decoded length, because the callers cut the result at fixed offsets without
// checking again. Surrounding blanks and line ends are trimmed first.
Sonuc<std::string> base64_uzunlukla(std::string_view metin, std::size_t uzunluk,
                                    std::string_view ne) {
  auto baytlar = base64_coz(kirp(metin, " \t\r\n"));
  if (!baytlar) return hata(std::string(ne) + " is not base64 (" + baytlar.error() + ")");
  if (baytlar->size() != uzunluk) {
    return hata(std::string(ne) + " is " + std::to_string(baytlar->size()) + " bytes, not " +
                std::to_string(uzunluk));
  }
  return baytlar;
}

// Case matters: "Ed" means the file itself is signed, "ED" its digest, and anything else gives
// none.
std::optional<bool> on_ozetli_mi(std::string_view algoritma) {
  if (algoritma == "Ed") return false;
  if (algoritma == "ED") return true;
  return std::nullopt;
}

std::string blake2b_512(std::string_view veri) {
  // The largest digest libsodium offers is 64 bytes, that is 512 bits; the null key of length 0
  // below makes the hash unkeyed.
  std::string ozet(crypto_generichash_BYTES_MAX, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(ozet.data()), ozet.size(),
                     reinterpret_cast<const unsigned char*>(veri.data()), veri.size(), nullptr, 0);
  return ozet;
}

}  // namespace

Sonuc<MinisignAnahtari> minisign_anahtari_coz(std::string_view base64) {
  auto baytlar = base64_uzunlukla(base64, 42, "the public key");
  VELTO_DENE(baytlar);
  // Tests whether the optional holds a value, not the bool in it, so "Ed", which yields false,
  // passes.
  if (!on_ozetli_mi(baytlar->substr(0, 2))) return hata("the public key is not an Ed25519 key");
  return MinisignAnahtari{baytlar->substr(2, 8), baytlar->substr(10, 32)};
}

Sonuc<MinisignImzasi> minisign_imzasi_coz(std::string_view metin) {
  const auto s = satirlar(metin);
  // Lines after the fourth are ignored.
  if (s.size() < 4) return hata("a signature has four lines");
  if (!s[0].starts_with(guvenilmez_onek)) return hata("the first line is not an untrusted comment");
  if (!s[2].starts_with(guvenilir_onek)) return hata("the third line is not a trusted comment");
  auto imza = base64_uzunlukla(s[1], 74, "the signature");
  VELTO_DENE(imza);
  auto genel = base64_uzunlukla(s[3], 64, "the global signature");
  VELTO_DENE(genel);
  const auto on_ozetli = on_ozetli_mi(imza->substr(0, 2));
  if (!on_ozetli) return hata("the signature algorithm is neither Ed nor ED");
  // 2 + 8 + 64 bytes make up the 74 checked above. The comment is kept untrimmed, since its exact
  // bytes are part of what the global signature covers.
  return MinisignImzasi{*on_ozetli, imza->substr(2, 8), imza->substr(10, 64),
                        std::string(s[2].substr(guvenilir_onek.size())), std::move(*genel)};
}

bool minisign_dogrula(const MinisignAnahtari& anahtar, const MinisignImzasi& imza,
                      std::string_view veri) {
  if (imza.kimlik != anahtar.kimlik) return false;
  // Returns 1 when the library is already initialised, so only a negative result is a failure.
  if (sodium_init() < 0) return false;
  // Must outlive the view on the next line, which points into it for "ED".
  const std::string ozet = imza.on_ozetli ? blake2b_512(veri) : std::string();
  const std::string_view imzalanan = imza.on_ozetli ? std::string_view(ozet) : veri;
  if (!ed25519_dogrula(anahtar.acik, imza.imza, imzalanan)) return false;
  // Ties the trusted comment to this signature: a 10-byte comment gives a 74-byte message, and
  // changing either part makes the check fail.
  return ed25519_dogrula(anahtar.acik, imza.genel_imza, imza.imza + imza.guvenilir_yorum);
}

HSonuc<> yazar_imzasini_dogrula(const nlohmann::json& proje, const nlohmann::json& dosya,
                                std::string_view govde) {
  const std::string* anahtar = metin_uyesi(proje, "key");
  const std::string* imza = metin_uyesi(dosya, "signature");
  return anahtarla_dogrula(anahtar ? std::optional<std::string_view>(*anahtar) : std::nullopt,
                           imza ? std::optional<std::string_view>(*imza) : std::nullopt, govde);
}

HSonuc<> anahtarla_dogrula(std::optional<std::string_view> anahtar_metni,
                           std::optional<std::string_view> imza_metni, std::string_view govde) {
  // Tested before the signature, so without a key even a malformed signature is accepted. An empty
  // key text still counts as present and ends in anahtar_okunamadi.
  if (!anahtar_metni) return {};
  if (!imza_metni) {
    return hata(HataTuru::imza_reddi, neden::imza_eksik, "the file has no signature");
  }
  auto anahtar = minisign_anahtari_coz(*anahtar_metni);
  if (!anahtar) return hata(HataTuru::imza_reddi, neden::anahtar_okunamadi, anahtar.error());
  auto imza = minisign_imzasi_coz(*imza_metni);
  if (!imza) return hata(HataTuru::imza_reddi, neden::imza_okunamadi, imza.error());
  if (!minisign_dogrula(*anahtar, *imza, govde)) {
    return hata(HataTuru::imza_reddi, neden::imza_uyusmuyor,
                "the signature does not verify with the project's key");
  }
  return {};
}

}  // namespace velto::mods
