#pragma once

#include "shell/komutlar.hpp"

namespace velto {

// `kur_launcher` {kisayol}: puts the running file in place as the installed launcher, with a
// desktop shortcut when `kisayol` is true. Error: the installer's text.
Cevap kur_launcher_komutu(const Argumanlar& a, Uygulama& uygulama);

}  // namespace velto
