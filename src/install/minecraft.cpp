/*
 * Turns the pinned version document into download items for the game and its Java runtime, then
 * fetches them in one batch. `minecraft_indir` runs the whole chain: the version document, the
 * Minecraft items, the Java items appended to the same list, then the batch download. Each step
 * needs the result of the one before it, and the first failure ends the chain with a message for
 * the player. `jar_hazirla` takes a shorter path from the same document to the game jar alone.
 * Nothing is shared between calls except the files on disk and the counter that names temporary
 * files.
 */
#include "install/minecraft.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>
#include <utility>

#include "base/dosya.hpp"
#include "base/json.hpp"
#include "base/ozet.hpp"
#include "core/surum.hpp"
#include "install/mojang_belgeleri.hpp"

namespace velto {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

inline constexpr std::string_view indirme_yazisi = "Minecraft dosyaları indiriliyor";
// A stored version document is a few dozen kilobytes; anything far larger is not the right one.
inline constexpr std::uint64_t belge_siniri = 16 * 1024 * 1024;

// The stored copy, when it is still byte for byte the pinned document.
std::optional<std::string> saklanan_belge(const fs::path& yol, const std::string& sha1) {
  // The result has two layers: an error when reading failed, and an empty optional inside a
  // success when there is no file. Both end like a wrong hash, with no value, so the caller
  // fetches the document again instead of failing.
  Sonuc<std::optional<std::string>> okunan = dosya_oku_varsa(yol, belge_siniri);
  if (!okunan || !*okunan || sha1_hex(**okunan) != sha1) return std::nullopt;
  return std::move(**okunan);
}

Sonuc<json> oku_ve_coz(const std::string& adres, const std::string& sha1, const Bekleme& bekle,
                       const DurdurmaIstegi& durdurma) {
  HSonuc<std::string> govde = kucuk_indir(adres, sha1, bekle, kucuk_belge_siniri, durdurma);
  if (!govde) return hata(indirme_mesaji(govde.error()));
  return json_oku(*govde);
}

// Whole decimal megabytes, rounded down: 1,999,999 bytes give "1".
std::string mb(std::uint64_t bayt) {
  return std::to_string(bayt / 1'000'000);
}

// Maps the batch onto the 0.1 to 0.7 stretch of the installation's bar: 300 of 600 MB give 0.1 +
// 0.6 * 0.5 = 0.4. An empty batch divides by 1 instead of 0 and stays at 0.1. The cap at 1.0 only
// matters if more bytes are reported than the total.
void indirme_ilerlemesi(const IlerlemeAlici& alici, std::uint64_t bitti, std::uint64_t toplam) {
  const double payda = toplam == 0 ? 1.0 : static_cast<double>(toplam);
  bildir(alici, std::string(indirme_yazisi) + " · " + mb(bitti) + " / " + mb(toplam) + " MB",
         std::min(1.0, 0.1 + 0.6 * static_cast<double>(bitti) / payda));
}

bool dosya_mi(const fs::path& yol) {
  std::error_code kod;
  // The error_code overload does not throw; a path that cannot be examined answers false, just
  // like a missing one.
  return fs::is_regular_file(yol, kod);  // follows links; a folder does not count
}

}  // namespace

fs::path mc_klasoru(const fs::path& yerel) {
  return yerel / "mc";
}

fs::path java_klasoru(const fs::path& yerel) {
  return yerel / "java";
}

fs::path oyun_jari(const fs::path& yerel) {
  const std::string surum(minecraft_surumu);
  return mc_klasoru(yerel) / "versions" / surum / (surum + ".jar");
}

fs::path surum_belgesi_yolu(const fs::path& yerel) {
  const std::string surum(minecraft_surumu);
  return mc_klasoru(yerel) / "versions" / surum / (surum + ".json");
}

