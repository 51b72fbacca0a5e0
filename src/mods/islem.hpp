#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "core/hata.hpp"
#include "mods/dizin.hpp"
#include "mods/hatalar.hpp"

// Installing, removing and switching mods: the three actions of a card on the mods page.
namespace velto::mods {

namespace fs = std::filesystem;

inline constexpr std::size_t en_fazla_yukleme = 12;

// The ids one install has taken up, shared by its whole recursion: the requested mod and at most
// eleven dependencies are handled; further ids are passed over.
using YuklemeKumesi = std::set<std::string>;

// The result of a mod action. Its failures are named in mods/hatalar.hpp, or are the writes' own
// ("{path}: {why}", kind yazma or disk_dolu), or the refusal while the game runs (kind oyun_acik,
// no name).
using ModSonucu = HSonuc<>;

// Installs mod `id` from the index, its required dependencies first. The caller holds the
// ModKilidi of the game folder. `oyun_acik` is looked at again after each download, before
// anything is written: a game started meanwhile stops the install with an error of kind
// oyun_acik.
ModSonucu mod_kur(const fs::path& veri, std::string_view id, YuklemeKumesi& ziyaret,
                  const std::atomic<bool>& oyun_acik,
                  const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());

// The three commands. Each refuses with an error of kind oyun_acik while the game runs, so the
// files the client has open never change under it; the flag is read at the start and again before
// the first write, since a download or an index load may take long. Each holds the ModKilidi of the
// game folder for its whole run, so commands started at the same time run one after another,
// each on the files the one before left. A records file that exists but does not parse is never
// written over: the command fails with neden::kayitlar_okunamadi before it changes anything.
// `oyun_acik` is the game-open flag of the application (set by the launch, cleared when the
// client ends).
ModSonucu mod_yukle(const fs::path& veri, const std::atomic<bool>& oyun_acik, std::string_view id,
                    const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());
ModSonucu mod_kaldir(const fs::path& veri, const std::atomic<bool>& oyun_acik, std::string_view id);
ModSonucu mod_ac_kapat(const fs::path& veri, const std::atomic<bool>& oyun_acik,
                       std::string_view id, bool acik,
                       const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());

}  // namespace velto::mods
