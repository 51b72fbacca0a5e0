// Page benchmark in Chromium with software GL (no graphics chip, as on many players' machines):
// the command runner's browser mode serves the real pages and commands, with a test-mode data
// root whose Minecraft jar holds every listed texture, so the home page runs its live scenes.
// For each state it prints the processor time of Chromium's processes and the command runner
// over the measured span, as a share of one core, with the target beside it, split by process
// kind (browser, renderer, the GPU process where software GL draws, ...), with the frames the
// scenes and the page's own canvases drew; on the home page also how long a script call and a
// click on the side menu wait (95th percentile); per state also how often the scripts were woken
// (animation-frame and timer callbacks) and the page's running CSS animations. Prints figures
// only; asserts nothing.
//
//   node bench/sayfa_bench.mjs VELTO_KOMUT [--sure SECONDS] [--durum TEXT]
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { dokuJari, dokuListesi } from '../scripts/doku-uret.mjs';
import { islemciZamani, soylar, surecAdi, uyanmalar } from './xvfb.mjs';

const kok = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const arg = (ad, varsayilan) => {
  const i = process.argv.indexOf(ad);
  return i > 0 ? process.argv[i + 1] : varsayilan;
};
const komut = process.argv[2] && path.resolve(process.argv[2]);
const SURE = Number(arg('--sure', 60));
const SECIM = arg('--durum', '');
if (!komut || !fs.existsSync(komut)) {
  console.error('kullanım: node bench/sayfa_bench.mjs VELTO_KOMUT [--sure SANIYE] [--durum METIN]');
  process.exit(2);
}
const { chromium } = createRequire(path.join(kok, 'package.json'))('playwright-core');
const uyu = (ms) => new Promise((r) => setTimeout(r, ms));
const TIK = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;

// The kind of one of Chromium's processes (its --type, a utility's service name), "browser" for
// the first one.
function surecTuru(pid) {
  try {
    const satir = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    const tur = satir.match(/--type=([\w-]+)/)?.[1];
    const hizmet = satir.match(/--utility-sub-type=([\w.]+)/)?.[1];
    return hizmet ? hizmet.split('.').pop() : (tur ?? surecAdi(pid));
  } catch {
    return '?';
  }
}

const gecici = fs.mkdtempSync(path.join(os.tmpdir(), 'velto-sayfa-bench-'));
const appdata = path.join(gecici, 'appdata');
const veri = path.join(gecici, 'veri');
const jar = path.join(appdata, '.minecraft', 'versions', '26.3', '26.3.jar');
fs.mkdirSync(path.dirname(jar), { recursive: true });
fs.writeFileSync(jar, dokuJari(dokuListesi()));
fs.mkdirSync(path.join(veri, 'velto'), { recursive: true });
fs.writeFileSync(path.join(veri, 'velto', 'hesap.json'), JSON.stringify({ jeton: 'olcum', ad: 'Olcum_1' }));

const ortam = { ...process.env, VELTO_DENEME: '1', VELTO_VERI: veri, APPDATA: appdata };
for (const d of ['VELTOMC_CLIENT', 'VELTO_OYUN_EK', 'VELTO_KURULUM', 'LOCALAPPDATA']) delete ortam[d];
Object.assign(ortam, {
  VELTO_DAGITIM: 'https://127.0.0.1:9/yayin.json',
  VELTO_MOJANG: 'https://127.0.0.1:9',
  VELTO_ARKADAS: 'https://127.0.0.1:9/istemci',
  VELTO_SITE: 'https://127.0.0.1:9',
});
const sunucu = spawn(komut, ['--serve', '0'], { env: ortam, stdio: ['ignore', 'pipe', 'ignore'] });
let adres = '';
sunucu.stdout.on('data', (d) => (adres += d));
for (let i = 0; i < 400 && !adres.includes('\n'); i++) await uyu(50);
adres = adres.split('\n')[0];

