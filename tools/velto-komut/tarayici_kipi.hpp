#pragma once

#include <cstdint>

#include "shell/baglam.hpp"

namespace velto {

// `velto-komut --serve PORT`: serves the embedded pages on 127.0.0.1 so that any browser can drive
// the real pages against the real commands.
//
// - The first line on standard output is the address to open, with the secret of this run:
//   http://127.0.0.1:PORT/index.html?anahtar=SECRET (PORT 0 picks a free port).
// - POST /komut with {"ad": NAME, "argumanlar": {...}} and the header X-Velto-Anahtar: SECRET
//   answers {"sonuc": ...} or {"hata": ...}, like the window's channel.
// - GET /olaylar?anahtar=SECRET is the event stream (server-sent events named "olay", data
//   {"olay": name, "veri": payload}); events sent before any page listens are held for the first.
// - POST /olay with {"olay": name, "veri": payload} and the secret header sends an event, so that
//   page tests can play the game's and the installation's events.
// - Every request must name this server in Host (127.0.0.1:PORT) and, when it has an Origin, come
//   from http://127.0.0.1:PORT: another site, or a name rebound to this address, gets 403. No
//   CORS headers are ever sent.
// - Pages carry the window's content security policy with this origin added to connect-src.
// - `yeniden_ac`, `kur_bitir` and `kur_launcher` are checked and answered null without acting:
//   they would end or replace the running program.
//
// Runs until SIGINT or SIGTERM; answers the process exit code.
int tarayici_kipi(std::uint16_t port, Baglam& baglam);

}  // namespace velto
