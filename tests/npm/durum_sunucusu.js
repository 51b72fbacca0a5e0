// A real Minecraft server-list-ping peer for the tests: the server of the minecraft-protocol
// package on 127.0.0.1 and a port the system picks. It prints "PORT <number>" once it listens and
// ends when the process that started it has gone, or after 120 seconds ("omur_ms") at the latest.
//
// Argument: a JSON object, all members optional:
//   {"motd": a description value (string or chat object), "max": player slots,
//    "cevrimici": players online, "simge": favicon text, "surum": version name,
//    "gecikme_ms": pause before answering, "omur_ms": longest life of the process,
//    "port": a fixed port instead of a free one}
// A text member ("motd", "simge", "surum") may also be {"tekrar": [[text, times], ...]}: the
// texts repeated and joined, for the huge fields of a hostile server on a short command line.
'use strict'

const mc = require('minecraft-protocol')

const ayar = process.argv[2] ? JSON.parse(process.argv[2]) : {}
for (const ad of ['motd', 'simge', 'surum']) {
  const deger = ayar[ad]
  if (deger && typeof deger === 'object' && Array.isArray(deger.tekrar)) {
    ayar[ad] = deger.tekrar.map(([metin, kez]) => metin.repeat(kez)).join('')
  }
}
const secenekler = {
  'online-mode': false,
  host: '127.0.0.1',
  port: ayar.port ?? 0,
  maxPlayers: ayar.max ?? 20,
  hideErrors: true
}
if (typeof ayar.motd === 'string') secenekler.motd = ayar.motd
else if (ayar.motd !== undefined) secenekler.motdMsg = ayar.motd
if (ayar.simge !== undefined) secenekler.favicon = ayar.simge
if (ayar.cevrimici !== undefined || ayar.gecikme_ms !== undefined || ayar.surum !== undefined) {
  secenekler.beforePing = (cevap, istemci, bitti) => {
    if (ayar.cevrimici !== undefined) cevap.players.online = ayar.cevrimici
    if (ayar.surum !== undefined) cevap.version.name = ayar.surum
    setTimeout(() => bitti(null, cevap), ayar.gecikme_ms ?? 0)
  }
}

const sunucu = mc.createServer(secenekler)
// The first exchange of a server builds the packet codecs of the status state, which takes
// seconds on a busy machine; one ping of its own before the port is told keeps that out of the
// tests' measured exchanges.
sunucu.on('listening', () => {
  const port = sunucu.socketServer.address().port
  const bildir = () => process.stdout.write(`PORT ${port}\n`)
  mc.ping({ host: '127.0.0.1', port, closeTimeout: 30000 }).then(bildir, bildir)
})
sunucu.on('error', (hata) => {
  process.stderr.write(`durum_sunucusu: ${hata.message}\n`)
  process.exit(1)
})

const bitir = () => process.exit(0)
const ebeveyn = process.ppid
setInterval(() => { if (process.ppid !== ebeveyn) bitir() }, 250)
setTimeout(bitir, ayar.omur_ms ?? 120000)
