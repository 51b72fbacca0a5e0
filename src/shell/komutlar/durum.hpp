#pragma once

#include "shell/komutlar.hpp"

namespace velto {

// `sunucu_durumu`: the server list ping of `adres`, or of the launcher's own game server when
// the page gives null.
Cevap sunucu_durumu_komutu(const Argumanlar& argumanlar, Uygulama& uygulama);

}  // namespace velto
