// The appearance page, the character renderer and the friends page in Chromium against the real
// commands through the browser mode, with the API stand-in as the friends server. The other
// players of a case are driven through the stand-in's API directly. Screenshots of the
// appearance page, the lobby, a profile and a chat go to the given folder.
//
//   node gorunum_arkadas_testi.mjs VELTO_KOMUT API_TAKLIDI EKRAN_KLASORU
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { arkadasDunyasi } from './arkadas_dunyasi.mjs';
import { pngYaz } from './ekran.mjs';
import { bekle, calistir, chromiumAc, geciciKlasor, komutlariIzle, tekTema, tarayiciGerekleri } from './ortak.mjs';

const [komut, apiTaklidi, ekranKlasoru] = process.argv.slice(2);
const { playwright, chromium } = tarayiciGerekleri([['velto-komut', komut], ['api-taklidi', apiTaklidi]]);
fs.mkdirSync(ekranKlasoru, { recursive: true });

const gecici = geciciKlasor('gorunum-arkadas');
const tarayici = await chromiumAc(playwright, null, { chromium });
let kapanacaklar = [];
// A loaded machine serves the pages slowly; three.js alone is two megabytes.
const UZUN = 120000;

const { sunucuAc, dunya, sayfaAc } = arkadasDunyasi({
  komut,
  apiTaklidi,
  gecici,
  tarayici,
  kapanacak: (f) => kapanacaklar.push(f),
  uzun: UZUN,
});

const tostlar = (sayfa) => sayfa.evaluate(() => window.__tostlar);
const tostBekle = (sayfa, yazi, timeout = 30000) =>
  sayfa.waitForFunction((y) => window.__tostlar.includes(y), yazi, { timeout });
const arkCagrilari = (komutlar, uc) => komutlar.filter((k) => k.ad === 'ark' && k.argumanlar.yol.split('?')[0] === uc);
const ekran = (sayfa, ad) => sayfa.screenshot({ path: path.join(ekranKlasoru, ad) });

async function arkadaslarAc(sayfa) {
  await sayfa.click('#yan .yan-dugme[data-no="4"]');
  await sayfa.locator('.ark-paneller .ark-panel').first().waitFor({ timeout: UZUN });
}
async function profilAc(sayfa, ad) {
  await sayfa.evaluate(() => document.querySelector('#tost').classList.remove('acik'));
  const dugme = sayfa.locator(`.ark-lobi-etiket[data-ad="${ad}"] .ark-profil-bak, .ark-satir-dugme[data-ad="${ad}"]`).first();
  await dugme.waitFor({ timeout: UZUN });
  await dugme.click();
  await sayfa.locator('.ark-profil .ark-p-ad', { hasText: ad }).waitFor({ timeout: UZUN });
}

// Distinct colours of a picture given by address, decoded by the page itself.
function resimRenkleri(sayfa, adres) {
  return sayfa.evaluate(async (a) => {
    const r = new Image();
    r.src = a;
    await r.decode();
    const t = document.createElement('canvas');
    t.width = r.naturalWidth;
    t.height = r.naturalHeight;
    const c = t.getContext('2d');
    c.drawImage(r, 0, 0);
    const d = c.getImageData(0, 0, t.width, t.height).data;
    const renkler = new Set();
    let dolu = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i + 3] === 0) continue;
      dolu++;
      renkler.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    }
    return { renkler: renkler.size, dolu, toplam: d.length / 4 };
  }, adres);
}

