#pragma once

#include <string_view>

#include "core/hata.hpp"

// The failures of the downloads that their callers word apart (`Hata::neden`), each with its
// kind. `ayrinti` holds what the sentence takes, else the technical detail in English.
namespace velto::indirme::neden {

// An attempt of dosya_indir. Detail of indirilemedi: the download client's description, or
// "body longer than {N} bytes"; of sunucu_reddetti: the status code alone ("404").
inline constexpr std::string_view indirilemedi = "indirme.indirilemedi";        // ag
inline constexpr std::string_view sunucu_reddetti = "indirme.sunucu_reddetti";  // ag
// Detail: the system error text.
inline constexpr std::string_view klasor_acilamadi = "indirme.klasor_acilamadi";  // yazma
inline constexpr std::string_view yazilamadi = "indirme.yazilamadi";              // yazma
inline constexpr std::string_view yer_kalmadi = "indirme.yer_kalmadi";            // disk_dolu
// Detail: the algorithm and the digest that came.
inline constexpr std::string_view bozuk_cikti = "indirme.bozuk_cikti";  // bozuk
inline constexpr std::string_view durduruldu = "indirme.durduruldu";    // iptal
// kucuk_indir after its last attempt. Detail: "{address}: {the last attempt's error}".
inline constexpr std::string_view baglanilamadi = "indirme.baglanilamadi";  // ag

}  // namespace velto::indirme::neden
