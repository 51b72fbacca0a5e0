// The theme scenes in Chromium: each scene in its still-frame mode, the scene loop's pause and
// frame cap, and the main page's live layers against the real commands (textures from a client
// jar of stand-in pictures): rotation, a theme whose script fails, and every reason to stop
// drawing (still background, hidden window, another page, a running game). Screenshots of every
// scene and of the live home page go to the given folder.
//
//   node sahne_testi.mjs VELTO_KOMUT SAHTE_ISTEMCI EKRAN_KLASORU
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bekle, butceSerbest, calistir, chromiumAc, denemeOrtami, geciciKlasor, komutSunucusu, saatIlerlet, tarayiciGerekleri, tekTema } from './ortak.mjs';

const kok = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const [komut, sahteIstemci, ekranKlasoru] = process.argv.slice(2);
const { playwright, chromium } = tarayiciGerekleri([['velto-komut', komut], ['VeltoMC.exe', sahteIstemci]]);
const { dokuJari, dokuListesi } = await import(path.join(kok, 'scripts', 'doku-uret.mjs'));
fs.mkdirSync(ekranKlasoru, { recursive: true });

const gecici = geciciKlasor('sahne');
const tarayici = await chromiumAc(playwright, null, { chromium });
const kapanacaklar = [];
// The browser contexts of the running case: closed when it ends, so that no scene of an earlier
// case keeps drawing (and taking the processor) behind the next one.
const acikBaglamlar = [];
const TEMALAR = ['deniz', 'yilbasi', 'sakura', 'vadi'];
// The home page's rotation: a theme is shown this long (ms of the page's clock) before the next.
const DONUS = 5000;
// A viewport for cases about what the loops do, not about the layout: the scene draws its 1600 by
// 940 buffer whatever the size, and a smaller page is cheaper to composite in software.
const KUCUK = { genislik: 800, yukseklik: 470 };

// The player's Minecraft: a 26.3 client jar holding stand-in pictures under every listed name.
const appdata = path.join(gecici, 'appdata');
const jar = path.join(appdata, '.minecraft', 'versions', '26.3', '26.3.jar');
fs.mkdirSync(path.dirname(jar), { recursive: true });
fs.writeFileSync(jar, dokuJari(dokuListesi()));

function ortam(ad, ek = {}) {
  return denemeOrtami({ veri: path.join(gecici, ad, 'veri'), appdata }, ek);
}

async function sunucuAc(ad, ek = {}) {
  const s = await komutSunucusu(komut, ortam(ad, ek));
  kapanacaklar.push(s.bitir);
  return s;
}

const s = await sunucuAc('ortak');
const dokular = await fetch(`${s.koken}/komut`, {
  method: 'POST',
  headers: { 'Content-Type': 'application/json', 'X-Velto-Anahtar': new URL(s.adres).searchParams.get('anahtar') },
  body: JSON.stringify({ ad: 'dokular', argumanlar: { liste: dokuListesi() } }),
})
  .then((y) => y.json())
  .then((c) => c.sonuc);

// Every frame of every document counts the pictures it draws: three.js clears the canvas once
// per frame. With `sahteSaat`, frames are asked for every `adim` ms of a made-up clock instead
// of the display's, so the cap is measured independently of how fast this machine draws.
function sayac({ adim = 0 } = {}) {
  window.__kareler = 0;
  window.__kareZamanlari = [];
  let saat = 0;
  if (adim) {
    window.requestAnimationFrame = (f) =>
      setTimeout(() => {
        saat += adim;
        f(saat);
      }, 0);
  }
  const asil = WebGL2RenderingContext.prototype.clear;
  WebGL2RenderingContext.prototype.clear = function (...a) {
    window.__kareler++;
    if (adim) window.__kareZamanlari.push(saat);
    return asil.apply(this, a);
  };
}

