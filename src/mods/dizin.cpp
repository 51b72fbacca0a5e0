#include "mods/dizin.hpp"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>

#include "base/base64.hpp"
#include "base/dosya.hpp"
#include "base/http.hpp"
#include "base/json_yazici.hpp"
#include "base/ozet.hpp"
#include "mods/kayit.hpp"
#include "mods/teshis.hpp"
#include "platform/hata.hpp"
#include "signed_dist/dist.hpp"
#include "signed_dist/dist_store.hpp"
#include "signed_dist/roles.hpp"
#include "velto/dagitim.hpp"

namespace velto::mods {

namespace {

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

// What the mods page's answer depends on besides the index: the list it came with and the
// player's records, switches and last-game problems.
struct OyuncuDurumu {
  std::string tarih;
  bool cevrimdisi = false;
  Kayitlar kayitlar;
  std::set<std::string> acik;
  SorunHaritasi sorunlar;

  bool operator==(const OyuncuDurumu&) const = default;
};

// What a kept index was loaded for.
struct DizinAnahtari {
  fs::path veri;
  std::string kok_anahtarlar;
  std::vector<std::string> tabanlar;

  bool icin_mi(const fs::path& v, const DizinKaynagi& k) const {
    return veri == v && kok_anahtarlar == k.kok_anahtarlar && tabanlar == k.tabanlar;
  }
};

}  // namespace

struct DizinOnbellegi::Durum {
  std::mutex kilit;  // held for the whole of a load, downloads included
  std::optional<ModDizini> dizin;
  DizinAnahtari anahtar;
  Zaman an;

