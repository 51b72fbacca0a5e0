/*
 * Turns parsed Mojang JSON into download items and manifest references. Lookups go through
 * json_bul, and required strings through metin_al, so the first missing or mistyped one ends the
 * call with an error instead of a partial list. Paths taken from a document pass
 * guvenli_goreli_yol before they are joined to a folder. Results chain: varlik_dizini names the
 * index that varlik_dosyalari reads, and java_bileseni gives the name java_manifesti looks up and
 * java_dosyalari builds its candidate paths from.
 */
#include "install/mojang_belgeleri.hpp"

#include <nlohmann/json.hpp>

#include <set>
#include <utility>

#include "core/surum.hpp"
#include "install/guvenli_yol.hpp"
#include "install/mojang.hpp"
#include "platform/yollar.hpp"

namespace velto {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Serves both as a key of the runtime list and as a folder name in the candidate paths of
// java_dosyalari.
inline constexpr std::string_view platform_anahtari = "windows-x64";

// Static, so the reference handed out stays valid after the call.
const json& null_deger() {
  static const json bos;
  return bos;
}

// A missing member reads as null, like every other lookup of these documents.
const json& bul_ya_da_null(const json& belge, std::string_view isaretci) {
  const json* d = json_bul(belge, isaretci);
  return d ? *d : null_deger();
}

// Fails alike for a missing member and one of another type; an empty string passes.
Sonuc<std::string> metin_al(const json& nesne, std::string_view isaretci) {
  const json* d = json_bul(nesne, isaretci);
  if (!d || !d->is_string()) return hata(liste_hatasi(isaretci));
  return d->get<std::string>();
}

bool metin_esit(const json* d, std::string_view beklenen) {
  return d && d->is_string() && d->get_ref<const std::string&>() == beklenen;
}

// A whole number of zero or more; a parsed document keeps those unsigned, a built one signed.
bool isaretsiz_tamsayi_mi(const json* d) {
  if (!d || !d->is_number_integer()) return false;
  // The unsigned test comes first: a value above the signed 64-bit maximum would turn negative in
  // the conversion.
  return d->is_number_unsigned() || d->get<std::int64_t>() >= 0;
}

bool onaltilik_mi(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Also guards the path built in varlik_dosyalari: a hash that passes holds no separators and has
// the two leading digits its folder needs.
bool sha1_bicimi_mi(std::string_view hash) {
  if (hash.size() != 40) return false;
  for (char c : hash) {
    if (!onaltilik_mi(c)) return false;
  }
  return true;
}

// An absent or null "/os" matches every system, while an "/os" without a "/name" string matches
// none.
bool kural_izin_verir_mi(const json& kural) {
  if (!metin_esit(json_bul(kural, "/action"), "allow")) return false;
  const json* os = json_bul(kural, "/os");
  return !os || os->is_null() || metin_esit(json_bul(*os, "/name"), "windows");
}

fs::path oyun_jari_goreli() {
  const std::string surum(minecraft_surumu);
  return fs::path("versions") / surum / (surum + ".jar");
}

// One checked relative path serves both roots, so the candidate mirrors the target's place under
// "libraries".
Sonuc<IndirmeOgesi> kutuphane_ogesi(const json& artifact, const fs::path& mc,
                                    const fs::path& minecraft) {
  Sonuc<std::string> yol = metin_al(artifact, "/path");
  if (!yol) return hata(yol.error());
  Sonuc<fs::path> goreli = guvenli_goreli_yol(*yol);
  if (!goreli) return hata(goreli.error());
  return indirme_ogesi(artifact, mc / "libraries" / *goreli, {minecraft / "libraries" / *goreli});
}

}  // namespace

std::string liste_hatasi(std::string_view isaretci) {
  return "Mojang'ın listesi beklenen gibi değil (" + std::string(isaretci) + ")";
}

// The pointer returned leads into `belge` and lives only as long as it does. An empty pointer text
// gives `belge` itself. A member that is present but null gives a non-null pointer, so callers
// test is_null() separately. Names are matched literally, without "~" escapes.
const json* json_bul(const json& belge, std::string_view isaretci) {
  const json* d = &belge;
  while (!isaretci.empty()) {
    isaretci.remove_prefix(1);  // the "/" before each name
    const std::size_t son = isaretci.find('/');
    const std::string_view ad = isaretci.substr(0, son);
    // The rest keeps its leading "/" for the next round: "/downloads/client" gives the name
    // "downloads" and leaves "/client".
    isaretci = son == std::string_view::npos ? std::string_view() : isaretci.substr(son);
    if (!d->is_object()) return nullptr;
    auto bulunan = d->find(ad);
    if (bulunan == d->end()) return nullptr;
    d = &*bulunan;
  }
  return d;
}

Sonuc<IndirmeOgesi> indirme_ogesi(const json& d, fs::path hedef, std::vector<fs::path> adaylar) {
  Sonuc<std::string> adres = metin_al(d, "/url");
  if (!adres) return hata(adres.error());
  const json* boyut = json_bul(d, "/size");
  // A missing or negative size stops here, so the dereference and unsigned conversion below are
  // valid.
  if (!isaretsiz_tamsayi_mi(boyut)) return hata(liste_hatasi("size"));
  Sonuc<std::string> sha1 = metin_al(d, "/sha1");
  if (!sha1) return hata(sha1.error());
  return IndirmeOgesi{
      .adres = std::move(*adres),
      .hedef = std::move(hedef),
      .sha1 = std::move(*sha1),
      .adaylar = std::move(adaylar),
      .boyut = boyut->get<std::uint64_t>(),
  };
}

// One allowing rule is enough, whatever its position; an empty array allows nothing.
bool kutuphane_kullanilir_mi(const json& kutuphane) {
  const json* kurallar = json_bul(kutuphane, "/rules");
  if (!kurallar || !kurallar->is_array()) return true;
  for (const json& kural : *kurallar) {
    if (kural_izin_verir_mi(kural)) return true;
  }
  return false;
}

Sonuc<IndirmeOgesi> oyun_jari_ogesi(const json& belge, const fs::path& mc,
                                    const fs::path& minecraft) {
  // A missing entry reads as null, so the failure surfaces as the "/url" error.
  return indirme_ogesi(bul_ya_da_null(belge, "/downloads/client"), mc / oyun_jari_goreli(),
                       {minecraft / oyun_jari_goreli()});
}

Sonuc<std::vector<IndirmeOgesi>> surum_dosyalari(const json& belge, const fs::path& mc,
                                                 const fs::path& minecraft) {
  std::vector<IndirmeOgesi> ogeler;
  Sonuc<IndirmeOgesi> istemci = oyun_jari_ogesi(belge, mc, minecraft);
  if (!istemci) return hata(istemci.error());
  ogeler.push_back(std::move(*istemci));

  // The server jar is required like the client's, but has no candidate to reuse.
  Sonuc<IndirmeOgesi> sunucu =
      indirme_ogesi(bul_ya_da_null(belge, "/downloads/server"), mc / "server.jar", {});
  if (!sunucu) return hata(sunucu.error());
  ogeler.push_back(std::move(*sunucu));

  const json* kutuphaneler = json_bul(belge, "/libraries");
  if (!kutuphaneler || !kutuphaneler->is_array()) return ogeler;
  for (const json& kutuphane : *kutuphaneler) {
    if (!kutuphane_kullanilir_mi(kutuphane)) continue;
    const json* artifact = json_bul(kutuphane, "/downloads/artifact");
    // A library without an artifact is passed over; one whose artifact is incomplete fails the
    // whole list.
    if (!artifact || artifact->is_null()) continue;
    Sonuc<IndirmeOgesi> oge = kutuphane_ogesi(*artifact, mc, minecraft);
    if (!oge) return hata(oge.error());
    ogeler.push_back(std::move(*oge));
  }
  return ogeler;
}

Sonuc<VarlikDizini> varlik_dizini(const json& belge) {
  const json& dizin = bul_ya_da_null(belge, "/assetIndex");
  Sonuc<std::string> adres = metin_al(dizin, "/url");
  if (!adres) return hata(adres.error());
  Sonuc<std::string> sha1 = metin_al(dizin, "/sha1");
  if (!sha1) return hata(sha1.error());
  Sonuc<std::string> id = metin_al(dizin, "/id");
  if (!id) return hata(id.error());
  Sonuc<fs::path> goreli = guvenli_goreli_yol(*id);
  if (!goreli) return hata(goreli.error());
  // Appends instead of replacing an extension: the id "1.19" must become "1.19.json", not
  // "1.json".
  goreli->replace_filename(goreli->filename().native() + fs::path(".json").native());
  return VarlikDizini{std::move(*adres), std::move(*sha1), std::move(*goreli)};
}

Sonuc<std::vector<IndirmeOgesi>> varlik_dosyalari(const json& dizin,
                                                  std::string_view kaynak_sunucusu,
                                                  const fs::path& mc, const fs::path& minecraft) {
  std::vector<IndirmeOgesi> ogeler;
  const json* nesneler = json_bul(dizin, "/objects");
  if (!nesneler || !nesneler->is_object()) return ogeler;

  std::set<std::string> alinanlar;
  for (const auto& [ad, nesne] : nesneler->items()) {  // std::map order: ascending bytes
    Sonuc<std::string> hash = metin_al(nesne, "/hash");
    if (!hash) return hata(hash.error());
    // Names may share one hash, and a second item would have the same target. The format test runs
    // first, so malformed hashes never enter the set.
    if (!sha1_bicimi_mi(*hash) || !alinanlar.insert(*hash).second) continue;

    const json* boyut = json_bul(nesne, "/size");
    // A hash starting "ab12" lands in assets/objects/ab under its full name.
    const fs::path goreli = fs::path("assets") / "objects" / hash->substr(0, 2) / *hash;
    // Unlike indirme_ogesi, an unusable size becomes 0 here instead of an error.
    ogeler.push_back(IndirmeOgesi{
        .adres = varlik_adresi(kaynak_sunucusu, *hash),
        .hedef = mc / goreli,
        .sha1 = *hash,
        .adaylar = {minecraft / goreli},
        .boyut = isaretsiz_tamsayi_mi(boyut) ? boyut->get<std::uint64_t>() : 0,
    });
  }
  return ogeler;
}

Sonuc<std::string> java_bileseni(const json& belge) {
  return metin_al(belge, "/javaVersion/component");
}

// The component is looked up as one whole key, not as a pointer. Any gap on the way leaves a null
// manifest, so it is reported as a missing "/url".
Sonuc<JavaManifesti> java_manifesti(const json& liste, std::string_view bilesen) {
  const json* surumler = json_bul(liste, "/" + std::string(platform_anahtari));
  const json* e = nullptr;
  if (surumler && surumler->is_object()) {
    auto bulunan = surumler->find(bilesen);
    if (bulunan != surumler->end()) e = &*bulunan;
  }
  // The empty test must precede front(), which is undefined on an empty array; later entries are
  // ignored.
  const json* ilk = e && e->is_array() && !e->empty() ? &e->front() : nullptr;
  const json& manifest = ilk ? bul_ya_da_null(*ilk, "/manifest") : null_deger();

  Sonuc<std::string> adres = metin_al(manifest, "/url");
  if (!adres) return hata(adres.error());
  Sonuc<std::string> sha1 = metin_al(manifest, "/sha1");
  if (!sha1) return hata(sha1.error());
  return JavaManifesti{std::move(*adres), std::move(*sha1)};
}

Sonuc<std::vector<IndirmeOgesi>> java_dosyalari(const json& manifest, std::string_view bilesen,
                                                const fs::path& java, const fs::path& minecraft) {
  std::vector<IndirmeOgesi> ogeler;
  const json* dosyalar = json_bul(manifest, "/files");
  if (!dosyalar || !dosyalar->is_object()) return ogeler;

  const fs::path c = platform::utf8_yol(bilesen);
  // The component name appears twice: "x" gives runtime/x/windows-x64/x.
  const fs::path aday_koku = minecraft / "runtime" / c / platform_anahtari / c;
  for (const auto& [yol, dosya] : dosyalar->items()) {
    // Filtering before the path check means a bad path on a skipped entry does not end the call.
    if (!metin_esit(json_bul(dosya, "/type"), "file")) continue;
    Sonuc<fs::path> goreli = guvenli_goreli_yol(yol);
    if (!goreli) return hata(goreli.error());
    Sonuc<IndirmeOgesi> oge = indirme_ogesi(bul_ya_da_null(dosya, "/downloads/raw"), java / *goreli,
                                            {aday_koku / *goreli});
    if (!oge) return hata(oge.error());
    ogeler.push_back(std::move(*oge));
  }
  return ogeler;
}

}  // namespace velto
