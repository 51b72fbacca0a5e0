/*
 * Passes a page's request on to the friends API once its path is accepted and an account is
 * stored, and forgets the account when the server refuses its token. Login state lives only in the
 * account file, which ark reads afresh.
 */
#include "social/arkadas.hpp"

#include <algorithm>
#include <array>

#include "social/hesap.hpp"

namespace velto::sosyal {

namespace {

constexpr std::size_t en_uzun_yol = 200;

constexpr std::array<std::string_view, 16> uc_noktalar = {
    "durum",   "profil",       "mesajlar", "istek", "kabul", "ret",         "iptal", "sil",
    "engelle", "engel-kaldir", "sikayet",  "mesaj", "davet", "davet-kabul", "ayar",  "okundu",
};

bool izinli_karakter(char c) {
  // Without "/" in the set, a path stays a single segment below /v1/.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("%&-.=?_").find(c) != std::string_view::npos;
}

}  // namespace

bool ark_yolu_gecerli_mi(std::string_view yol) {
  if (yol.empty() || yol.size() > en_uzun_yol) return false;
  if (!std::all_of(yol.begin(), yol.end(), izinli_karakter)) return false;
  // With no "?", find gives npos and substr keeps the whole text, so "mesajlar?x=1" and "mesajlar"
  // both yield "mesajlar".
  const std::string_view uc = yol.substr(0, yol.find('?'));
  return std::find(uc_noktalar.begin(), uc_noktalar.end(), uc) != uc_noktalar.end();
}

ApiSonuc ark(const std::filesystem::path& veri_dizini, const std::string& api_tabani,
             std::string_view yol, const Json& govde) {
  if (!ark_yolu_gecerli_mi(yol)) return api_hata("istek", "Geçersiz istek");
  auto hesap = hesap_oku(veri_dizini);
  if (!hesap) return api_hata("jeton", "Önce giriş yap");

  std::optional<Json> govdesi;
  // Only null means no body; an empty object {} still goes out as a POST.
  if (!govde.is_null()) govdesi = govde;
  ApiSonuc cevap = api_istegi(api_tabani, hesap->jeton, yol, govdesi);
  if (cevap) return cevap;

  auto kod = cevap.error().find("kod");
  if (kod != cevap.error().end() && kod->is_string() &&
      kod->get_ref<const std::string&>() == "jeton") {
    auto simdiki = hesap_oku(veri_dizini);
    if (simdiki && simdiki->jeton == hesap->jeton) {
      std::error_code yoksay;
      // A failed removal is ignored, and the page still gets the "jeton" error.
      std::filesystem::remove(hesap_yolu(veri_dizini), yoksay);
    }
  }
  return cevap;
}

}  // namespace velto::sosyal
