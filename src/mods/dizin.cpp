#include "mods/dizin.hpp"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "base/base64.hpp"
#include "base/dosya.hpp"
#include "base/http.hpp"
#include "base/json.hpp"
#include "base/ozet.hpp"
#include "mods/kayit.hpp"
#include "mods/teshis.hpp"
#include "signed_dist/dist.hpp"
#include "signed_dist/dist_store.hpp"
#include "signed_dist/roles.hpp"
#include "velto/dagitim.hpp"

namespace velto::mods {

namespace {

using Json = nlohmann::json;
using Zaman = std::chrono::steady_clock::time_point;

struct Ret {
  std::string_view id;
  std::string_view surum;
};

// Versions that are known not to work with this client, whatever the index says.
constexpr std::array<Ret, 7> ret_listesi = {{
    {"ends_delight", "2.5-kestrel.4"},
    {"oceansdelight", "1.0.2-kestrel.3"},
    {"nethersdelight", "4.1.1-kestrel.3"},
    {"trinketlantern", "1.0.1-kestrel.2"},
    {"mifa", "0.2.2"},
    {"karak_house", "0.2.0"},
    {"guard_villagers", "0.8.0"},
}};

struct Onbellek {
  std::mutex kilit;  // held for the whole of a load, downloads included
  std::optional<ModDizini> dizin;
  Zaman an;
};

Onbellek& onbellek() {
  static Onbellek o;
  return o;
}

Zaman simdi(const DizinKaynagi& kaynak) {
  return kaynak.saat ? kaynak.saat() : std::chrono::steady_clock::now();
}

// A clock that went backwards gives no age; such a copy is reused like a fresh one.
bool taze_mi(Zaman yuklenme, Zaman simdi) {
  if (simdi < yuklenme) return true;
  return simdi - yuklenme < dizin_tekrar_suresi;
}

const Json* uye(const Json& nesne, const char* ad) {
  if (!nesne.is_object()) return nullptr;
  auto bulunan = nesne.find(ad);
  return bulunan == nesne.end() ? nullptr : &*bulunan;
}

std::uint64_t sayi(const Json& nesne, const char* ad) {
  const Json* deger = uye(nesne, ad);
  return deger && deger->is_number_unsigned() ? deger->get<std::uint64_t>() : 0;
}

const Json& dizi(const Json& nesne, const char* ad) {
  static const Json bos = Json::array();
  const Json* deger = uye(nesne, ad);
  return deger && deger->is_array() ? *deger : bos;
}

// The cached index file, if it is still the pinned one.
std::optional<std::string> kayitli_dizin(const fs::path& dosya, std::string_view sha256) {
  auto baytlar = dosya_oku(dosya, en_buyuk_dizin + 1);
  if (!baytlar || sha256_hex(*baytlar) != sha256) return std::nullopt;
  return std::move(*baytlar);
}

void eski_dizinleri_sil(const fs::path& taban) {
  std::error_code kod;
  for (auto it = fs::directory_iterator(taban, kod); !kod && it != fs::directory_iterator();
       it.increment(kod)) {
    if (!it->path().filename().string().starts_with("dizin-")) continue;
    std::error_code yoksay;
    fs::remove(it->path(), yoksay);
  }
}

// A plain write (not through a sibling): the file is named by its digest and checked on reading.
Bos duz_yaz(const fs::path& dosya, std::string_view baytlar) {
  auto yazilan = YazmaDosyasi::olustur(dosya);
  if (!yazilan) return hata(yazilan.error().message());
  if (auto kod = yazilan->yaz(baytlar)) return hata(kod.message());
  if (auto kod = yazilan->kapat()) return hata(kod.message());
  return {};
}

// The pinned index bytes: from the cache file when it still matches the pin, else downloaded.
Sonuc<std::string> dizin_baytlari(const fs::path& taban, const dist::Registry& kayit_listesi) {
  const dist::Pin& pin = kayit_listesi.index;
  const fs::path dosya = taban / ("dizin-" + pin.sha256 + ".json");
  if (auto kayitli = kayitli_dizin(dosya, pin.sha256)) return std::move(*kayitli);

  if (pin.size > en_buyuk_dizin) return hata("Dizin çok büyük");
  auto govde = dist::fetch_pinned(kayit_listesi.bases, pin.sha256, pin.size);
  if (!govde) return hata("Mod dizini indirilemedi");
  if (govde->size() != pin.size || sha256_hex(*govde) != pin.sha256) {
    return hata("Mod dizini imzalı listeyle uyuşmuyor");
  }
  eski_dizinleri_sil(taban);
  if (auto yazildi = duz_yaz(dosya, *govde); !yazildi) return hata(yazildi.error());
  return std::move(*govde);
}

Sonuc<ModDizini> dizini_yukle(const fs::path& veri, const DizinKaynagi& kaynak, bool& cevrimici) {
  const fs::path taban = veri / "mod-dizini";
  std::error_code kod;
  fs::create_directories(taban, kod);
  if (kod) return hata(kod.message());

  auto kok = dist::parse_root_keys(kaynak.kok_anahtarlar);
  if (!kok) return hata("root-keys.txt parses (a test checks it): " + kok.error());

  cevrimici = dist::refresh_state(taban, *kok, kaynak.tabanlar).has_value();
  auto durum = dist::read_state(taban, *kok);
  if (!durum) return hata(durum.error());
  auto liste = dist::list_status(*durum, dist::Role::registry);
  if (!liste) return hata("Mod listesi doğrulanamadı: " + liste.error());
  const dist::Registry* kayit_listesi = liste->registry();
  if (kayit_listesi == nullptr) return hata("Mod listesi beklenen türde değil");

  auto baytlar = dizin_baytlari(taban, *kayit_listesi);
  if (!baytlar) return hata(baytlar.error());
  auto belge = json_oku(*baytlar);
  if (!belge) return hata("Mod dizini okunamadı: " + belge.error());
  const Json* sema = uye(*belge, "schema");
  if (sema == nullptr || !sema->is_number_unsigned() || sema->get<std::uint64_t>() != 1) {
    return hata("Mod dizininin biçimi değişmiş; launcher güncellenmeli");
  }
  return ModDizini{std::move(*belge), liste->header.issued_at.value_or(""), !cevrimici,
                   izinli_onekler(kayit_listesi->bases)};
}

}  // namespace

DizinKaynagi yerlesik_dizin_kaynagi() {
  return DizinKaynagi{dist::builtin_root_keys_text(), dist::builtin_base_templates(), {}};
}

void mod_dizini_onbellegini_bosalt() {
  auto& o = onbellek();
  std::lock_guard kilit(o.kilit);
  o.dizin.reset();
}

Sonuc<ModDizini> mod_dizini_yukle(const fs::path& veri, bool zorla, const DizinKaynagi& kaynak) {
  auto& o = onbellek();
  std::lock_guard kilit(o.kilit);
  if (!zorla && o.dizin && taze_mi(o.an, simdi(kaynak))) return *o.dizin;

  bool cevrimici = false;
  auto dizin = dizini_yukle(veri, kaynak, cevrimici);
  if (!dizin) return dizin;
  // Only an online load is kept: after a failed refresh the next call tries the hosts again.
  if (cevrimici) {
    o.dizin = *dizin;
    o.an = simdi(kaynak);
  }
  return dizin;
}

std::optional<std::string> taban_oneki(std::string_view sablon) {
  constexpr std::string_view sema = "https://";
  const std::string_view on = sablon.substr(0, sablon.find('{'));
  if (!on.starts_with(sema)) return std::nullopt;
  const auto bolu = on.find('/', sema.size());
  const std::string_view sunucu = on.substr(sema.size(), bolu - sema.size());
  if (sunucu.empty() || sunucu.find('@') != std::string_view::npos) return std::nullopt;
  // Without a "/" after the host the cut would fall inside "https://" and allow every host.
  if (bolu == std::string_view::npos) return std::nullopt;
  return std::string(on.substr(0, on.rfind('/') + 1));
}

std::vector<std::string> izinli_onekler(const std::vector<std::string>& tabanlar) {
  std::vector<std::string> onekler;
  for (const std::string& sablon : tabanlar) {
    if (auto onek = taban_oneki(sablon)) onekler.push_back(std::move(*onek));
  }
  return onekler;
}

bool adres_izinli_mi(const std::vector<std::string>& onekler, std::string_view adres) {
  const std::string_view yol = adres.substr(0, adres.find_first_of("?#"));
  if (yol.find("..") != std::string_view::npos) return false;
  if (yol.find('\\') != std::string_view::npos) return false;
  std::string kucuk(yol);
  std::transform(kucuk.begin(), kucuk.end(), kucuk.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  if (kucuk.find("%2e") != std::string::npos) return false;
  return std::any_of(onekler.begin(), onekler.end(),
                     [adres](const std::string& onek) { return adres.starts_with(onek); });
}

const Json* surum_sec(const ModDizini& dizin, const Json& proje) {
  const std::string* id = metin_uyesi(proje, "id");
  const Json* surumler = uye(proje, "versions");
  if (id == nullptr || surumler == nullptr || !surumler->is_array() || surumler->empty()) {
    return nullptr;
  }
  for (const Json& surum : *surumler) {
    const std::string* oyun = metin_uyesi(surum, "game");
    if (oyun != nullptr && *oyun != oyun_surumu) continue;
    const Json* dosya = uye(surum, "file");
    const std::string* sha = dosya ? metin_uyesi(*dosya, "sha256") : nullptr;
    if (!iptal_nedeni(dizin, *id, sha ? std::string_view(*sha) : std::string_view())) {
      return &surum;
    }
  }
  return nullptr;
}

std::optional<Tur> proje_turu(const Json& proje, const Json& surum) {
  const std::string* id = metin_uyesi(proje, "id");
  const std::string* surum_metni = metin_uyesi(surum, "version");
  if (id != nullptr && surum_metni != nullptr) {
    for (const Ret& r : ret_listesi) {
      if (r.id == *id && r.surum == *surum_metni) return std::nullopt;
    }
  }
  const std::string* tur = metin_uyesi(proje, "kind");
  if (tur == nullptr) return std::nullopt;
  if (*tur == "mod") {
    const std::string* ad = metin_uyesi(proje, "name");
    const std::string* ozet = metin_uyesi(proje, "summary");
    if (ad != nullptr && ad->ends_with("(assets)")) return std::nullopt;
    if (ozet != nullptr && ozet->find("Needs the native mod") != std::string::npos) {
      return std::nullopt;
    }
    const std::string* taraf = metin_uyesi(surum, "side");
    return taraf != nullptr && *taraf == "client" ? Tur::istemci : Tur::dunya;
  }
  if (*tur == "shader" || *tur == "shaderpack") return Tur::golge;
  if (*tur == "resourcepack") return Tur::doku;
  return std::nullopt;
}

std::optional<std::string> iptal_nedeni(const ModDizini& dizin, std::string_view id,
                                        std::string_view sha256) {
  for (const Json& giris : dizi(dizin.belge, "revoked")) {
    if (!giris.is_object()) continue;
    const std::string* g_sha = metin_uyesi(giris, "sha256");
    const std::string* g_id = metin_uyesi(giris, "id");
    const bool eslesti = g_sha != nullptr ? *g_sha == sha256 : g_id != nullptr && *g_id == id;
    if (!eslesti) continue;
    const std::string* neden = metin_uyesi(giris, "reason");
    return neden != nullptr ? *neden : std::string("Dizinden kaldırıldı");
  }
  return std::nullopt;
}

ResmiOnekler yerlesik_resmi_onekler() {
  return {dagitim::resmi_kaynak_1, dagitim::resmi_kaynak_2};
}

bool resmi(const Json& proje, const ResmiOnekler& onekler) {
  std::vector<std::string_view> yazarlar;
  for (const Json& yazar : dizi(proje, "authors")) {
    if (yazar.is_string()) yazarlar.push_back(yazar.get_ref<const std::string&>());
  }
  if (yazarlar.size() != 1 || yazarlar.front() != "Kestrel") return false;
  const std::string* kaynak = metin_uyesi(proje, "source");
  if (kaynak == nullptr || kaynak->size() < 32) return false;
  const std::string_view bas = std::string_view(*kaynak).substr(0, 32);
  return std::any_of(onekler.begin(), onekler.end(),
                     [bas](std::string_view onek) { return onek.size() == 32 && bas == onek; });
}

const Json* proje_bul(const ModDizini& dizin, std::string_view id) {
  for (const Json& proje : dizi(dizin.belge, "projects")) {
    const std::string* p_id = metin_uyesi(proje, "id");
    if (p_id != nullptr && *p_id == id) return &proje;
  }
  return nullptr;
}

// ---- The mods page ------------------------------------------------------------------------

namespace {

struct ModKarti {
  std::string id, ad, ozet, yazarlar;
  Tur tur = Tur::istemci;
  std::string surum;
  std::uint64_t boyut = 0, indirme = 0;
  std::string lisans;
  bool resmi = false, yuklu = false, acik = false, guncelleme = false;
  std::optional<std::string> uyari;
};

nlohmann::ordered_json kart_json(const ModKarti& k) {
  nlohmann::ordered_json j;
  j["id"] = k.id;
  j["ad"] = k.ad;
  j["ozet"] = k.ozet;
  j["yazarlar"] = k.yazarlar;
  j["tur"] = tur_adi(k.tur);
  j["surum"] = k.surum;
  j["boyut"] = k.boyut;
  j["indirme"] = k.indirme;
  j["lisans"] = k.lisans;
  j["resmi"] = k.resmi;
  j["yuklu"] = k.yuklu;
  j["acik"] = k.acik;
  j["guncelleme"] = k.guncelleme;
  j["uyari"] = k.uyari ? nlohmann::ordered_json(*k.uyari) : nlohmann::ordered_json(nullptr);
  return j;
}

std::string metin_ya_da_bos(const Json& nesne, const char* ad) {
  const std::string* deger = metin_uyesi(nesne, ad);
  return deger ? *deger : std::string();
}

std::string yazarlari_birlestir(const Json& proje) {
  std::string sonuc;
  for (const Json& yazar : dizi(proje, "authors")) {
    if (!yazar.is_string()) continue;
    if (!sonuc.empty()) sonuc += ", ";
    sonuc += yazar.get_ref<const std::string&>();
  }
  return sonuc;
}

struct ListeDurumu {
  const ModDizini& dizin;
  const Kayitlar& kayitlar;
  const std::set<std::string>& acik;
  const SorunHaritasi& sorunlar;
};

std::optional<std::string> kart_uyarisi(const ListeDurumu& d, const std::string& id,
                                        const Kayit& kayit) {
  if (auto neden = iptal_nedeni(d.dizin, id, kayit.sha256)) {
    return "Dizinden kaldırıldı ve kapatıldı: " + *neden;
  }
  const bool acik = d.acik.contains(id);
  if (kayit.neden && !acik) return "Kapatıldı: " + *kayit.neden;
  if (auto sorun = d.sorunlar.find(id); acik && sorun != d.sorunlar.end()) {
    return "Son oyunda sorun: " + sorun->second;
  }
  return std::nullopt;
}

ModKarti kart_yap(const ListeDurumu& d, const Json& proje, const Json& surum, Tur tur) {
  ModKarti k;
  k.id = *metin_uyesi(proje, "id");
  k.ad = metin_ya_da_bos(proje, "name");
  k.ozet = metin_ya_da_bos(proje, "summary");
  k.yazarlar = yazarlari_birlestir(proje);
  k.tur = tur;
  k.surum = metin_ya_da_bos(surum, "version");
  const Json* dosya = uye(surum, "file");
  k.boyut = dosya ? sayi(*dosya, "size") : 0;
  k.indirme = sayi(proje, "downloads");
  k.lisans = metin_ya_da_bos(proje, "license");
  k.resmi = resmi(proje);

  // A mod is on when the switch file says so, even without a record (a line written by hand);
  // a pack is "on" when it is installed, since it is chosen inside the game.
  auto kayit = d.kayitlar.find(k.id);
  k.yuklu = kayit != d.kayitlar.end();
  k.acik = mod_turu_mu(tur) ? d.acik.contains(k.id) : k.yuklu;
  if (!k.yuklu) return k;
  const std::string* sha = dosya ? metin_uyesi(*dosya, "sha256") : nullptr;
  k.guncelleme = sha == nullptr || *sha != kayit->second.sha256;
  k.uyari = kart_uyarisi(d, k.id, kayit->second);
  return k;
}

// Installed mods whose file was revoked are switched off on every listing.
void iptal_edilenleri_kapat(const fs::path& oyun, const ModDizini& dizin) {
  for (const auto& [id, kayit] : kayitlari_oku(oyun)) {
    if (!mod_turu_mu(kayit.tur) || !iptal_nedeni(dizin, id, kayit.sha256)) continue;
    (void)mod_satirini_yaz(oyun, id, Satir::kapali);
  }
}

}  // namespace

Sonuc<nlohmann::ordered_json> mod_listesi(const fs::path& veri, bool zorla,
                                          const DizinKaynagi& kaynak) {
  const fs::path oyun = veri / "oyun";
  std::error_code kod;
  fs::create_directories(oyun, kod);
  if (kod) return hata(kod.message());
  auto dizin = mod_dizini_yukle(veri, zorla, kaynak);
  if (!dizin) return hata(dizin.error());

  iptal_edilenleri_kapat(oyun, *dizin);
  const Kayitlar kayitlar = kayitlari_oku(oyun);
  const std::set<std::string> acik = acik_modlar(oyun);
  const SorunHaritasi sorunlar = gunlugu_incele(veri / "oyun-cikti.log");
  const ListeDurumu durum{*dizin, kayitlar, acik, sorunlar};

  std::vector<ModKarti> kartlar;
  std::uint64_t gosterilmeyen = 0;
  for (const Json& proje : dizi(dizin->belge, "projects")) {
    const Json* surum = surum_sec(*dizin, proje);
    const auto tur = surum ? proje_turu(proje, *surum) : std::nullopt;
    if (!tur) {
      ++gosterilmeyen;
      continue;
    }
    if (!gecerli_mod_id(*metin_uyesi(proje, "id"))) continue;
    kartlar.push_back(kart_yap(durum, proje, *surum, *tur));
  }
  std::stable_sort(kartlar.begin(), kartlar.end(), [](const ModKarti& a, const ModKarti& b) {
    if (a.indirme != b.indirme) return a.indirme > b.indirme;
    return a.ad < b.ad;
  });

  nlohmann::ordered_json liste;
  liste["modlar"] = nlohmann::ordered_json::array();
  for (const ModKarti& k : kartlar) liste["modlar"].push_back(kart_json(k));
  liste["tarih"] = dizin->tarih;
  liste["cevrimdisi"] = dizin->cevrimdisi;
  liste["gosterilmeyen"] = gosterilmeyen;
  return liste;
}

std::optional<std::string> mod_ikon(const fs::path& veri, std::string_view id,
                                    const DizinKaynagi& kaynak) {
  if (!gecerli_mod_id(id)) return std::nullopt;
  auto dizin = mod_dizini_yukle(veri, false, kaynak);
  if (!dizin) return std::nullopt;
  const Json* proje = proje_bul(*dizin, id);
  const std::string* adres = proje ? metin_uyesi(*proje, "icon") : nullptr;
  if (adres == nullptr || !adres_izinli_mi(dizin->izinli_onekler, *adres)) return std::nullopt;

  const fs::path dosya = veri / "mod-dizini" / "ikon" / (sha256_hex(*adres) + ".png");
  if (auto kayitli = dosya_oku(dosya)) {
    return "data:image/png;base64," + base64_yaz(*kayitli);
  }
  auto govde = http::fetch_bounded(*adres, en_buyuk_ikon);
  if (!govde || govde->size() < 4 || govde->size() > en_buyuk_ikon) return std::nullopt;
  if (!govde->starts_with("\x89PNG")) return std::nullopt;
  std::error_code kod;
  fs::create_directories(dosya.parent_path(), kod);
  if (kod || !duz_yaz(dosya, *govde)) return std::nullopt;
  return "data:image/png;base64," + base64_yaz(*govde);
}

}  // namespace velto::mods