// With `tema` the launcher page shows that one theme (no rotation); with `saat` the pages' clock
// is Playwright's: it runs as time does until a case moves it on (`saatIlerlet`).
async function baglamAc({ genislik = 1600, yukseklik = 940, adim = 0, dokuVer = false, engelle = null, koken = s.koken, tema = null, saat = false } = {}) {
  const baglam = await tarayici.newContext({ viewport: { width: genislik, height: yukseklik } });
  acikBaglamlar.push(baglam);
  if (saat) await baglam.clock.install();
  if (tema) await tekTema(baglam, tema);
  await baglam.route('**/*', (r) => {
    const u = new URL(r.request().url());
    if (u.origin !== koken) return r.abort();
    if (engelle && u.pathname === `/${engelle}`) return r.abort();
    // three.js is the npm package's file byte for byte (the build embeds it unchanged); taken
    // from there, every fresh context is spared fetching 2.4 MB from the test build's server.
    if (u.pathname.startsWith('/three/')) {
      const dosya = path.join(kok, 'node_modules', 'three', 'build', path.basename(u.pathname));
      return r.fulfill({ body: fs.readFileSync(dosya), contentType: 'text/javascript; charset=utf-8' });
    }
    return r.continue();
  });
  await baglam.addInitScript(sayac, { adim });
  // On the made-up clock the loop's own rule is measured: the frame budget stays out of it.
  if (adim) await baglam.addInitScript(butceSerbest);
  // A scene page opened on its own has no holding page to copy textures from.
  if (dokuVer) await baglam.addInitScript((d) => (window.veltoDokular = d), dokular);
  const sayfa = await baglam.newPage();
  // Headless Chromium gives animation frames only to the page in front.
  await sayfa.bringToFront();
  const hatalar = [];
  sayfa.on('pageerror', (h) => hatalar.push(String(h)));
  return { baglam, sayfa, hatalar };
}

const kareler = (cerceve) => cerceve.evaluate(() => window.__kareler);
const bekleMs = (ms) => new Promise((r) => setTimeout(r, ms));

// Whether the frame draws another frame within `sure` ms: true as soon as it has. The bound is
// generous: software WebGL on a busy machine may take seconds for one frame. Polled from here, not
// by the page, whose timers may be on Playwright's clock.
async function yeniKareMi(cerceve, sure = 30000) {
  const a = await kareler(cerceve);
  const son = Date.now() + sure;
  while (Date.now() < son) {
    await bekleMs(50);
    if ((await kareler(cerceve)) > a) return true;
  }
  return false;
}

async function anaSayfa(s2, secenek = {}) {
  const b = await baglamAc({ ...secenek, koken: s2.koken });
  await b.sayfa.goto(s2.sayfa('index.html'));
  await b.sayfa.bringToFront();
  await b.sayfa.evaluate(() => document.body.classList.remove('girissiz'));
  return b;
}
// The still background of the launcher page on or off, as the player sets it.
const durgun = (sayfa, acik) =>
  sayfa.evaluate((a) => {
    const k = document.querySelector('#hareketsiz');
    if (k.checked !== a) k.click();
  }, acik);
// Whether the frame draws while the pages' clock (Playwright's: a context opened with `saat`) is
// held still and moved on by `adimlar` timer periods, one at a time. A drawing loop that runs gets
// a frame at least every second step (it never waits longer than 250 ms, then asks for an
// animation frame); one that stopped gets none. Unlike a window of this machine's time, the answer
// does not hang on how long a frame of software WebGL takes. The clock is held a few seconds
// ahead of where it is, so that it is still ahead when the call arrives; afterwards it runs on as
// time does.
async function adimdaCiziyorMu(sayfa, cerceve, adimlar = 4) {
  await sayfa.clock.pauseAt((await sayfa.evaluate(() => Date.now())) + 5000);
  const a = await kareler(cerceve);
  await saatIlerlet(sayfa, adimlar * 250);
  const b = await kareler(cerceve);
  await sayfa.clock.resume();
  return b > a;
}
const sahneCercevesi = (sayfa, tema) => sayfa.frames().find((f) => f.url().includes(`sahne.html?ad=${tema}`));
const hazirMi = async (sayfa, tema) => (await sahneCercevesi(sayfa, tema)?.evaluate(() => window.veltoHazir === true)) ?? false;

