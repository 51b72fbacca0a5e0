/*
 * Reads and writes two files of the game folder: a JSON object of installed packages keyed by id,
 * and a text file whose lines, such as mod.abc:true, hold the switches. A change means reading the
 * whole file, editing it in memory and writing all of it back through atomik_yaz. Callers
 * therefore have to finish one such round before they start the next, or the later write drops
 * what the other one added.
 */
#include "mods/kayit.hpp"

#include <nlohmann/json.hpp>

#include "base/dosya.hpp"
#include "base/json.hpp"
#include "base/metin.hpp"

namespace velto::mods {

namespace {

using Json = nlohmann::json;

std::optional<Kayit> kaydi_oku(const Json& nesne) {
  if (!nesne.is_object()) return std::nullopt;
  const auto tur_metni = metin_uyesi(nesne, "tur");
  const auto tur = tur_metni ? tur_coz(*tur_metni) : std::nullopt;
  auto surum = metin_uyesi(nesne, "surum");
  auto dosya = metin_uyesi(nesne, "dosya");
  auto sha256 = metin_uyesi(nesne, "sha256");
  auto ad = metin_uyesi(nesne, "ad");
  if (!tur || !surum || !dosya || !sha256 || !ad) return std::nullopt;
  Kayit kayit;
  kayit.tur = *tur;
  kayit.surum = std::move(*surum);
  kayit.dosya = std::move(*dosya);
  kayit.sha256 = std::move(*sha256);
  kayit.ad = std::move(*ad);

  // A record without `gerekli` is accepted with an empty list, and `neden` may be missing or null;
  // a value of another type in either refuses the record.
  if (auto gerekli = nesne.find("gerekli"); gerekli != nesne.end()) {
    if (!gerekli->is_array()) return std::nullopt;
    for (const Json& id : *gerekli) {
      if (!id.is_string()) return std::nullopt;
      kayit.gerekli.push_back(id.get<std::string>());
    }
  }
  if (auto neden = nesne.find("neden"); neden != nesne.end() && !neden->is_null()) {
    if (!neden->is_string()) return std::nullopt;
    kayit.neden = neden->get<std::string>();
  }
  return kayit;
}

std::string anahtar_dosyasini_oku(const fs::path& oyun) {
  auto metin = dosya_oku(oyun / anahtar_dosyasi_adi);
  return metin ? std::move(*metin) : std::string();
}

}  // namespace

Kayitlar kayitlari_oku(const fs::path& oyun) {
  auto metin = dosya_oku(oyun / kayit_dosyasi_adi);
  if (!metin) return {};
  auto belge = json_oku(*metin);
  if (!belge || !belge->is_object()) return {};
  Kayitlar kayitlar;
  for (const auto& [id, deger] : belge->items()) {
    auto kayit = kaydi_oku(deger);
    // One record that cannot be read empties the whole result, so a caller gets either all records
    // or none.
    if (!kayit) return {};
    kayitlar.insert_or_assign(id, std::move(*kayit));
  }
  return kayitlar;
}

std::string kayitlari_metne_yaz(const Kayitlar& kayitlar) {
  nlohmann::ordered_json belge = nlohmann::ordered_json::object();
  for (const auto& [id, kayit] : kayitlar) {
    nlohmann::ordered_json nesne = nlohmann::ordered_json::object();
    nesne["tur"] = tur_adi(kayit.tur);
    nesne["surum"] = kayit.surum;
    nesne["dosya"] = kayit.dosya;
    nesne["sha256"] = kayit.sha256;
    nesne["ad"] = kayit.ad;
    nesne["gerekli"] = kayit.gerekli;
    if (kayit.neden) nesne["neden"] = *kayit.neden;
    belge[id] = std::move(nesne);
  }
  // Invalid UTF-8 in a text is written as the replacement character; the library's default handler
  // would throw instead.
  return belge.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Bos kayitlari_yaz(const fs::path& oyun, const Kayitlar& kayitlar) {
  return atomik_yaz(oyun / kayit_dosyasi_adi, kayitlari_metne_yaz(kayitlar));
}

std::set<std::string> acik_modlar(const fs::path& oyun) {
  std::set<std::string> acik;
  const std::string metin = anahtar_dosyasini_oku(oyun);
  for (std::string_view satir : satirlar(metin)) {
    if (satir.size() >= 9 && satir.starts_with("mod.") && satir.ends_with(":true")) {
      // Four characters of prefix and five of ":true" come off: mod.abc:true has 12, so 3 are kept
      // from position 4, giving abc.
      acik.emplace(satir.substr(4, satir.size() - 9));
    }
  }
  return acik;
}

Bos mod_satirini_yaz(const fs::path& oyun, std::string_view id, Satir durum) {
  const std::string onek = "mod." + std::string(id) + ":";
  const std::string eski = anahtar_dosyasini_oku(oyun);
  std::vector<std::string> kalan;
  for (std::string_view satir : satirlar(eski)) {
    // The colon in the prefix keeps mod.ab:true when the id is a. Matching lines are all dropped,
    // so at most one remains for the id, at the end, and Satir::kaldir adds none.
    if (!satir.starts_with(onek)) kalan.emplace_back(satir);
  }
  if (durum == Satir::acik) kalan.push_back(onek + "true");
  if (durum == Satir::kapali) kalan.push_back(onek + "false");

  std::string metin;
  for (const std::string& satir : kalan) metin += satir + "\n";
  return atomik_yaz(oyun / anahtar_dosyasi_adi, metin);
}

Bos atomik_yaz(const fs::path& dosya, std::string_view baytlar) {
  return atomik_yaz_yeni(dosya, baytlar);
}

}  // namespace velto::mods
