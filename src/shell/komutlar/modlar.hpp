#pragma once

#include "shell/komutlar.hpp"

// The mod commands: the index as cards, icons, and the three actions of a card.
namespace velto::komutlar {

Cevap mod_listesi(const Argumanlar&, Baglam&, Uygulama&);
Cevap mod_ikon(const Argumanlar&, Baglam&, Uygulama&);
Cevap mod_yukle(const Argumanlar&, Baglam&, Uygulama&);
Cevap mod_kaldir(const Argumanlar&, Baglam&, Uygulama&);
Cevap mod_ac_kapat(const Argumanlar&, Baglam&, Uygulama&);

}  // namespace velto::komutlar
