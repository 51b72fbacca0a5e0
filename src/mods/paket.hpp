#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/hata.hpp"
#include "mods/hatalar.hpp"

namespace velto::mods {

// The kind of a package. The order is the order the kinds are presented in; istemci and dunya are
// the two mod kinds, golge and doku the two pack kinds.
enum class Tur { istemci, dunya, golge, doku };

// The name a kind travels under as the member `tur` ("istemci", "dunya", "golge", "doku").
std::string_view tur_adi(Tur tur);
std::optional<Tur> tur_coz(std::string_view ad);

// Folder of the kind inside the game folder: "kestrel-mods", "shaderpacks" or "resourcepacks".
std::string_view tur_klasoru(Tur tur);

// Accepted package file-name endings of the kind, compared byte for byte.
std::span<const std::string_view> tur_uzantilari(Tur tur);

// Mod kinds carry dependencies and a line in the switch file; packs are chosen inside the game.
bool mod_turu_mu(Tur tur);

// 1 to 64 characters of 0-9, a-z and "_".
bool gecerli_mod_id(std::string_view id);

// Whether `ad` may be used as the file name of a package of this kind: it is about to become a
// path inside the game folder, so only a small plain alphabet is accepted.
bool guvenli_paket_adi(std::string_view ad, Tur tur);

// The required dependencies named by the manifest "kestrel-mod.toml" at the root of a mod
// package: valid ids, not kestrel or minecraft, not optional, in ascending byte order. Errors are
// of kind bozuk: paket_acilamadi, bildirim_yok, bildirim_okunamadi, or unnamed with the reader's
// text when the manifest's bytes cannot be read.
HSonuc<std::vector<std::string>> paket_gereklerini_oku(std::string_view paket);

}  // namespace velto::mods
