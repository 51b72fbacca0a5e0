// The pages under real use, in Chromium against the real commands through the browser mode (the
// API stand-in as the friends server): many profile opens and page switches without losing a
// canvas, the pages without WebGL, actions pressed twice, the toast queue, the appearance page
// while the selection file is still being read, the eye button, the friends page's background
// and reloads that wait for the player. Screenshots of the changed states at 1920×1080 and
// 1280×720 go to the given folder.
//
//   node sayfa_dayanikliligi_testi.mjs VELTO_KOMUT API_TAKLIDI EKRAN_KLASORU
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { arkadasDunyasi, komutCagir } from './arkadas_dunyasi.mjs';
import { bekle, chromiumAc, durumlariCalistir, geciciKlasor, tarayiciGerekleri } from './ortak.mjs';

const [komut, apiTaklidi, ekranKlasoru] = process.argv.slice(2);
const { playwright, chromium } = tarayiciGerekleri([['velto-komut', komut], ['api-taklidi', apiTaklidi]]);
fs.mkdirSync(ekranKlasoru, { recursive: true });

const gecici = geciciKlasor('dayaniklilik');
const tarayici = await chromiumAc(playwright, null, { chromium });
const kapanacaklar = [];
// A loaded machine serves the pages slowly; three.js alone is two megabytes.
const UZUN = 120000;
const BOYUTLAR = [[1920, 1080], [1280, 720]];

const { sunucuAc, dunya, sayfaAc } = arkadasDunyasi({
  komut,
  apiTaklidi,
  gecici,
  tarayici,
  kapanacak: (f) => kapanacaklar.push(f),
  uzun: UZUN,
});

// Init script: the WebGL contexts the page makes, and which of them were lost (given back by the
// page, or taken by the browser when too many are alive). Holds no canvas, so that what the page
// lets go can be collected.
function baglamSayaci() {
  window.__gl = [];
  const bilinen = new WeakSet();
  const asil = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (tur, ...a) {
    const c = asil.call(this, tur, ...a);
    if (c && String(tur).includes('webgl') && !bilinen.has(c)) {
      bilinen.add(c);
      const kayit = { tuval: this.id || '(isimsiz)', kayip: false };
      this.addEventListener('webglcontextlost', () => (kayit.kayip = true));
      window.__gl.push(kayit);
    }
    return c;
  };
}


// Holds the page's commands that `tut(govde)` picks until `birak()` lets the held ones go (later
// ones are held again); the others go through.
async function komutTut(sayfa, tut) {
  const tutulan = [];
  await sayfa.route('**/komut', (r) => {
    const govde = JSON.parse(r.request().postData() ?? '{}');
    if (tut(govde)) tutulan.push(r);
    else r.continue();
  });
  return {
    tutulan,
    birak: async () => {
      for (const r of tutulan.splice(0)) await r.continue();
    },
  };
}

// Chromium as `chromiumAc` starts it, with WebGL switched off.
const webglsizAc = () => chromiumAc(playwright, null, { chromium, ek: ['--disable-3d-apis'] });

const ekranlar = async (sayfa, ad) => {
  const onceki = sayfa.viewportSize();
  for (const [g, y] of BOYUTLAR) {
    await sayfa.setViewportSize({ width: g, height: y });
    // The stage is scaled again; a live scene on the page draws at the new size first.
    await sayfa.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const { kare, webgl } = await istatistik(sayfa);
    // Without WebGL the flat pictures stay as drawn.
    if (webgl) await sayfa.waitForFunction((n) => window.veltoKarakter.istatistik().kare > n + 1, kare, { timeout: 10000 });
    await sayfa.screenshot({ path: path.join(ekranKlasoru, `${ad}-${g}x${y}.png`) });
  }
  await sayfa.setViewportSize(onceki);
};
const yanDugme = (sayfa, no) => sayfa.click(`#yan .yan-dugme[data-no="${no}"]`);
const arkCagrilari = (komutlar, uc) => komutlar.filter((k) => k.ad === 'ark' && k.argumanlar.yol.split('?')[0] === uc);
const istatistik = (sayfa) => sayfa.evaluate(() => window.veltoKarakter.istatistik());
const sahne = (ist, id) => ist.sahneler.find((x) => x.id === id);