const tarayici = await chromium.launch({
  executablePath: process.env.VELTO_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const baglam = await tarayici.newContext({ viewport: { width: 1600, height: 940 } });
// Every document counts the frames it draws with WebGL (three.js clears once per frame): the
// scene frames and the page's own canvases (the character); and how often its scripts were woken:
// animation-frame callbacks and timer callbacks (a page at rest should have neither).
await baglam.addInitScript(() => {
  window.__kareler = 0;
  window.__raf = 0;
  window.__zamanlayici = 0;
  const asil = WebGL2RenderingContext.prototype.clear;
  WebGL2RenderingContext.prototype.clear = function (...a) {
    window.__kareler++;
    return asil.apply(this, a);
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) => raf((t) => {
    window.__raf++;
    f(t);
  });
  for (const ad of ['setTimeout', 'setInterval']) {
    const asilZ = window[ad].bind(window);
    window[ad] = (f, ...a) => asilZ(typeof f === 'function' ? (...b) => {
      window.__zamanlayici++;
      f(...b);
    } : f, ...a);
  }
});
const sayfa = await baglam.newPage();
// Per count: the scene frames together, and the holding page.
const kareSayilari = () =>
  sayfa.evaluate(() => {
    const cerceveler = [...document.querySelectorAll('#katmanlar iframe')].map((f) => f.contentWindow);
    const topla = (ad) => cerceveler.reduce((t, w) => t + (w[ad] ?? 0), 0);
    return {
      sahne: topla('__kareler'),
      sayfa: window.__kareler,
      raf: { sahne: topla('__raf'), sayfa: window.__raf },
      zamanlayici: { sahne: topla('__zamanlayici'), sayfa: window.__zamanlayici },
    };
  });
// The page's running CSS animations and transitions (the scene frames have none of their own).
const calisanAnimasyonlar = () =>
  sayfa.evaluate(() => document.getAnimations().filter((a) => a.playState === 'running').map((a) => a.animationName ?? a.transitionProperty ?? '?'));

// Processor time and wake-ups of Chromium's processes and the command runner (all children of
// this process) over `sure` s.
async function olc(sure) {
  const pidler = soylar(process.pid);
  const once = new Map(pidler.map((p) => [p, [islemciZamani(p), uyanmalar(p)]]));
  const k0 = await kareSayilari();
  const bas = Date.now();
  await uyu(sure * 1000);
  const gecen = (Date.now() - bas) / 1000;
  const k1 = await kareSayilari();
  let islemci = 0;
  let uyanma = 0;
  const adlara = new Map();
  for (const p of pidler) {
    const [i0, u0] = once.get(p);
    const i1 = islemciZamani(p);
    const u1 = uyanmalar(p);
    if (i0 === null || i1 === null) continue;
    islemci += (i1 - i0) / TIK;
    uyanma += u1 - u0;
    const n = p === sunucu.pid ? 'velto-komut' : surecTuru(p);
    adlara.set(n, (adlara.get(n) ?? 0) + (i1 - i0) / TIK);
  }
  const hiz = (a, b) => (b - a) / gecen;
  const kare = {
    sahne: hiz(k0.sahne, k1.sahne),
    sayfa: hiz(k0.sayfa, k1.sayfa),
    raf: { sahne: hiz(k0.raf.sahne, k1.raf.sahne), sayfa: hiz(k0.raf.sayfa, k1.raf.sayfa) },
    zamanlayici: { sahne: hiz(k0.zamanlayici.sahne, k1.zamanlayici.sahne), sayfa: hiz(k0.zamanlayici.sayfa, k1.zamanlayici.sayfa) },
    animasyonlar: await calisanAnimasyonlar(),
  };
  return { yuzde: (100 * islemci) / gecen, uyanma: uyanma / gecen, adlara, kare };
}

function satir(ad, hedef, { yuzde, uyanma, adlara, kare }) {
  const parca = [...adlara].filter(([, s]) => s >= 0.05).sort((a, b) => b[1] - a[1]).map(([n, s]) => `${n} ${s.toFixed(1)} s`).join(', ');
  console.log(`${ad.padEnd(38)} %${yuzde.toFixed(1).padStart(5)} bir çekirdeğin (hedef ≤ %${hedef}), ${uyanma.toFixed(0)} uyanma/s  [${parca}]`);
  console.log(`  kare/s: sahneler ${kare.sahne.toFixed(1)}, sayfanın tuvalleri ${kare.sayfa.toFixed(1)}; yük ${os.loadavg()[0].toFixed(1)}`);
  const { raf, zamanlayici, animasyonlar } = kare;
  console.log(`  betik uyanmaları/s: animasyon karesi sahneler ${raf.sahne.toFixed(1)}, sayfa ${raf.sayfa.toFixed(1)}; zamanlayıcı sahneler ${zamanlayici.sahne.toFixed(1)}, sayfa ${zamanlayici.sayfa.toFixed(1)}`);
  const adet = new Map();
  for (const a of animasyonlar) adet.set(a, (adet.get(a) ?? 0) + 1);
  console.log(`  süren CSS animasyonları: ${animasyonlar.length}${adet.size ? ` (${[...adet].map(([a, n]) => `${a} ×${n}`).join(', ')})` : ''}`);
}

// The 95th percentile of `n` timings of `f` (ms).
async function yuzdelik95(n, f) {
  const sureler = [];
  for (let i = 0; i < n; i++) {
    const bas = performance.now();
    await f(i);
    sureler.push(performance.now() - bas);
    await uyu(100);
  }
  sureler.sort((a, b) => a - b);
  return sureler[Math.floor(0.95 * (sureler.length - 1))];
}

const durumlar = [
  ['ana sayfa, canlı sahne', 30, async () => {}],
  ['başka sayfa açık (Sunucular)', 1, () => sayfa.click('#yan .yan-dugme[data-no="1"]')],
  ['hareketsiz arka plan', 1, async () => {
    await sayfa.click('#yan .yan-dugme[data-no="0"]');
    await sayfa.evaluate(() => document.querySelector('#hareketsiz').click());
  }],
  ['gizli pencere', 1, async () => {
    await sayfa.evaluate(() => document.querySelector('#hareketsiz').click());
    await sayfa.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
      window.veltoGizli = true;
    });
  }],
];

