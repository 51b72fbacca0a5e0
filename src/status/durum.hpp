#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/sonuc.hpp"

// The server list ping: the status exchange of the Minecraft protocol (a handshake with the next
// state "status", then the status request) and the status object the servers page shows.
namespace velto {

struct SunucuDurumu {
  std::int64_t cevrimici = 0;        // players.online
  std::int64_t en_fazla = 0;         // players.max
  std::uint64_t ms = 0;              // request sent → answer's length read, whole milliseconds
  std::string motd;                  // plain text of the description
  std::string surum;                 // version.name, "" when absent
  std::optional<std::string> simge;  // the favicon when it is a PNG data address
};

// The result as the pages get it: members cevrimici, en_fazla, ms, motd, surum, simge in this
// order.
nlohmann::ordered_json durum_json(const SunucuDurumu& durum);

struct DurumSureleri {
  std::chrono::milliseconds baglanma{4000};  // connect
  std::chrono::milliseconds alma{4000};      // each receive
  // The whole exchange from the connect to the last byte. The per-receive limit alone would let
  // a server that sends one byte every few seconds hold a ping (and its worker) for days.
  std::chrono::milliseconds toplam{10000};
};

inline constexpr std::size_t en_fazla_durum_metni = 1'000'000;
inline constexpr std::size_t en_fazla_motd = 2000;
inline constexpr int en_derin_motd = 17;

// Asks the server at `adres` (host[:port], see sunucu_adresi_coz) for its status. Errors:
// "adres geçersiz", "adres çözülemedi", "cevap çok büyük", "bozuk sayı", "oyuncu sayısı yok",
// "bağlantı kapandı" (the server closed the connection early) or the system's or the JSON
// reader's text. Nothing is shared between calls; each has its own connection.
Sonuc<SunucuDurumu> sunucu_durumu(std::string_view adres, const DurumSureleri& sureler = {});

// The status text's JSON turned into the result (ms left 0).
Sonuc<SunucuDurumu> durum_metnini_coz(std::string_view metin);

// The plain text of a `description` value: strings with every "§" and the character after it
// left out, arrays element by element, objects by `text` then `extra`; at most 17 levels deep,
// and no element is visited once the text is longer than 2000 bytes.
std::string motd_metni(const nlohmann::json& aciklama);

}  // namespace velto
