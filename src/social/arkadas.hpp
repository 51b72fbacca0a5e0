#pragma once

#include <filesystem>
#include <string_view>

#include "social/api.hpp"

// The one guarded way from the pages to the friends endpoints of the API.
namespace velto::sosyal {

// Whether the pages may send `yol`: not empty, at most 200 bytes, only ASCII letters and digits
// and "%&-.=?_", and its endpoint (the text before the first "?") one of the sixteen friends
// endpoints, compared exactly.
bool ark_yolu_gecerli_mi(std::string_view yol);

// Sends `yol` with `govde` (null: a GET) and the stored token. Errors: {istek, "Geçersiz istek"}
// for a refused path and {jeton, "Önce giriş yap"} without an account, both without any network
// traffic; otherwise the API's answer or error. When the server rejects the token (kod "jeton"),
// the account file is deleted only if it still holds the token that was sent, so a login made
// meanwhile is never undone.
ApiSonuc ark(const std::filesystem::path& veri_dizini, const std::string& api_tabani,
             std::string_view yol, const Json& govde);

}  // namespace velto::sosyal
