#pragma once

#include <string_view>

#include "core/hata.hpp"

// The failures of the Mods subsystem that the command surface words apart (`Hata::neden`). Each
// comes with its kind; `ayrinti` holds what the sentence takes ("{}" below), else the technical
// detail. A failure without a name here says itself: its kind's sentence, or its detail (a
// system error text "{path}: {why}", the signed distribution's refusal).
namespace velto::mods::neden {

// Loading the index. Detail of liste_dogrulanamadi: the signed distribution's refusal; of
// dizin_okunamadi: the JSON reader's error.
// The kind of liste_dogrulanamadi is the list's: ag, imza_reddi or bozuk.
inline constexpr std::string_view liste_dogrulanamadi = "mods.liste_dogrulanamadi";
inline constexpr std::string_view liste_turu = "mods.liste_turu";                    // bozuk
inline constexpr std::string_view dizin_cok_buyuk = "mods.dizin_cok_buyuk";          // bozuk
inline constexpr std::string_view dizin_indirilemedi = "mods.dizin_indirilemedi";    // ag
inline constexpr std::string_view dizin_uyusmuyor = "mods.dizin_uyusmuyor";          // bozuk
inline constexpr std::string_view dizin_okunamadi = "mods.dizin_okunamadi";          // bozuk
inline constexpr std::string_view dizin_bicimi = "mods.dizin_bicimi";                // bozuk

// Choosing, downloading and proving a package. Detail of indirilemedi: the download's error.
inline constexpr std::string_view proje_yok = "mods.proje_yok";                      // bulunamadi
inline constexpr std::string_view kimlik_gecersiz = "mods.kimlik_gecersiz";          // gecersiz
inline constexpr std::string_view surum_yok = "mods.surum_yok";                      // bulunamadi
inline constexpr std::string_view istemciye_uymuyor = "mods.istemciye_uymuyor";      // gecersiz
inline constexpr std::string_view kayit_eksik = "mods.kayit_eksik";                  // bozuk
inline constexpr std::string_view boyut_gecersiz = "mods.boyut_gecersiz";            // bozuk
inline constexpr std::string_view dosya_reddedildi = "mods.dosya_reddedildi";        // bozuk
inline constexpr std::string_view indirilemedi = "mods.indirilemedi";                // ag
inline constexpr std::string_view indirilen_uyusmuyor = "mods.indirilen_uyusmuyor";  // bozuk

// The author signature (kind imza_reddi). Detail of the two "okunamadi": the decoder's error.
inline constexpr std::string_view imza_eksik = "mods.imza_eksik";
inline constexpr std::string_view anahtar_okunamadi = "mods.anahtar_okunamadi";
inline constexpr std::string_view imza_okunamadi = "mods.imza_okunamadi";
inline constexpr std::string_view imza_uyusmuyor = "mods.imza_uyusmuyor";

// The package's manifest (kind bozuk). Detail: the archive or TOML reader's error. A failure
// while reading the manifest's bytes has no name: its detail is the reader's text alone.
inline constexpr std::string_view paket_acilamadi = "mods.paket_acilamadi";
inline constexpr std::string_view bildirim_yok = "mods.bildirim_yok";
inline constexpr std::string_view bildirim_okunamadi = "mods.bildirim_okunamadi";

// Installing, removing and switching. Detail of gerekli_kurulamadi: the dependency's id, the kind
// the dependency's own failure had; of elle_konmus: the file name; of iptal_edilmis: the
// revocation's reason; of silinemedi: the system error text; of kayitlar_okunamadi:
// "{path}: {why}" (the file stays as it is).
inline constexpr std::string_view gerekli_kurulamadi = "mods.gerekli_kurulamadi";
inline constexpr std::string_view elle_konmus = "mods.elle_konmus";                // yazma
inline constexpr std::string_view paket_yuklu_degil = "mods.paket_yuklu_degil";    // bulunamadi
inline constexpr std::string_view mod_yuklu_degil = "mods.mod_yuklu_degil";        // bulunamadi
inline constexpr std::string_view oyunda_secilir = "mods.oyunda_secilir";          // gecersiz
inline constexpr std::string_view iptal_edilmis = "mods.iptal_edilmis";            // gecersiz
inline constexpr std::string_view silinemedi = "mods.silinemedi";                  // yazma
inline constexpr std::string_view kayitlar_okunamadi = "mods.kayitlar_okunamadi";  // bozuk, ic

}  // namespace velto::mods::neden
