#include "mods/kayit.hpp"

#include <nlohmann/json.hpp>

#include "base/dosya.hpp"
#include "base/json.hpp"
#include "base/metin.hpp"
#include "platform/hata.hpp"

namespace velto::mods {

namespace {

using Json = nlohmann::json;

// One record, or why it is none (the text names the member).
Sonuc<Kayit> kaydi_oku(const Json& nesne) {
  if (!nesne.is_object()) return hata("not an object");
  const std::string* uyeler[5] = {};
  constexpr std::string_view adlar[5] = {"tur", "surum", "dosya", "sha256", "ad"};
  for (std::size_t i = 0; i < 5; ++i) {
    uyeler[i] = metin_uyesi(nesne, adlar[i]);
    if (uyeler[i] == nullptr) {
      return hata("member \"" + std::string(adlar[i]) + "\" missing or not a string");
    }
  }
  const auto tur = tur_coz(*uyeler[0]);
  if (!tur) return hata("kind \"" + *uyeler[0] + "\" unknown");
  Kayit kayit;
  kayit.tur = *tur;
  kayit.surum = *uyeler[1];
  kayit.dosya = *uyeler[2];
  kayit.sha256 = *uyeler[3];
  kayit.ad = *uyeler[4];

  if (auto gerekli = nesne.find("gerekli"); gerekli != nesne.end()) {
    if (!gerekli->is_array()) return hata("member \"gerekli\" is not an array");
    for (const Json& id : *gerekli) {
      if (!id.is_string()) return hata("member \"gerekli\" is not an array of strings");
      kayit.gerekli.push_back(id.get<std::string>());
    }
  }
  if (auto neden = nesne.find("neden"); neden != nesne.end() && !neden->is_null()) {
    if (!neden->is_string()) return hata("member \"neden\" is not a string");
    kayit.neden = neden->get<std::string>();
  }
  return kayit;
}

Sonuc<Kayitlar> kayitlari_coz(std::string_view metin) {
  auto belge = json_oku(metin);
  VELTO_DENE(belge);
  if (!belge->is_object()) return hata("not an object");
  Kayitlar kayitlar;
  for (const auto& [id, deger] : belge->items()) {
    auto kayit = kaydi_oku(deger);
    if (!kayit) return hata("record \"" + id + "\": " + kayit.error());
    kayitlar.insert_or_assign(id, std::move(*kayit));
  }
  return kayitlar;
}

// A full disk is told apart from the other failures of a write.
HataTuru dosya_hata_turu(std::error_code kod) {
  return platform::disk_dolu_mu(kod) ? HataTuru::disk_dolu : HataTuru::yazma;
}

std::string anahtar_dosyasini_oku(const fs::path& oyun) {
  auto metin = dosya_oku(oyun / anahtar_dosyasi_adi);
  return metin ? std::move(*metin) : std::string();
}

}  // namespace

HSonuc<Kayitlar> kayitlari_oku_kesin(const fs::path& oyun) {
  const fs::path yol = oyun / kayit_dosyasi_adi;
  auto metin = dosya_oku_varsa(yol);
  // Already "{path}: {system error text}".
  if (!metin) return hata(HataTuru::ic, neden::kayitlar_okunamadi, metin.error());
  if (!*metin) return Kayitlar{};
  auto kayitlar = kayitlari_coz(**metin);
  if (!kayitlar) {
    return hata(HataTuru::bozuk, neden::kayitlar_okunamadi,
                yol_metni(yol) + ": " + kayitlar.error());
  }
  return std::move(*kayitlar);
}

Kayitlar kayitlari_oku(const fs::path& oyun) {
  return kayitlari_oku_kesin(oyun).value_or(Kayitlar{});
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

HSonuc<> kayitlari_yaz(const fs::path& oyun, const Kayitlar& kayitlar) {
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

HSonuc<> mod_satirini_yaz(const fs::path& oyun, std::string_view id, Satir durum) {
  const std::string onek = "mod." + std::string(id) + ":";
  const std::string eski = anahtar_dosyasini_oku(oyun);
  std::vector<std::string> kalan;
  for (std::string_view satir : satirlar(eski)) {
    if (!satir.starts_with(onek)) kalan.emplace_back(satir);
  }
  if (durum == Satir::acik) kalan.push_back(onek + "true");
  if (durum == Satir::kapali) kalan.push_back(onek + "false");

  std::string metin;
  for (const std::string& satir : kalan) metin += satir + "\n";
  return atomik_yaz(oyun / anahtar_dosyasi_adi, metin);
}

HSonuc<ModKilidi> ModKilidi::al(const fs::path& oyun) {
  const fs::path yol = oyun / kilit_dosyasi_adi;
  std::error_code kod;
  fs::create_directories(oyun, kod);
  if (kod) return hata(dosya_hata_turu(kod), dosya_hatasi(oyun, kod));
  // Created once and never emptied or removed: a file that another process holds open and
  // locked must keep its name.
  auto dosya = platform::DosyaTutamaci::ac(yol, platform::Acilis::olustur);
  if (!dosya) return hata(dosya_hata_turu(dosya.error()), dosya_hatasi(yol, dosya.error()));
  if (auto kilitlendi = dosya->kilitle(platform::KilitTuru::ozel); !kilitlendi) {
    return hata(HataTuru::ic, dosya_hatasi(yol, kilitlendi.error()));
  }
  return ModKilidi(std::move(*dosya));
}

HSonuc<> atomik_yaz(const fs::path& dosya, std::string_view baytlar) {
  if (auto kod = atomik_yaz_yeni_kodlu(dosya, baytlar)) {
    return hata(dosya_hata_turu(kod), dosya_hatasi(dosya, kod));
  }
  return {};
}

}  // namespace velto::mods
