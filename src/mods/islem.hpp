#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "core/sonuc.hpp"
#include "mods/dizin.hpp"

// Installing, removing and switching mods: the three actions of a card on the mods page.
namespace velto::mods {

namespace fs = std::filesystem;

inline constexpr std::size_t en_fazla_yukleme = 12;

// The ids one install has taken up, shared by its whole recursion: the requested mod and at most
// eleven dependencies are handled; further ids are passed over.
using YuklemeKumesi = std::set<std::string>;

// Installs mod `id` from the index, its required dependencies first.
Bos mod_kur(const fs::path& veri, std::string_view id, YuklemeKumesi& ziyaret,
            const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());

// The refusal of every command that changes files the running game has open.
inline constexpr std::string_view oyun_acik_mesaji = "Önce oyunu kapat";

// The three commands. Each refuses with oyun_acik_mesaji while the game runs, so the files the
// client has open never change under it.
// `oyun_acik` is the game-open flag of the application (set by the launch, cleared when the
// client ends).
Bos mod_yukle(const fs::path& veri, const std::atomic<bool>& oyun_acik, std::string_view id,
              const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());
Bos mod_kaldir(const fs::path& veri, const std::atomic<bool>& oyun_acik, std::string_view id);
Bos mod_ac_kapat(const fs::path& veri, const std::atomic<bool>& oyun_acik, std::string_view id,
                 bool acik, const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());

}  // namespace velto::mods
