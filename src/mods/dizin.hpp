#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hata.hpp"
#include "core/surum.hpp"
#include "core/zaman.hpp"
#include "mods/dizin_kaydi.hpp"
#include "mods/hatalar.hpp"
#include "mods/paket.hpp"

// The community mod index: trusted through the signed registry list, cached for 600 seconds in
// memory and by its digest on disk, and turned into the cards of the mods page.
namespace velto::mods {

namespace fs = std::filesystem;

inline constexpr std::string_view oyun_surumu = minecraft_surumu;
inline constexpr std::chrono::seconds dizin_tekrar_suresi{600};
inline constexpr std::uint64_t en_buyuk_dizin = 33'554'432;
inline constexpr std::uint64_t en_buyuk_paket = 67'108'864;
inline constexpr std::uint64_t en_buyuk_ikon = 524'288;

class DizinOnbellegi;

// Where the index is trusted from: the root-keys text, the base templates the distribution state
// is refreshed from, the clock the cache is aged by, and the cache the loads of one run share.
// Commands use the built-in keys and hosts and the context's cache; tests bring keys, hosts, time
// and caches of their own.
struct DizinKaynagi {
  std::string kok_anahtarlar;
  std::vector<std::string> tabanlar;
  Saat saat;  // empty: the steady clock
  // Not owned; it must outlive every load through this source. Null: no cache and no shared lock,
  // every load reads the stored state afresh and nothing is kept.
  DizinOnbellegi* onbellek = nullptr;
};

// The built-in source: the root keys and base templates of this build, the steady clock, no cache.
DizinKaynagi yerlesik_dizin_kaynagi();

// What a load gives each caller. Copies are cheap: the parsed index is shared and never changed.
struct ModDizini {
  std::shared_ptr<const DizinIcerigi> icerik;  // the index document, parsed
  std::string tarih;        // issued_at of the registry list, "" when absent
  bool cevrimdisi = false;  // the refresh failed; the index came from what was stored
  std::vector<std::string> izinli_onekler;  // address prefixes of the list's bases
};

// The loaded index and the mods page's last answer for one run of the application; the context
// owns one and hands it to every load. One lock, held for the whole of a load (downloads
// included), keeps the loads through one cache from running side by side. The copy kept is tied
// to the data root and the source it came from (root-keys text and base templates): a load for
// another data root or another source never gets it, and an online load for them replaces it.
class DizinOnbellegi {
 public:
  DizinOnbellegi();
  ~DizinOnbellegi();
  DizinOnbellegi(const DizinOnbellegi&) = delete;
  DizinOnbellegi& operator=(const DizinOnbellegi&) = delete;

  struct Durum;  // what is kept; see dizin.cpp
  Durum& durum() { return *durum_; }

 private:
  std::unique_ptr<Durum> durum_;
};

// The verified index. With a cache, the last online load for the same data root and source is
// reused for 600 seconds unless `zorla` is set, and loads through it never run side by side.
// Errors: the named failures of loading the index (mods/hatalar.hpp); a folder or file that
// cannot be made or written (yazma or disk_dolu, the system's text); a stored state that cannot
// be read (the signed distribution's error as it is). liste_dogrulanamadi keeps the kind of the
// list's refusal: ag while the hosts have served no list.
HSonuc<ModDizini> mod_dizini_yukle(const fs::path& veri, bool zorla,
                                   const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());

// The address prefix a base template allows, if any.
std::optional<std::string> taban_oneki(std::string_view sablon);
std::vector<std::string> izinli_onekler(const std::vector<std::string>& tabanlar);
bool adres_izinli_mi(const std::vector<std::string>& onekler, std::string_view adres);

// The first version of the project that suits this game version and is not revoked; null when
// none does. The pointer points into the index.
const Surum* surum_sec(const ModDizini& dizin, const Proje& proje);

// The kind of the project, or none when it is not for this client.
std::optional<Tur> proje_turu(const Proje& proje, const Surum& surum);

// Why the file `sha256` of mod `id` was revoked, if it was.
std::optional<std::string> iptal_nedeni(const ModDizini& dizin, std::string_view id,
                                        std::string_view sha256);

// The maker's own projects: sole author "Kestrel" and sources under one of the two official
// 32-byte prefixes.
using ResmiOnekler = std::array<std::string_view, 2>;
ResmiOnekler yerlesik_resmi_onekler();
bool resmi(const Proje& proje, const ResmiOnekler& onekler = yerlesik_resmi_onekler());

// The first project of the index whose `id` is `id`; null when there is none.
const Proje* proje_bul(const ModDizini& dizin, std::string_view id);

// The cards of the mods page, {modlar, tarih, cevrimdisi, gosterilmeyen}, as JSON text (compact,
// as the JSON library prints it). Switches revoked mods off first. The answer is shared and never
// changed: with a cache, while the index and the player's records, switches and last-game
// problems stay the same, each call hands out the one made before.
// Errors: those of mod_dizini_yukle, and a game folder that cannot be made (yazma or disk_dolu).
HSonuc<std::shared_ptr<const std::string>> mod_listesi(
    const fs::path& veri, bool zorla, const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());

// "data:image/png;base64,..." of the project's icon, or none for any problem.
std::optional<std::string> mod_ikon(const fs::path& veri, std::string_view id,
                                    const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());

}  // namespace velto::mods
