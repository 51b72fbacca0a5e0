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
// - Pages carry the window's headers (sayfa_basliklari: the content security policy with this
//   origin added to connect-src, no framing by other origins, no Referer).
// - The commands the table marks `programa_dokunur` (`yeniden_ac`, `kur_bitir`, `kur_launcher`)
//   are checked and answered null without acting: they would end, replace or install the program.
//
// Bounds, so that no client holds the server: a request's head is judged before its body is
// read (wrong Host or Origin, no secret on POST: 403; a length over 1 MiB: 413; a compressed or
// form body: 415; another method than GET and POST, or POST elsewhere: 405 / 404), and such a
// refusal closes the connection; a body without a length stops at 1 MiB (413). A request must
// arrive whole within 5 s of its first byte, an idle connection is closed after 5 s. Connections
// are served on up to 64 threads at once, of which event streams may hold 16 (the next gets
// 503). Commands run off the connections' threads: inline ones one at a time on a thread of
// their own, as on the window's thread, background ones on the worker pool.
//
// Runs until SIGINT or SIGTERM; answers the process exit code.
int tarayici_kipi(std::uint16_t port, Baglam& baglam);

}  // namespace velto
