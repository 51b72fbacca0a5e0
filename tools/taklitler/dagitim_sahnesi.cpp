/*
 * Signs small JSON documents and serves them, with the objects they pin, from a local HTTPS
 * server. The constructor signs the roles document with the root key and names the registry key in
 * it; liste_yayinla signs with that second key, so a client can follow the chain from root key to
 * roles, registry list and index digest. Every body goes out through yayinla, whose handlers share
 * one offline flag.
 */
#include "taklitler/dagitim_sahnesi.hpp"

#include <gtest/gtest.h>

#include "base/base64.hpp"
#include "base/ozet.hpp"
#include "taklitler/zip_yapici.hpp"

namespace velto::deneme {

namespace {

// The signature covers a prefix with the role plus the raw payload, not its base64 text. For
// "roles" the signed bytes begin "kestrel dist v2 roles" and a line feed, so a signature made for
// one role does not fit another.
std::string zarf(std::string_view rol, const std::string& yuk, const AnahtarCifti& imzalayan) {
  const std::string girdi = "kestrel dist v2 " + std::string(rol) + "\n" + yuk;
  Json z;
  z["payload"] = base64_yaz(yuk);
  z["signatures"] = Json::array({imzala_base64(imzalayan, girdi)});
  return z.dump();
}

}  // namespace

DagitimSahnesi::DagitimSahnesi()
    : DagitimSahnesi(anahtar_cifti_uret(), anahtar_cifti_uret()) {}

DagitimSahnesi::DagitimSahnesi(AnahtarCifti kok, AnahtarCifti liste, int port)
    : sunucu_(std::make_unique<YerelSunucu>(YerelSunucu::Tur::https,
                                            YerelSunucu::Baglanti::kapat, port)),
      kok_(std::move(kok)),
      liste_(std::move(liste)) {
  Json roller;
  roller["format"] = 2;
  roller["role"] = "roles";
  roller["epoch"] = 1;
  roller["seq"] = 1;
  roller["issued_at"] = nullptr;
  roller["root"] = {{"keys", {kok_.acik_base64()}}, {"threshold", 1}};
  roller["releases"] = Json::array();
  roller["launcher"] = Json::array();
  roller["registry"] = {liste_.acik_base64()};
  roller["floors"] = {{"releases", 0}, {"registry", 0}};
  yayinla("/dist/roles-1.json", zarf("roles", roller.dump(), kok_));
}

std::string DagitimSahnesi::taban() const {
  // The braces stay literal for the client to fill in: tag "dist" and file "registry.json" give
  // the path that liste_yayinla serves.
  return sunucu_->taban() + "/{tag}/{file}";
}

std::string DagitimSahnesi::adres(std::string_view yol) const {
  return sunucu_->adres(yol);
}

std::string DagitimSahnesi::kok_anahtarlar() const {
  return "# test root\nthreshold 1\n" + kok_.acik_base64() + "\n";
}

mods::DizinKaynagi DagitimSahnesi::kaynak() {
  // The clock callback reads `an` through this at each call, so moving it affects sources already
  // handed out, and the scene must outlive them.
  return mods::DizinKaynagi{
      .kok_anahtarlar = kok_anahtarlar(), .tabanlar = {taban()}, .saat = [this] { return an; }};
}

void DagitimSahnesi::yayinla(const std::string& yol, std::string govde) {
  // The handler keeps its own share of the flag, so cevrimdisi also switches routes published
  // earlier.
  auto bayrak = cevrimdisi_bayragi_;
  sunucu_->isle(yol, [bayrak, govde = std::move(govde)](const AlinanIstek&) {
    if (bayrak->load()) return Cevap{503, "unavailable", {}};
    return Cevap{200, govde, {}};
  });
}

void DagitimSahnesi::liste_yayinla(std::string_view sha256, std::uint64_t boyut,
                                   std::optional<std::string> issued_at) {
  Json liste;
  liste["format"] = 2;
  liste["role"] = "registry";
  liste["epoch"] = 1;
  liste["seq"] = ++sira_;
  if (issued_at) liste["issued_at"] = *issued_at;
  liste["bases"] = {taban()};
  liste["index"] = {{"sha256", sha256}, {"size", boyut}};
  yayinla("/dist/registry.json", zarf("registry", liste.dump(), liste_));
}

std::string DagitimSahnesi::dizin_yayinla(const Json& dizin, std::optional<std::string> issued_at) {
  const std::string govde = dizin.dump(2);
  // Digest and size come from the very bytes served; another indent would change both. The object
  // is published before the list that pins it.
  const std::string sha = sha256_hex(govde);
  yayinla("/objects/" + sha, govde);
  liste_yayinla(sha, govde.size(), std::move(issued_at));
  return sha;
}

std::string DagitimSahnesi::dosya_yayinla(std::string_view ad, std::string govde) {
  const std::string yol = "/files/" + std::string(ad);
  yayinla(yol, std::move(govde));
  return adres(yol);
}

std::string mod_paketi(const std::vector<std::string>& gerekenler, std::string_view dolgu) {
  // Ids become bare TOML keys, and "kestrel" is already taken.
  std::string bildirim = "name = \"test\"\n[dependencies]\nkestrel = \"*\"\n";
  for (const std::string& id : gerekenler) bildirim += id + " = \"*\"\n";
  // The length 4 is explicit because the wasm magic starts with a zero byte, which would otherwise
  // end the string at once.
  auto baytlar = ZipYapici()
                     .dosya("kestrel-mod.toml", bildirim)
                     .dosya("code.wasm", std::string("\0asm", 4) + std::string(dolgu))
                     .bellege();
  EXPECT_TRUE(baytlar) << baytlar.error();
  return baytlar.value_or("");
}

// Digest and size follow govde while the address is taken as given, so pass the bytes served there
// unless a mismatch is wanted.
Json surum_nesnesi(std::string_view surum, std::string_view dosya_adi, std::string_view adres,
                   std::string_view govde, std::string_view oyun) {
  Json s;
  s["game"] = oyun;
  s["version"] = surum;
  s["side"] = "client";
  s["file"] = {
      {"name", dosya_adi}, {"url", adres}, {"sha256", sha256_hex(govde)}, {"size", govde.size()}};
  return s;
}

}  // namespace velto::deneme
