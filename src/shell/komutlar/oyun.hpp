#pragma once

#include "shell/komutlar.hpp"

// The command `oyna`: the game launch and its watch.
namespace velto::komutlar {

Cevap oyna(const Argumanlar&, Baglam&, Uygulama&);

}  // namespace velto::komutlar
