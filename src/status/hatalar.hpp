#pragma once

#include <string_view>

#include "core/hata.hpp"

// The failures of the server list ping that the command surface words apart (`Hata::neden`).
// The others say themselves: a socket's or the name lookup's error (kind ag) and the JSON
// reader's text (kind bozuk) are shown as their detail.
namespace velto::durum_neden {

inline constexpr std::string_view adres_gecersiz = "durum.adres_gecersiz";        // gecersiz
inline constexpr std::string_view adres_cozulemedi = "durum.adres_cozulemedi";    // bulunamadi
inline constexpr std::string_view cevap_cok_buyuk = "durum.cevap_cok_buyuk";      // bozuk
inline constexpr std::string_view bozuk_sayi = "durum.bozuk_sayi";                // bozuk
inline constexpr std::string_view oyuncu_sayisi_yok = "durum.oyuncu_sayisi_yok";  // bozuk
inline constexpr std::string_view baglanti_kapandi = "durum.baglanti_kapandi";    // ag

}  // namespace velto::durum_neden
