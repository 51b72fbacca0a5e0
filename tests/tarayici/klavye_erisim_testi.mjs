// The pages driven by the keyboard alone and checked by axe-core, in Chromium against the real
// commands through the browser mode in the local world (tools/yerel-hizmetler: the API with
// friends, the signed mod index): the home cards open their pages on Enter and Space, the
// dialogs and pop-ups hold the focus (Tab cycles inside, Escape closes and gives it back to what
// opened them), switches and tabs tell their state as the launcher and the server agree, the focus
// ring shows for the keyboard only, the login form and the installer page work from the keyboard.
// Every page, dialog and state reached has no axe violation of any impact. Screenshots of the
// focused states at 1920×1080 and 1280×720 go to the given folder.
//
//   node klavye_erisim_testi.mjs VELTO_KOMUT YEREL_HIZMETLER EKRAN_KLASORU
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { atla, chromiumAc, denemeOrtami, durumlariCalistir, geciciKlasor, komutlariIzle, komutSunucusu, tarayiciGerekleri, tekTema, yerelHizmet } from './ortak.mjs';

const kok = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const [komut, hizmetler, ekranKlasoru] = process.argv.slice(2);
const { playwright, chromium } = tarayiciGerekleri([['velto-komut', komut], ['yerel-hizmetler', hizmetler]]);
let axe;
try {
  axe = createRequire(path.join(kok, 'package.json'))('axe-core');
} catch {
  atla('axe-core yok; scripts/kur.sh kurar (npm ci)');
}
fs.mkdirSync(ekranKlasoru, { recursive: true });

const gecici = geciciKlasor('klavye');
const tarayici = await chromiumAc(playwright, null, { chromium });
const kapanacaklar = [];
const UZUN = 60000;
const BOYUTLAR = [[1920, 1080], [1280, 720]];

// The world, and one command runner logged in as its player.
const dunya = await yerelHizmet(hizmetler, [], gecici);
function ortam(ad, ek = {}) {
  return denemeOrtami({ veri: path.join(gecici, ad, 'veri'), appdata: path.join(gecici, ad, 'appdata') }, { ...dunya.ortam, ...ek });
}
// A command runner of its own data root. For the launcher page (`jar`), the game jar the scenes'
// textures come from is fetched first: the page would otherwise reload for it in the middle of a
// case.
async function sunucuAc(ad, ek, { jar = true } = {}) {
  const s = await komutSunucusu(komut, ortam(ad, ek));
  const anahtar = new URL(s.adres).searchParams.get('anahtar');
  s.cagir = (k, argumanlar = {}) =>
    fetch(`${s.koken}/komut`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Velto-Anahtar': anahtar },
      body: JSON.stringify({ ad: k, argumanlar }),
    }).then((y) => y.json());
  if (jar) await s.cagir('jar_hazirla');
  return s;
}
const s = await sunucuAc('oyuncu');
assert.deepEqual(await s.cagir('ark_giris', { ad: 'oyuncu', sifre: 'velto123', kod: null }), { sonuc: 'Oyuncu' });

// A page of `sunucu` at `sayfaAdi` in a context of its own, reachable only at its origin, on one
// theme; `hazir` tells when the page is ready for the case.
async function sayfaAc(sunucu, { sayfaAdi = 'index.html', genislik = 1280, yukseklik = 720 } = {}) {
  const baglam = await tarayici.newContext({ viewport: { width: genislik, height: yukseklik }, locale: 'tr-TR' });
  // Closing a context whose page is in the middle of a navigation can wait for ever; bounded, the
  // next case still runs and the browser's own close ends it.
  kapanacaklar.push(() => Promise.race([baglam.close().catch(() => {}), new Promise((r) => setTimeout(r, 10000))]));
  await tekTema(baglam);
  await baglam.route('**/*', (r) => (new URL(r.request().url()).origin === sunucu.koken ? r.continue() : r.abort()));
  const sayfa = await baglam.newPage();
  sayfa.setDefaultTimeout(UZUN);
  await sayfa.bringToFront();
  const hatalar = [];
  sayfa.on('pageerror', (h) => hatalar.push(String(h)));
  const komutlar = komutlariIzle(sayfa);
  await sayfa.goto(sunucu.sayfa(sayfaAdi));
  if (sayfaAdi === 'index.html') {
    await sayfa.waitForFunction(() => document.body && !document.body.classList.contains('bekliyor'));
  }
  return { sayfa, hatalar, komutlar };
}

