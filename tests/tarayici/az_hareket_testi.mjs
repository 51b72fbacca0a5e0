// Less motion on the launcher page: with the system's reduced-motion setting and with the still
// background, nothing decorative moves or keeps waking the page. On the page's own clock
// (Playwright's), moved on a quarter second at a time: every animation loop that runs gets a
// callback at each step, so a loop that should stand still is seen at once. Counted in every
// document (the page and the scene frames): pictures drawn with WebGL and animation-frame
// callbacks; and the running CSS animations of the home and servers pages. A change of what the
// character shows draws it once, still; the page without either setting is the control.
//
//   node az_hareket_testi.mjs VELTO_KOMUT
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bekle, butceSerbest, chromiumAc, denemeOrtami, durumlariCalistir, geciciKlasor, komutSunucusu, saatIlerlet, tarayiciGerekleri } from './ortak.mjs';

const kok = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const [komut] = process.argv.slice(2);
const { playwright, chromium } = tarayiciGerekleri([['velto-komut', komut]]);
const { dokuJari, dokuListesi } = await import(path.join(kok, 'scripts', 'doku-uret.mjs'));

const gecici = geciciKlasor('az-hareket');
const tarayici = await chromiumAc(playwright, null, { chromium });
const kapanacaklar = [];

// The player's Minecraft (stand-in pictures under every listed texture name), so the home page
// runs its live scenes, and a stored account, so it shows the character rather than the login.
const appdata = path.join(gecici, 'appdata');
const jar = path.join(appdata, '.minecraft', 'versions', '26.3', '26.3.jar');
fs.mkdirSync(path.dirname(jar), { recursive: true });
fs.writeFileSync(jar, dokuJari(dokuListesi()));
const veri = path.join(gecici, 'veri');
fs.mkdirSync(path.join(veri, 'velto'), { recursive: true });
fs.writeFileSync(path.join(veri, 'velto', 'hesap.json'), JSON.stringify({ jeton: 'deneme', ad: 'Deneme_1' }));

// What may keep running standing still: the refresh button turns while its queries are under way.
const GEREKLI = new Set(['sn-don']);

// In every document: pictures drawn (three.js clears once per frame) and animation-frame callbacks.
function sayac() {
  window.__kareler = 0;
  window.__raf = 0;
  const asil = WebGL2RenderingContext.prototype.clear;
  WebGL2RenderingContext.prototype.clear = function (...a) {
    window.__kareler++;
    return asil.apply(this, a);
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) =>
    raf((t) => {
      window.__raf++;
      f(t);
    });
}

async function anaSayfa({ azHareket }) {
  const s = await komutSunucusu(komut, denemeOrtami({ veri, appdata }));
  kapanacaklar.push(s.bitir);
  const baglam = await tarayici.newContext({ viewport: { width: 800, height: 470 }, reducedMotion: azHareket ? 'reduce' : 'no-preference' });
  kapanacaklar.push(() => baglam.close());
  await baglam.clock.install();
  await baglam.route('**/*', (r) => {
    const u = new URL(r.request().url());
    if (u.origin !== s.koken) return r.abort();
    // three.js is the npm package's file byte for byte (the build embeds it unchanged).
    if (u.pathname.startsWith('/three/')) {
      const dosya = path.join(kok, 'node_modules', 'three', 'build', path.basename(u.pathname));
      return r.fulfill({ body: fs.readFileSync(dosya), contentType: 'text/javascript; charset=utf-8' });
    }
    return r.continue();
  });
  await baglam.addInitScript(sayac);
  // The frame budget reads every frame as free: no step down (and no body.hafif) on this machine.
  await baglam.addInitScript(butceSerbest);
  const sayfa = await baglam.newPage();
  await sayfa.bringToFront();
  const hatalar = [];
  sayfa.on('pageerror', (h) => hatalar.push(String(h)));
  await sayfa.goto(s.sayfa('index.html'));
  // Up to the first live layer and the character on the page's clock: moved on until both drew.
  await bekle(
    'the first scene and the character drawn',
    async () => {
      await sayfa.clock.fastForward(250);
      return sayfa.evaluate(
        () => document.querySelector('#katmanlar iframe')?.contentWindow?.veltoHazir === true && (window.veltoKarakter?.istatistik().kare ?? 0) > 0,
      );
    },
    { sure: 60000, aralik: 50 },
  );
  return { sayfa, hatalar };
}

// The counts of every document of the page, summed: {kareler, raf, karakter}.
const sayimlar = (sayfa) =>
  sayfa.evaluate(() => {
    const pencereler = [window, ...[...document.querySelectorAll('#katmanlar iframe')].map((f) => f.contentWindow)];
    const topla = (ad) => pencereler.reduce((t, w) => t + (w[ad] ?? 0), 0);
    return { kareler: topla('__kareler'), raf: topla('__raf'), karakter: window.veltoKarakter.istatistik().kare };
  });
