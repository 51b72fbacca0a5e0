#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/sonuc.hpp"

// The user's part of the registry, HKEY_CURRENT_USER. Key paths are written with backslashes
// ("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VeltoMC Launcher"); names and string
// data are UTF-8 here and UTF-16 in the registry.
//
// Linux stand-in: a small per-user store with one folder per key and the key's values in the file
// "degerler.json" inside it, under $XDG_CONFIG_HOME/velto-kayit, else ~/.config/velto-kayit (tests
// point XDG_CONFIG_HOME at a temporary folder). Unlike the registry it compares key and value
// names with case as written.
namespace velto::platform {

using DefterVerisi = std::variant<std::string, std::uint32_t>;  // REG_SZ or REG_DWORD

struct DefterDegeri {
  std::string ad;
  DefterVerisi veri;
  bool operator==(const DefterDegeri&) const = default;
};

// A string value (REG_SZ). None when the key or the value is missing, the value is of another
// type, or it cannot be read.
std::optional<std::string> defter_metni_oku(std::string_view anahtar, std::string_view ad);

// Every string and number value of the key in the order the store keeps them (RegEnumValueW);
// values of other types are left out. Error: the system's text (a missing key is an error).
Sonuc<std::vector<DefterDegeri>> defter_degerleri(std::string_view anahtar);

// Creates the key (with missing parents) or opens it, non-volatile with full access, and sets
// the values in the given order, replacing values of the same names. The first failure stops and
// is returned as the system's text.
Bos defter_yaz(std::string_view anahtar, const std::vector<DefterDegeri>& degerler);

// Deletes the key with all its values and subkeys (RegDeleteTreeW, then the key itself). A key
// that does not exist is not an error: there is nothing left to delete.
Bos defter_agaci_sil(std::string_view anahtar);

}  // namespace velto::platform
