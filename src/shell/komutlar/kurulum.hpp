#pragma once

#include "shell/komutlar.hpp"

// The installation commands: the game and its repair, the Minecraft jar and its textures, the
// launcher's self-update.
namespace velto::komutlar {

Cevap kur_oyun(const Argumanlar&, Baglam&, Uygulama&);
// {"denetlenen": files checked, "onarilan": files replaced}; refused while the game runs.
Cevap onar(const Argumanlar&, Baglam&, Uygulama&);
Cevap oyun_kurulu(const Argumanlar&, Baglam&, Uygulama&);
Cevap jar_hazirla(const Argumanlar&, Baglam&, Uygulama&);
Cevap dokular(const Argumanlar&, Baglam&, Uygulama&);
Cevap guncelleme_bak(const Argumanlar&, Baglam&, Uygulama&);

}  // namespace velto::komutlar