try {
  const bas = performance.now();
  await sayfa.goto(adres);
  await sayfa.waitForFunction(() => document.body && !document.body.classList.contains('bekliyor'), null, { timeout: 60000 });
  await sayfa.waitForFunction(() => [...document.querySelectorAll('#katmanlar iframe')].some((f) => f.contentWindow.veltoHazir), null, { timeout: 120000 });
  console.log(`Sayfa ölçümü (${path.basename(komut)}, Chromium yazılım GL, 1600×940, ${SURE} s; yük ${os.loadavg().map((y) => y.toFixed(1)).join(' ')}, ${os.cpus().length} çekirdek)`);
  console.log(`ilk canlı sahne hazır: ${((performance.now() - bas) / 1000).toFixed(1)} s`);
  await uyu(10000);
  for (const [ad, hedef, hazirla] of durumlar) {
    if (!ad.includes(SECIM)) continue;
    if (sayfa.isClosed() || !tarayici.isConnected()) {
      console.log(`${ad}: ölçülemedi (tarayıcı ya da sayfa kapandı)`);
      continue;
    }
    await hazirla();
    await uyu(3000);
    satir(ad, hedef, await olc(SURE));
    if (ad.startsWith('ana sayfa')) {
      const butce = await sayfa.evaluate(() =>
        [...document.querySelectorAll('#katmanlar iframe')].map((f) => f.contentWindow.veltoButce).filter(Boolean).map((b) => `${Math.round(b.aralik)} ms × ${b.olcek}`),
      );
      console.log(`  sahne bütçesi: ${butce.join(', ') || '—'}`);
      const cagri = await yuzdelik95(50, () => sayfa.evaluate(() => 1));
      console.log(`  betik çağrısı (p95): ${cagri.toFixed(0)} ms (hedef ≤ 100 ms)`);
      const tik = await yuzdelik95(50, async (i) => {
        const no = i % 2 ? 0 : 3;
        await sayfa.click(`#yan .yan-dugme[data-no="${no}"]`);
        await sayfa.waitForFunction((n) => document.body.dataset.sayfa === String(n), no, { polling: 'raf' });
      });
      console.log(`  menü tıklaması (p95): ${tik.toFixed(0)} ms (hedef ≤ 100 ms)`);
      await sayfa.click('#yan .yan-dugme[data-no="0"]');
    }
  }
} finally {
  await tarayici.close();
  sunucu.kill('SIGTERM');
  fs.rmSync(gecici, { recursive: true, force: true });
}