  // The last answer and what it was made from. The index is held weakly and compared by
  // identity: a reload gives a new one, and a stale answer does not keep an old index in memory.
  std::mutex liste_kilidi;
  std::weak_ptr<const DizinIcerigi> liste_icerigi;
  OyuncuDurumu liste_durumu;
  // Handed out read-only; written again only when no caller holds it any more.
  std::shared_ptr<std::string> liste;
};

DizinOnbellegi::DizinOnbellegi() : durum_(std::make_unique<Durum>()) {}
DizinOnbellegi::~DizinOnbellegi() = default;

namespace {

Zaman simdi(const DizinKaynagi& kaynak) {
  return kaynak.saat ? kaynak.saat() : std::chrono::steady_clock::now();
}

// A clock that went backwards gives no age; such a copy is reused like a fresh one.
bool taze_mi(Zaman yuklenme, Zaman simdi) {
  if (simdi < yuklenme) return true;
  return simdi - yuklenme < dizin_tekrar_suresi;
}

// The first revocation that matches, in the order of `revoked`: by the file's digest when the
// entry has one, else by the mod id.
const Iptal* iptal_bul(const DizinIcerigi& icerik, std::string_view id, std::string_view sha256) {
  const auto sha = icerik.sha_iptalleri.find(sha256);
  const auto kimlik = icerik.id_iptalleri.find(id);
  const bool sha_var = sha != icerik.sha_iptalleri.end();
  const bool id_var = kimlik != icerik.id_iptalleri.end();
  if (!sha_var && !id_var) return nullptr;
  if (sha_var && (!id_var || sha->second < kimlik->second)) return &icerik.iptaller[sha->second];
  return &icerik.iptaller[kimlik->second];
}

const Surum* surum_bul(const DizinIcerigi& icerik, const Proje& proje) {
  if (!proje.id.varsa() || !proje.surumler_dizi || proje.surum_sayisi == 0) return nullptr;
  const Surum* bas = icerik.surum_bas(proje);
  for (const Surum* s = bas; s != bas + proje.surum_sayisi; ++s) {
    if (s->oyun.varsa() && *s->oyun != oyun_surumu) continue;
    if (iptal_bul(icerik, *proje.id, *s->dosya.sha256) == nullptr) return s;
  }
  return nullptr;
}

// Which projects the mods page shows, with their version and kind, in the page's order: most
// downloads first, equal counts by the byte order of the name, the rest in index order. None of
// it depends on what is installed, so it is worked out once per parsed index.
void gosterilenleri_sec(DizinIcerigi& icerik) {
  for (std::uint32_t i = 0; i < icerik.projeler.size(); ++i) {
    const Proje& proje = icerik.projeler[i];
    const Surum* surum = surum_bul(icerik, proje);
    const auto tur = surum ? proje_turu(proje, *surum) : std::nullopt;
    if (!tur) {
      ++icerik.gosterilmeyen;
      continue;
    }
    if (!gecerli_mod_id(*proje.id)) continue;
    icerik.gosterilenler.push_back(
        {i, static_cast<std::uint32_t>(surum - icerik.surumler.data()), *tur});
  }
  const auto& projeler = icerik.projeler;
  std::stable_sort(icerik.gosterilenler.begin(), icerik.gosterilenler.end(),
                   [&projeler](const GosterilenProje& a, const GosterilenProje& b) {
                     const Proje& pa = projeler[a.proje];
                     const Proje& pb = projeler[b.proje];
                     const std::uint64_t ia = pa.indirme.value_or(0), ib = pb.indirme.value_or(0);
                     if (ia != ib) return ia > ib;
                     return *pa.ad < *pb.ad;
                   });
}

// The cached index file, if it is still the pinned one: read in one allocation of its size.
std::optional<DolguluBaytlar> kayitli_dizin(const fs::path& dosya, std::string_view sha256) {
  std::error_code kod;
  const std::uintmax_t boy = fs::file_size(dosya, kod);
  if (kod || boy > en_buyuk_dizin) return std::nullopt;
  std::ifstream giris(dosya, std::ios::binary);
  if (!giris) return std::nullopt;
  DolguluBaytlar baytlar(static_cast<std::size_t>(boy));
  giris.read(baytlar.veri(), static_cast<std::streamsize>(boy));
  baytlar.kisalt(static_cast<std::size_t>(giris.gcount()));
  // A file that grew meanwhile is not the pinned content either.
  if (giris.peek() != std::ifstream::traits_type::eof()) return std::nullopt;
  if (sha256_hex(baytlar.metin()) != sha256) return std::nullopt;
  return baytlar;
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

// The error of a folder or file that could not be made or written: the system's text alone.
Beklenmeyen<Hata> yazma_hatasi(std::error_code kod) {
  return hata(platform::disk_dolu_mu(kod) ? HataTuru::disk_dolu : HataTuru::yazma,
              kod.message());
}

// A plain write (not through a sibling): the file is named by its digest and checked on reading.
HSonuc<> duz_yaz(const fs::path& dosya, std::string_view baytlar) {
  auto yazilan = YazmaDosyasi::olustur(dosya);
  if (!yazilan) return yazma_hatasi(yazilan.error());
  if (auto kod = yazilan->yaz(baytlar)) return yazma_hatasi(kod);
  if (auto kod = yazilan->kapat()) return yazma_hatasi(kod);
  return {};
}

// The pinned index bytes: from the cache file when it still matches the pin, else downloaded.
HSonuc<DolguluBaytlar> dizin_baytlari(const fs::path& taban, const dist::Registry& kayit_listesi) {
  const dist::Pin& pin = kayit_listesi.index;
  const fs::path dosya = taban / ("dizin-" + pin.sha256 + ".json");
  if (auto kayitli = kayitli_dizin(dosya, pin.sha256)) return std::move(*kayitli);

  if (pin.size > en_buyuk_dizin) {
    return hata(HataTuru::bozuk, neden::dizin_cok_buyuk,
                "the registry list pins " + std::to_string(pin.size) + " bytes");
  }
  auto govde = dist::fetch_pinned(kayit_listesi.bases, pin.sha256, pin.size);
  if (!govde) {
    return hata(HataTuru::ag, neden::dizin_indirilemedi, "no base served " + pin.sha256);
  }
  if (govde->size() != pin.size || sha256_hex(*govde) != pin.sha256) {
    return hata(HataTuru::bozuk, neden::dizin_uyusmuyor,
                "the body of " + std::to_string(govde->size()) + " bytes is not " + pin.sha256);
  }
  eski_dizinleri_sil(taban);
  VELTO_DENE(duz_yaz(dosya, *govde));
  return DolguluBaytlar(*govde);
}

HSonuc<ModDizini> dizini_yukle(const fs::path& veri, const DizinKaynagi& kaynak, bool& cevrimici) {
  const fs::path taban = veri / "mod-dizini";
  std::error_code kod;
  fs::create_directories(taban, kod);
  if (kod) return yazma_hatasi(kod);

  auto kok = dist::parse_root_keys(kaynak.kok_anahtarlar);
  if (!kok) return hata(HataTuru::ic, "root-keys.txt parses (a test checks it): " + kok.error());

  cevrimici = dist::refresh_state(taban, *kok, kaynak.tabanlar).has_value();
  // Only local trouble fails the read; its text is shown as it is.
  auto durum = dist::read_state(taban, *kok);
  VELTO_DENE(durum);
  auto liste = dist::list_status(*durum, dist::Role::registry);
  if (!liste) return hata(liste.error().tur, neden::liste_dogrulanamadi, liste.error().ayrinti);
  const dist::Registry* kayit_listesi = liste->registry();
  if (kayit_listesi == nullptr) {
    return hata(HataTuru::bozuk, neden::liste_turu, "the registry list holds no registry body");
  }

  auto baytlar = dizin_baytlari(taban, *kayit_listesi);
  VELTO_DENE(baytlar);
  auto icerik = dizin_icerigi_oku(*baytlar);
  if (!icerik) return hata(HataTuru::bozuk, neden::dizin_okunamadi, icerik.error());
  if (icerik->sema != 1u) {
    return hata(HataTuru::bozuk, neden::dizin_bicimi, "the index's schema is not 1");
  }
  gosterilenleri_sec(*icerik);
  return ModDizini{std::make_shared<const DizinIcerigi>(std::move(*icerik)),
                   liste->header.issued_at.value_or(""), !cevrimici,
                   izinli_onekler(kayit_listesi->bases)};
}

}  // namespace

DizinKaynagi yerlesik_dizin_kaynagi() {
  return DizinKaynagi{dist::builtin_root_keys_text(), dist::builtin_base_templates(), {}};
}

HSonuc<ModDizini> mod_dizini_yukle(const fs::path& veri, bool zorla, const DizinKaynagi& kaynak) {
  bool cevrimici = false;
  if (kaynak.onbellek == nullptr) return dizini_yukle(veri, kaynak, cevrimici);

  auto& o = kaynak.onbellek->durum();
  std::lock_guard kilit(o.kilit);
  if (!zorla && o.dizin && o.anahtar.icin_mi(veri, kaynak) && taze_mi(o.an, simdi(kaynak))) {
    return *o.dizin;
  }

  auto dizin = dizini_yukle(veri, kaynak, cevrimici);
  if (!dizin) return dizin;
  // Only an online load is kept: after a failed refresh the next call tries the hosts again.
  if (cevrimici) {
    o.dizin = *dizin;  // shares the parsed index
    o.anahtar = {veri, kaynak.kok_anahtarlar, kaynak.tabanlar};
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

const Surum* surum_sec(const ModDizini& dizin, const Proje& proje) {
  return surum_bul(*dizin.icerik, proje);
}

std::optional<Tur> proje_turu(const Proje& proje, const Surum& surum) {
  if (proje.id.varsa() && surum.surum.varsa()) {
    for (const Ret& r : ret_listesi) {
      if (r.id == *proje.id && r.surum == *surum.surum) return std::nullopt;
    }
  }
  if (!proje.tur.varsa()) return std::nullopt;
  if (proje.tur == "mod") {
    if ((*proje.ad).ends_with("(assets)")) return std::nullopt;
    if ((*proje.ozet).find("Needs the native mod") != std::string_view::npos) return std::nullopt;
    return surum.taraf == "client" ? Tur::istemci : Tur::dunya;
  }
  if (proje.tur == "shader" || proje.tur == "shaderpack") return Tur::golge;
  if (proje.tur == "resourcepack") return Tur::doku;
  return std::nullopt;
}

std::optional<std::string> iptal_nedeni(const ModDizini& dizin, std::string_view id,
                                        std::string_view sha256) {
  const Iptal* iptal = iptal_bul(*dizin.icerik, id, sha256);
  if (iptal == nullptr) return std::nullopt;
  return iptal->neden.varsa() ? std::string(*iptal->neden) : std::string("Dizinden kaldırıldı");
}

ResmiOnekler yerlesik_resmi_onekler() {
  return {dagitim::resmi_kaynak_1, dagitim::resmi_kaynak_2};
}

bool resmi(const Proje& proje, const ResmiOnekler& onekler) {
  if (proje.yazar_sayisi != 1 || proje.yazarlar != "Kestrel") return false;
  if (!proje.kaynak.varsa() || (*proje.kaynak).size() < 32) return false;
  const std::string_view bas = (*proje.kaynak).substr(0, 32);
  return std::any_of(onekler.begin(), onekler.end(),
                     [bas](std::string_view onek) { return onek.size() == 32 && bas == onek; });
}

const Proje* proje_bul(const ModDizini& dizin, std::string_view id) {
  for (const Proje& proje : dizin.icerik->projeler) {
    if (proje.id == id) return &proje;
  }
  return nullptr;
}

// ---- The mods page ------------------------------------------------------------------------

namespace {

std::optional<std::string> kart_uyarisi(const OyuncuDurumu& d, const DizinIcerigi& icerik,
                                        const std::string& id, const Kayit& kayit) {
  if (const Iptal* iptal = iptal_bul(icerik, id, kayit.sha256)) {
    return "Dizinden kaldırıldı ve kapatıldı: " +
           (iptal->neden.varsa() ? std::string(*iptal->neden) : "Dizinden kaldırıldı");
  }
  const bool acik = d.acik.contains(id);
  if (kayit.neden && !acik) return "Kapatıldı: " + *kayit.neden;
  if (auto sorun = d.sorunlar.find(id); acik && sorun != d.sorunlar.end()) {
    return "Son oyunda sorun: " + sorun->second;
  }
  return std::nullopt;
}

// One card, members in the page's order. The index's texts are valid UTF-8 (the parser checked the
// whole document); the warning may carry the player's own files' text and is checked.
void kart_yaz(std::string& m, const OyuncuDurumu& d, const DizinIcerigi& icerik,
              const GosterilenProje& g) {
  const Proje& proje = icerik.projeler[g.proje];
  const Surum& surum = icerik.surumler[g.surum];
  const std::string id(*proje.id);

  // A mod is on when the switch file says so, even without a record (a line written by hand);
  // a pack is "on" when it is installed, since it is chosen inside the game.
  const auto kayit = d.kayitlar.find(id);
  const bool yuklu = kayit != d.kayitlar.end();
  const bool acik = mod_turu_mu(g.tur) ? d.acik.contains(id) : yuklu;
  bool guncelleme = false;
  std::optional<std::string> uyari;
  if (yuklu) {
    guncelleme = !surum.dosya.sha256.varsa() || *surum.dosya.sha256 != kayit->second.sha256;
    uyari = kart_uyarisi(d, icerik, kayit->first, kayit->second);
  }

  m += "{\"id\":";
  gecerli_json_metni_yaz(m, id);
  m += ",\"ad\":";
  gecerli_json_metni_yaz(m, *proje.ad);
  m += ",\"ozet\":";
  gecerli_json_metni_yaz(m, *proje.ozet);
  m += ",\"yazarlar\":";
  gecerli_json_metni_yaz(m, *proje.yazarlar);
  m += ",\"tur\":";
  gecerli_json_metni_yaz(m, tur_adi(g.tur));
  m += ",\"surum\":";
  gecerli_json_metni_yaz(m, *surum.surum);
  m += ",\"boyut\":";
  json_sayisi_yaz(m, surum.dosya.boyut.value_or(0));
  m += ",\"indirme\":";
  json_sayisi_yaz(m, proje.indirme.value_or(0));
  m += ",\"lisans\":";
  gecerli_json_metni_yaz(m, *proje.lisans);
  m += ",\"resmi\":";
  json_mantigi_yaz(m, resmi(proje));
  m += ",\"yuklu\":";
  json_mantigi_yaz(m, yuklu);
  m += ",\"acik\":";
  json_mantigi_yaz(m, acik);
  m += ",\"guncelleme\":";
  json_mantigi_yaz(m, guncelleme);
  m += ",\"uyari\":";
  if (uyari) {
    json_metni_yaz(m, *uyari);
  } else {
    m += "null";
  }
  m += '}';
}

// The card texts take about their texts plus the member names and values; room for a little more
// is reserved once (room never written is never touched).
std::size_t tahmini_boy(const DizinIcerigi& icerik) {
  std::size_t boy = 256;
  for (const GosterilenProje& g : icerik.gosterilenler) {
    const Proje& p = icerik.projeler[g.proje];
    boy += 256 + (*p.id).size() + (*p.ad).size() + (*p.ozet).size() + (*p.yazarlar).size() +
           (*p.lisans).size() + (*icerik.surumler[g.surum].surum).size();
  }
  return boy + boy / 8;
}

void liste_yaz(std::string& m, const DizinIcerigi& icerik, const OyuncuDurumu& d) {
  m.clear();
  m.reserve(tahmini_boy(icerik));
  m += "{\"modlar\":[";
  for (std::size_t i = 0; i < icerik.gosterilenler.size(); ++i) {
    if (i > 0) m += ',';
    kart_yaz(m, d, icerik, icerik.gosterilenler[i]);
  }
  m += "],\"tarih\":";
  json_metni_yaz(m, d.tarih);
  m += ",\"cevrimdisi\":";
  json_mantigi_yaz(m, d.cevrimdisi);
  m += ",\"gosterilmeyen\":";
  json_sayisi_yaz(m, icerik.gosterilmeyen);
  m += '}';
}

// Installed mods whose file was revoked are switched off on every listing. That is a write to
// the switch file like the mod actions', so it waits for a running one; a listing with nothing to
// switch off never waits behind an install's download. Without the lock (the file cannot be
// made) the mods are switched off all the same.
void iptal_edilenleri_kapat(const fs::path& oyun, const DizinIcerigi& icerik,
                            const Kayitlar& kayitlar) {
  std::optional<HSonuc<ModKilidi>> kilit;
  for (const auto& [id, kayit] : kayitlar) {
    if (!mod_turu_mu(kayit.tur) || !iptal_bul(icerik, id, kayit.sha256)) continue;
    if (!kilit) kilit.emplace(ModKilidi::al(oyun));
    (void)mod_satirini_yaz(oyun, id, Satir::kapali);
  }
}

}  // namespace

HSonuc<std::shared_ptr<const std::string>> mod_listesi(const fs::path& veri, bool zorla,
                                                       const DizinKaynagi& kaynak) {
  const fs::path oyun = veri / "oyun";
  std::error_code kod;
  fs::create_directories(oyun, kod);
  if (kod) return yazma_hatasi(kod);
  auto dizin = mod_dizini_yukle(veri, zorla, kaynak);
  VELTO_DENE(dizin);

  const std::shared_ptr<const DizinIcerigi>& icerik = dizin->icerik;
  OyuncuDurumu durum{dizin->tarih, dizin->cevrimdisi, kayitlari_oku(oyun), {}, {}};
  iptal_edilenleri_kapat(oyun, *icerik, durum.kayitlar);
  durum.acik = acik_modlar(oyun);
  durum.sorunlar = gunlugu_incele(veri / "oyun-cikti.log");

  if (kaynak.onbellek == nullptr) {
    auto metin = std::make_shared<std::string>();
    liste_yaz(*metin, *icerik, durum);
    return metin;
  }
  // The same index and the same player state give the same answer: the one made last is reused.
  auto& o = kaynak.onbellek->durum();
  std::lock_guard kilit(o.liste_kilidi);
  if (o.liste && o.liste_icerigi.lock() == icerik && o.liste_durumu == durum) return o.liste;
  // Copies are made only here, under the lock: a count of one means no caller holds the last
  // answer, and its memory, already in place, takes the new one.
  if (!o.liste || o.liste.use_count() != 1) o.liste = std::make_shared<std::string>();
  liste_yaz(*o.liste, *icerik, durum);
  o.liste_icerigi = icerik;
  o.liste_durumu = std::move(durum);
  return o.liste;
}

std::optional<std::string> mod_ikon(const fs::path& veri, std::string_view id,
                                    const DizinKaynagi& kaynak) {
  if (!gecerli_mod_id(id)) return std::nullopt;
  auto dizin = mod_dizini_yukle(veri, false, kaynak);
  if (!dizin) return std::nullopt;
  const Proje* proje = proje_bul(*dizin, id);
  if (proje == nullptr || !proje->ikon.varsa()) return std::nullopt;
  const std::string adres(*proje->ikon);
  if (!adres_izinli_mi(dizin->izinli_onekler, adres)) return std::nullopt;

  const fs::path dosya = veri / "mod-dizini" / "ikon" / (sha256_hex(adres) + ".png");
  if (auto kayitli = dosya_oku(dosya)) {
    return "data:image/png;base64," + base64_yaz(*kayitli);
  }
  auto govde = http::fetch_bounded(adres, en_buyuk_ikon);
  if (!govde || govde->size() < 4 || govde->size() > en_buyuk_ikon) return std::nullopt;
  if (!govde->starts_with("\x89PNG")) return std::nullopt;
  std::error_code kod;
  fs::create_directories(dosya.parent_path(), kod);
  if (kod || !duz_yaz(dosya, *govde)) return std::nullopt;
  return "data:image/png;base64," + base64_yaz(*govde);
}

}  // namespace velto::mods
