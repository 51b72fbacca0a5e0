#pragma once

#include "shell/komutlar.hpp"

// The command `kur_launcher`: the installer page's step that places the launcher for this user.
namespace velto::komutlar {

Cevap kur_launcher(const Argumanlar&, Baglam&, Uygulama&);

}  // namespace velto::komutlar
