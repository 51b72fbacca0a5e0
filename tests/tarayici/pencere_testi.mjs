// The real launcher program under Xvfb. Normal mode (HOME and the XDG folders in a temporary
// folder): the window opens with the embedded page, the page's bridge reports ready, the screen
// shows the page, and the page came with the window's content security policy. Test mode: the
// window is created hidden, and VELTO_KURULUM picks the installer page.
//
//   node pencere_testi.mjs LAUNCHER [PNG]   (PNG: where to keep the screenshot)
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { atla, bekle, calistir, geciciKlasor, izle, politika, sayfaBasliklari } from './ortak.mjs';
import { pngYaz, renkOzeti, xwdOku } from './ekran.mjs';

const launcher = process.argv[2] && path.resolve(process.argv[2]);
const resim = process.argv[3];
const xvfb = '/usr/bin/Xvfb';
if (!launcher || !fs.existsSync(launcher)) atla(`launcher programı yok: ${launcher}`);
if (!fs.existsSync(xvfb)) atla('Xvfb yok; scripts/kur.sh kurar');
try {
  execFileSync('xdotool', ['--version'], { stdio: 'ignore' });
} catch {
  atla('xdotool yok; scripts/kur.sh kurar');
}

const gecici = geciciKlasor('pencere');
const ekranKlasoru = path.join(gecici, 'ekran');
fs.mkdirSync(ekranKlasoru);

// Xvfb picks a free display and writes its number to descriptor 3.
const sunucu = izle(
  spawn(
    xvfb,
    ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-fbdir', ekranKlasoru, '-nolisten', 'tcp'],
    // Its stderr must not be a pipe nobody reads: its keymap warnings would fill it and stop it.
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] },
  ),
);
let ekranNo = '';
sunucu.stdio[3].on('data', (d) => (ekranNo += d));
await bekle('Xvfb display', () => /\d+\n/.test(ekranNo), { sure: 20000 });
const ekranDosyasi = path.join(ekranKlasoru, 'Xvfb_screen0');
const ekran = () => xwdOku(ekranDosyasi);
const DISPLAY = `:${ekranNo.trim()}`;

// The pointer and the windows of the test's screen, as a person would use them.
function xdotool(...argumanlar) {
  return execFileSync('xdotool', argumanlar.map(String), {
    env: { ...process.env, DISPLAY },
    encoding: 'utf8',
    timeout: 10000,
  });
}
// The shown windows with this exact title, with their position and size.
function pencereler(baslik) {
  let kimlikler;
  try {
    kimlikler = xdotool('search', '--onlyvisible', '--name', `^${baslik}$`).split('\n').filter(Boolean);
  } catch {
    return []; // xdotool answers 1 when nothing matches
  }
  return kimlikler.map((k) => {
    const d = Object.fromEntries(
      xdotool('getwindowgeometry', '--shell', k)
        .split('\n')
        .filter(Boolean)
        .map((s) => s.split('=')),
    );
    return { x: Number(d.X), y: Number(d.Y), genislik: Number(d.WIDTH), yukseklik: Number(d.HEIGHT) };
  });
}
const uyu = (ms) => new Promise((r) => setTimeout(r, ms));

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
    DISPLAY,
    NO_AT_BRIDGE: '1',
    // Toolkit libraries keep memory to the end; a leak report would only change the exit code.
    ASAN_OPTIONS: 'detect_leaks=0',
    UBSAN_OPTIONS: 'print_stacktrace=1',
    VELTO_PENCERE_IZI: path.join(ev, 'iz.jsonl'),
    ...ekOrtam,
  });
  // A copy in a build output folder named "target" runs in place: no installer page, no
  // hand-over, so the launcher page itself opens in normal mode.
  const kopya = path.join(ev, 'target', path.basename(launcher));
  fs.mkdirSync(path.dirname(kopya), { recursive: true });
  fs.copyFileSync(launcher, kopya);
  fs.chmodSync(kopya, 0o755);
  let hata = '';
  const p = izle(spawn(kopya, [], { cwd: calisma, env: ortam, stdio: ['ignore', 'ignore', 'pipe'] }));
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
        // The headers as WebKit was given them: the policy, no sniffing, no framing by other
        // origins, no Referer.
        for (const s of sayfalar) {
          assert.ok(s.bulundu, s.yol);
          assert.equal(s.csp, politika(), s.yol);
          const verilen = Object.fromEntries(Object.entries(s.basliklar).map(([a, d]) => [a.toLowerCase(), d]));
          for (const [ad, deger] of Object.entries(sayfaBasliklari())) assert.equal(verilen[ad], deger, `${s.yol}: ${ad}`);
        }
        assert.ok(iz.some((s) => s.olay === 'komut' && s.ad === 'surum'));

        // The page is drawn: many colours, no colour covering the screen, the accent present.
        let son;
        const goruntu = await bekle(
          'the page on the screen',
          () => {
            const e = ekran();
            son = { ...renkOzeti(e), vurgu: vurguPikselleri(e) };
            return son.renkler > 100 && son.enCokPay < 0.9 && son.vurgu > 5000 && e;
          },
          { sure: 60000, aralik: 500 },
        ).catch((hata) => {
          if (resim) pngYaz(resim, ekran());
          throw new Error(`${hata.message}; last screen: ${JSON.stringify(son)}; ${l.hata()}`);
        });
        if (resim) pngYaz(resim, goruntu);

        // Local storage and the other site data live under the data root.
        assert.ok(fs.existsSync(path.join(l.ev, '.config/VeltoMC/webview')));
        assert.equal(l.p.exitCode, null, 'the launcher keeps running');

        // One frameless window of the launcher's title and size, centred on the 1600 x 1000 screen.
        const [once, ...fazla] = pencereler('VeltoMC Launcher');
        assert.deepEqual(fazla, []);
        assert.deepEqual(once, { x: 120, y: 100, genislik: 1360, yukseklik: 799 });

        // The title strip is a drag region: pressing on it and moving moves the window.
        xdotool('mousemove', once.x + 300, once.y + 20, 'mousedown', 1);
        for (let adim = 1; adim <= 5; adim++) {
          await uyu(100);
          xdotool('mousemove', once.x + 300 + adim * 20, once.y + 20 + adim * 20);
        }
        xdotool('mouseup', 1);
        const sonra = await bekle('the window moved', () => {
          const [p] = pencereler('VeltoMC Launcher');
          return p && p.x !== once.x && p;
        }, { sure: 10000 });
        assert.deepEqual(sonra, { ...once, x: once.x + 100, y: once.y + 100 });

        // Its close button closes the window, which ends the program with exit code 0.
        const bitti = new Promise((r) => l.p.on('exit', (kod) => r(kod)));
        xdotool('mousemove', sonra.x + sonra.genislik - 23, sonra.y + 20, 'click', 1);
        const kod = await Promise.race([bitti, uyu(30000).then(() => 'still running')]);
        assert.equal(kod, 0, l.hata());
      } finally {
        await bitir(l);
      }
    },
  ],
  [
    'test mode: the window is hidden; VELTO_KURULUM shows the installer page',
    async () => {
      // What the earlier case left on the screen (the pointer, say): only a change from it or
      // from an empty screen counts as drawn.
      const once = ekran();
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
        await uyu(5000);
        assert.deepEqual(pencereler('VeltoMC Kurulum'), []);
        const sonra = ekran();
        assert.ok(
          Buffer.compare(sonra.rgb, once.rgb) === 0 || renkOzeti(sonra).renkler === 1,
          `something was drawn on the screen (${renkOzeti(sonra).renkler} colours)`,
        );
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
