// The friends world of the page tests: command-runner servers with data roots of their own, the
// API stand-in with players logged in and befriended, and the launcher's page opened on them.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { apiIstemcisi } from './api_istemcisi.mjs';
import { denemeOrtami, komutlariIzle, komutSunucusu, tekTema, yerelHizmet } from './ortak.mjs';

// A command of the page's contract sent to the server directly, with the server's secret.
export async function komutCagir(s, ad, argumanlar = {}) {
  return fetch(`${s.koken}/komut`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Velto-Anahtar': new URL(s.adres).searchParams.get('anahtar') },
    body: JSON.stringify({ ad, argumanlar }),
  }).then((y) => y.json());
}

// Init script (runs before the page's own scripts): every toast as it opens, in order, in
// `window.__tostlar`.
// A toast that opened before the page finished loading (an early answer of a command) is taken
// when the observer starts.
export function tostKaydi() {
  window.__tostlar = [];
  document.addEventListener('DOMContentLoaded', () => {
    const t = document.querySelector('#tost');
    const kaydet = () => {
      if (t.classList.contains('acik') && window.__tostlar.at(-1) !== t.textContent) window.__tostlar.push(t.textContent);
    };
    new MutationObserver(kaydet).observe(t, { attributes: true, childList: true, characterData: true, subtree: true });
    kaydet();
  });
}

// The pieces of one test file's world. `kapanacak(f)` is handed everything that must be closed
// at the end of a case; `uzun` bounds each wait for the page.
export function arkadasDunyasi({ komut, apiTaklidi, gecici, tarayici, kapanacak, uzun }) {
  function ortam(ad, ek = {}) {
    const kokKlasor = path.join(gecici, ad);
    fs.mkdirSync(kokKlasor, { recursive: true });
    return denemeOrtami({ veri: path.join(kokKlasor, 'veri'), appdata: path.join(kokKlasor, 'appdata') }, ek);
  }

  async function sunucuAc(ad, ek = {}) {
    const o = ortam(ad, ek);
    const s = await komutSunucusu(komut, o);
    kapanacak(s.bitir);
    return { ...s, veri: o.VELTO_VERI };
  }

  // The friends server with the given players (password "p" each), a launcher logged in as the
  // first one, and the others logged in through the API (so they are online), friends with it.
  async function dunya(ad, { oyuncular, arkadaslar = oyuncular.slice(1), cevrimici = arkadaslar } = {}) {
    const api = await yerelHizmet(apiTaklidi, oyuncular.flatMap((o) => ['--hesap', `${o}:p`]), gecici);
    kapanacak(api.bitir);
    const ai = apiIstemcisi(api.ortam);
    const s = await sunucuAc(ad, api.ortam);
    const ben = oyuncular[0];
    const giris = await komutCagir(s, 'ark_giris', { ad: ben, sifre: 'p', kod: null });
    assert.deepEqual(giris, { sonuc: ben });
    const jeton = JSON.parse(fs.readFileSync(path.join(s.veri, 'velto', 'hesap.json'), 'utf8')).jeton;
    const benApi = { ad: ben, jeton, yap: (uc, govde) => ai.istek(uc, govde, jeton) };
    const kisiler = {};
    for (const o of arkadaslar) {
      const k = { ad: o, ...(await ai.giris(o, 'p')) };
      kisiler[o] = k;
      await ai.arkadasYap(k, benApi);
      if (!cevrimici.includes(o)) await k.yap('ayril', {});
    }
    return { s, ai, kisiler, benApi, api };
  }

  // The home page of `s` in a context of its own (of `tarayiciyla`, by default the file's
  // browser), reachable only at its origin, on one theme, the toasts recorded; `saat` installs
  // Playwright's clock first; `hazirlik` holds more init scripts as [function, argument]. Toasts
  // stay a tenth of their time (the toasts are read from `window.__tostlar`), unless `tostSuresi`
  // keeps their real durations for a case about the toasts themselves.
  async function sayfaAc(
    s,
    { genislik = 1600, yukseklik = 940, hazirlik = [], tarayiciyla = tarayici, saat = false, tostSuresi = false } = {},
  ) {
    const baglam = await tarayiciyla.newContext({ viewport: { width: genislik, height: yukseklik } });
    kapanacak(() => baglam.close().catch(() => {}));
    await tekTema(baglam);
    await baglam.route('**/*', (r) => (new URL(r.request().url()).origin === s.koken ? r.continue() : r.abort()));
    const sayfa = await baglam.newPage();
    sayfa.setDefaultTimeout(uzun);
    if (saat) await sayfa.clock.install();
    await sayfa.addInitScript(tostKaydi);
    if (!tostSuresi) await sayfa.addInitScript(() => (window.veltoTostOlcegi = 0.1));
    for (const [f, arg] of hazirlik) await sayfa.addInitScript(f, arg);
    const hatalar = [];
    sayfa.on('pageerror', (h) => hatalar.push(String(h)));
    const komutlar = komutlariIzle(sayfa);
    await sayfa.goto(s.sayfa('index.html'));
    await sayfa.bringToFront();
    await sayfa.waitForFunction(() => document.body && !document.body.classList.contains('bekliyor'), null, { timeout: uzun });
    await sayfa.waitForFunction(() => window.veltoKarakter, null, { timeout: uzun });
    return { sayfa, hatalar, komutlar, baglam };
  }

  return { ortam, sunucuAc, dunya, sayfaAc };
}
