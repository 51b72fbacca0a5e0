#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/sonuc.hpp"
#include "mods/paket.hpp"

// The launcher's records of installed packages ("velto-modlar.json") and the switch file that
// the game client reads ("kestrel-mods.txt"), both in the game folder.
namespace velto::mods {

namespace fs = std::filesystem;

inline constexpr std::string_view kayit_dosyasi_adi = "velto-modlar.json";
inline constexpr std::string_view anahtar_dosyasi_adi = "kestrel-mods.txt";

// One installed package.
struct Kayit {
  Tur tur = Tur::istemci;
  std::string surum;
  std::string dosya;   // package file name in the kind's folder
  std::string sha256;  // as the index gave it
  std::string ad;
  std::vector<std::string> gerekli;  // required dependency ids; empty for packs
  std::optional<std::string> neden;  // why the launcher switched the mod off

  bool operator==(const Kayit&) const = default;
};

// Records by mod id, in ascending byte order of the id.
using Kayitlar = std::map<std::string, Kayit>;

enum class Satir { acik, kapali, kaldir };

// A missing, unreadable or malformed records file reads as empty: one bad record hides all.
Kayitlar kayitlari_oku(const fs::path& oyun);
// The exact text written to the records file.
std::string kayitlari_metne_yaz(const Kayitlar& kayitlar);
Bos kayitlari_yaz(const fs::path& oyun, const Kayitlar& kayitlar);

// Ids with a line "mod.{id}:true" in the switch file.
std::set<std::string> acik_modlar(const fs::path& oyun);

// Replaces every line of the id with one line for the new state (none for `kaldir`), keeping the
// lines that are not the launcher's.
Bos mod_satirini_yaz(const fs::path& oyun, std::string_view id, Satir durum);

// Writes the bytes to the sibling with the extension "yeni" and renames it over the file, so the
// game client never reads a half-written file. Error: "{path}: {system error text}".
Bos atomik_yaz(const fs::path& dosya, std::string_view baytlar);

}  // namespace velto::mods
