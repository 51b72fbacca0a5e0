// The real launcher program under Xvfb. Normal mode (HOME and the XDG folders in a temporary
// folder): the window opens with the embedded page, the page's bridge reports ready, the screen
// shows the page, and the page came with the window's content security policy. Test mode: the
// window is created hidden, and VELTO_KURULUM picks the installer page.
//
//   node pencere_testi.mjs LAUNCHER [PNG]   (PNG: where to keep the screenshot)
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { atla, bekle, calistir, geciciKlasor, izle, politika } from './ortak.mjs';
import { pngYaz, renkOzeti, xwdOku } from './ekran.mjs';

const launcher = process.argv[2];
const resim = process.argv[3];
const xvfb = '/usr/bin/Xvfb';
if (!launcher || !fs.existsSync(launcher)) atla(`launcher programı yok: ${launcher}`);
if (!fs.existsSync(xvfb)) atla('Xvfb yok; scripts/kur.sh kurar');

const gecici = geciciKlasor('pencere');
const ekranKlasoru = path.join(gecici, 'ekran');
fs.mkdirSync(ekranKlasoru);

// Xvfb picks a free display and writes its number to descriptor 3.
const sunucu = izle(
  spawn(
    xvfb,
    ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-fbdir', ekranKlasoru, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] },
  ),
);
let ekranNo = '';
sunucu.stdio[3].on('data', (d) => (ekranNo += d));
await bekle('Xvfb display', () => /\d+\n/.test(ekranNo), { sure: 20000 });
const ekranDosyasi = path.join(ekranKlasoru, 'Xvfb_screen0');
const ekran = () => xwdOku(ekranDosyasi);

function izOku(dosya) {
  if (!fs.existsSync(dosya)) return [];
  return fs
    .readFileSync(dosya, 'utf8')
    .split('\n')
    .filter(Boolean)
    .map((s) => JSON.parse(s));
}

// Starts the launcher with a home of its own; answers its trace file and the process.
function baslat(ad, ekOrtam) {
  const ev = path.join(gecici, ad);
  const calisma = path.join(ev, 'calisma');
  fs.mkdirSync(calisma, { recursive: true });
  fs.mkdirSync(path.join(ev, 'run'), { mode: 0o700 });
  const ortam = { ...process.env };
  for (const d of ['VELTO_DENEME', 'VELTO_KURULUM', 'VELTO_VERI', 'APPDATA', 'LOCALAPPDATA']) delete ortam[d];
  Object.assign(ortam, {
    HOME: ev,
    XDG_CONFIG_HOME: path.join(ev, '.config'),
    XDG_DATA_HOME: path.join(ev, '.local/share'),
    XDG_CACHE_HOME: path.join(ev, '.cache'),
    XDG_RUNTIME_DIR: path.join(ev, 'run'),
    DISPLAY: `:${ekranNo.trim()}`,
    NO_AT_BRIDGE: '1',
    VELTO_PENCERE_IZI: path.join(ev, 'iz.jsonl'),
    ...ekOrtam,
  });
  let hata = '';
  const p = izle(spawn(launcher, [], { cwd: calisma, env: ortam, stdio: ['ignore', 'ignore', 'pipe'] }));
  p.stderr.on('data', (d) => (hata += d));
  return { ev, iz: ortam.VELTO_PENCERE_IZI, p, hata: () => hata };
}

async function hazirBekle(l) {
  await bekle(
    'the page bridge reports ready',
    () => {
      if (l.p.exitCode !== null) throw new Error(`launcher ended (${l.p.exitCode}): ${l.hata()}`);
      return izOku(l.iz).some((s) => s.olay === 'hazir');
    },
    { sure: 90000, aralik: 200 },
  );
}

async function bitir(l) {
  if (l.p.exitCode !== null) return;
  const bitti = new Promise((r) => l.p.on('exit', r));
  l.p.kill('SIGTERM');
  await Promise.race([bitti, new Promise((r) => setTimeout(r, 5000))]);
}

// The accent colour #FFD21F of the page's play button.
function vurguPikselleri({ rgb }) {
  let n = 0;
  for (let i = 0; i < rgb.length; i += 3) {
    if (Math.abs(rgb[i] - 0xff) < 8 && Math.abs(rgb[i + 1] - 0xd2) < 8 && Math.abs(rgb[i + 2] - 0x1f) < 8) n++;
  }
  return n;
}

const durumlar = [
  [
    'normal mode: the window shows the page, which calls its command and is ready',
    async () => {
      const l = baslat('normal', {});
      try {
        await hazirBekle(l);
        const iz = izOku(l.iz);
        const sayfalar = iz.filter((s) => s.olay === 'varlik');
        assert.equal(sayfalar[0].yol, '/index.html');
        for (const s of sayfalar) {
          assert.ok(s.bulundu, s.yol);
          assert.equal(s.csp, politika(), s.yol);
        }
        assert.ok(iz.some((s) => s.olay === 'komut' && s.ad === 'surum'));

        // The page is drawn: many colours, no colour covering the screen, the accent present.
        const goruntu = await bekle(
          'the page on the screen',
          () => {
            const e = ekran();
            const o = renkOzeti(e);
            return o.renkler > 100 && o.enCokPay < 0.9 && vurguPikselleri(e) > 5000 && e;
          },
          { sure: 60000, aralik: 500 },
        );
        if (resim) pngYaz(resim, goruntu);

        // Local storage and the other site data live under the data root.
        assert.ok(fs.existsSync(path.join(l.ev, '.config/VeltoMC/webview')));
        assert.equal(l.p.exitCode, null, 'the launcher keeps running');
      } finally {
        await bitir(l);
      }
    },
  ],
  [
    'test mode: the window is hidden; VELTO_KURULUM shows the installer page',
    async () => {
      const l = baslat('deneme', {
        VELTO_DENEME: '1',
        VELTO_KURULUM: '1',
        VELTO_VERI: path.join(gecici, 'deneme-veri'),
      });
      try {
        await hazirBekle(l);
        const sayfalar = izOku(l.iz).filter((s) => s.olay === 'varlik');
        assert.equal(sayfalar[0].yol, '/kurulum.html');
        assert.equal(sayfalar[0].csp, politika());
        // Give a shown window time to be drawn, then expect an empty screen.
        await new Promise((r) => setTimeout(r, 1500));
        assert.equal(renkOzeti(ekran()).renkler, 1, 'nothing was drawn on the screen');
      } finally {
        await bitir(l);
      }
    },
  ],
];

let kod = 1;
try {
  kod = await calistir(durumlar);
} finally {
  sunucu.kill('SIGTERM');
  fs.rmSync(gecici, { recursive: true, force: true });
}
process.exit(kod);
