#pragma once

#include "shell/komutlar.hpp"

// Handlers of the account, friends, skin and cosmetics commands.
namespace velto::komutlar {

// The client API base address as the social commands and the game launch use it.
std::string api_tabani();

Cevap ac(const Argumanlar& a, Uygulama& u);
Cevap ark(const Argumanlar& a, Uygulama& u);
Cevap ark_ayril(const Argumanlar& a, Uygulama& u);
Cevap ark_giris(const Argumanlar& a, Uygulama& u);
Cevap ark_hesap(const Argumanlar& a, Uygulama& u);
Cevap deri(const Argumanlar& a, Uygulama& u);
Cevap kozmetik_ek(const Argumanlar& a, Uygulama& u);
Cevap kozmetik_oku(const Argumanlar& a, Uygulama& u);
Cevap kozmetik_sec(const Argumanlar& a, Uygulama& u);

}  // namespace velto::komutlar
