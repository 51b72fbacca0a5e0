#pragma once

#include "shell/komutlar.hpp"

namespace velto {

// `oyna`: installs when needed, starts the game client and hands it to the game watch, whose
// events ("oyun-acildi", "oyun-kapandi") and window actions go to `uygulama`.
Cevap oyna_komutu(const Argumanlar& argumanlar, Uygulama& uygulama);

}  // namespace velto
