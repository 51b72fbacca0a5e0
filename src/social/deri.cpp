/*
 * Fetches a player's skin picture as a data address and falls back to the last copy on disk when
 * the site gives none. The name check in deri has to come first, because the name goes unescaped
 * into both the request address and the cache file name.
 */
#include "social/deri.hpp"

#include <algorithm>
#include <chrono>

#include "base/base64.hpp"
#include "base/dosya.hpp"
#include "base/http.hpp"
#include "social/hesap.hpp"
#include "social/klasor.hpp"

namespace velto::sosyal {

namespace {

constexpr std::uint64_t deri_siniri = 200'000;
constexpr auto deri_suresi = std::chrono::seconds(10);
// The hex escape ends before "P", which is no hex digit, so this is four bytes.
constexpr std::string_view png_imzasi = "\x89PNG";

bool ad_karakteri(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string resim_adresi(std::string_view png) {
  return "data:image/png;base64," + base64_yaz(png);
}

std::optional<std::string> sunucudan_al(std::string_view site, std::string_view ad) {
  http::ApiIstegi istek;
  istek.adres = std::string(site) + "/api/skin/tam-deri/" + std::string(ad);
  istek.toplam_sure = deri_suresi;
  istek.sinir = deri_siniri;
  auto yanit = http::api_gonder(istek);
  if (!yanit || yanit->durum >= 400) return std::nullopt;
  // A body longer than the limit is cut, not refused: only its beginning is looked at.
  if (!yanit->govde.starts_with(png_imzasi)) return std::nullopt;
  return std::move(yanit->govde);
}

}  // namespace

bool deri_adi_gecerli_mi(std::string_view ad) {
  // Only one dot is dropped before the length is checked: ".abc" passes, while ".ab" and "..abc"
  // fail.
  if (ad.starts_with('.')) ad.remove_prefix(1);
  return ad.size() >= 3 && ad.size() <= 16 && std::all_of(ad.begin(), ad.end(), ad_karakteri);
}

std::filesystem::path deri_onbellek_yolu(const std::filesystem::path& veri_dizini,
                                         std::string_view ad) {
  std::string dosya(ad);
  std::transform(dosya.begin(), dosya.end(), dosya.begin(), [](char c) {
    // Only A to Z move, whatever the locale: "F" is 70, and 70 - 65 + 97 = 102 is "f".
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return velto_klasoru(veri_dizini) / "deriler" / (dosya + ".png");
}

std::optional<std::string> deri(const std::filesystem::path& veri_dizini, std::string_view site,
                                std::string_view ad) {
  if (!deri_adi_gecerli_mi(ad)) return std::nullopt;
  const std::filesystem::path onbellek = deri_onbellek_yolu(veri_dizini, ad);
  if (auto png = sunucudan_al(site, ad)) {
    // An empty error code means the folder is ready. A cache that cannot be written does not spoil
    // the answer, since the picture is already in memory.
    if (!klasoru_hazirla(onbellek.parent_path())) {
      (void)atomik_yaz_yeni_kodlu(onbellek, *png);
    }
    return resim_adresi(*png);
  }
  auto kayitli = dosya_oku(onbellek, deri_siniri);
  if (!kayitli) return std::nullopt;
  return resim_adresi(*kayitli);
}

}  // namespace velto::sosyal
