/*
 * Turns one web API call into either a parsed JSON value or a {kod, hata} error object, and works
 * out the base addresses it and its callers use. A call goes through api_istegi, which hands the
 * answer to basarili_durum or hatali_durum by its status; both read the body through govdeyi_coz.
 * Nothing is kept between calls.
 */
#include "social/api.hpp"

#include "base/http.hpp"
#include "base/json.hpp"

namespace velto::sosyal {

namespace {

// The body as one JSON value, when it is one. The reader accepts only well-formed UTF-8, so this
// is also the UTF-8 check.
std::optional<Json> govdeyi_coz(const std::string& govde) {
  auto deger = sirali_json_oku(govde);
  if (!deger) return std::nullopt;
  return std::move(*deger);
}

ApiSonuc basarili_durum(const http::Yanit& yanit) {
  auto deger = govdeyi_coz(yanit.govde);
  if (!deger) return api_hata("ag", anlasilmadi);
  return std::move(*deger);
}

ApiSonuc hatali_durum(const http::Yanit& yanit) {
  auto deger = govdeyi_coz(yanit.govde);
  if (deger && deger->is_object()) {
    auto uye = deger->find("hata");
    if (uye != deger->end() && uye->is_string()) return Beklenmeyen(std::move(*deger));
  }
  return api_hata("ag", sunucu_kapali);
}

}  // namespace

Json api_hatasi(std::string_view kod, std::string_view hata) {
  Json nesne = Json::object();
  nesne["kod"] = kod;
  nesne["hata"] = hata;
  return nesne;
}

std::string api_adresi(bool deneme, const std::optional<std::string>& velto_arkadas,
                       std::string_view oyun_sunucusu) {
  // Test mode alone is not enough: with no value set, the normal address is still used.
  if (deneme && velto_arkadas) return *velto_arkadas;
  return "https://" + std::string(oyun_sunucusu) + "/istemci";
}

std::string site_adresi(bool deneme, const std::optional<std::string>& velto_site,
                        std::string_view web_sitesi) {
  if (deneme && velto_site) return *velto_site;
  return std::string(web_sitesi);
}

ApiSonuc api_istegi(const std::string& taban, const std::optional<std::string>& jeton,
                    std::string_view yol, const std::optional<Json>& govde) {
  http::ApiIstegi istek;
  istek.adres = taban + "/v1/" + std::string(yol);
  if (jeton) istek.basliklar.push_back("Authorization: Bearer " + *jeton);
  if (govde) {
    istek.basliklar.push_back("Content-Type: application/json");
    // The default handler of dump throws on invalid UTF-8; replace writes U+FFFD for the bad bytes
    // instead.
    istek.govde = govde->dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  istek.sinir = govde_siniri;

  auto yanit = http::api_gonder(istek);
  if (!yanit) {
    // The status line arrived and then reading broke: mapped by that status like a bad body.
    if (yanit.error().tur == http::HataTuru::cevap_yok || yanit.error().durum == 0) {
      return api_hata("ag", ulasilamadi);
    }
    // The empty body cannot parse, so a read broken after status 502 ends as sunucu_kapali, and
    // one broken after 200 as anlasilmadi.
    http::Yanit okunamayan{yanit.error().durum, "", false};
    return okunamayan.durum < 400 ? api_hata("ag", anlasilmadi) : hatali_durum(okunamayan);
  }
  return yanit->durum < 400 ? basarili_durum(*yanit) : hatali_durum(*yanit);
}

}  // namespace velto::sosyal
