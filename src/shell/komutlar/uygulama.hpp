#pragma once

#include "shell/komutlar.hpp"

// The application's own commands: its version, restarting into the installed copy, the game-open
// flag.
namespace velto::komutlar {

Cevap surum(const Argumanlar&, Baglam&, Uygulama&);
Cevap yeniden_ac(const Argumanlar&, Baglam&, Uygulama&);
Cevap kur_bitir(const Argumanlar&, Baglam&, Uygulama&);
Cevap oyun_acik_mi(const Argumanlar&, Baglam&, Uygulama&);

}  // namespace velto::komutlar
