#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/hata.hpp"
#include "platform/soket.hpp"
#include "status/hatalar.hpp"

// The server list ping: the status exchange of the Minecraft protocol (a handshake with the next
// state "status", then the status request) and the status object the servers page shows.
namespace velto {

struct SunucuDurumu {
  std::int64_t cevrimici = 0;        // players.online
  std::int64_t en_fazla = 0;         // players.max
  std::uint64_t ms = 0;              // request sent → answer's length read, whole milliseconds
  std::string motd;                  // plain text of the description, at most motd_tavani bytes
  std::string surum;                 // version.name, "" when absent, at most surum_tavani bytes
  std::optional<std::string> simge;  // the favicon when it is a PNG data address that fits
};

// The result as the pages get it: members cevrimici, en_fazla, ms, motd, surum, simge in this
// order.
nlohmann::ordered_json durum_json(const SunucuDurumu& durum);

struct DurumSureleri {
  std::chrono::milliseconds baglanma{4000};  // connect
  std::chrono::milliseconds alma{4000};      // each receive
  // The whole ping from the name lookup to the last byte. The per-receive limit alone would let
  // a server that sends one byte every few seconds hold a ping (and its worker) for days, and a
  // name server that never answers would hold it before the connection even starts.
  std::chrono::milliseconds toplam{10000};
};

// Turns a host and a port into socket addresses; the contract of platform::adresleri_coz, which
// is what the ping uses unless a caller (a test) gives a stand-in.
using Cozumleyici = std::function<platform::SoketSonucu<std::vector<platform::AgAdresi>>(
    const std::string& ana_makine, std::uint16_t port)>;

inline constexpr std::size_t en_fazla_durum_metni = 1'000'000;
inline constexpr std::size_t en_fazla_motd = 2000;
inline constexpr int en_derin_motd = 17;

// What of a status text reaches the page: a server may fill the status text (up to 1,000,000
// bytes) with one field. The motd stops collecting past 2000 bytes, but the string that crosses
// that mark is appended whole, so its length is capped as well; a server list card shows two
// short lines. A version name is a short label ("Paper 1.21.4"). A 64 × 64 PNG holds at most
// 16 KiB of pixels, about 22 KB as Base64 even when stored uncompressed; the cap leaves room for
// metadata chunks. Texts over their cap are cut at a UTF-8 character boundary; a larger favicon
// is dropped (no icon).
inline constexpr std::size_t motd_tavani = 4096;
inline constexpr std::size_t surum_tavani = 256;
inline constexpr std::size_t simge_tavani = 65536;

// Asks the server at `adres` (host[:port], see sunucu_adresi_coz) for its status. The name lookup
// runs on a thread of its own and counts towards `sureler.toplam`: a lookup still running at the
// end of it fails the ping with the system's time-out text (the lookup thread is left to finish
// by itself). Errors (status/hatalar.hpp): adres_gecersiz, adres_cozulemedi, cevap_cok_buyuk,
// bozuk_sayi, oyuncu_sayisi_yok, baglanti_kapandi (the server closed the connection early), or
// unnamed with the system's text (kind ag) or the JSON reader's (kind bozuk). Nothing is shared
// between calls; each has its own connection.
HSonuc<SunucuDurumu> sunucu_durumu(std::string_view adres, const DurumSureleri& sureler = {},
                                   const Cozumleyici& cozumleyici = platform::adresleri_coz);

// The status text's JSON turned into the result (ms left 0), the texts within their caps.
HSonuc<SunucuDurumu> durum_metnini_coz(std::string_view metin);

// The plain text of a `description` value: strings with every "§" and the character after it
// left out, arrays element by element, objects by `text` then `extra`; at most 17 levels deep,
// and no element is visited once the text is longer than 2000 bytes. The text ends before the
// first character that would take it past motd_tavani bytes.
std::string motd_metni(const nlohmann::json& aciklama);

}  // namespace velto