// The sibling's name is unique in the process, because `jar_hazirla` may store the version
// document while an installation does the same.
Bos belge_yaz(const fs::path& yol, std::string_view baytlar) {
  static std::atomic<std::uint64_t> sayac{0};
  std::error_code yok_say;
  // A failure here is ignored because a folder that is still missing makes the write below fail,
  // and that error is reported.
  fs::create_directories(yol.parent_path(), yok_say);
  fs::path gecici = yol;
  // `+=` extends the file name where `/` would add a folder level, giving for example
  // "26.3.json.yeni-0" in the same folder as the target.
  gecici += ".yeni-" + std::to_string(sayac.fetch_add(1));

  const std::error_code kod = yerine_yaz(gecici, yol, baytlar, Isleme::yok);
  if (!kod) return {};
  // Clears away what a failed write may have left. The removal has its own error code, so `kod`
  // still holds the reason that is reported.
  fs::remove(gecici, yok_say);
  return hata(yazilamadi(kod));
}

std::string indirme_mesaji(const Hata& h) {
  namespace n = indirme::neden;
  // The kind is tested before the reason, so a network error gives the connection message whatever
  // its `neden` says.
  if (h.tur == HataTuru::ag) return std::string(baglanti_mesaji);
  if (h.neden == n::yer_kalmadi) return "Diskte yer kalmadı";
  if (h.neden == n::bozuk_cikti) return "İnen dosya bozuk çıktı";
  if (h.neden == n::durduruldu) return "İndirme durduruldu";
  if (h.neden == n::klasor_acilamadi) return "Klasör açılamadı: " + h.ayrinti;
  if (h.neden == n::yazilamadi) return "Dosya yazılamadı: " + h.ayrinti;
  return h.ayrinti;
}

Sonuc<json> surum_belgesi(const fs::path& yerel, const MojangKaynaklari& kaynaklar,
                          const Bekleme& bekle, const DurdurmaIstegi& durdurma) {
  const fs::path yol = surum_belgesi_yolu(yerel);
  if (std::optional<std::string> saklanan = saklanan_belge(yol, kaynaklar.surum_sha1)) {
    // A parse error is returned without a new download: these bytes already match the pinned hash,
    // so fetching would bring the same ones.
    return json_oku(*saklanan);
  }
  HSonuc<std::string> baytlar = kucuk_indir(surum_belgesi_adresi(kaynaklar), kaynaklar.surum_sha1,
                                            bekle, kucuk_belge_siniri, durdurma);
  if (!baytlar) return hata(indirme_mesaji(baytlar.error()));
  // Stored before it is parsed; a failed write ends the call even though the document is already
  // in memory.
  if (Bos yazildi = belge_yaz(yol, *baytlar); !yazildi) return hata(yazildi.error());
  return json_oku(*baytlar);
}

Sonuc<std::vector<IndirmeOgesi>> minecraft_isleri(const fs::path& yerel, const json& belge,
                                                  const MojangKaynaklari& kaynaklar,
                                                  const Bekleme& bekle,
                                                  const DurdurmaIstegi& durdurma) {
  const fs::path mc = mc_klasoru(yerel);
  // Built from the document alone, so a malformed one fails before the index is requested.
  Sonuc<std::vector<IndirmeOgesi>> ogeler = surum_dosyalari(belge, mc, kaynaklar.minecraft);
  if (!ogeler) return hata(ogeler.error());

  Sonuc<VarlikDizini> dizin = varlik_dizini(belge);
  if (!dizin) return hata(dizin.error());
  // Fetched every time: the index is small and the stored copy is not trusted.
  HSonuc<std::string> baytlar =
      kucuk_indir(dizin->adres, dizin->sha1, bekle, kucuk_belge_siniri, durdurma);
  if (!baytlar) return hata(indirme_mesaji(baytlar.error()));
  Bos yazildi = belge_yaz(mc / "assets" / "indexes" / dizin->dosya, *baytlar);
  if (!yazildi) return hata(yazildi.error());
  Sonuc<json> dizin_belgesi = json_oku(*baytlar);
  if (!dizin_belgesi) return hata(dizin_belgesi.error());

  Sonuc<std::vector<IndirmeOgesi>> varliklar =
      varlik_dosyalari(*dizin_belgesi, kaynaklar.kaynak_sunucusu, mc, kaynaklar.minecraft);
  if (!varliklar) return hata(varliklar.error());
  // Assets go behind the jars and libraries; the items are moved, as `varliklar` is not used
  // again.
  for (IndirmeOgesi& oge : *varliklar) ogeler->push_back(std::move(oge));
  return ogeler;
}

