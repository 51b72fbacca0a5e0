// What the browser and window tests share: skipping with a reason, temporary folders, child
// processes that are always ended, and waiting with a bound.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ATLA = 77; // ctest's SKIP_RETURN_CODE for these tests

export function atla(neden) {
  console.log(`SKIP: ${neden}`);
  process.exit(ATLA);
}

// What a page test needs before its first case: the named program files, Chromium and
// playwright-core; a missing one skips the test with the reason. Answers playwright-core and the
// Chromium program (VELTO_CHROMIUM, or Debian's).
export function tarayiciGerekleri(programlar) {
  for (const [ad, yol] of programlar) {
    if (!yol || !fs.existsSync(yol)) atla(`${ad} yok: ${yol}`);
  }
  const chromium = process.env.VELTO_CHROMIUM ?? '/usr/bin/chromium';
  if (!fs.existsSync(chromium)) atla(`Chromium yok (${chromium}); scripts/kur.sh kurar`);
  const kok = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
  try {
    return { playwright: createRequire(path.join(kok, 'package.json'))('playwright-core'), chromium };
  } catch {
    atla('playwright-core yok; scripts/kur.sh kurar (npm ci)');
  }
}

// The environment of one command runner: test mode with the given data root and APPDATA, every
// outside service at an address where nothing answers, the caller's developer switches removed,
// plus what the case adds.
export function denemeOrtami({ veri, appdata }, ek = {}) {
  const o = { ...process.env };
  for (const d of ['VELTOMC_CLIENT', 'VELTO_OYUN_EK', 'VELTO_KURULUM', 'LOCALAPPDATA']) delete o[d];
  return {
    ...o,
    VELTO_DENEME: '1',
    VELTO_VERI: veri,
    APPDATA: appdata,
    VELTO_DAGITIM: 'https://127.0.0.1:9/yayin.json',
    VELTO_MOJANG: 'https://127.0.0.1:9',
    VELTO_ARKADAS: 'https://127.0.0.1:9/istemci',
    VELTO_SITE: 'https://127.0.0.1:9',
    ...ek,
  };
}

export function geciciKlasor(ad) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `velto-${ad}-`));
}

const cocuklar = new Set();
export function izle(cocuk) {
  cocuklar.add(cocuk);
  cocuk.on('exit', () => cocuklar.delete(cocuk));
  cocuk.on('error', (hata) => console.log(`başlatılamadı: ${hata.message}`));
  return cocuk;
}
export function hepsiniBitir() {
  for (const c of cocuklar) c.kill('SIGKILL');
}
process.on('exit', hepsiniBitir);
for (const s of ['SIGINT', 'SIGTERM']) {
  process.on(s, () => {
    hepsiniBitir();
    process.exit(1);
  });
}

export async function bekle(neyi, kosul, { sure = 30000, aralik = 100 } = {}) {
  const son = Date.now() + sure;
  for (;;) {
    const sonuc = await kosul();
    if (sonuc) return sonuc;
    if (Date.now() > son) throw new Error(`beklenen olmadı (${sure} ms): ${neyi}`);
    await new Promise((r) => setTimeout(r, aralik));
  }
}

// The cases of one test program: each is named, runs in order, and a failure does not stop the
// others. Each prints its wall time (the suite's budget is kept in view); "N passed, N failed"
// ends the run, and the answer is the exit code.
export async function calistir(durumlar) {
  let gecen = 0;
  let kalan = 0;
  for (const [ad, f] of durumlar) {
    const bas = Date.now();
    const sure = () => `(${((Date.now() - bas) / 1000).toFixed(1)} s)`;
    try {
      await f();
      console.log(`ok   ${ad} ${sure()}`);
      gecen++;
    } catch (hata) {
      console.log(`FAIL ${ad} ${sure()}: ${hata?.stack ?? hata}`);
      kalan++;
    }
  }
  console.log(`${gecen} passed, ${kalan} failed`);
  return kalan === 0 ? 0 : 1;
}

// The policy the window sends with every page; the browser mode adds its own origin to
// connect-src.
// Runs the cases whose names contain VELTO_DURUM (all when unset). After each case, and once more
// at the end, what the cases queued in `kapanacaklar` is closed, last first; then the browser
// closes, the temporary folder goes and the process ends with the run's exit code.
export async function durumlariCalistir(durumlar, { kapanacaklar, tarayici, gecici }) {
  const temizle = async () => {
    while (kapanacaklar.length) await kapanacaklar.pop()();
  };
  const secilen = process.env.VELTO_DURUM;
  const calisacaklar = durumlar
    .filter(([ad]) => !secilen || ad.includes(secilen))
    .map(([ad, f]) => [
      ad,
      async () => {
        try {
          await f();
        } finally {
          await temizle();
        }
      },
    ]);
  let kod = 1;
  try {
    kod = await calistir(calisacaklar);
  } finally {
    await temizle();
    await tarayici.close().catch(() => {});
    fs.rmSync(gecici, { recursive: true, force: true });
  }
  process.exit(kod);
}

export function politika(ekBaglanti) {
  const baglanti = ekBaglanti ? `ipc: data: blob: ${ekBaglanti}` : 'ipc: data: blob:';
  return (
    `default-src 'self'; connect-src ${baglanti}; img-src 'self' data: blob:; ` +
    `font-src 'self' data:; style-src 'self' 'unsafe-inline'; frame-ancestors 'self'`
  );
}

// What every page response carries besides its type, in every host.
export const sayfaBasliklari = (ekBaglanti) => ({
  'content-security-policy': politika(ekBaglanti),
  'x-content-type-options': 'nosniff',
  'x-frame-options': 'SAMEORIGIN',
  'referrer-policy': 'no-referrer',
});

// ---- The pages against the real commands ----