// What was drawn and asked for meanwhile, over `ms` of the page's clock.
async function boyunca(sayfa, ms) {
  const once = await sayimlar(sayfa);
  await saatIlerlet(sayfa, ms);
  const sonra = await sayimlar(sayfa);
  return { kareler: sonra.kareler - once.kareler, raf: sonra.raf - once.raf, karakter: sonra.karakter - once.karakter };
}
const SESSIZ = { kareler: 0, raf: 0, karakter: 0 };
// Waits, on the page's clock, for half a second in which nothing was drawn or asked for: the
// pictures of the cards are made once in the background after the page opens and may still be
// under way. A loop that keeps drawing never gets there within the bound.
async function sakinlesir(sayfa, neden) {
  let son = null;
  for (let i = 0; i < 20; i++) {
    son = await boyunca(sayfa, 500);
    if (son.kareler === 0 && son.raf === 0 && son.karakter === 0) return;
  }
  assert.fail(`${neden}: still drawing after 10 s of the page's clock, ${JSON.stringify(son)} in the last half second`);
}
// The names of the page's running CSS animations and transitions that are not indicators of work.
const susleme = (sayfa) =>
  sayfa.evaluate(
    (gerekli) =>
      document
        .getAnimations()
        .filter((a) => a.playState === 'running')
        .map((a) => a.animationName ?? a.transitionProperty ?? '?')
        .filter((ad) => !gerekli.includes(ad)),
    [...GEREKLI],
  );

const HAREKETSIZ = async (sayfa) => {
  await sayfa.evaluate(() => {
    const k = document.querySelector('#hareketsiz');
    if (!k.checked) k.click();
  });
};

const durumlar = [
  ['control: without either setting the scene and the character keep drawing', async () => {
    const { sayfa, hatalar } = await anaSayfa({ azHareket: false });
    const b = await boyunca(sayfa, 2000);
    assert.ok(b.karakter >= 4, `character frames in 2 s: ${b.karakter}`);
    assert.ok(b.kareler > b.karakter, `scene frames besides: ${JSON.stringify(b)}`);
    assert.deepEqual(hatalar, []);
  }],
  ...[
    ['the system asks for reduced motion', { azHareket: true }, async () => {}],
    ['the still background is chosen', { azHareket: false }, HAREKETSIZ],
  ].map(([ad, secenek, hazirla]) => [`${ad}: nothing moves, nothing keeps waking the page`, async () => {
    const { sayfa, hatalar } = await anaSayfa(secenek);
    await hazirla(sayfa);
    // Every layer built: each draws its one frame as it joins, standing still or not.
    await bekle(
      'every layer ready',
      async () => {
        await sayfa.clock.fastForward(250);
        return sayfa.evaluate(() => [...document.querySelectorAll('#katmanlar iframe')].filter((f) => f.contentWindow?.veltoHazir === true).length === 3);
      },
      { sure: 60000, aralik: 50 },
    );
    // The character's one still frame after the change.
    await sakinlesir(sayfa, 'standing still');
    assert.deepEqual(await boyunca(sayfa, 2000), SESSIZ, 'standing still, nothing draws or asks for frames');
    assert.deepEqual(await susleme(sayfa), [], 'no decoration animates on the home page');
    // A theme chosen by its dot: a cut, without the transition particles.
    // Clicked again a step later while the page refuses (a transition of the rotation began less
    // than its length ago).
    const tema = await sayfa.evaluate(() => document.body.dataset.tema);
    await bekle(
      'a dot moves the theme',
      async () => {
        await sayfa.evaluate(() => {
          const hazir = [...document.querySelectorAll('#katmanlar iframe')].map((f) => f.contentWindow?.veltoHazir === true);
          [...document.querySelectorAll('.tema-nokta')].find((d, i) => hazir[i] && !d.classList.contains('secili'))?.click();
        });
        if ((await sayfa.evaluate(() => document.body.dataset.tema)) !== tema) return true;
        await sayfa.clock.fastForward(250);
        return false;
      },
      { sure: 30000, aralik: 10 },
    );
    assert.deepEqual(await susleme(sayfa), [], 'the layers change without a fade');
    const gecis = await boyunca(sayfa, 1500);
    assert.equal(gecis.raf, 0, 'no transition particles');
    // A change of what the character shows (the player's skin): drawn once, then still again.
    const once = (await sayimlar(sayfa)).karakter;
    await sayfa.evaluate(() => window.veltoKarakter.benimDerim('img/ponkari.png'));
    await bekle(
      'the change drawn',
      async () => {
        await sayfa.clock.fastForward(250);
        return (await sayimlar(sayfa)).karakter > once;
      },
      { sure: 10000, aralik: 20 },
    );
    await sakinlesir(sayfa, 'after the change');
    assert.deepEqual(await boyunca(sayfa, 1500), SESSIZ, 'still again after the change');
    // The servers page: its slideshow and badges stand still too.
    await sayfa.click('#yan .yan-dugme[data-no="1"]');
    await saatIlerlet(sayfa, 500);
    assert.deepEqual(await susleme(sayfa), [], 'no decoration animates on the servers page');
    assert.equal((await boyunca(sayfa, 1000)).raf, 0);
    assert.deepEqual(hatalar, []);
  }]),
];

await durumlariCalistir(durumlar, { kapanacaklar, tarayici, gecici });
