#pragma once

#include "shell/komutlar.hpp"

namespace velto {

// `dokular`: the textures named in `liste` as picture addresses, or null when no Minecraft jar
// on this computer holds all of them.
Cevap dokular_komutu(const Argumanlar& argumanlar, Uygulama& uygulama);

}  // namespace velto
