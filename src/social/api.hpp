#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/sonuc.hpp"

// The client of the launcher's own web API (friends and account service beside the game server)
// and the addresses of the maker's web site. Every failure of an API call becomes one JSON object
// {kod, hata} that the pages branch on and show.
namespace velto::sosyal {

using Json = nlohmann::ordered_json;

// An API answer: the body's JSON value, or the error object. The error has the string members
// `kod` and `hata` first; an error object that the server sent is kept whole, extra members too.
using ApiSonuc = Sonuc<Json, Json>;

// {"kod": kod, "hata": hata}, in this order.
Json api_hatasi(std::string_view kod, std::string_view hata);
inline Beklenmeyen<Json> api_hata(std::string_view kod, std::string_view hata) {
  return Beklenmeyen(api_hatasi(kod, hata));
}

// Texts of the launcher's own `ag` errors.
inline constexpr std::string_view ulasilamadi = "Sunucuya ulaşılamadı, internetini kontrol et";
inline constexpr std::string_view anlasilmadi = "Sunucudan anlaşılmayan cevap geldi";
inline constexpr std::string_view sunucu_kapali = "Sunucu şu an kapalı, birazdan yeniden dene";

// Bytes of an answer body read at most.
inline constexpr std::uint64_t govde_siniri = 2'000'000;

// The API base address: "https://" + the game server host + "/istemci". In test mode the value of
// VELTO_ARKADAS (given here when it is set and valid text) replaces it verbatim. Callers read the
// variable afresh for every call.
std::string api_adresi(bool deneme, const std::optional<std::string>& velto_arkadas,
                       std::string_view oyun_sunucusu);

// The web site's base address (scheme and host, no trailing slash). In test mode VELTO_SITE
// replaces it, so the skins and the pages `ac` opens can come from a local stand-in.
std::string site_adresi(bool deneme, const std::optional<std::string>& velto_site,
                        std::string_view web_sitesi);

// One request to the API at `taban` + "/v1/" + `yol` (the path inserted as it is; callers
// restrict it). With `govde` it is a POST of the compact JSON text with Content-Type
// application/json, else a GET; with `jeton` it carries "Authorization: Bearer {jeton}". The
// outcome is mapped in this order:
//   no answer at all (name, connection, TLS, time-out)  -> {ag, ulasilamadi}
//   status < 400: the first 2,000,000 body bytes parsed as JSON -> that value; otherwise
//                 (read failure, not UTF-8, not JSON)   -> {ag, anlasilmadi}
//   status >= 400: the body, read the same way, when it is an object with a string `hata`
//                 -> that object; otherwise            -> {ag, sunucu_kapali}
// Redirects are not followed. Blocks its thread; safe from several threads at once.
ApiSonuc api_istegi(const std::string& taban, const std::optional<std::string>& jeton,
                    std::string_view yol, const std::optional<Json>& govde);

}  // namespace velto::sosyal