// ---- What the cases look at ----

// axe-core over the whole document as it is now: no violation of any impact. The scene frames are
// left out: they are decoration, hidden from assistive technology and out of the tab order, and
// the page's policy keeps a script out of them.
async function denetle(sayfa, durum) {
  if (!(await sayfa.evaluate(() => typeof window.axe === 'object'))) await sayfa.evaluate(axe.source);
  // A section that is still fading in has the colours of half its way: the contrast is measured
  // once the short animations and transitions (the fades) have ended. The endless and the long
  // ones are decoration or progress (a slide's fill).
  await sayfa.evaluate(() => {
    const solmalar = document.getAnimations().filter((a) => a.playState === 'running' && a.effect?.getComputedTiming().endTime <= 1000);
    return Promise.race([Promise.all(solmalar.map((a) => a.finished.catch(() => {}))), new Promise((r) => setTimeout(r, 2000))]);
  });
  const sonuc = await sayfa.evaluate(() => window.axe.run(document, { iframes: false, resultTypes: ['violations'] }));
  const ihlaller = sonuc.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(' | ')}`);
  assert.deepEqual(ihlaller, [], `${durum}: axe`);
}

// What has the focus: its id, classes, role, name and switch state, and whether a selector
// matches it or an ancestor of it.
const odak = (sayfa, icinde = null) =>
  sayfa.evaluate((icinde) => {
    const e = document.activeElement;
    return {
      etiket: e?.tagName.toLowerCase(),
      id: e?.id ?? '',
      sinif: e?.className ?? '',
      rol: e?.getAttribute('role') ?? '',
      ad: e?.getAttribute('aria-label') ?? e?.textContent.trim() ?? '',
      secili: e?.getAttribute('aria-checked') ?? null,
      icinde: icinde ? !!e?.closest(icinde) : null,
      halka: e && e !== document.body ? getComputedStyle(e).outlineStyle : 'none',
    };
  }, icinde);

// Presses Tab (Shift+Tab with `geri`) until the focus is on an element matching `secici`; a
// bounded number of presses, so an element the keyboard cannot reach fails the case.
async function tablaBul(sayfa, secici, { geri = false, en = 80 } = {}) {
  for (let i = 0; i < en; i++) {
    await sayfa.keyboard.press(geri ? 'Shift+Tab' : 'Tab');
    if (await sayfa.evaluate((s) => document.activeElement?.matches(s), secici)) return;
  }
  const son = await odak(sayfa);
  throw new Error(`${en} Tab ile ulaşılamadı: ${secici} (odak: ${JSON.stringify(son)})`);
}

// Inside an open dialog: Tab as many times as it has focusable elements comes back to where it
// started without the focus ever leaving it, Shift+Tab likewise the other way.
async function donguDene(sayfa, kap) {
  const n = await sayfa.evaluate((k) => window.veltoErisim.odaklanabilirler(document.querySelector(k)).length, kap);
  assert.ok(n >= 1, `${kap}: odaklanacak bir şey yok`);
  for (const tus of ['Tab', 'Shift+Tab']) {
    const bas = await odak(sayfa, kap);
    assert.equal(bas.icinde, true, `${kap}: odak içinde değil: ${JSON.stringify(bas)}`);
    const gorulen = new Set();
    for (let i = 0; i < n; i++) {
      await sayfa.keyboard.press(tus);
      const o = await odak(sayfa, kap);
      assert.equal(o.icinde, true, `${kap}: ${tus} ${i + 1}. basışta odak dışarı çıktı: ${JSON.stringify(o)}`);
      gorulen.add(await sayfa.evaluate((k) => window.veltoErisim.odaklanabilirler(document.querySelector(k)).indexOf(document.activeElement), kap));
    }
    assert.deepEqual(await odak(sayfa, kap), bas, `${kap}: ${n} ${tus} başa dönmedi`);
    assert.equal(gorulen.size, n, `${kap}: ${tus} her öğeye uğramadı`);
  }
}

// The page at both stage sizes, the focus where it is.
async function ekranlar(sayfa, ad) {
  const onceki = sayfa.viewportSize();
  for (const [g, y] of BOYUTLAR) {
    await sayfa.setViewportSize({ width: g, height: y });
    // The stage is scaled again; two frames, or a bounded wait when the page draws none.
    await sayfa.evaluate(() => new Promise((r) => {
      requestAnimationFrame(() => requestAnimationFrame(r));
      setTimeout(r, 2000);
    }));
    await sayfa.screenshot({ path: path.join(ekranKlasoru, `klavye-${ad}-${g}x${y}.png`), animations: 'disabled', timeout: UZUN });
  }
  await sayfa.setViewportSize(onceki);
}

const acikSayfa = (sayfa) => sayfa.evaluate(() => document.body.dataset.sayfa);
// A page by its side button, reached the short way: forward from the top of the window, along the
// side menu, or back from the page's content.
async function sayfayaGit(sayfa, no) {
  const nerede = await sayfa.evaluate(() => {
    const e = document.activeElement;
    if (!e || e === document.body) return 'ust';
    return e.matches('#yan .yan-dugme') ? Number(e.dataset.no) : 'icerik';
  });
  const geri = nerede === 'icerik' || (typeof nerede === 'number' && nerede > Number(no));
  await tablaBul(sayfa, `#yan .yan-dugme[data-no="${no}"]`, { geri });
  await sayfa.keyboard.press('Enter');
  assert.equal(await acikSayfa(sayfa), no);
}
const modDurumu = async (id) => (await s.cagir('mod_listesi', { zorla: false })).sonuc.modlar.find((m) => m.id === id);