// Frames drawn for the canvas `id` while the condition holds: it must keep drawing.
async function ciziyor(sayfa, id) {
  const once = sahne(await istatistik(sayfa), id)?.kare ?? 0;
  await bekle(`${id} draws`, async () => (sahne(await istatistik(sayfa), id)?.kare ?? 0) > once + 2, { sure: 20000 });
}

// Whether a 2D canvas shows a figure: a share of its pixels drawn, in several colours.
function duzDolu(sayfa, secici) {
  return sayfa.locator(secici).evaluate((t) => {
    const d = t.getContext('2d').getImageData(0, 0, t.width, t.height).data;
    const renkler = new Set();
    let dolu = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i + 3] === 0) continue;
      dolu++;
      renkler.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    }
    return dolu > 2000 && renkler.size >= 4;
  });
}

async function profilAc(sayfa, ad) {
  const dugme = sayfa.locator(`.ark-lobi-etiket[data-ad="${ad}"] .ark-profil-bak`);
  await dugme.waitFor({ timeout: UZUN });
  await dugme.click();
  await sayfa.locator('.ark-profil .ark-p-ad', { hasText: ad }).waitFor({ timeout: UZUN });
}

const durumlar = [
  [
    'GL contexts: 30 profile opens and 50 page switches keep every canvas drawing, the contexts, geometry and memory bounded',
    async () => {
      const { s } = await dunya('baglamlar', { oyuncular: ['Derin', 'Ayla', 'Kerem'] });
      const { sayfa, hatalar } = await sayfaAc(s, { genislik: 1280, yukseklik: 720, hazirlik: [[baglamSayaci]] });
      const cdp = await sayfa.context().newCDPSession(sayfa);
      const yigin = async () => {
        await cdp.send('HeapProfiler.collectGarbage');
        return (await cdp.send('Runtime.getHeapUsage')).usedSize;
      };
      const canli = () => sayfa.evaluate(() => window.__gl.filter((g) => !g.kayip).length);
      await yanDugme(sayfa, 4);
      await sayfa.locator('.ark-lobi-etiket[data-ad="Kerem"]').waitFor({ timeout: UZUN });
      let ilkYigin = 0;
      for (let i = 0; i < 30; i++) {
        await profilAc(sayfa, i % 2 ? 'Kerem' : 'Ayla');
        // The profile's scene has drawn before it is left.
        await bekle('the profile drawn', async () => (sahne(await istatistik(sayfa), 'ark-profil-tuval')?.kare ?? 0) > 0, { sure: 20000 });
        await sayfa.click('.ark-geri');
        if (i === 4) ilkYigin = await yigin();
      }
      // Page switches; on the appearance page an emote and another wing each time, so the
      // preview changes its props and the lobby is built again for the new wing.
      const ilkGeometri = {};
      const KANATLAR = ['k-anka', 'k-kutup'];
      for (let i = 0; i < 50; i++) {
        const no = [0, 2, 4, 1, 3][i % 5];
        await yanDugme(sayfa, no);
        if (no === 2) {
          await sayfa.click('.gor-kat[data-kat="emote"]');
          await sayfa.click(`.gor-kart[data-id="${i % 2 ? 'm-gitar' : 'm-davul'}"]`);
          await sayfa.click('.gor-kat[data-kat="sirt"]');
          await sayfa.click(`.gor-kart[data-id="${KANATLAR[Math.floor(i / 5) % 2]}"]`);
          await ciziyor(sayfa, 'gor-tuval');
        }
        if (no === 4) {
          await sayfa.locator('.ark-lobi-etiket[data-ad="Ayla"]').waitFor({ timeout: UZUN });
          await ciziyor(sayfa, 'ark-lobi-tuval');
        }
        if (i === 9) {
          const ist = await istatistik(sayfa);
          for (const id of ['gor-tuval', 'ark-lobi-tuval']) ilkGeometri[id] = sahne(ist, id).geometri;
        }
      }
      // Every canvas still draws, and none lost its context to a newer one.
      await yanDugme(sayfa, 0);
      await ciziyor(sayfa, 'karakter');
      await yanDugme(sayfa, 4);
      await ciziyor(sayfa, 'ark-lobi-tuval');
      await profilAc(sayfa, 'Ayla');
      await ciziyor(sayfa, 'ark-profil-tuval');
      const gl = await sayfa.evaluate(() => window.__gl);
      for (const id of ['karakter', 'ark-lobi-tuval', 'gor-tuval']) {
        assert.deepEqual(gl.filter((g) => g.tuval === id).map((g) => g.kayip), [false], `${id}: ${JSON.stringify(gl)}`);
      }
      // Alive: the home character, the lobby, the open profile, the preview, the pictures.
      assert.ok((await canli()) <= 5, `${await canli()} live contexts of ${gl.length}`);
      assert.ok(gl.length >= 30, `${gl.length} contexts made`);
      const ist = await istatistik(sayfa);
      assert.equal(ist.sahneler.filter((x) => x.id === 'ark-profil-tuval').length, 1);
      for (const id of ['gor-tuval', 'ark-lobi-tuval']) {
        assert.ok(sahne(ist, id).geometri <= ilkGeometri[id] + 2, `${id}: ${ilkGeometri[id]} → ${sahne(ist, id).geometri} geometries`);
      }
      const sonYigin = await yigin();
      // Measured here: about +3 MB with the contexts given back, +6.4 MB when they were not.
      assert.ok(sonYigin - ilkYigin < 5e6, `heap ${ilkYigin} → ${sonYigin}`);
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'without WebGL: every page opens, the characters are flat pictures, the lobby and a profile work',
    async () => {
      const { s } = await dunya('webglsiz', { oyuncular: ['Derin', 'Ayla'] });
      const webglsiz = await webglsizAc();
      kapanacaklar.push(() => webglsiz.close().catch(() => {}));
      const { sayfa, hatalar } = await sayfaAc(s, { tarayiciyla: webglsiz });
      assert.equal(await sayfa.evaluate(() => !!document.createElement('canvas').getContext('webgl')), false);
      await sayfa.waitForFunction(() => !document.querySelector('#karakter').hidden, null, { timeout: UZUN });
      await bekle('the home character drawn', () => duzDolu(sayfa, '#karakter'));
      assert.equal((await istatistik(sayfa)).webgl, false);
      await ekranlar(sayfa, 'webglsiz-ana');
      for (const no of [1, 2, 3, 4, 0]) {
        await yanDugme(sayfa, no);
        const acik = await sayfa.evaluate(() => ({
          sayfa: document.body.dataset.sayfa,
          secili: document.querySelector('#yan .yan-dugme.secili')?.dataset.no,
        }));
        assert.deepEqual(acik, { sayfa: String(no), secili: String(no) }, `page ${no}`);
        if (no === 2) {
          await bekle('the preview drawn', () => duzDolu(sayfa, '#gor-tuval'));
          await sayfa.click('.gor-kart[data-id="k-anka"]');
          await sayfa.locator('.gor-kart.takili[data-id="k-anka"]').waitFor();
          await ekranlar(sayfa, 'webglsiz-gorunum');
        }
        if (no === 4) {
          await profilAc(sayfa, 'Ayla');
          await bekle('the profile drawn', () => duzDolu(sayfa, '#ark-profil-tuval'));
          await ekranlar(sayfa, 'webglsiz-profil');
          await sayfa.click('.ark-geri');
          await bekle('the lobby drawn', () => duzDolu(sayfa, '#ark-lobi-tuval'));
          await ekranlar(sayfa, 'webglsiz-arkadaslar');
        }
      }
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'pressed twice: Enter in the chat, "+ Arkadaş ekle" and "Oyuna Çağır" each send one request',
    async () => {
      const { s } = await dunya('iki-kez', { oyuncular: ['Derin', 'Ayla', 'Zeynep'] });
      await komutCagir(s, 'ark', { yol: 'sil', govde: { ad: 'Zeynep' } });
      const { sayfa, komutlar, hatalar } = await sayfaAc(s, { genislik: 1280, yukseklik: 720 });
      await yanDugme(sayfa, 4);
      await profilAc(sayfa, 'Ayla');
      const tut = await komutTut(sayfa, (g) => g.ad === 'ark' && ['mesaj', 'istek', 'davet'].includes(g.argumanlar?.yol));
      const tablo = [
        [
          'Enter twice in the chat',
          'mesaj',
          async () => {
            await sayfa.fill('.ark-yaz-kutu', 'Selam Ayla');
            await sayfa.press('.ark-yaz-kutu', 'Enter');
            // The input empties at once, before the answer.
            assert.equal(await sayfa.inputValue('.ark-yaz-kutu'), '');
            await sayfa.press('.ark-yaz-kutu', 'Enter');
          },
          () => sayfa.locator('.ark-balon.benim', { hasText: 'Selam Ayla' }).waitFor({ timeout: 30000 }),
        ],
        [
          '"Oyuna Çağır" twice',
          'davet',
          async () => {
            const d = sayfa.locator('.ark-p-eylemler button', { hasText: 'Oyuna Çağır' });
            await d.evaluate((x) => {
              x.click();
              x.click();
            });
            assert.equal(await d.isDisabled(), true);
          },
          () => sayfa.waitForFunction(() => window.__tostlar.includes('Ayla oyuna çağrıldı'), null, { timeout: 30000 }),
        ],
        [
          '"+ Arkadaş ekle" twice, and Enter in its box',
          'istek',
          async () => {
            await sayfa.click('.ark-geri');
            await sayfa.fill('#ark-ekle-kutu', 'Zeynep');
            await sayfa.locator('.ark-ekle').evaluate((x) => {
              x.click();
              x.click();
            });
            await sayfa.press('#ark-ekle-kutu', 'Enter');
            // The box is locked while the request is on its way.
            assert.equal(await sayfa.locator('#ark-ekle-kutu').evaluate((k) => k.readOnly), true);
          },
          () => sayfa.waitForFunction(() => window.__tostlar.includes('Zeynep için istek gönderildi'), null, { timeout: 30000 }),
        ],
      ];
      for (const [ad, uc, yap, sonuc] of tablo) {
        await yap();
        await bekle(`${ad}: the request held`, () => tut.tutulan.length > 0);
        await tut.birak();
        await sonuc();
        // The second press would have gone out before the first answer came back.
        assert.equal(arkCagrilari(komutlar, uc).length, 1, ad);
      }
      assert.equal(await sayfa.inputValue('#ark-ekle-kutu'), '');
      assert.equal(await sayfa.locator('#ark-ekle-kutu').evaluate((k) => k.readOnly), false);
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'toasts: a later one waits for the shown one; errors go ahead of the rest',
    async () => {
      const { s, kisiler } = await dunya('tostlar', { oyuncular: ['Derin', 'Ayla'] });
      const { sayfa, hatalar } = await sayfaAc(s, { genislik: 1280, yukseklik: 720, saat: true, tostSuresi: true });
      await sayfa.locator('#arkadas-alt', { hasText: '1 çevrimiçi' }).waitFor({ timeout: UZUN });
      // The login gave the page the account's name; a name the launcher refuses makes OYNA fail
      // with the launcher's own message.
      await sayfa.evaluate(() => (ayar.ad = 'x'));
      // Time jumps; the next toast opens a moment after the last one closed.
      const ileri = async (ms) => {
        await sayfa.clock.fastForward(ms);
        await sayfa.clock.fastForward(300);
      };
      // The start's toasts (no Minecraft here) are let go first.
      for (let i = 0; i < 3; i++) await ileri(4500);
      const gosterilen = () => sayfa.evaluate(() => (document.querySelector('#tost.acik') ? document.querySelector('#tost').textContent : null));
      await sayfa.click('#oyna');
      const hata = 'Oyuncu adı 3-16 harf, rakam ya da _ olmalı';
      await sayfa.waitForFunction((h) => document.querySelector('#tost.acik')?.textContent === h, hata, { timeout: 30000 });
      await kisiler.Ayla.yap('mesaj', { ad: 'Derin', metin: 'Selam!' });
      await sayfa.locator('#arkadas-rozet', { hasText: '1' }).waitFor({ timeout: 30000 });
      // The friend's toast is waiting; the error stays for its nine seconds.
      assert.equal(await gosterilen(), hata);
      await ileri(7500);
      assert.equal(await gosterilen(), hata);
      await ileri(1500);
      assert.equal(await gosterilen(), 'Ayla sana yazdı');
      await ileri(4500);
      assert.equal(await gosterilen(), null);

      // Errors go ahead of the waiting ones; a text already waiting is not queued twice.
      await sayfa.evaluate(() => {
        mesaj('Bilgi 1');
        mesaj('Bilgi 2');
        hataMesaji('Hata 1');
        mesaj('Bilgi 2');
        hataMesaji('Hata 2');
      });
      const sira = [];
      for (let i = 0; i < 6; i++) {
        const t = await gosterilen();
        if (t && t !== sira.at(-1)) sira.push(t);
        await ileri(4500);
      }
      assert.deepEqual(sira, ['Bilgi 1', 'Hata 1', 'Hata 2', 'Bilgi 2']);
      await sayfa.evaluate(() => {
        mesaj('Ayla sana yazdı');
        hataMesaji('Oyuncu adı 3-16 harf, rakam ya da _ olmalı', 9000);
      });
      await ekranlar(sayfa, 'tost');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'appearance: cards picked before kozmetik_oku answers stay; taking off a name tag throws nothing',
    async () => {
      const s = await sunucuAc('okuma');
      const dosya = path.join(s.veri, 'velto', 'secim.json');
      fs.mkdirSync(path.dirname(dosya), { recursive: true });
      fs.writeFileSync(dosya, JSON.stringify({ esya: 'k-kutup', mod: 'performans', sapka: 's-kral', omuz: null, etiket: 'e-alev' }));
      const { sayfa, komutlar, hatalar } = await sayfaAc(s, { genislik: 1280, yukseklik: 720 });
      await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
      const tut = await komutTut(sayfa, (g) => g.ad === 'kozmetik_oku');
      const kat = (id) => sayfa.click(`.gor-kat[data-kat="${id}"]`);
      const takili = (id) => sayfa.locator(`.gor-kart.takili[data-id="${id}"]`);
      await yanDugme(sayfa, 2);
      await bekle('the page reading the file', () => tut.tutulan.length === 1);
      await kat('omuz');
      await sayfa.click('.gor-kart[data-id="o-tilki"]');
      await kat('sirt');
      await sayfa.click('.gor-kart[data-id="k-anka"]');
      // Nothing is saved over the file before its answer.
      assert.equal(komutlar.filter((k) => k.ad === 'kozmetik_ek' || k.ad === 'kozmetik_sec').length, 0);
      await tut.birak();
      await takili('k-anka').waitFor();
      await kat('omuz');
      await takili('o-tilki').waitFor();
      await kat('sapka');
      await takili('s-kral').waitFor();
      await sayfa.locator('.gor-kipler .secili[data-kip="performans"]').waitFor();
      const secim = () => JSON.parse(fs.readFileSync(dosya, 'utf8'));
      await bekle('the file holds both', () => secim().esya === 'k-anka' && secim().omuz === 'o-tilki').catch((e) => {
        console.log(JSON.stringify(secim()), JSON.stringify(komutlar.filter((k) => k.ad.startsWith('kozmetik'))));
        throw e;
      });
      assert.deepEqual(secim(), { esya: 'k-anka', mod: 'performans', sapka: 's-kral', omuz: 'o-tilki', etiket: 'e-alev' });

      // The name tag: taken off, put on, taken off again.
      await kat('etiket');
      const etiket = () => sayfa.locator('.gor-etiket').getAttribute('class');
      assert.match(await etiket(), /etiket-alev/);
      for (const [id, beklenen] of [['e-alev', null], ['e-velto', 'e-velto'], ['e-velto', null]]) {
        await sayfa.click(`.gor-kart[data-id="${id}"]`);
        await bekle(`${id}: saved`, () => secim().etiket === beklenen);
        assert.equal(/etiket-\w/.test(await etiket()), beklenen !== null, await etiket());
      }
      await ciziyor(sayfa, 'gor-tuval');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'eye button: its label says what a press does',
    async () => {
      const s = await sunucuAc('goz');
      const { sayfa, hatalar } = await sayfaAc(s, { genislik: 1280, yukseklik: 720 });
      await sayfa.fill('#giris-sifre', 'gizli-sifre');
      const goz = async () => ({
        tur: await sayfa.getAttribute('#giris-sifre', 'type'),
        baslik: await sayfa.getAttribute('#goz', 'title'),
        etiket: await sayfa.getAttribute('#goz', 'aria-label'),
        acik: await sayfa.locator('#goz').evaluate((d) => d.classList.contains('acik')),
        odak: await sayfa.evaluate(() => document.activeElement.id),
      });
      assert.deepEqual({ ...(await goz()), odak: 'giris-sifre' }, { tur: 'password', baslik: 'Şifreyi göster', etiket: 'Şifreyi göster', acik: false, odak: 'giris-sifre' });
      await sayfa.click('#goz');
      assert.deepEqual(await goz(), { tur: 'text', baslik: 'Şifreyi gizle', etiket: 'Şifreyi gizle', acik: true, odak: 'giris-sifre' });
      await ekranlar(sayfa, 'giris-sifre-acik');
      await sayfa.click('#goz');
      assert.deepEqual(await goz(), { tur: 'password', baslik: 'Şifreyi göster', etiket: 'Şifreyi göster', acik: false, odak: 'giris-sifre' });
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'friends page: stands on its own scene picture',
    async () => {
      const { s } = await dunya('zemin', { oyuncular: ['Derin', 'Ayla'] });
      const { sayfa, hatalar } = await sayfaAc(s);
      await yanDugme(sayfa, 4);
      await sayfa.locator('.ark-lobi-etiket[data-ad="Ayla"]').waitFor({ timeout: UZUN });
      const zemin = await sayfa.locator('#arkadas').evaluate((e) => getComputedStyle(e).backgroundImage);
      assert.match(zemin, /img\/arkadas-sahne\.jpg/);
      const resim = await sayfa.evaluate(async () => {
        const r = new Image();
        r.src = 'img/arkadas-sahne.jpg';
        await r.decode();
        return [r.naturalWidth, r.naturalHeight];
      });
      assert.ok(resim[0] >= 1600 && resim[1] >= 900, String(resim));
      // Not the blurred theme picture of the other pages.
      assert.equal(await sayfa.evaluate(() => document.body.classList.contains('arka-bulanik')), false);
      await ciziyor(sayfa, 'ark-lobi-tuval');
      await ekranlar(sayfa, 'arkadaslar-zemin');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'background choice: the reload waits while a password is typed, OYNA runs or a mod is removed',
    async () => {
      const s = await sunucuAc('yenile');
      const tablo = [
        [
          'a password typed',
          async (sayfa) => {
            await sayfa.fill('#giris-sifre', 'yarim');
            return () => sayfa.fill('#giris-sifre', '');
          },
        ],
        [
          'OYNA running',
          async (sayfa) => {
            await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
            const tut = await komutTut(sayfa, (g) => g.ad === 'oyna');
            await sayfa.click('#oyna');
            await bekle('oyna held', () => tut.tutulan.length === 1);
            return tut.birak;
          },
        ],
        [
          'a mod being removed',
          async (sayfa) => {
            await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
            const tut = await komutTut(sayfa, (g) => g.ad === 'mod_kaldir');
            // As the mods page calls it; the answer is not waited for here.
            await sayfa.evaluate(() => {
              invoke('mod_kaldir', { id: 'ornek' }).catch(() => {});
            });
            await bekle('mod_kaldir held', () => tut.tutulan.length === 1);
            return tut.birak;
          },
        ],
      ];
      for (const [ad, basla] of tablo) {
        const { sayfa, baglam } = await sayfaAc(s, { genislik: 1280, yukseklik: 720, saat: true });
        const bitir = await basla(sayfa);
        let yuklendi = false;
        sayfa.on('load', () => (yuklendi = true));
        await sayfa.evaluate(() => document.querySelector('#tema-secim [data-tema="sakura"]').click());
        await sayfa.waitForFunction(() => window.__tostlar.includes('Sayfa, işin bitince yenilenecek.'), null, { timeout: 10000 });
        assert.equal(await sayfa.evaluate(() => JSON.parse(localStorage.getItem('velto')).tema), 'sakura', ad);
        if (ad === 'a password typed') await ekranlar(sayfa, 'yenileme-bekliyor');
        // The page looks again every second; two looks later it is still the same page.
        for (let i = 0; i < 2; i++) await sayfa.clock.fastForward(1100);
        await sayfa.evaluate(() => true);
        assert.equal(yuklendi, false, ad);
        await bitir();
        await bekle(`${ad}: reloaded`, () => yuklendi, { sure: 15000 });
        await sayfa.waitForFunction(() => document.body?.dataset.tema === 'sakura', null, { timeout: UZUN });
        await baglam.close();
      }
    },
  ],
];

await durumlariCalistir(durumlar, { kapanacaklar, tarayici, gecici });