// Follows a chain of documents: the version document names the component, the runtime list gives
// that component's manifest address and hash, and the manifest lists the files. `ogeler` is taken
// by value and handed back extended, so on an error the caller's moved-in list is gone.
Sonuc<std::vector<IndirmeOgesi>> java_isleri(const fs::path& yerel, const json& belge,
                                             std::vector<IndirmeOgesi> ogeler,
                                             const MojangKaynaklari& kaynaklar,
                                             const Bekleme& bekle, const DurdurmaIstegi& durdurma) {
  Sonuc<std::string> bilesen = java_bileseni(belge);
  if (!bilesen) return hata(bilesen.error());
  Sonuc<json> liste = oku_ve_coz(java_listesi_adresi(kaynaklar), "", bekle, durdurma);
  if (!liste) return hata(liste.error());
  Sonuc<JavaManifesti> adres = java_manifesti(*liste, *bilesen);
  if (!adres) return hata(adres.error());
  Sonuc<json> manifest = oku_ve_coz(adres->adres, adres->sha1, bekle, durdurma);
  if (!manifest) return hata(manifest.error());

  Sonuc<std::vector<IndirmeOgesi>> java =
      java_dosyalari(*manifest, *bilesen, java_klasoru(yerel), kaynaklar.minecraft);
  if (!java) return hata(java.error());
  for (IndirmeOgesi& oge : *java) ogeler.push_back(std::move(oge));
  return ogeler;
}

Bos minecraft_indir(const fs::path& yerel, const IlerlemeAlici& alici,
                    const MojangKaynaklari& kaynaklar, const Bekleme& bekle,
                    const DurdurmaIstegi& durdurma) {
  // Shown before the documents are fetched, at the same 0.1 where the batch's own progress begins.
  bildir(alici, std::string(indirme_yazisi), 0.1);

  Sonuc<json> belge = surum_belgesi(yerel, kaynaklar, bekle, durdurma);
  if (!belge) return hata(belge.error());
  Sonuc<std::vector<IndirmeOgesi>> ogeler =
      minecraft_isleri(yerel, *belge, kaynaklar, bekle, durdurma);
  if (!ogeler) return hata(ogeler.error());
  // The list is moved into the parameter before the result is assigned, so reusing `ogeler` for
  // both is well defined.
  ogeler = java_isleri(yerel, *belge, std::move(*ogeler), kaynaklar, bekle, durdurma);
  if (!ogeler) return hata(ogeler.error());

  // Both lists are complete by now, so the total covers Minecraft and Java together and the bar
  // does not restart between them.
  IndirmeSonucu indi = toplu_indir(
      *ogeler, minecraft_isci_sayisi,
      [&](std::uint64_t bitti, std::uint64_t toplam) { indirme_ilerlemesi(alici, bitti, toplam); },
      bekle, VarOlanDosya::boyutu_tutarsa_guven, durdurma);
  if (!indi) return hata(indirme_mesaji(indi.error()));
  return {};
}

bool jar_hazirla(const fs::path& yerel, const MojangKaynaklari& kaynaklar, const Bekleme& bekle,
                 const DurdurmaIstegi& durdurma) {
  // Checked first, so a jar that is present costs no network access. The false here looks the same
  // as a failure; true means this call completed the download.
  if (dosya_mi(oyun_jari(yerel))) return false;
  Sonuc<json> belge = surum_belgesi(yerel, kaynaklar, bekle, durdurma);
  if (!belge) return false;
  Sonuc<IndirmeOgesi> jar = oyun_jari_ogesi(*belge, mc_klasoru(yerel), kaynaklar.minecraft);
  if (!jar) return false;
  // A batch of one item needs a single worker, and the empty callback discards progress because
  // this command has no receiver for it.
  return toplu_indir(
             {std::move(*jar)}, 1, [](std::uint64_t, std::uint64_t) {}, bekle,
             VarOlanDosya::boyutu_tutarsa_guven, durdurma)
      .has_value();
}

}  // namespace velto