assert.ok(dokular && typeof dokular === 'object', 'dokular answers the stand-in textures');

const durumlar = [
  ...TEMALAR.map((tema) => [
    `still-frame mode of ${tema}: one frame, veltoHazir, title "hazir"; screenshot`,
    async () => {
      const { sayfa, hatalar } = await baglamAc({ dokuVer: true });
      await sayfa.goto(`${s.koken}/sahne.html?ad=${tema}&kare=1`);
      await sayfa.waitForFunction(() => document.title === 'hazir', null, { timeout: 60000 });
      assert.equal(await sayfa.evaluate(() => window.veltoHazir), true);
      assert.equal(await sayfa.evaluate(() => window.veltoKaraktersiz), true);
      await bekleMs(600);
      assert.equal(await kareler(sayfa), 1);
      const resim = await sayfa.screenshot({ path: path.join(ekranKlasoru, `sahne-${tema}.png`) });
      // A drawn scene, not an empty canvas: a single colour compresses to a few kilobytes.
      assert.ok(resim.length > 200000, `${tema}: ${resim.length} bytes`);
      assert.deepEqual(hatalar, []);
    },
  ]),
  [
    'still-frame mode draws the time given by t: another t gives another picture',
    async () => {
      const { sayfa } = await baglamAc({ dokuVer: true, ...KUCUK });
      const resimler = [];
      for (const t of ['4.4', '30']) {
        await sayfa.goto(`${s.koken}/sahne.html?ad=yilbasi&kare=1&t=${t}`);
        await sayfa.waitForFunction(() => document.title === 'hazir', null, { timeout: 60000 });
        resimler.push(await sayfa.screenshot());
      }
      assert.notDeepEqual(resimler[0], resimler[1]);
    },
  ],
  [
    'a scene draws nothing while veltoDur is set, and carries on when it is cleared',
    async () => {
      const { sayfa, hatalar } = await baglamAc({ dokuVer: true, saat: true, ...KUCUK });
      await sayfa.goto(`${s.koken}/sahne.html?ad=sakura`);
      await sayfa.waitForFunction(() => window.veltoHazir === true, null, { timeout: 60000 });
      assert.ok(await yeniKareMi(sayfa), 'draws while not paused');
      await sayfa.evaluate(() => (window.veltoDur = true));
      await bekleMs(200);
      assert.equal(await adimdaCiziyorMu(sayfa, sayfa), false, 'paused');
      await sayfa.evaluate(() => (window.veltoDur = false));
      assert.ok(await yeniKareMi(sayfa), 'woken');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'a scene paused before its first frame still draws that one frame and becomes ready',
    async () => {
      const { sayfa } = await baglamAc({ dokuVer: false, ...KUCUK });
      await sayfa.goto(`${s.koken}/sahne.html?ad=deniz`, { waitUntil: 'domcontentloaded' });
      // No textures yet: the scene waits. The pause comes first, the textures after it.
      await sayfa.evaluate(() => (window.veltoDur = true));
      await bekleMs(500);
      assert.equal(await kareler(sayfa), 0);
      await sayfa.evaluate((d) => (window.veltoDokular = d), dokular);
      await sayfa.waitForFunction(() => window.veltoHazir === true, null, { timeout: 60000 });
      await bekleMs(800);
      assert.equal(await kareler(sayfa), 1);
    },
  ],
  // Display refresh intervals: the loop all scenes share never draws two frames closer than
  // 15.5 ms of the clock it is given, and draws every frame a 60 Hz display offers. It runs an empty scene here, so the count depends on the loop alone and
  // not on how fast this machine draws.
  ...[
    ['240 Hz', 4.1667, 29, 31],
    ['144 Hz', 6.9444, 23, 25],
    ['120 Hz', 8.3333, 29, 31],
    ['60 Hz', 16.6667, 29, 31],
  ].map(([ad, adim, enAz, enCok]) => [
    `frame cap at ${ad}: between ${enAz} and ${enCok} frames in half a second of the clock (about 64 a second at most)`,
    async () => {
      const { sayfa } = await baglamAc({ adim });
      await sayfa.goto(`${s.koken}/sahne.html`);
      await sayfa.evaluate(async () => {
        const { THREE, calistir, cizici } = await import('./sahne-ortak.js');
        calistir({ cizici: cizici(), sahne: new THREE.Scene(), kamera: new THREE.PerspectiveCamera(), guncelle: () => {} });
      });
      // Polled by a timer: Playwright's default polling asks for animation frames itself, which
      // would move the made-up clock.
      await sayfa.waitForFunction(() => window.__kareZamanlari.at(-1) - window.__kareZamanlari[0] >= 900, null, {
        timeout: 60000,
        polling: 100,
      });
      const zamanlar = await sayfa.evaluate(() => window.__kareZamanlari);
      const bas = zamanlar[0];
      const sayi = zamanlar.filter((z) => z >= bas + 300 && z < bas + 800).length;
      assert.ok(sayi >= enAz && sayi <= enCok, `${sayi} frames: ${zamanlar.slice(0, 20).map(Math.round)}`);
      const enKisa = Math.min(...zamanlar.slice(1).map((z, i) => z - zamanlar[i]));
      assert.ok(enKisa >= 15.5, `two frames ${enKisa} ms apart`);
    },
  ]),
  [
    'frame budget: slow frames draw fewer pixels, then fewer frames; cheap ones climb back to the cap',
    async () => {
      const { sayfa } = await baglamAc();
      await sayfa.goto(`${s.koken}/sahne.html`);
      // Frames of a made-up cost on a made-up clock: the wait for the graphics work (readPixels)
      // takes `maliyet` ms, and each frame comes when the budget allows the next one.
      const adimlar = await sayfa.evaluate(async () => {
        const { kareButcesi } = await import('./kare-butcesi.js');
        let saat = 0;
        let maliyet = 0;
        const boyutlar = [];
        let yavas = 0;
        const gl = { readPixels: () => (saat += maliyet) };
        const b = kareButcesi({
          enKisa: 15.5,
          genislik: 1600,
          yukseklik: 940,
          boyutla: (g, y) => boyutlar.push([g, y]),
          yavaslayinca: () => yavas++,
          saat: () => saat,
        });
        const cizdir = (ms, n) => {
          maliyet = ms;
          for (let i = 0; i < n; i++) {
            b.ciz(gl, () => {});
            saat += b.aralik;
          }
          return { olcek: b.olcek, aralik: Math.round(b.aralik), yavas };
        };
        return {
          ucuz: cizdir(1, 40),
          pahali: cizdir(30, 200),
          cokPahali: cizdir(120, 40),
          yineUcuz: cizdir(0.5, 400),
          boyutlar,
        };
      });
      // A graphics chip: nothing steps down.
      assert.deepEqual(adimlar.ucuz, { olcek: 1, aralik: 16, yavas: 0 });
      // Slow frames: down to half the width and height, then a quarter of the time for drawing.
      assert.equal(adimlar.pahali.olcek, 0.5);
      assert.equal(adimlar.pahali.yavas, 2);
      assert.equal(adimlar.pahali.aralik, 120);
      // Never slower than four frames a second: a live drawing still moves.
      assert.equal(adimlar.cokPahali.aralik, 250);
      // Cheap again: back to every pixel at the cap.
      assert.deepEqual(adimlar.yineUcuz, { olcek: 1, aralik: 16, yavas: 2 });
      assert.deepEqual(adimlar.boyutlar.slice(0, 2), [[1200, 705], [800, 470]]);
      assert.deepEqual(adimlar.boyutlar.at(-1), [1600, 940]);
    },
  ],
  [
    'frame budget with fences: the page never waits for a frame, costs are read to the millisecond, software renderers count every core',
    async () => {
      const { sayfa } = await baglamAc();
      await sayfa.goto(`${s.koken}/sahne.html`);
      // A WebGL 2 context of made-up graphics work: a fence is passed `maliyet` ms of the made-up
      // clock after the frame; the budget's timers run on that clock too. readPixels would be
      // the page waiting, and is not there. `cizen` is the renderer's name the context gives.
      const adimlar = await sayfa.evaluate(async () => {
        const { kareButcesi } = await import('./kare-butcesi.js');
        const butce = (cizen, secenek = {}) => {
          let saat = 0;
          let maliyet = 0;
          let acikCit = 0;
          let enCokCit = 0;
          let cizimdeBekleme = 0;
          let yavas = 0;
          const zamanlayicilar = [];
          const boyutlar = [];
          const gl = {
            SYNC_GPU_COMMANDS_COMPLETE: 0x9117,
            SYNC_STATUS: 0x9114,
            SIGNALED: 0x9119,
            fenceSync: () => {
              enCokCit = Math.max(enCokCit, ++acikCit);
              return { bitis: saat + maliyet };
            },
            flush: () => {},
            getSyncParameter: (c) => (saat >= c.bitis ? 0x9119 : 0x9118),
            deleteSync: () => acikCit--,
            getExtension: (ad) => (ad === 'WEBGL_debug_renderer_info' ? { UNMASKED_RENDERER_WEBGL: 0x9246 } : null),
            getParameter: (p) => (p === 0x9246 ? cizen : null),
          };
          const b = kareButcesi({
            enKisa: 15.5,
            genislik: 1600,
            yukseklik: 940,
            boyutla: (g, y) => boyutlar.push([g, y]),
            yavaslayinca: () => yavas++,
            saat: () => saat,
            zamanlayici: (f, ms) => zamanlayicilar.push([saat + ms, f]),
            ...secenek,
          });
          // Runs the timers due until `son`, in their order.
          const gecir = (son) => {
            for (;;) {
              zamanlayicilar.sort((x, y) => x[0] - y[0]);
              if (!zamanlayicilar.length || zamanlayicilar[0][0] > son) break;
              const [an, f] = zamanlayicilar.shift();
              saat = Math.max(saat, an);
              f();
            }
            saat = son;
          };
          const cizdir = (ms, n) => {
            maliyet = ms;
            for (let i = 0; i < n; i++) {
              const once = saat;
              b.ciz(gl, () => {});
              cizimdeBekleme = Math.max(cizimdeBekleme, saat - once);
              gecir(saat + b.aralik);
            }
            return { olcek: b.olcek, aralik: Math.round(b.aralik), yavas };
          };
          return { cizdir, durum: () => ({ boyutlar, enCokCit, acikCit, cizimdeBekleme }) };
        };
        const donanim = butce('ANGLE (NVIDIA, NVIDIA GeForce GTX 1650 Direct3D11 vs_5_0 ps_5_0)');
        const sonuc = {
          ucuz: donanim.cizdir(1, 40),
          pahali: donanim.cizdir(30, 200),
          cokPahali: donanim.cizdir(120, 40),
          yineUcuz: donanim.cizdir(0.5, 400),
          ...donanim.durum(),
        };
        // WebKit names every renderer "Apple GPU"; the launcher's GTK window says in
        // `veltoYazilimCizici` when its GL is software, and only then does that name count so.
        for (const [ad, cizen, bayrak] of [
          ['swiftshader', 'ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)'],
          ['llvmpipe', 'llvmpipe (LLVM 15.0.6, 256 bits)'],
          ['webkit', 'Apple GPU', true],
          ['webkitDonanim', 'Apple GPU'],
        ]) {
          window.veltoYazilimCizici = bayrak;
          const y = butce(cizen, { cekirdek: 4, enUzun: 1000 });
          sonuc[ad] = { hizli: y.cizdir(5, 100), pahali: y.cizdir(30, 200), cokPahali: y.cizdir(400, 40) };
        }
        delete window.veltoYazilimCizici;
        return sonuc;
      });
      assert.equal(adimlar.cizimdeBekleme, 0, 'drawing a frame never waits for its graphics work');
      assert.deepEqual(adimlar.ucuz, { olcek: 1, aralik: 16, yavas: 0 });
      assert.equal(adimlar.pahali.olcek, 0.5);
      assert.equal(adimlar.pahali.yavas, 2);
      // 30 ms frames within a quarter of the time: about 120 ms apart (the timers read a cost to
      // a couple of milliseconds).
      assert.ok(Math.abs(adimlar.pahali.aralik - 120) <= 8, `interval ${adimlar.pahali.aralik}`);
      assert.equal(adimlar.cokPahali.aralik, 250);
      // Half-millisecond frames read as such (not as the timer's 4 ms): back to every pixel.
      assert.deepEqual(adimlar.yineUcuz, { olcek: 1, aralik: 16, yavas: 2 });
      assert.deepEqual(adimlar.boyutlar.slice(0, 2), [[1200, 705], [800, 470]]);
      assert.deepEqual(adimlar.boyutlar.at(-1), [1600, 940]);
      assert.equal(adimlar.enCokCit, 1, 'one fence at a time');
      assert.ok(adimlar.acikCit <= 1, `${adimlar.acikCit} fences left undeleted`);
      // A software renderer draws on all four cores: 30 ms of the clock are 120 ms of processor
      // time, a quarter of one core every 480 ms; dearer frames wait the longest interval given.
      // Frames quick by the clock (5 ms) keep every pixel, and their 20 ms on the processor are
      // spaced out too.
      for (const ad of ['swiftshader', 'llvmpipe', 'webkit']) {
        assert.equal(adimlar[ad].hizli.olcek, 1, ad);
        assert.ok(Math.abs(adimlar[ad].hizli.aralik - 80) <= 8, `${ad}: interval ${adimlar[ad].hizli.aralik}`);
        assert.equal(adimlar[ad].pahali.olcek, 0.5, ad);
        assert.ok(Math.abs(adimlar[ad].pahali.aralik - 480) <= 32, `${ad}: interval ${adimlar[ad].pahali.aralik}`);
        assert.equal(adimlar[ad].cokPahali.aralik, 1000, ad);
      }
      // The masked name alone is a graphics chip: quick frames run at the cap.
      assert.deepEqual(adimlar.webkitDonanim.hizli, { olcek: 1, aralik: 16, yavas: 0 });
    },
  ],
  [
    'home page with textures: live layers in turn, rotation to the next ready theme, only the shown one draws; screenshots',
    async () => {
      // One page, photographed at both sizes: the stage follows the window's size.
      const { sayfa, hatalar, baglam } = await anaSayfa(s, { genislik: 1280, yukseklik: 720, saat: true });
      await bekle('the first layer ready', () => hazirMi(sayfa, 'deniz'), { sure: 60000 });
      // Live: the layer draws on after its first frame.
      assert.ok(await yeniKareMi(sahneCercevesi(sayfa, 'deniz')), 'the first layer draws live');
      // The rotation runs on the page's timer whether the layers move or stand still. With the
      // still background each later layer draws its one frame and becomes ready, and moving the
      // clock on draws nothing of the scenes. The screenshots show the layer's last frame: taken
      // while software WebGL draws, each would wait seconds for the next one.
      await durgun(sayfa, true);
      for (const [g, y] of [[1280, 720], [1600, 940]]) {
        await sayfa.setViewportSize({ width: g, height: y });
        assert.equal(await sayfa.locator('#tost.acik').count(), 0, 'no toast about a missing Minecraft');
        await sayfa.screenshot({ path: path.join(ekranKlasoru, `ana-canli-${g}x${y}.png`), timeout: 90000 });
      }
      await bekle('every layer built and ready', async () => (await Promise.all(['yilbasi', 'sakura'].map((t) => hazirMi(sayfa, t)))).every(Boolean), { sure: 120000 });
      assert.deepEqual(
        await sayfa.evaluate(() => [...document.querySelectorAll('#katmanlar iframe')].map((f) => f.getAttribute('src'))),
        ['sahne.html?ad=deniz', 'sahne.html?ad=yilbasi', 'sahne.html?ad=sakura'],
      );
      const gosterilen = await sayfa.evaluate(() => document.body.dataset.tema);
      const sayfaDurumu = () =>
        sayfa.evaluate(() => ({
          tema: document.body.dataset.tema,
          gizli: window.veltoGizli,
          sayfa: window.veltoSayfa,
          hidden: document.hidden,
          hazir: [...document.querySelectorAll('#katmanlar iframe')].map((f) => f.contentWindow.veltoHazir),
        }));
      // The rotation on the page's clock, brought forward a timer period at a time until it
      // moves (at most one period: how much of it had passed is the page's own count).
      for (let t = 0; t < DONUS && (await sayfaDurumu()).tema === gosterilen; t += 250) await saatIlerlet(sayfa, 250);
      await bekle('the rotation moves on', async () => (await sayfaDurumu()).tema !== gosterilen, { sure: 60000, aralik: 500 }).catch(async (h) => {
        throw new Error(`${h.message}: ${JSON.stringify(await sayfaDurumu())}`);
      });
      // Moving again: only the shown layer draws. Counted over three timer periods of the page's
      // clock, held still and moved on a period at a time: every drawing loop that runs gets its
      // frame at each step, the shown layer's as much as one that should not run, and the rotation
      // cannot move meanwhile (a frame here may take seconds of this machine's time). The clock is
      // held a few seconds ahead of where it is, so that it is still ahead when the call arrives;
      // the jump fires each due timer once (the rotation counts one tick of 250 ms).
      await sayfa.clock.pauseAt((await sayfa.evaluate(() => Date.now())) + 5000);
      await durgun(sayfa, false);
      const simdiki = await sayfa.evaluate(() => document.body.dataset.tema);
      const temalar = ['deniz', 'yilbasi', 'sakura'];
      const once = await Promise.all(temalar.map((tema) => kareler(sahneCercevesi(sayfa, tema))));
      await saatIlerlet(sayfa, 750);
      const sonra = await Promise.all(temalar.map((tema) => kareler(sahneCercevesi(sayfa, tema))));
      const ciziyor = temalar.filter((_, i) => sonra[i] > once[i]);
      const sonraki = await sayfa.evaluate(() => document.body.dataset.tema);
      assert.ok(ciziyor.length === 1 && [simdiki, sonraki].includes(ciziyor[0]), `drawing: ${ciziyor} (shown ${simdiki}, ${sonraki})`);
      await sayfa.clock.resume();
      assert.deepEqual(hatalar, []);
      await baglam.close();
    },
  ],
  [
    'a later theme whose script fails never becomes ready; the rotation stays on the current one',
    async () => {
      const { sayfa, baglam } = await anaSayfa(s, { engelle: 'yilbasi.js', saat: true, ...KUCUK });
      await bekle('the first layer ready', () => hazirMi(sayfa, 'deniz'), { sure: 60000 });
      await bekle('the second layer exists', () => sahneCercevesi(sayfa, 'yilbasi'), { sure: 10000 });
      // Four rotation periods on the page's clock. The rotation's timer runs whether the layers
      // move or stand still; standing still meanwhile, the scene is not drawn at every step.
      await durgun(sayfa, true);
      await saatIlerlet(sayfa, 4 * DONUS);
      await durgun(sayfa, false);
      assert.equal(await hazirMi(sayfa, 'yilbasi'), false);
      assert.equal(await sayfa.evaluate(() => document.body.dataset.tema), 'deniz');
      assert.equal(await sayfa.evaluate(() => getComputedStyle(document.querySelector('#katmanlar iframe')).opacity), '1');
      assert.ok(await yeniKareMi(sahneCercevesi(sayfa, 'deniz')), 'the current theme keeps drawing');
      await baglam.close();
    },
  ],
  [
    'still background, hidden window, another page and a running game each stop the drawing',
    async () => {
      const istemci = gelistiriciIstemcisi('oyun');
      const s2 = await sunucuAc('oyun', { VELTOMC_CLIENT: istemci.klasor });
      // One theme: the rotation does not move the drawing frame meanwhile.
      const { sayfa, hatalar, baglam } = await anaSayfa(s2, { tema: 'vadi', saat: true, ...KUCUK });
      await bekle('the layer ready', () => hazirMi(sayfa, 'vadi'), { sure: 60000 });
      const cerceve = () => sahneCercevesi(sayfa, 'vadi');
      assert.ok(await yeniKareMi(cerceve()), 'draws on the home page');

      const nedenler = [
        [
          'still background',
          () => sayfa.evaluate(() => document.querySelector('#hareketsiz').click()),
          () => sayfa.evaluate(() => document.querySelector('#hareketsiz').click()),
        ],
        [
          'hidden window',
          () =>
            sayfa.evaluate(() => {
              Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
              document.dispatchEvent(new Event('visibilitychange'));
            }),
          () =>
            sayfa.evaluate(() => {
              delete document.hidden;
              document.dispatchEvent(new Event('visibilitychange'));
            }),
        ],
        [
          'another page',
          () => sayfa.evaluate(() => sayfaGit(1)),
          () => sayfa.evaluate(() => sayfaGit(0)),
        ],
        [
          'running game',
          async () => {
            await sayfa.evaluate(() => oyna());
            await sayfa.locator('#durum', { hasText: 'Oyun çalışıyor' }).waitFor({ state: 'attached', timeout: 30000 });
          },
          async () => {
            istemci.birak();
            await sayfa.locator('#durum', { hasText: '✔ Oyun güncel' }).waitFor({ state: 'attached', timeout: 30000 });
          },
        ],
      ];
      for (const [ad, baslat, bitir] of nedenler) {
        await baslat();
        await bekleMs(300);
        assert.equal(await adimdaCiziyorMu(sayfa, cerceve()), false, `${ad}: stopped`);
        await bitir();
        assert.ok(await yeniKareMi(cerceve()), `${ad}: drawing again`);
      }
      assert.deepEqual(hatalar, []);
      await baglam.close();
    },
  ],
];

// A developer build of the client for VELTOMC_CLIENT: the stand-in client, held running until
// the file `birak` exists.
function gelistiriciIstemcisi(ad) {
  const klasor = path.join(gecici, ad, 'derleme');
  const program = path.join(klasor, 'target', 'fast');
  fs.mkdirSync(program, { recursive: true });
  fs.mkdirSync(path.join(klasor, '.local', 'kestrel-client', '26.3'), { recursive: true });
  fs.copyFileSync(sahteIstemci, path.join(program, 'kestrel-client.exe'));
  fs.chmodSync(path.join(program, 'kestrel-client.exe'), 0o755);
  const birak = path.join(klasor, 'birak');
  fs.writeFileSync(path.join(program, 'sahte-istemci.json'), JSON.stringify({ bekle_dosya: birak, en_uzun_ms: 60000, cikis: 0 }));
  return { klasor, birak: () => fs.writeFileSync(birak, '') };
}

// VELTO_DURUM=TEXT runs only the cases whose name contains TEXT.
const secilen = durumlar.filter(([ad]) => ad.includes(process.env.VELTO_DURUM ?? ''));
const kod = await calistir(
  secilen.map(([ad, f]) => [
    ad,
    async () => {
      try {
        await f();
      } finally {
        for (const b of acikBaglamlar.splice(0)) await b.close().catch(() => {});
      }
    },
  ]),
);
for (const k of kapanacaklar.reverse()) await k();
await tarayici.close();
fs.rmSync(gecici, { recursive: true, force: true });
process.exit(kod);
