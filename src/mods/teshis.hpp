#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

// Diagnosis of the last game from its output log, and the automatic switch-off before the next.
namespace velto::mods {

namespace fs = std::filesystem;

// Mod id → short Turkish explanation, ordered by id; only valid mod ids.
using SorunHaritasi = std::map<std::string, std::string>;

inline constexpr std::uintmax_t en_fazla_gunluk = 2'097'152;

// Reads at most the first 2 MiB of the log and collects the lines in which the game client
// blamed a mod; the last line of a mod wins. Never fails: a missing log has no problems.
SorunHaritasi gunlugu_incele(const fs::path& gunluk);

// Switches off every switched-on mod that the log `gunluk` blames or whose required dependency
// is off, repeating until nothing changes, and stores the reason in its record. Never fails.
void bozuk_modlari_kapat(const fs::path& oyun, const fs::path& gunluk);

}  // namespace velto::mods