const durumlar = [
  [
    'home cards: reached with Tab, Enter and Space open their pages, the ring shows for the keyboard only',
    async () => {
      const { sayfa, hatalar } = await sayfaAc(s);
      await denetle(sayfa, 'ana sayfa');
      for (const [kart, tus, no] of [
        ['#kart-arkadas', 'Enter', '4'],
        ['#kart-gorunum', ' ', '2'],
        ['#kart-mod', 'Enter', '3'],
        ['#kart-arkadas', ' ', '4'],
      ]) {
        await tablaBul(sayfa, kart);
        const o = await odak(sayfa);
        assert.equal(o.rol, 'link', kart);
        assert.equal(o.halka, 'solid', `${kart}: odak halkası yok`);
        if (kart === '#kart-mod' && tus === 'Enter') await ekranlar(sayfa, 'ana-kart');
        await sayfa.keyboard.press(tus === ' ' ? 'Space' : tus);
        assert.equal(await acikSayfa(sayfa), no, `${kart} ${tus}`);
        // The focus went with the page to its side button, which tells it is the open one.
        const yan = await odak(sayfa);
        assert.match(yan.sinif, /yan-dugme/);
        assert.equal(await sayfa.evaluate(() => document.activeElement.getAttribute('aria-current')), 'page');
        await sayfayaGit(sayfa, '0');
      }
      // A mouse click focuses without a ring.
      await sayfa.click('#surum-dugme');
      assert.deepEqual([(await odak(sayfa)).id, (await odak(sayfa)).halka], ['surum-dugme', 'none']);
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'settings dialog: opened from the keyboard by either button, holds the focus, Escape gives it back',
    async () => {
      const { sayfa, hatalar } = await sayfaAc(s);
      for (const acan of ['#ayar-dugme', '#hesap-dugme']) {
        await tablaBul(sayfa, acan);
        await sayfa.keyboard.press('Enter');
        assert.equal(await sayfa.isVisible('#ayarlar'), true, acan);
        assert.equal((await odak(sayfa, '#ayarlar')).icinde, true, `${acan}: odak pencereye geçmedi`);
        await donguDene(sayfa, '#ayarlar');
        if (acan === '#ayar-dugme') {
          await denetle(sayfa, 'ayarlar');
          await ekranlar(sayfa, 'ayarlar');
        }
        await sayfa.keyboard.press('Escape');
        assert.equal(await sayfa.isVisible('#ayarlar'), false, `${acan}: Escape kapatmadı`);
        assert.equal((await odak(sayfa)).id, acan.slice(1), `${acan}: odak geri dönmedi`);
      }
      // The still-background checkbox by Space, saved at once; the close button by Enter.
      await sayfa.keyboard.press('Enter');
      await tablaBul(sayfa, '#hareketsiz');
      await sayfa.keyboard.press('Space');
      assert.equal(await sayfa.evaluate(() => JSON.parse(localStorage.getItem('velto')).hareketsiz), true);
      await sayfa.keyboard.press('Space');
      assert.equal(await sayfa.evaluate(() => JSON.parse(localStorage.getItem('velto')).hareketsiz), false);
      await tablaBul(sayfa, '#ayar-kapat', { geri: true });
      await sayfa.keyboard.press('Enter');
      assert.equal(await sayfa.isVisible('#ayarlar'), false);
      assert.equal((await odak(sayfa)).id, 'hesap-dugme');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'mods page: tabs by arrows, a mod installed with Enter keeps the focus, its switches follow the real state',
    async () => {
      const { sayfa, hatalar, komutlar } = await sayfaAc(s);
      await sayfayaGit(sayfa, '3');
      await sayfa.locator('#md-liste .md-kart[data-id="clumps"]').waitFor();
      await denetle(sayfa, 'modlar');
      // The tab row: the chosen tab tells it, the arrows move along and choose, wrapping round.
      const sekmeler = () => sayfa.$$eval('#md-sekmeler [role="tab"]', (l) => l.map((d) => `${d.dataset.sekme}:${d.getAttribute('aria-selected')}`));
      assert.equal(await sayfa.getAttribute('#md-sekmeler', 'role'), 'tablist');
      const ilk = await sekmeler();
      assert.equal(ilk.filter((x) => x.endsWith(':true')).length, 1, ilk.join(' '));
      assert.equal(ilk[0], 'istemci:true', ilk.join(' '));
      await tablaBul(sayfa, '#md-sekmeler [data-sekme="istemci"]');
      for (const [tus, beklenen] of [['ArrowRight', 1], ['ArrowRight', 2], ['ArrowLeft', 1], ['End', ilk.length - 1], ['ArrowRight', 0], ['ArrowLeft', ilk.length - 1], ['Home', 0]]) {
        await sayfa.keyboard.press(tus);
        const simdi = await sekmeler();
        assert.ok(simdi[beklenen].endsWith(':true'), `${tus}: ${simdi.join(' ')}`);
        assert.equal((await odak(sayfa)).id, `md-sekme-${simdi[beklenen].split(':')[0]}`, tus);
        assert.equal(await sayfa.getAttribute('#md-liste', 'aria-labelledby'), `md-sekme-${simdi[beklenen].split(':')[0]}`);
      }
      // Install by Enter: the redrawn card's first free button has the focus afterwards.
      await tablaBul(sayfa, '#md-liste .md-kart[data-id="clumps"] .md-yukle');
      await sayfa.keyboard.press('Enter');
      await sayfa.locator('#tost.acik', { hasText: 'Clumps yüklendi ve açıldı.' }).waitFor();
      await sayfa.locator('#md-liste .md-kart[data-id="clumps"] .anahtar:not([disabled])').waitFor();
      assert.equal((await modDurumu('clumps')).yuklu, true);
      const sonra = await sayfa.evaluate(() => !!document.activeElement.closest('.md-kart[data-id="clumps"]'));
      assert.equal(sonra, true, `kurulumdan sonra odak kartta değil: ${JSON.stringify(await odak(sayfa))}`);
      // The switch by Space, twice: aria-checked follows what the launcher records.
      await tablaBul(sayfa, '#md-liste .md-kart[data-id="clumps"] .anahtar');
      for (const acik of [false, true]) {
        const o = await odak(sayfa);
        assert.deepEqual([o.rol, o.secili], ['switch', String(!acik)]);
        if (!acik) await ekranlar(sayfa, 'mod-anahtari');
        await sayfa.keyboard.press('Space');
        await sayfa.locator(`#md-liste .md-kart[data-id="clumps"] .anahtar[aria-checked="${acik}"]:not([disabled])`).waitFor();
        assert.equal((await modDurumu('clumps')).acik, acik);
        assert.deepEqual(komutlar.filter((k) => k.ad === 'mod_ac_kapat').at(-1).argumanlar, { id: 'clumps', acik });
        assert.equal((await odak(sayfa)).rol, 'switch', 'anahtardan sonra odak kayboldu');
      }
      await denetle(sayfa, 'modlar, kurulu mod');
      // The home card's switch of the same mod.
      await sayfayaGit(sayfa, '0');
      await tablaBul(sayfa, '#kart-mod .anahtar');
      assert.deepEqual([(await odak(sayfa)).rol, (await odak(sayfa)).secili], ['switch', 'true']);
      await sayfa.keyboard.press('Space');
      await sayfa.locator('#kart-mod .anahtar[aria-checked="false"]:not([disabled])').waitFor();
      assert.equal((await modDurumu('clumps')).acik, false);
      assert.equal((await odak(sayfa)).rol, 'switch', 'ana sayfa anahtarından sonra odak kayboldu');
      assert.equal(await acikSayfa(sayfa), '0', 'anahtar kartın sayfasını açmamalı');
      await denetle(sayfa, 'ana sayfa, mod anahtarı');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'appearance page: category tabs by arrows, a card tried on with Enter tells it is worn',
    async () => {
      const { sayfa, hatalar } = await sayfaAc(s);
      await sayfayaGit(sayfa, '2');
      await sayfa.locator('.gor-izgara .gor-kart').first().waitFor();
      await denetle(sayfa, 'görünüm');
      await tablaBul(sayfa, '.gor-kategoriler [role="tab"][aria-selected="true"]');
      const once = await odak(sayfa);
      await sayfa.keyboard.press('ArrowRight');
      const sonra = await odak(sayfa);
      assert.notEqual(sonra.id, once.id);
      assert.equal(await sayfa.getAttribute(`#${sonra.id}`, 'aria-selected'), 'true');
      assert.equal(await sayfa.getAttribute(`#${once.id}`, 'aria-selected'), 'false');
      assert.equal(await sayfa.getAttribute('#gor-kartlar', 'aria-labelledby'), sonra.id);
      await tablaBul(sayfa, '.gor-izgara .gor-kart[aria-pressed="false"]');
      const kart = await sayfa.evaluate(() => document.activeElement.dataset.id);
      await sayfa.keyboard.press('Enter');
      await sayfa.locator(`.gor-izgara .gor-kart[data-id="${kart}"][aria-pressed="true"]`).waitFor();
      assert.equal(await sayfa.evaluate(() => document.activeElement.dataset.id), kart, 'denenen kart odağı kaybetti');
      await denetle(sayfa, 'görünüm, denenen kart');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'servers page: the add dialog holds the focus, Escape returns it, a server added and deleted by keyboard',
    async () => {
      const { sayfa, hatalar } = await sayfaAc(s);
      await sayfayaGit(sayfa, '1');
      await denetle(sayfa, 'sunucular');
      await tablaBul(sayfa, '#sn-ekle');
      await sayfa.keyboard.press('Enter');
      assert.equal((await odak(sayfa)).id, 'sn-ad');
      await donguDene(sayfa, '#sn-pencere');
      await denetle(sayfa, 'sunucu ekle');
      await ekranlar(sayfa, 'sunucu-ekle');
      await sayfa.keyboard.press('Escape');
      assert.equal(await sayfa.isVisible('#sn-pencere'), false);
      assert.equal((await odak(sayfa)).id, 'sn-ekle');
      // Added by typing and Enter: the dialog closes and the focus is back on its button.
      await sayfa.keyboard.press('Enter');
      await sayfa.keyboard.type('Yerel');
      await sayfa.keyboard.press('Tab');
      await sayfa.keyboard.type('127.0.0.1:9');
      await sayfa.keyboard.press('Enter');
      await sayfa.locator('#sn-liste .sn-satir[data-adres="127.0.0.1:9"]').waitFor();
      assert.equal(await sayfa.isVisible('#sn-pencere'), false);
      assert.equal((await odak(sayfa)).id, 'sn-ekle');
      await denetle(sayfa, 'sunucular, eklenen sunucu');
      // Deleted by its named button: the focus goes on to the empty strip that replaced the row.
      await tablaBul(sayfa, '#sn-liste .sn-sil');
      assert.equal((await odak(sayfa)).ad, 'Listeden sil');
      await sayfa.keyboard.press('Enter');
      await sayfa.locator('#sn-liste .sn-bos').waitFor();
      assert.match((await odak(sayfa)).sinif, /sn-bos/);
      // The strip opens the same dialog; closed, the focus is back on the strip.
      await sayfa.keyboard.press('Enter');
      assert.equal((await odak(sayfa)).id, 'sn-ad');
      await sayfa.keyboard.press('Escape');
      assert.match((await odak(sayfa)).sinif, /sn-bos/);
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'friends page: the privacy pop-up and the "…" menu hold the focus; a privacy switch follows the server',
    async () => {
      const { sayfa, hatalar } = await sayfaAc(s);
      await sayfayaGit(sayfa, '4');
      await sayfa.locator('.ark-durum-satiri', { hasText: 'çevrimiçi' }).waitFor();
      await denetle(sayfa, 'arkadaşlar');
      await tablaBul(sayfa, '.ark-disli');
      assert.equal((await odak(sayfa)).ad, 'Gizlilik');
      await sayfa.keyboard.press('Enter');
      const acilir = '.ark-acilir[role="dialog"]';
      await sayfa.locator(acilir).waitFor();
      const ilk = await odak(sayfa, acilir);
      assert.deepEqual([ilk.icinde, ilk.rol, ilk.secili], [true, 'switch', 'true']);
      await donguDene(sayfa, acilir);
      await denetle(sayfa, 'gizlilik');
      await ekranlar(sayfa, 'gizlilik');
      // The first switch (anyone may send a request) by Space, off and on again, as the server says.
      for (const acik of [false, true]) {
        await sayfa.keyboard.press('Space');
        await sayfa.locator(`${acilir} .anahtar[data-anahtar="istek"][aria-checked="${acik}"]`).waitFor();
        assert.equal((await s.cagir('ark', { yol: 'durum', govde: null })).sonuc.ben.gizlilik.istek, acik);
      }
      await sayfa.keyboard.press('Escape');
      assert.equal(await sayfa.locator(acilir).count(), 0);
      assert.equal((await odak(sayfa)).ad, 'Gizlilik');
      // A profile from the offline list by Enter, then its "…" menu.
      await tablaBul(sayfa, '.ark-satir-dugme[data-ad="Efe"]');
      await sayfa.keyboard.press('Enter');
      await sayfa.locator('.ark-profil:not([hidden]) .ark-uc').waitFor();
      assert.match((await odak(sayfa)).sinif, /ark-geri/, 'profil açılınca odak kayboldu');
      await tablaBul(sayfa, '.ark-uc');
      assert.equal((await odak(sayfa)).ad, 'Diğer');
      await sayfa.keyboard.press('Enter');
      await sayfa.locator(acilir).waitFor();
      assert.equal((await odak(sayfa, acilir)).icinde, true);
      await donguDene(sayfa, acilir);
      await denetle(sayfa, 'profil menüsü');
      // "Şikayet et" swaps the menu's content; the focus stays in it.
      await tablaBul(sayfa, `${acilir} button:nth-of-type(2)`);
      assert.equal((await odak(sayfa)).ad, 'Şikayet et');
      await sayfa.keyboard.press('Enter');
      const o = await odak(sayfa, acilir);
      assert.deepEqual([o.icinde, o.ad], [true, 'Küfür, hakaret']);
      await sayfa.keyboard.press('Escape');
      assert.equal(await sayfa.locator(acilir).count(), 0);
      assert.equal((await odak(sayfa)).ad, 'Diğer');
      // Muting from the menu redraws the actions: the new "…" button has the focus. The bell
      // unmutes, and keeps the focus through its own redraw.
      await sayfa.keyboard.press('Enter');
      assert.equal((await odak(sayfa, acilir)).ad, 'Sessize al');
      await sayfa.keyboard.press('Enter');
      assert.equal(await sayfa.locator(acilir).count(), 0);
      assert.equal((await odak(sayfa)).ad, 'Diğer', 'susturduktan sonra odak kayboldu');
      assert.equal(await sayfa.getAttribute('.ark-zil', 'aria-label'), 'Sesini aç');
      await tablaBul(sayfa, '.ark-zil');
      await sayfa.keyboard.press('Enter');
      await sayfa.locator('.ark-zil[aria-label="Sessize al"]').waitFor();
      assert.match((await odak(sayfa)).sinif, /ark-zil/, 'zilden sonra odak kayboldu');
      await denetle(sayfa, 'profil');
      // The back button takes the keyboard back to the friend's row in the list.
      await tablaBul(sayfa, '.ark-geri', { geri: true });
      await sayfa.keyboard.press('Enter');
      await sayfa.locator('.ark-profil[hidden]').waitFor({ state: 'attached' });
      assert.equal(await sayfa.evaluate(() => document.activeElement.dataset.ad), 'Efe');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'login form: logged out, the form is labelled and a keyboard login reaches the home page',
    async () => {
      const ikinci = await sunucuAc('girissiz');
      kapanacaklar.push(ikinci.bitir);
      const { sayfa, hatalar } = await sayfaAc(ikinci);
      assert.equal(await sayfa.evaluate(() => document.body.classList.contains('girissiz')), true);
      // The name field has the focus from the start; the side menu behind the form is out of reach.
      assert.equal((await odak(sayfa)).id, 'giris-ad');
      await denetle(sayfa, 'giriş');
      await sayfa.keyboard.type('oyuncu');
      await sayfa.keyboard.press('Tab');
      await sayfa.keyboard.type('velto123');
      await sayfa.keyboard.press('Tab');
      const goz = await odak(sayfa);
      assert.deepEqual([goz.id, goz.ad], ['goz', 'Şifreyi göster']);
      await sayfa.keyboard.press('Space');
      assert.equal(await sayfa.getAttribute('#goz', 'aria-pressed'), 'true');
      await ekranlar(sayfa, 'giris');
      for (let i = 0; i < 20; i++) {
        await sayfa.keyboard.press('Tab');
        assert.equal(await sayfa.evaluate(() => !!document.activeElement.closest('#yan, #sayfalar')), false, 'giriş formunun arkasına odaklanıldı');
      }
      await sayfa.focus('#giris-sifre');
      await sayfa.keyboard.press('Enter');
      await sayfa.waitForFunction(() => !document.body.classList.contains('girissiz'));
      await denetle(sayfa, 'girişten sonra ana sayfa');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'installer page: the checkbox and Kur by keyboard, the failure takes the focus to "Yeniden dene"',
    async () => {
      // The download server is unreachable: the game step fails at once.
      const k = await sunucuAc('kurulum', { VELTO_KURULUM: '1', VELTO_DAGITIM: 'https://127.0.0.1:9/yayin.json' }, { jar: false });
      kapanacaklar.push(k.bitir);
      const { sayfa, hatalar, komutlar } = await sayfaAc(k, { sayfaAdi: 'kurulum.html', genislik: 960, yukseklik: 600 });
      await denetle(sayfa, 'kurulum: hoş geldin');
      await tablaBul(sayfa, '#kisayol');
      await sayfa.keyboard.press('Space');
      assert.equal(await sayfa.isChecked('#kisayol'), false);
      await tablaBul(sayfa, '#kur', { geri: true });
      assert.equal((await odak(sayfa)).halka, 'solid');
      await ekranlar(sayfa, 'kurulum');
      await sayfa.keyboard.press('Enter');
      await sayfa.locator('.hal[data-icin="olmadi"]').waitFor();
      assert.deepEqual(komutlar.find((c) => c.ad === 'kur_launcher')?.argumanlar, { kisayol: false });
      assert.equal((await odak(sayfa)).id, 'yeniden');
      await denetle(sayfa, 'kurulum: olmadı');
      assert.deepEqual(hatalar, []);
    },
  ],
];

// Each case is bounded: a page that stops answering fails its case instead of holding the run.
const DURUM_SURESI = 120000;
const sinirli = ([ad, f]) => [
  ad,
  () => {
    let zamanlayici;
    const sure = new Promise((_, reddet) => {
      zamanlayici = setTimeout(() => reddet(new Error(`${DURUM_SURESI / 1000} s içinde bitmedi`)), DURUM_SURESI);
    });
    return Promise.race([f(), sure]).finally(() => clearTimeout(zamanlayici));
  },
];
// The world and the first command runner live through every case; they end with the process.
await durumlariCalistir(durumlar.map(sinirli), { kapanacaklar, tarayici, gecici });
