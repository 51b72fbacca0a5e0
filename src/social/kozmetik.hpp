#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/sonuc.hpp"
#include "social/api.hpp"
#include "social/hatalar.hpp"

// The cosmetics selection that the game client reads (and may change), and the two data files the
// client draws the cosmetics from.
namespace velto::sosyal {

namespace fs = std::filesystem;

// The cosmetic members of `velto`/"secim.json", in the file's order.
struct Secim {
  std::optional<std::string> esya{};  // worn wing or cape
  std::string mod{};                  // "normal" or "performans"
  std::optional<std::string> sapka{};
  std::optional<std::string> omuz{};
  std::optional<std::string> etiket{};
};

fs::path secim_yolu(const fs::path& veri_dizini);

// The stored selection; none when the file is missing, unreadable or not a selection (an object
// with a string `mod`, the other four members strings or null when present).
std::optional<Secim> secim_oku(const fs::path& veri_dizini);

// The selection as the JSON object {esya, mod, sapka, omuz, etiket} (absent ids as null).
Json secim_json(const Secim& secim);

// Whether the selection may be saved: every present id at most 40 bytes of lower-case ASCII
// letters and "-", `mod` exactly "normal" or "performans".
bool secim_gecerli_mi(const Secim& secim);

// Checks and writes the selection, whole, through a sibling. Errors (social/hatalar.hpp):
// secim_gecersiz (nothing written), klasor_acilamadi, secim_yazilamadi (with the system's text).
HSonuc<> secim_kaydet(const fs::path& veri_dizini, const Secim& secim);

// The commands: the selection object or null; the worn back item and mode (keeping hat, pet and
// tag); hat, pet and tag (keeping the back item and mode, "normal" and none without a file).
Json kozmetik_oku(const fs::path& veri_dizini);
HSonuc<> kozmetik_sec(const fs::path& veri_dizini, const std::optional<std::string>& esya,
                      const std::string& kip);
HSonuc<> kozmetik_ek(const fs::path& veri_dizini, const std::optional<std::string>& sapka,
                     const std::optional<std::string>& omuz,
                     const std::optional<std::string>& etiket);

// The two data files for the game client, byte for byte.
struct KozmetikVerisi {
  std::string_view kozmetik_json;
  std::string_view esyalar_bin;
};

// The files built into this program.
KozmetikVerisi yerlesik_kozmetik_verisi();

// Installs the data files into `velto` before a game start: "kozmetik.json" every time;
// "esyalar.bin" only when the file there differs, through "esyalar.yeni" and a rename. Errors:
// "Klasör açılamadı: ...", "Kozmetikler yazılamadı: ...", "Eşyalar yazılamadı: ..." (each with
// the system's text).
Bos kozmetik_kur(const fs::path& veri_dizini);
Bos kozmetik_kur(const fs::path& veri_dizini, const KozmetikVerisi& veri);

}  // namespace velto::sosyal