// Chromium off the network: only the given origin is reachable. `ek` holds more switches.
export async function chromiumAc(playwright, koken, { chromium = '/usr/bin/chromium', ek = [] } = {}) {
  const tarayici = await playwright.chromium.launch({
    executablePath: chromium,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
      ...ek,
    ],
  });
  return tarayici;
}

// `velto-komut --serve 0` (or another program file with the same contract) with the given
// environment. Answers the address with its secret, the origin and `olay(ad, veri)`, which sends
// an event through the server to every page.
export async function komutSunucusu(program, ortam) {
  const { spawn } = await import('node:child_process');
  const http = await import('node:http');
  let hata = '';
  const sunucu = izle(spawn(program, ['--serve', '0'], { env: ortam, stdio: ['ignore', 'pipe', 'pipe'] }));
  let cikti = '';
  sunucu.stdout.on('data', (d) => (cikti += d));
  sunucu.stderr.on('data', (d) => (hata += d));
  const adres = await bekle(
    'the printed address',
    () => {
      if (sunucu.exitCode !== null) throw new Error(`the browser mode ended: ${hata}`);
      return cikti.includes('\n') && cikti.split('\n')[0];
    },
    { sure: 20000 },
  );
  const url = new URL(adres);
  const anahtar = url.searchParams.get('anahtar');
  const olay = (ad, veri) =>
    new Promise((coz, reddet) => {
      const govde = JSON.stringify({ olay: ad, veri });
      const r = http.request(
        {
          host: '127.0.0.1',
          port: url.port,
          method: 'POST',
          path: '/olay',
          headers: { 'X-Velto-Anahtar': anahtar, 'Content-Type': 'application/json' },
        },
        (y) => {
          y.resume();
          y.on('end', () => (y.statusCode === 200 ? coz() : reddet(new Error(`olay: ${y.statusCode}`))));
        },
      );
      r.on('error', reddet);
      r.end(govde);
    });
  return {
    adres,
    koken: url.origin,
    sayfa: (ad) => `${url.origin}/${ad}?anahtar=${anahtar}`,
    olay,
    hata: () => hata,
    bitir: () => sunucu.kill('SIGTERM'),
  };
}

// One theme for the launcher page of every page in `baglam` (unless the page's settings already
// name one): no rotation, so no full-screen transition every few seconds takes the processor
// from the case. For cases that are not about the rotation.
export async function tekTema(baglam, tema = 'vadi') {
  await baglam.addInitScript((t) => {
    let ayar = {};
    try {
      ayar = JSON.parse(localStorage.getItem('velto') ?? '{}') ?? {};
    } catch {
      // unreadable settings stay as they are: the page's own rule is what the case checks
      return;
    }
    if (!ayar.tema) localStorage.setItem('velto', JSON.stringify({ ...ayar, tema: t }));
  }, tema);
}

// Moves the clock of a page whose context has Playwright's clock installed on by `ms`, in steps
// of `adim` ms. Each step fires the timers that are due once, so a page timer of that period counts
// every step (a rotation, a back-off, a periodic query), while an animation loop that runs
// meanwhile draws one frame a step; `clock.runFor` would draw every frame of the time skipped,
// which software WebGL makes slow.
export async function saatIlerlet(sayfa, ms, adim = 250) {
  for (let t = 0; t < ms; t += adim) await sayfa.clock.fastForward(adim);
}

// An init script: the frame budget reads its costs from a clock that stands still, so every frame
// is free and it never steps down. For cases about what the loops draw when the machine keeps
// up; software GL on a loaded test machine would otherwise make any frame look slow.
export function butceSerbest() {
  window.veltoButceSaati = () => 0;
}

// Records every command a page sends: [{ad, argumanlar}] in the order sent.
export function komutlariIzle(sayfa) {
  const gidenler = [];
  sayfa.on('request', (r) => {
    if (r.method() !== 'POST' || !r.url().endsWith('/komut')) return;
    try {
      gidenler.push(JSON.parse(r.postData()));
    } catch {
      gidenler.push({ ad: '?', argumanlar: r.postData() });
    }
  });
  return gidenler;
}

// A local stand-in service that writes its environment as "export NAME='value'" lines to the
// file named by --ortam once it serves (the local services, the API stand-in). Answers the
// variables and a function that ends the service.
export async function yerelHizmet(program, argumanlar, klasor) {
  const { spawn } = await import('node:child_process');
  const ortamDosyasi = path.join(fs.mkdtempSync(path.join(klasor, 'hizmet-')), 'ortam.sh');
  let hata = '';
  const p = izle(
    spawn(program, ['--ortam', ortamDosyasi, ...argumanlar], { stdio: ['ignore', 'ignore', 'pipe'] }),
  );
  p.stderr.on('data', (d) => (hata += d));
  await bekle(
    `${path.basename(program)} serves`,
    () => {
      if (p.exitCode !== null) throw new Error(`${program} ended: ${hata}`);
      return fs.existsSync(ortamDosyasi);
    },
    { sure: 30000 },
  );
  const degiskenler = {};
  for (const satir of fs.readFileSync(ortamDosyasi, 'utf8').split('\n')) {
    const m = satir.match(/^export ([A-Z0-9_]+)=(.*)$/);
    if (!m) continue;
    // $'...' carries values with line breaks (the root-keys text of a signed mod directory).
    const ansi = m[2].match(/^\$'(.*)'$/);
    if (ansi) degiskenler[m[1]] = ansi[1].replace(/\\(.)/g, (_, h) => (h === 'n' ? '\n' : h));
    else degiskenler[m[1]] = m[2].replace(/^'(.*)'$/, '$1').replaceAll("'\\''", "'");
  }
  return { ortam: degiskenler, bitir: () => p.kill('SIGTERM') };
}
