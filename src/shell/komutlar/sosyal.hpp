/*
 * Each handler declared here takes the call's arguments, the shared context and the running
 * application and returns a Cevap, the same signature as the handlers in uygulama.hpp, so all can
 * be called alike.
 */
#pragma once

#include "shell/komutlar.hpp"

// Handlers of the account, friends, skin and cosmetics commands.
namespace velto::komutlar {

Cevap ac(const Argumanlar&, Baglam&, Uygulama&);
Cevap ark(const Argumanlar&, Baglam&, Uygulama&);
Cevap ark_ayril(const Argumanlar&, Baglam&, Uygulama&);
Cevap ark_giris(const Argumanlar&, Baglam&, Uygulama&);
Cevap ark_hesap(const Argumanlar&, Baglam&, Uygulama&);
Cevap deri(const Argumanlar&, Baglam&, Uygulama&);
Cevap kozmetik_ek(const Argumanlar&, Baglam&, Uygulama&);
Cevap kozmetik_oku(const Argumanlar&, Baglam&, Uygulama&);
Cevap kozmetik_sec(const Argumanlar&, Baglam&, Uygulama&);

}  // namespace velto::komutlar