const durumlar = [
  [
    'renderer: the home character and the pictures draw; frames are capped and stop on other pages',
    async () => {
      const s = await sunucuAc('cizer');
      const { sayfa, hatalar } = await sayfaAc(s);
      await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
      await sayfa.waitForFunction(() => !document.querySelector('#karakter').hidden, null, { timeout: UZUN });
      // The live canvas as the screen shows it.
      const kare = await sayfa.locator('#karakter').screenshot({ omitBackground: true });
      const canli = await resimRenkleri(sayfa, `data:image/png;base64,${kare.toString('base64')}`);
      assert.ok(canli.renkler > 20, `the character canvas shows ${canli.renkler} colours`);
      // A bust of the default skin and a wing picture from the shared picture renderer.
      const bust = await sayfa.evaluate(() => window.veltoKarakter.bust('img/ponkari.png', false));
      const b = await resimRenkleri(sayfa, bust);
      assert.ok(b.dolu > b.toplam * 0.05 && b.renkler > 8, JSON.stringify(b));
      const kanat = await sayfa.evaluate(() => window.veltoKarakter.esyaResmi('k-anka'));
      const k = await resimRenkleri(sayfa, kanat);
      assert.ok(k.dolu > k.toplam * 0.05 && k.renkler > 8, JSON.stringify(k));
      assert.equal(await sayfa.evaluate(() => window.veltoKarakter.esyaResmi('k-zumrut')), 'img/kanat/k-zumrut.png');
      assert.equal(await sayfa.evaluate(() => window.veltoKarakter.esyaResmi('s-kral')), null);

      // At most 30 frames a second for the one visible scene.
      const sahne = (ist, id) => ist.sahneler.find((x) => x.id === id)?.kare ?? 0;
      const once = await sayfa.evaluate(() => window.veltoKarakter.istatistik());
      const t0 = Date.now();
      await sayfa.waitForTimeout(2000);
      const sonra = await sayfa.evaluate(() => window.veltoKarakter.istatistik());
      const sure = (Date.now() - t0) / 1000;
      const cizilen = sahne(sonra, 'karakter') - sahne(once, 'karakter');
      assert.ok(cizilen > 0, 'the home character is drawn');
      assert.ok(cizilen <= 31 * sure + 2, `${cizilen} frames in ${sure} s`);
      assert.equal(sonra.kare - once.kare, cizilen, 'no other scene draws on the home page');

      // Another page: the home character stops; the preview is the only scene drawn.
      await sayfa.click('#yan .yan-dugme[data-no="2"]');
      await sayfa.waitForTimeout(500);
      const a = await sayfa.evaluate(() => window.veltoKarakter.istatistik());
      await sayfa.waitForTimeout(1500);
      const b2 = await sayfa.evaluate(() => window.veltoKarakter.istatistik());
      assert.equal(sahne(b2, 'karakter'), sahne(a, 'karakter'));
      assert.ok(sahne(b2, 'gor-tuval') > sahne(a, 'gor-tuval'));
      // A hidden window draws nothing at all.
      await sayfa.evaluate(() => (window.veltoGizli = true));
      await sayfa.waitForTimeout(300);
      const c = await sayfa.evaluate(() => window.veltoKarakter.istatistik().kare);
      await sayfa.waitForTimeout(1000);
      assert.equal(await sayfa.evaluate(() => window.veltoKarakter.istatistik().kare), c);
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'appearance: a wing takes off the cape (kozmetik_sec); hats, pets and tags go with kozmetik_ek',
    async () => {
      const s = await sunucuAc('gorunum');
      const { sayfa, komutlar, hatalar } = await sayfaAc(s);
      await sayfa.evaluate(() => {
        document.body.classList.remove('girissiz');
        window.esyalar = [];
        window.addEventListener('velto-esya', (e) => window.esyalar.push(e.detail));
      });
      await sayfa.click('#yan .yan-dugme[data-no="2"]');
      const kat = (id) => sayfa.click(`.gor-kat[data-kat="${id}"]`);
      const kart = (id) => sayfa.locator(`.gor-kart[data-id="${id}"]`);
      const secim = () => JSON.parse(fs.readFileSync(path.join(s.veri, 'velto', 'secim.json'), 'utf8'));
      const son = (ad) => komutlar.filter((k) => k.ad === ad).at(-1)?.argumanlar;
      const sayi = (ad) => komutlar.filter((k) => k.ad === ad).length;

      await kat('pelerin');
      await kart('p-velto').click();
      await bekle('the cape saved', () => sayi('kozmetik_sec') === 1);
      assert.deepEqual(son('kozmetik_sec'), { esya: 'p-velto', kip: 'normal' });
      await kat('sirt');
      await kart('k-anka').click();
      await bekle('the wing saved', () => sayi('kozmetik_sec') === 2);
      assert.deepEqual(son('kozmetik_sec'), { esya: 'k-anka', kip: 'normal' });
      await bekle('the file written', () => secim().esya === 'k-anka');
      assert.equal(await kart('k-anka').locator('.gor-kart-dene').textContent(), 'ÜSTÜNDE');
      assert.equal(await sayfa.evaluate(() => localStorage.getItem('veltoKanat')), 'k-anka');
      await kat('pelerin');
      assert.equal(await kart('p-velto').locator('.gor-kart-dene').textContent(), 'DENE');
      assert.equal(await sayfa.locator('.gor-kat[data-kat="pelerin"] .gor-nokta').count(), 0);
      assert.equal(await sayfa.locator('.gor-kat[data-kat="sirt"] .gor-nokta').count(), 1);

      await kat('sapka');
      await kart('s-kral').click();
      await kat('omuz');
      await kart('o-tilki').click();
      await kat('etiket');
      assert.equal(await sayfa.locator('.gor-yolda').textContent(), 'Daha fazlası yolda');
      await kart('e-alev').click();
      await kat('sapka');
      await kart('s-kral').click(); // worn: takes it off
      await bekle('four additions saved', () => sayi('kozmetik_ek') === 4);
      assert.deepEqual(
        komutlar.filter((k) => k.ad === 'kozmetik_ek').map((k) => k.argumanlar),
        [
          { sapka: 's-kral', omuz: null, etiket: null },
          { sapka: 's-kral', omuz: 'o-tilki', etiket: null },
          { sapka: 's-kral', omuz: 'o-tilki', etiket: 'e-alev' },
          { sapka: null, omuz: 'o-tilki', etiket: 'e-alev' },
        ],
      );
      assert.ok(await sayfa.locator('.gor-etiket.etiket-alev').isVisible());

      // An emote plays without saving anything; the mode is saved like a wing change.
      await kat('emote');
      assert.deepEqual(await sayfa.locator('.gor-grup').allTextContents(), ['Danslar', 'Tepkiler', 'Hareketler', 'Eşyayla']);
      await kart('m-halay').click();
      await sayfa.click('.gor-kipler [data-kip="performans"]');
      await bekle('the mode saved', () => sayi('kozmetik_sec') === 3);
      assert.deepEqual(son('kozmetik_sec'), { esya: 'k-anka', kip: 'performans' });
      assert.equal(sayi('kozmetik_ek'), 4);
      await bekle('the file complete', () => secim().omuz === 'o-tilki' && secim().mod === 'performans');
      assert.deepEqual(Object.entries(secim()), [
        ['esya', 'k-anka'],
        ['mod', 'performans'],
        ['sapka', null],
        ['omuz', 'o-tilki'],
        ['etiket', 'e-alev'],
      ]);
      assert.deepEqual(await sayfa.evaluate(() => window.esyalar), ['p-velto', 'k-anka', 'k-anka']);

      // Back on the home page the card and the character follow the worn wing.
      await sayfa.click('#yan .yan-dugme[data-no="0"]');
      assert.equal(await sayfa.locator('#gorunum-alt').textContent(), '49 kanat, 4 pelerin');
      assert.deepEqual(
        await sayfa.locator('#gorunum-hizli .hizli-kanat').evaluateAll((d) => d.map((x) => x.dataset.id)),
        ['k-anka', 'k-kutup', 'k-velto', 'k-buz'],
      );
      assert.ok(await sayfa.locator('#gorunum-hizli .hizli-kanat.takili[data-id="k-anka"]').isVisible());
      // A quick button wears its wing with the stored mode.
      await sayfa.click('#gorunum-hizli .hizli-kanat[data-id="k-buz"]');
      await bekle('the quick wing saved', () => sayi('kozmetik_sec') === 4);
      assert.deepEqual(son('kozmetik_sec'), { esya: 'k-buz', kip: 'performans' });

      // Reopening reads the file: the page shows what the file says.
      await sayfa.reload();
      await sayfa.waitForFunction(() => window.veltoKarakter, null, { timeout: UZUN });
      await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
      await sayfa.click('#yan .yan-dugme[data-no="2"]');
      await sayfa.locator('.gor-kart.takili[data-id="k-buz"]').waitFor({ timeout: UZUN });
      await sayfa.locator('.gor-kipler .secili[data-kip="performans"]').waitFor();
      await kat('omuz');
      await sayfa.locator('.gor-kart.takili[data-id="o-tilki"]').waitFor();
      // The cards' pictures arrive in the background.
      await kat('sirt');
      await sayfa.waitForFunction(
        () => [...document.querySelectorAll('.gor-kart-resim')].filter((i) => i.complete && i.naturalWidth > 0).length >= 12,
        null,
        { timeout: UZUN },
      );
      await sayfa.waitForTimeout(800);
      await ekran(sayfa, 'gorunum-1600x940.png');
      await sayfa.setViewportSize({ width: 1280, height: 720 });
      await sayfa.waitForTimeout(600);
      await ekran(sayfa, 'gorunum-1280x720.png');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'hand-over of veltoKanat: sent once when the file lacks it, never over a chosen one',
    async () => {
      const s = await sunucuAc('devir');
      const dosya = path.join(s.veri, 'velto', 'secim.json');
      const secimYaz = (icerik) => {
        fs.mkdirSync(path.dirname(dosya), { recursive: true });
        if (icerik === null) fs.rmSync(dosya, { force: true });
        else fs.writeFileSync(dosya, JSON.stringify(icerik));
      };
      const bos = { esya: null, mod: 'performans', sapka: null, omuz: null, etiket: null };
      const tablo = [
        ['no file: the stored wing with the stored mode', null, { veltoKanat: 'k-kutup', veltoMod: 'normal' }, { esya: 'k-kutup', kip: 'normal' }],
        ['no file and no stored mode: "normal"', null, { veltoKanat: 'p-gece' }, { esya: 'p-gece', kip: 'normal' }],
        ['file without a wing, a scene wing stored: sent with the file\'s mode', bos, { veltoKanat: 'k-zumrut', veltoMod: 'normal' }, { esya: 'k-zumrut', kip: 'performans' }],
        ['file without a wing, another wing stored: not sent', bos, { veltoKanat: 'k-kutup' }, null],
        ['scene wing, but already handed over once: not sent', bos, { veltoKanat: 'k-zumrut', veltoOyunda: '1' }, null],
        ['file with a wing: not sent', { ...bos, esya: 'k-anka' }, { veltoKanat: 'k-zumrut' }, null],
        ['nothing stored: nothing sent', null, {}, null],
      ];
      for (const [ad, icerik, depo, beklenen] of tablo) {
        secimYaz(icerik);
        // Only the commands are looked at: a small window draws less.
        const baglam = await tarayici.newContext({ viewport: { width: 800, height: 470 } });
        await tekTema(baglam);
        try {
          const sayfa = await baglam.newPage();
          await sayfa.addInitScript((d) => {
            if (sessionStorage.getItem('hazir')) return;
            sessionStorage.setItem('hazir', '1');
            for (const [k, v] of Object.entries(d)) localStorage.setItem(k, v);
          }, depo);
          const komutlar = komutlariIzle(sayfa);
          // Answers of kozmetik_oku that reached the page: the hand-over decides on one.
          let okumalar = 0;
          sayfa.on('response', (y) => {
            if (y.url().endsWith('/komut') && y.request().postData()?.includes('"ad":"kozmetik_oku"')) okumalar++;
          });
          await sayfa.goto(s.sayfa('index.html'));
          await sayfa.waitForFunction(() => localStorage.getItem('veltoOyunda') === '1', null, { timeout: UZUN });
          await sayfa.waitForTimeout(300);
          const gonderilen = komutlar.filter((k) => k.ad === 'kozmetik_sec').map((k) => k.argumanlar);
          assert.deepEqual(gonderilen, beklenen ? [beklenen] : [], ad);
          // A second start of the page sends nothing more.
          if (!beklenen) continue;
          const istenen = () => komutlar.filter((k) => k.ad === 'kozmetik_oku').length;
          const onceki = istenen();
          await sayfa.reload();
          await sayfa.waitForFunction(() => document.body && !document.body.classList.contains('bekliyor'), null, { timeout: UZUN });
          // Every kozmetik_oku of the new page answered, then the time a call would take to go out.
          await bekle(`${ad}: kozmetik_oku answered again`, () => istenen() > onceki && okumalar === istenen(), { sure: UZUN });
          await sayfa.waitForTimeout(300);
          assert.equal(komutlar.filter((k) => k.ad === 'kozmetik_sec').length, 1, `${ad}: again`);
        } finally {
          await baglam.close();
        }
      }
    },
  ],
  [
    'long poll: backs off 2 → 60 s while the API is down, shows it, and recovers',
    async () => {
      const { s, kisiler } = await dunya('geri-cekil', { oyuncular: ['Derin', 'Ayla'] });
      // The waits between failed polls are recorded and kept short; the eighth is held.
      const beklemeler = () => {
        window.__beklemeler = [];
        window.veltoArkBekle = (ms) =>
          new Promise((coz) => {
            window.__beklemeler.push(ms);
            if (window.__beklemeler.length < 8) setTimeout(coz, 5);
            else window.__birak = coz;
          });
      };
      const { sayfa, komutlar, hatalar } = await sayfaAc(s, { hazirlik: [[beklemeler]] });
      await arkadaslarAc(sayfa);
      await sayfa.locator('.ark-durum-satiri', { hasText: '1 çevrimiçi' }).waitFor({ timeout: UZUN });
      // The API goes away: every `ark` call fails as the launcher reports a network failure.
      let kapali = true;
      await sayfa.route('**/komut', async (r) => {
        const govde = JSON.parse(r.request().postData() ?? '{}');
        if (kapali && govde.ad === 'ark') {
          return r.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ hata: { kod: 'ag', hata: 'İnternete bağlanılamadı.' } }) });
        }
        return r.continue();
      });
      // The poll waiting at the server comes back with the next change.
      await kisiler.Ayla.yap('ayar', { secim: 'mesgul' });
      await sayfa.waitForFunction(() => window.__beklemeler.length === 8, null, { timeout: UZUN });
      assert.deepEqual(await sayfa.evaluate(() => window.__beklemeler), [2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000]);
      await sayfa.locator('.ark-durum-satiri', { hasText: 'Bağlantı yok' }).waitFor();
      // The state already shown stays on the page.
      assert.equal(await sayfa.locator('.ark-lobi-etiket[data-ad="Ayla"]').count(), 1);
      // Back again: the held poll goes on and waits at the server until something changes.
      kapali = false;
      const oncekiYoklama = arkCagrilari(komutlar, 'durum').length;
      await sayfa.evaluate(() => window.__birak());
      await bekle('a poll at the server', () => arkCagrilari(komutlar, 'durum').length > oncekiYoklama);
      await kisiler.Ayla.yap('mesaj', { ad: 'Derin', metin: 'Geri geldim' });
      await sayfa.locator('.ark-durum-satiri', { hasText: '1 çevrimiçi' }).waitFor({ timeout: UZUN });
      await tostBekle(sayfa, 'Ayla sana yazdı');
      // A new outage starts again from 2 seconds.
      kapali = true;
      await sayfa.evaluate(() => (window.__beklemeler = [0, 0, 0, 0, 0, 0]));
      await kisiler.Ayla.yap('ayar', { secim: 'hazir' });
      await sayfa.waitForFunction(() => window.__beklemeler.length === 8, null, { timeout: UZUN });
      assert.deepEqual((await sayfa.evaluate(() => window.__beklemeler)).slice(6), [2000, 4000]);
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'messages: "{ad} sana yazdı" toasts, except for a muted friend and the open profile; badges count all',
    async () => {
      const { s, kisiler } = await dunya('tost', { oyuncular: ['Derin', 'Ayla', 'Kerem'] });
      const { sayfa, hatalar } = await sayfaAc(s);
      await sayfa.locator('#arkadas-alt', { hasText: '2 çevrimiçi' }).waitFor({ timeout: UZUN });
      await kisiler.Ayla.yap('mesaj', { ad: 'Derin', metin: 'Selam!' });
      await tostBekle(sayfa, 'Ayla sana yazdı');
      await sayfa.locator('#arkadas-rozet', { hasText: '1' }).waitFor();

      // Kerem is muted from his profile's menu.
      await arkadaslarAc(sayfa);
      await profilAc(sayfa, 'Kerem');
      await sayfa.click('.ark-uc');
      await sayfa.click('.ark-menu-satir:text-is("Sessize al")');
      await sayfa.locator('.ark-zil.sessiz[title="Sesini aç"]').waitFor();
      assert.deepEqual(await sayfa.evaluate(() => JSON.parse(localStorage.getItem('veltoSessiz'))), ['Kerem']);
      await sayfa.click('.ark-geri');
      await kisiler.Kerem.yap('mesaj', { ad: 'Derin', metin: 'Sessizce' });
      await sayfa.locator('#arkadas-rozet', { hasText: '2' }).waitFor({ timeout: 30000 });

      // With Ayla's profile open her message reloads the chat instead.
      await profilAc(sayfa, 'Ayla');
      await sayfa.locator('.ark-balon', { hasText: 'Selam!' }).waitFor({ timeout: 30000 });
      await kisiler.Ayla.yap('mesaj', { ad: 'Derin', metin: 'Profilindeyim' });
      await sayfa.locator('.ark-balon', { hasText: 'Profilindeyim' }).waitFor({ timeout: 30000 });
      await sayfa.locator('#arkadas-rozet', { hasText: '3' }).waitFor();
      assert.deepEqual((await tostlar(sayfa)).filter((t) => t.includes('sana yazdı')), ['Ayla sana yazdı']);

      // Sending: the input empties and the message shows on the player's side.
      await sayfa.fill('.ark-yaz-kutu', '  Geliyorum birazdan  ');
      await sayfa.press('.ark-yaz-kutu', 'Enter');
      await sayfa.locator('.ark-balon.benim', { hasText: 'Geliyorum birazdan' }).waitFor({ timeout: 30000 });
      assert.equal(await sayfa.inputValue('.ark-yaz-kutu'), '');
      await sayfa.click('.ark-hizli-dugme:text-is("Neredesin?")');
      await sayfa.locator('.ark-balon.benim', { hasText: 'Neredesin?' }).waitFor({ timeout: 30000 });
      await sayfa.click('.ark-p-eylemler button:text-is("Takıma Al")');
      await tostBekle(sayfa, 'Ayla takımına davet edildi');
      await sayfa.locator('.ark-davet.benim', { hasText: 'sen gönderdin' }).waitFor({ timeout: 30000 });
      await sayfa.waitForTimeout(500);
      await ekran(sayfa, 'profil-sohbet-1600x940.png');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'lobby: nine online friends make three pages of four that wrap around',
    async () => {
      const arkadaslar = ['Ayla', 'Berk', 'Cem', 'Defne', 'Ece', 'Fırat_1', 'Gizem', 'Hakan', 'Irmak'].map((a) => a.replace('ı', 'i'));
      const { s } = await dunya('lobi', { oyuncular: ['Derin', ...arkadaslar, 'Uzak'], arkadaslar: [...arkadaslar, 'Uzak'], cevrimici: arkadaslar });
      const { sayfa, hatalar } = await sayfaAc(s);
      await arkadaslarAc(sayfa);
      const sayfaNo = () => sayfa.locator('.ark-sayfa-no').textContent();
      const etiketler = () => sayfa.locator('.ark-lobi-etiket[data-ad]').evaluateAll((e) => e.map((x) => x.dataset.ad));
      await sayfa.waitForFunction(() => document.querySelectorAll('.ark-lobi-etiket[data-ad]').length === 4, null, { timeout: UZUN });
      assert.equal(await sayfaNo(), '1 / 3');
      const gorulen = [...(await etiketler())];
      assert.equal(await sayfa.locator('.ark-lobi-ekle').count(), 0);
      await ekran(sayfa, 'lobi-1600x940.png');
      await sayfa.click('.ark-ok-sag');
      await sayfa.locator('.ark-sayfa-no', { hasText: '2 / 3' }).waitFor();
      await sayfa.waitForFunction(() => document.querySelectorAll('.ark-lobi-etiket[data-ad]').length === 4, null, { timeout: UZUN });
      gorulen.push(...(await etiketler()));
      await sayfa.click('.ark-ok-sag');
      await sayfa.locator('.ark-sayfa-no', { hasText: '3 / 3' }).waitFor();
      await sayfa.waitForFunction(() => document.querySelectorAll('.ark-lobi-etiket[data-ad]').length === 1, null, { timeout: UZUN });
      gorulen.push(...(await etiketler()));
      // The last page has room: the placeholder to add a friend focuses the add box.
      await sayfa.locator('.ark-lobi-ekle').click();
      assert.equal(await sayfa.evaluate(() => document.activeElement.id), 'ark-ekle-kutu');
      assert.deepEqual([...gorulen].sort(), [...arkadaslar].sort());
      await sayfa.click('.ark-ok-sag');
      await sayfa.locator('.ark-sayfa-no', { hasText: '1 / 3' }).waitFor();
      await sayfa.click('.ark-ok-sol');
      await sayfa.locator('.ark-sayfa-no', { hasText: '3 / 3' }).waitFor();
      // The offline friend is in the panel, not the lobby; the card counts the online ones.
      assert.deepEqual(await sayfa.locator('.ark-paneller .ark-satir-dugme').evaluateAll((e) => e.map((x) => x.dataset.ad)), ['Uzak']);
      assert.equal(await sayfa.locator('.ark-durum-satiri').textContent(), '9 çevrimiçi');
      await sayfa.setViewportSize({ width: 1280, height: 720 });
      await sayfa.click('.ark-ok-sag');
      await sayfa.waitForFunction(() => document.querySelectorAll('.ark-lobi-etiket[data-ad]').length === 4, null, { timeout: UZUN });
      await sayfa.waitForTimeout(800);
      await ekran(sayfa, 'lobi-1280x720.png');
      await sayfa.click('#yan .yan-dugme[data-no="0"]');
      assert.ok((await sayfa.locator('#arkadas-alt').textContent()).includes('9 çevrimiçi'));
      assert.equal(await sayfa.locator('#kart-arkadas .ark-kart-kisi').count(), 4);
      await sayfa.setViewportSize({ width: 1600, height: 940 });
      await sayfa.waitForTimeout(1500);
      await ekran(sayfa, 'ana-arkadaslar-1600x940.png');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'profile menu: removing and blocking take a second click; requests are answered from the panel',
    async () => {
      const { s, kisiler, ai } = await dunya('onay', { oyuncular: ['Derin', 'Ayla', 'Kerem', 'Zeynep'], arkadaslar: ['Ayla', 'Kerem'] });
      const { sayfa, komutlar, hatalar } = await sayfaAc(s);
      await arkadaslarAc(sayfa);
      await profilAc(sayfa, 'Ayla');
      await sayfa.click('.ark-uc');
      // The entries change their text; they are found by place (the two marked as dangerous).
      const cikar = sayfa.locator('.ark-menu .ark-tehlike').nth(0);
      assert.equal(await cikar.textContent(), 'Arkadaşlıktan çıkar');
      await cikar.click();
      assert.equal(await cikar.textContent(), 'Emin misin? Bir daha tıkla');
      await sayfa.waitForTimeout(300);
      assert.equal(arkCagrilari(komutlar, 'sil').length, 0);
      await cikar.click();
      await tostBekle(sayfa, 'Ayla arkadaşlıktan çıkarıldı');
      assert.deepEqual(arkCagrilari(komutlar, 'sil').map((k) => k.argumanlar.govde), [{ ad: 'Ayla' }]);
      // The profile closes once the state no longer lists her.
      await sayfa.locator('.ark-profil').waitFor({ state: 'hidden', timeout: 30000 });

      await profilAc(sayfa, 'Kerem');
      await sayfa.click('.ark-uc');
      const engelle = sayfa.locator('.ark-menu .ark-tehlike').nth(1);
      assert.equal(await engelle.textContent(), 'Engelle');
      await engelle.click();
      assert.equal(await engelle.textContent(), 'Emin misin? Bir daha tıkla');
      // A click outside closes the menu; opened again, the entry asks again.
      await sayfa.click('.ark-p-ad');
      assert.equal(await sayfa.locator('.ark-menu').count(), 0);
      await sayfa.click('.ark-uc');
      assert.equal(await engelle.textContent(), 'Engelle');
      await engelle.click();
      assert.equal(arkCagrilari(komutlar, 'engelle').length, 0);
      await engelle.click();
      await tostBekle(sayfa, 'Kerem engellendi');
      await sayfa.locator('.ark-profil').waitFor({ state: 'hidden', timeout: 30000 });
      await sayfa.click('.ark-disli');
      await sayfa.locator('.ark-engel-satir', { hasText: 'Kerem' }).waitFor();
      await sayfa.click('.ark-engel-satir button');
      await tostBekle(sayfa, 'Kerem engeli kaldırıldı');

      // A request from Zeynep: a toast, a badge, and the panel's accept button.
      const zeynep = { ad: 'Zeynep', ...(await ai.giris('Zeynep', 'p')) };
      await zeynep.yap('istek', { ad: 'Derin' });
      await tostBekle(sayfa, 'Yeni bir arkadaşlık isteğin var');
      await sayfa.locator('.ark-istekler .ark-satir', { hasText: 'Seni eklemek istiyor' }).waitFor();
      await sayfa.click('.ark-istekler button:text-is("Kabul")');
      await tostBekle(sayfa, 'Zeynep ile arkadaş oldunuz!');
      // Adding checks the name first.
      await sayfa.fill('#ark-ekle-kutu', 'a-b');
      await sayfa.press('#ark-ekle-kutu', 'Enter');
      await tostBekle(sayfa, 'Oyuncu adını tam yaz');
      await sayfa.fill('#ark-ekle-kutu', ' Ayla ');
      await sayfa.click('.ark-ekle');
      await tostBekle(sayfa, 'Ayla için istek gönderildi');
      assert.equal(await sayfa.inputValue('#ark-ekle-kutu'), '');
      await sayfa.locator('.ark-istekler .ark-satir', { hasText: 'Cevap bekleniyor' }).waitFor();
      void kisiler;
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'chat paging: scrolled to the top, older messages load in front and the view stays put',
    async () => {
      const { s, kisiler } = await dunya('sayfalama', { oyuncular: ['Derin', 'Ayla'] });
      for (let i = 1; i <= 45; i++) await kisiler.Ayla.yap('mesaj', { ad: 'Derin', metin: `Mesaj ${i}` });
      const { sayfa, komutlar, hatalar } = await sayfaAc(s);
      await arkadaslarAc(sayfa);
      await profilAc(sayfa, 'Ayla');
      const balonlar = () => sayfa.locator('.ark-akis .ark-balon').count();
      await sayfa.waitForFunction(() => document.querySelectorAll('.ark-akis .ark-balon').length === 20, null, { timeout: 30000 });
      // The newest are shown, scrolled to the end.
      assert.ok(await sayfa.locator('.ark-akis').evaluate((a) => a.scrollHeight - a.scrollTop - a.clientHeight < 2));
      const eskiSorgu = () => arkCagrilari(komutlar, 'mesajlar').filter((k) => k.argumanlar.yol.includes('once='));
      for (const [beklenen, sorgu] of [[40, 1], [45, 2]]) {
        const ilk = await sayfa.locator('.ark-akis .ark-balon').first();
        const id = await ilk.getAttribute('data-id');
        // The message's place in the visible part of the stream.
        const yer = () =>
          sayfa.locator(`.ark-akis [data-id="${id}"]`).evaluate((e) => e.getBoundingClientRect().top - e.closest('.ark-akis').getBoundingClientRect().top);
        const once = await sayfa.locator('.ark-akis').evaluate((a, i) => {
          a.scrollTop = 0;
          const e = a.querySelector(`[data-id="${i}"]`);
          return e.getBoundingClientRect().top - a.getBoundingClientRect().top;
        }, id);
        await sayfa.waitForFunction((n) => document.querySelectorAll('.ark-akis .ark-balon').length === n, beklenen, { timeout: 30000 });
        const sonra = await yer();
        assert.ok(Math.abs(sonra - once) <= 2, `message ${id} moved from ${once} to ${sonra} (${beklenen})`);
        assert.equal(eskiSorgu().length, sorgu);
        assert.ok(eskiSorgu().at(-1).argumanlar.yol.endsWith(`&once=${id}`), eskiSorgu().at(-1).argumanlar.yol);
      }
      // Nothing older: the top asks no more.
      await sayfa.locator('.ark-akis').evaluate((a) => (a.scrollTop = 10));
      await sayfa.locator('.ark-akis').evaluate((a) => (a.scrollTop = 0));
      await sayfa.waitForTimeout(800);
      assert.equal(eskiSorgu().length, 2);
      assert.equal(await balonlar(), 45);
      assert.equal(await sayfa.locator('.ark-akis .ark-gun').first().textContent(), 'Bugün');
      await sayfa.locator('.ark-akis').evaluate((a) => (a.scrollTop = a.scrollHeight));
      await sayfa.waitForTimeout(400);
      await ekran(sayfa, 'sohbet-1600x940.png');
      await sayfa.setViewportSize({ width: 1280, height: 720 });
      await sayfa.waitForTimeout(600);
      await ekran(sayfa, 'sohbet-1280x720.png');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'default skins: a friend without a skin gets one of the nine by the name hash',
    async () => {
      const isimler = ['ari', 'efe', 'noor', 'kai', 'zuri', 'sunny', 'makena', 'alex', 'steve'];
      const adlar = ['Ayla', 'Kerem', 'Zeynep', 'Mert'];
      const { s } = await dunya('varsayilan', { oyuncular: ['Derin', ...adlar] });
      const { sayfa, hatalar } = await sayfaAc(s);
      const kafaRenkleri = () =>
        sayfa.evaluate(async () => {
          const sonuc = {};
          for (const k of document.querySelectorAll('#kart-arkadas .ark-kart-kisi')) {
            const img = k.querySelector('img');
            if (!img.src.startsWith('data:')) return null;
            const r = new Image();
            r.src = img.src;
            await r.decode();
            const t = document.createElement('canvas');
            t.width = t.height = 8;
            const c = t.getContext('2d');
            c.drawImage(r, 0, 0);
            sonuc[k.querySelector('small').textContent] = [...c.getImageData(4, 4, 1, 1).data.slice(0, 3)];
          }
          return sonuc;
        });
      // Without Minecraft's textures: the launcher's own default skin.
      let renkler = await bekle('the heads drawn', async () => {
        const r = await kafaRenkleri();
        return r && Object.keys(r).length === 4 ? r : null;
      });
      for (const ad of adlar) assert.deepEqual(renkler[ad], [0xe8, 0xb5, 0x8f], ad);
      // With them: nine skins of distinct colours stand in for the nine defaults.
      const dokular = {};
      isimler.forEach((isim, i) => {
        const dosya = path.join(gecici, `varsayilan-${isim}.png`);
        const rgb = Buffer.alloc(64 * 64 * 3);
        for (let p = 0; p < 64 * 64; p++) rgb.set([20 + i * 25, 200 - i * 20, 60 + i * 10], p * 3);
        pngYaz(dosya, { genislik: 64, yukseklik: 64, rgb });
        dokular[`entity/player/wide/${isim}`] = `data:image/png;base64,${fs.readFileSync(dosya).toString('base64')}`;
      });
      await sayfa.evaluate((d) => {
        window.veltoDokular = d;
        window.dispatchEvent(new CustomEvent('velto-dokular'));
      }, dokular);
      const beklenen = {};
      for (const ad of adlar) {
        let h = 0;
        for (const c of ad) h = (h * 31 + c.charCodeAt(0)) % 2 ** 32;
        const i = h % 9;
        beklenen[ad] = [20 + i * 25, 200 - i * 20, 60 + i * 10];
      }
      renkler = await bekle('the heads drawn again', async () => {
        const r = await kafaRenkleri();
        return r && adlar.every((a) => JSON.stringify(r[a]) === JSON.stringify(beklenen[a])) ? r : null;
      });
      assert.deepEqual(renkler, beklenen);
      assert.ok(new Set(Object.values(beklenen).map(String)).size > 1, 'the names fall on different skins');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'an expired token brings back the login form with the server\'s message',
    async () => {
      const { s, benApi } = await dunya('jeton', { oyuncular: ['Derin', 'Ayla'] });
      const { sayfa, hatalar } = await sayfaAc(s);
      await arkadaslarAc(sayfa);
      await sayfa.locator('.ark-durum-satiri', { hasText: '1 çevrimiçi' }).waitFor({ timeout: UZUN });
      // The server ends this login; the waiting poll is answered with the token error.
      await benApi.yap('ayril', {});
      await sayfa.waitForFunction(() => document.body.classList.contains('girissiz'), null, { timeout: 30000 });
      assert.equal(await sayfa.locator('#giris-hata').textContent(), 'Oturumun kapandı, yeniden giriş yap');
      assert.equal(await sayfa.inputValue('#giris-ad'), 'Derin');
      await bekle('the account file removed', () => !fs.existsSync(path.join(s.veri, 'velto', 'hesap.json')));
      assert.equal(await sayfa.locator('#arkadas-alt').textContent(), 'Çevrimdışı');
      assert.deepEqual(hatalar, []);
    },
  ],
];

// VELTO_DURUM=text[|text...] runs only the cases whose name contains one of the texts.
const secilen = process.env.VELTO_DURUM?.split('|') ?? null;
const sonuc = await calistir(
  durumlar.filter(([ad]) => !secilen || secilen.some((s) => ad.includes(s))).map(([ad, f]) => [
    ad,
    async () => {
      try {
        await f();
      } finally {
        for (const k of kapanacaklar.reverse()) await k();
        kapanacaklar = [];
      }
    },
  ]),
);
await tarayici.close();
process.exit(sonuc);
