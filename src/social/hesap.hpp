#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/sonuc.hpp"
#include "social/api.hpp"
#include "social/hatalar.hpp"

// The stored account and the account commands. The login token lives only in the account file
// and in the requests to the API: never in an answer to a page, a message or a log.
namespace velto::sosyal {

namespace fs = std::filesystem;

struct Hesap {
  std::string jeton;
  std::string ad;
};

// The launcher's own folder, `velto` under the data root, and the account file in it.
fs::path velto_klasoru(const fs::path& veri_dizini);
fs::path hesap_yolu(const fs::path& veri_dizini);

// The stored account; none when the file is missing, unreadable, not JSON or lacks one of the
// two string members (extra members are ignored).
std::optional<Hesap> hesap_oku(const fs::path& veri_dizini);

// The account name, or none. Never asks the server.
std::optional<std::string> ark_hesap(const fs::path& veri_dizini);

// Logs in at the API `api_tabani` (POST "giris" with ad, sifre and, when given, kod) and stores
// the token with the server's spelling of the name, which is returned. Errors are API error
// objects: the server's own unchanged, {ag, ...} for an answer without string `jeton` and `ad`,
// {dosya, "Klasör açılamadı: ..."} and {dosya, "Giriş kaydedilemedi: ..."} for local trouble. A
// failed login leaves an earlier account file untouched. On Linux the file is readable by the
// user only.
Sonuc<std::string, Json> ark_giris(const fs::path& veri_dizini,
                                           const std::string& api_tabani, const std::string& ad,
                                           const std::string& sifre,
                                           const std::optional<std::string>& kod);

// Logs out: deletes the account file first (a failure is ignored), then tells the server
// (POST "ayril" with {} and the old token; its outcome is ignored). Nothing without an account.
void ark_ayril(const fs::path& veri_dizini, const std::string& api_tabani);

// What `ac` opens: the desktop's opener, given an address or a folder path.
using Acici = std::function<Bos(const fs::path& hedef)>;

// Opens one of four targets with `acici`, without waiting: "sifre" and "kayit" (the web site's
// "/giris.html#sifre" and "/giris.html#kayit"), "discord" (the invitation link) and "klasor" (the
// data root, created first when missing). Errors: neden::hedef_bilinmiyor for anything else
// (nothing is opened), else unnamed with the system's or the opener's text.
HSonuc<> ac(std::string_view hedef, const fs::path& veri_dizini, std::string_view site,
            std::string_view discord, const Acici& acici);

}  // namespace velto::sosyal
