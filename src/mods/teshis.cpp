#include "mods/teshis.hpp"

#include <array>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "base/metin.hpp"
#include "core/utf8.hpp"
#include "mods/kayit.hpp"
#include "mods/paket.hpp"

namespace velto::mods {

namespace {

using Suclama = std::pair<std::string, std::string>;  // mod id, text

constexpr std::string_view surum_uyumsuz =
    "oyun sürümüyle uyumlu değil; yazarının modu güncellemesi gerekiyor";

// The first `sinir` bytes of the file; a read error keeps what was read.
std::optional<std::string> bastan_oku(const fs::path& yol, std::uintmax_t sinir) {
  std::ifstream dosya(yol, std::ios::binary);
  if (!dosya) return std::nullopt;
  std::string icerik;
  std::array<char, 65536> tampon;
  while (icerik.size() < sinir && dosya) {
    // Asks for no more than is left up to `sinir`, so the result never exceeds it. A short last
    // read sets the stream's fail state, but gcount still tells how many bytes arrived; they are
    // kept and the loop ends.
    const auto istenen = std::min<std::uintmax_t>(tampon.size(), sinir - icerik.size());
    dosya.read(tampon.data(), static_cast<std::streamsize>(istenen));
    icerik.append(tampon.data(), static_cast<std::size_t>(dosya.gcount()));
  }
  return icerik;
}

// "wasm mod {id} refused: {text}"
std::optional<std::optional<Suclama>> desen_a(std::string_view satir) {
  // The two optionals of the return type mean different things: an empty outer one says the line
  // is not of this pattern and the next may try, while a full outer one holding an empty inner one
  // says the pattern matched but named no mod.
  constexpr std::string_view bas = "wasm mod ";
  constexpr std::string_view orta = " refused: ";
  const auto b = satir.find(bas);
  if (b == std::string_view::npos) return std::nullopt;
  const auto o = satir.find(orta, b + bas.size());
  if (o == std::string_view::npos) return std::nullopt;
  // In "wasm mod foo refused: rebuild it" `b` is 0 and `o` is 12, so the id has 12 - 0 - 9 = 3
  // characters.
  const std::string_view id = satir.substr(b + bas.size(), o - b - bas.size());
  const std::string_view metin = satir.substr(o + orta.size());
  const bool yeniden_derlenmeli = metin.find("another version") != std::string_view::npos ||
                                  metin.find("rebuild it") != std::string_view::npos ||
                                  metin.find("no earlier member") != std::string_view::npos;
  const std::string_view aciklama =
      yeniden_derlenmeli ? surum_uyumsuz : ilk_karakterler(metin, 200);
  return Suclama{std::string(id), std::string(aciklama)};
}

// "mod load refused: {id} {text}"
std::optional<std::optional<Suclama>> desen_b(std::string_view satir) {
  constexpr std::string_view bas = "mod load refused: ";
  const auto b = satir.find(bas);
  if (b == std::string_view::npos) return std::nullopt;
  const std::string_view kalan = satir.substr(b + bas.size());
  const auto bosluk = kalan.find(' ');
  // Without a space the id cannot be told from the text; the line counts as matched but blames
  // nobody.
  if (bosluk == std::string_view::npos) return std::optional<Suclama>();
  const std::string_view metin = ilk_karakterler(kalan.substr(bosluk + 1), 120);
  return Suclama{std::string(kalan.substr(0, bosluk)),
                 "oyun açılmadı (" + std::string(metin) + ")"};
}

// "Couldn't parse data file {id}:..."
std::optional<std::optional<Suclama>> desen_c(std::string_view satir) {
  constexpr std::string_view bas = "Couldn't parse data file {";
  const auto b = satir.find(bas);
  if (b == std::string_view::npos) return std::nullopt;
  const std::string_view kalan = satir.substr(b + bas.size());
  const auto iki_nokta = kalan.find(':');
  if (iki_nokta == std::string_view::npos) return std::optional<Suclama>();
  return Suclama{std::string(kalan.substr(0, iki_nokta)),
                 "verisi bu sürümde okunamıyor, dünya açılmadı"};
}

// A line is looked at for the first pattern whose texts it contains, and only for that one.
std::optional<Suclama> satiri_incele(std::string_view satir) {
  for (auto desen : {desen_a, desen_b, desen_c}) {
    // Tests the outer optional and returns the inner one, so a matched line without a mod also
    // ends the search.
    if (auto sonuc = desen(satir)) return *sonuc;
  }
  return std::nullopt;
}

// The reason to switch a mod off: the log's blame, else its first required mod that is off.
std::optional<std::string> kapatma_nedeni(const std::string& id, const Kayit& kayit,
                                          const SorunHaritasi& sorunlar,
                                          const std::set<std::string>& acik) {
  // Blame from the log comes before a missing dependency, so a mod with both gets the log's text.
  if (auto s = sorunlar.find(id); s != sorunlar.end()) return s->second;
  for (const std::string& gerekli : kayit.gerekli) {
    if (!acik.contains(gerekli)) return "gerektirdiği " + gerekli + " modu açık değil";
  }
  return std::nullopt;
}

}  // namespace

SorunHaritasi gunlugu_incele(const fs::path& gunluk) {
  SorunHaritasi sorunlar;
  const auto baytlar = bastan_oku(gunluk, en_fazla_gunluk);
  if (!baytlar) return sorunlar;
  const std::string metin = utf8_onararak(*baytlar);
  for (std::string_view satir : satirlar(metin)) {
    // The patterns cut the id out by position only; this check drops whatever is not a possible
    // mod id.
    if (auto suclama = satiri_incele(satir); suclama && gecerli_mod_id(suclama->first)) {
      sorunlar.insert_or_assign(std::move(suclama->first), std::move(suclama->second));
    }
  }
  return sorunlar;
}

void bozuk_modlari_kapat(const fs::path& oyun, const fs::path& gunluk) {
  // The records and the switch file are written as the mod actions write them: one at a time.
  // Without the lock (the file cannot be made) the broken mods are switched off all the same.
  auto kilit = ModKilidi::al(oyun);
  Kayitlar kayitlar = kayitlari_oku(oyun);
  const SorunHaritasi sorunlar = gunlugu_incele(gunluk);
  bool degisti = false;
  for (;;) {
    const std::set<std::string> acik = acik_modlar(oyun);
    std::optional<std::pair<std::string, std::string>> kapatilacak;
    for (const auto& [id, kayit] : kayitlar) {
      if (!acik.contains(id)) continue;
      if (auto neden = kapatma_nedeni(id, kayit, sorunlar, acik)) {
        kapatilacak.emplace(id, std::move(*neden));
        break;
      }
    }
    if (!kapatilacak) break;
    if (!mod_satirini_yaz(oyun, kapatilacak->first, Satir::kapali)) break;
    kayitlar[kapatilacak->first].neden = std::move(kapatilacak->second);
    degisti = true;
  }
  if (degisti) (void)kayitlari_yaz(oyun, kayitlar);
}

}  // namespace velto::mods
