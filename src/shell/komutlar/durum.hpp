#pragma once

#include "shell/komutlar.hpp"

// The command `sunucu_durumu`: the server list ping of a server card.
namespace velto::komutlar {

Cevap sunucu_durumu(const Argumanlar&, Baglam&, Uygulama&);

}  // namespace velto::komutlar
