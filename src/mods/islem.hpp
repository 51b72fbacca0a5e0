#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "core/sonuc.hpp"
#include "mods/dizin.hpp"

// Installing, removing and switching mods: the three actions of a card on the mods page.
namespace velto::mods {

namespace fs = std::filesystem;

inline constexpr std::size_t en_fazla_yukleme = 12;

// The ids one install has taken up, shared by its whole recursion: the requested mod and at most
// eleven dependencies are handled; further ids are passed over.
using YuklemeKumesi = std::set<std::string>;

// Why a mod action failed, so that the command surface words each kind itself.
enum class ModHatasiTuru {
  mesaj,               // `metin` is the player's text of the action ("Bu paket dizinde yok", ...)
  kayitlar_okunamadi,  // the records file exists but cannot be read or does not parse; `metin`
                       // is the technical detail ("{path}: {why}"); the file was left as it is
};

struct ModHatasi {
  // From a text, so that `return hata("...")` gives the action's message as it does elsewhere.
  ModHatasi(std::string m) : metin(std::move(m)) {}  // NOLINT(google-explicit-constructor)
  ModHatasi(ModHatasiTuru t, std::string m) : tur(t), metin(std::move(m)) {}

  ModHatasiTuru tur = ModHatasiTuru::mesaj;
  std::string metin;

  bool operator==(const ModHatasi&) const = default;
};

using ModSonucu = Sonuc<void, ModHatasi>;

// Installs mod `id` from the index, its required dependencies first. The caller holds the
// ModKilidi of the game folder. `oyun_acik` is looked at again after each download, before
// anything is written: a game started meanwhile stops the install with oyun_acik_mesaji.
ModSonucu mod_kur(const fs::path& veri, std::string_view id, YuklemeKumesi& ziyaret,
                  const std::atomic<bool>& oyun_acik,
                  const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());

// The refusal of every command that changes files the running game has open.
inline constexpr std::string_view oyun_acik_mesaji = "Önce oyunu kapat";

// The three commands. Each refuses with oyun_acik_mesaji while the game runs, so the files the
// client has open never change under it; the flag is read at the start and again before the
// first write, since a download or an index load may take long. Each holds the ModKilidi of the
// game folder for its whole run, so commands started at the same time run one after another,
// each on the files the one before left. A records file that exists but does not parse is never
// written over: the command fails with ModHatasiTuru::kayitlar_okunamadi before it changes
// anything.
// `oyun_acik` is the game-open flag of the application (set by the launch, cleared when the
// client ends).
ModSonucu mod_yukle(const fs::path& veri, const std::atomic<bool>& oyun_acik, std::string_view id,
                    const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());
ModSonucu mod_kaldir(const fs::path& veri, const std::atomic<bool>& oyun_acik, std::string_view id);
ModSonucu mod_ac_kapat(const fs::path& veri, const std::atomic<bool>& oyun_acik,
                       std::string_view id, bool acik,
                       const DizinKaynagi& kaynak = yerlesik_dizin_kaynagi());

}  // namespace velto::mods
