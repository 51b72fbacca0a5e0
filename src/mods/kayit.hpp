#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/hata.hpp"
#include "mods/hatalar.hpp"
#include "mods/paket.hpp"
#include "platform/dosya.hpp"

// The launcher's records of installed packages ("velto-modlar.json") and the switch file that
// the game client reads ("kestrel-mods.txt"), both in the game folder.
namespace velto::mods {

namespace fs = std::filesystem;

inline constexpr std::string_view kayit_dosyasi_adi = "velto-modlar.json";
inline constexpr std::string_view anahtar_dosyasi_adi = "kestrel-mods.txt";
// Held by every command that changes the two files (see ModKilidi).
inline constexpr std::string_view kilit_dosyasi_adi = "velto-modlar.kilit";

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

// The records for a writer, who must never replace records it could not read: a missing file is
// no records; a file that cannot be read or does not parse completely (not JSON, not an object, a
// record with a kind outside the four or a required member missing or of another type) is the
// error kayitlar_okunamadi, "{path}: {why}" (kind bozuk; ic when it cannot be read), and the file
// stays as it is.
HSonuc<Kayitlar> kayitlari_oku_kesin(const fs::path& oyun);

// The records for a reader (the list, the diagnosis): a missing, unreadable or malformed file
// reads as empty, so one bad record hides all.
Kayitlar kayitlari_oku(const fs::path& oyun);
// The exact text written to the records file.
std::string kayitlari_metne_yaz(const Kayitlar& kayitlar);
HSonuc<> kayitlari_yaz(const fs::path& oyun, const Kayitlar& kayitlar);

// Ids with a line "mod.{id}:true" in the switch file.
std::set<std::string> acik_modlar(const fs::path& oyun);

// Replaces every line of the id with one line for the new state (none for `kaldir`), keeping the
// lines that are not the launcher's.
HSonuc<> mod_satirini_yaz(const fs::path& oyun, std::string_view id, Satir durum);

// The exclusive lock of the game folder's mod files, "velto-modlar.kilit" beside them. A command
// that reads the records or the switch file and writes them back holds it from its first read to
// its last write, so two commands (threads of one launcher or two launcher processes) never lose
// each other's change. Released when the object goes.
class ModKilidi {
 public:
  // Creates the game folder and the lock file when missing and waits for the lock.
  // Error: "{path}: {system error text}", of kind yazma (disk_dolu for a full disk) or ic.
  static HSonuc<ModKilidi> al(const fs::path& oyun);

 private:
  explicit ModKilidi(platform::DosyaTutamaci dosya) : dosya_(std::move(dosya)) {}
  platform::DosyaTutamaci dosya_;
};

// Writes the bytes to the sibling with the extension "yeni" and renames it over the file, so the
// game client never reads a half-written file. Error: "{path}: {system error text}", of kind
// yazma, or disk_dolu for a full disk. The writers of the records and the switch file fail only
// with its error.
HSonuc<> atomik_yaz(const fs::path& dosya, std::string_view baytlar);

}  // namespace velto::mods
