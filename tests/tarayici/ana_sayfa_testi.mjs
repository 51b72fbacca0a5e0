// The launcher's main page in Chromium against the real commands through the browser mode:
// login, the OYNA flow with its progress and the game's end, the stage scale, the settings and
// the update rule. Screenshots of the home page and the login form go to the given folder.
//
//   node ana_sayfa_testi.mjs VELTO_KOMUT YEREL_HIZMETLER SAHTE_ISTEMCI EKRAN_KLASORU [API_TAKLIDI]
//
// The API stand-in comes with the account commands; without it the cases that need a login
// server are skipped with that reason.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  bekle,
  chromiumAc,
  denemeOrtami,
  durumlariCalistir,
  geciciKlasor,
  komutlariIzle,
  komutSunucusu,
  tarayiciGerekleri,
  butceSerbest,
  tekTema,
  yerelHizmet,
} from './ortak.mjs';
import { tostKaydi } from './arkadas_dunyasi.mjs';

const [komut, hizmetler, sahteIstemci, ekranKlasoru, apiTaklidi] = process.argv.slice(2);
const { playwright, chromium } = tarayiciGerekleri([['velto-komut', komut], ['yerel-hizmetler', hizmetler], ['VeltoMC.exe', sahteIstemci]]);
fs.mkdirSync(ekranKlasoru, { recursive: true });

const gecici = geciciKlasor('ana-sayfa');
const tarayici = await chromiumAc(playwright, null, { chromium });
const kapanacaklar = [];

// The environment of one run: test mode, a data root of its own, nothing reachable by default
// (an unreachable address for every outside service), plus what the case adds.
function ortam(ad, ek = {}) {
  const kokKlasor = path.join(gecici, ad);
  fs.mkdirSync(kokKlasor, { recursive: true });
  return denemeOrtami({ veri: path.join(kokKlasor, 'veri'), appdata: path.join(kokKlasor, 'appdata') }, ek);
}

async function sunucuAc(ad, ek = {}, program = komut) {
  const o = ortam(ad, ek);
  const s = await komutSunucusu(program, o);
  kapanacaklar.push(s.bitir);
  return { ...s, veri: o.VELTO_VERI };
}

// A page of the given size, with its console errors and commands recorded. One theme unless
// the case is about the settings' defaults and the rotation (`donen`).
// `hazirlik`: [function, argument] pairs run as init scripts before the page's own.
// Every toast is recorded (`tostBekle` reads the record); toasts stay a tenth of their time
// unless `tostSuresi` keeps their real durations for a case that presses a toast's button.
async function sayfaAc(
  s,
  { genislik = 1600, yukseklik = 940, saat = false, donen = false, hazirlik = [], tostSuresi = false } = {},
) {
  const baglam = await tarayici.newContext({ viewport: { width: genislik, height: yukseklik } });
  kapanacaklar.push(() => baglam.close().catch(() => {}));
  if (!donen) await tekTema(baglam);
  await baglam.addInitScript(tostKaydi);
  if (!tostSuresi) await baglam.addInitScript(() => (window.veltoTostOlcegi = 0.1));
  for (const [f, arg] of hazirlik) await baglam.addInitScript(f, arg);
  await baglam.route('**/*', (r) =>
    new URL(r.request().url()).origin === s.koken ? r.continue() : r.abort(),
  );
  const sayfa = await baglam.newPage();
  if (saat) await sayfa.clock.install();
  const hatalar = [];
  sayfa.on('pageerror', (h) => hatalar.push(String(h)));
  const komutlar = komutlariIzle(sayfa);
  await sayfa.goto(s.sayfa('index.html'));
  // A page in the background is "minimised" for the launcher page (no rotation, no drawing).
  await sayfa.bringToFront();
  await sayfa.waitForFunction(() => document.body && !document.body.classList.contains('bekliyor'), null, {
    timeout: 20000,
  });
  return { sayfa, hatalar, komutlar, baglam };
}

const metin = (sayfa, secici) => sayfa.locator(secici).textContent();
const gorunur = (sayfa, secici) => sayfa.locator(secici).isVisible();
// A toast with the text has opened (read from the page's record of toasts, so a short toast or
// one queued behind another is not missed).
const tostBekle = (sayfa, yazi, timeout = 15000) =>
  sayfa.waitForFunction((y) => window.__tostlar?.some((t) => t.includes(y)), yazi, { timeout });
const tostlar = (sayfa) => sayfa.evaluate(() => window.__tostlar);

// For a case that keeps real toast durations: the start's toast (no Minecraft here) is moved
// past on the page's clock, so the case's own toasts open at once instead of after it.
const ilkTostuGec = async (sayfa) => {
  await tostBekle(sayfa, 'Hareketli arka plan için bu bilgisayarda Minecraft Java kurulu olmalı.');
  await sayfa.clock.fastForward(4200 + 250);
  await sayfa.locator('#tost.acik').waitFor({ state: 'detached', timeout: 5000 });
};

// A page enters the launcher as a guest through the offline button when the API cannot be
// reached; that needs the account commands.
async function misafirGir(sayfa, ad = 'Misafir_1') {
  await sayfa.fill('#giris-ad', ad);
  await sayfa.fill('#giris-sifre', 'x');
  await sayfa.click('#giris-dugme');
  await sayfa.locator('#cevrimdisi').waitFor({ timeout: 20000 });
  await sayfa.click('#cevrimdisi');
  await sayfa.waitForFunction(() => !document.body.classList.contains('girissiz'));
}

// Whether the command surface of this build carries the command (a command not built yet
// answers with the layer's "not yet" text).
async function komutVar(s, ad, argumanlar) {
  const cevap = await fetch(`${s.koken}/komut`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Velto-Anahtar': new URL(s.adres).searchParams.get('anahtar') },
    body: JSON.stringify({ ad, argumanlar }),
  }).then((y) => y.json());
  return !(typeof cevap.hata === 'string' && cevap.hata.includes('henüz çalışmıyor'));
}

// A developer build of the client for VELTOMC_CLIENT: the stand-in client, held running until
// the file `birak` exists, then ending with `cikis`.
function gelistiriciIstemcisi(ad, cikis) {
  const klasor = path.join(gecici, ad, 'derleme');
  const program = path.join(klasor, 'target', 'fast');
  fs.mkdirSync(program, { recursive: true });
  fs.mkdirSync(path.join(klasor, '.local', 'kestrel-client', '26.3'), { recursive: true });
  fs.copyFileSync(sahteIstemci, path.join(program, 'kestrel-client.exe'));
  fs.chmodSync(path.join(program, 'kestrel-client.exe'), 0o755);
  const birak = path.join(klasor, 'birak');
  const ayarla = (kod) =>
    fs.writeFileSync(
      path.join(program, 'sahte-istemci.json'),
      JSON.stringify({ bekle_dosya: birak, en_uzun_ms: 60000, cikis: kod }),
    );
  ayarla(cikis);
  return {
    klasor,
    kayit: () => {
      try {
        return JSON.parse(fs.readFileSync(path.join(program, 'sahte-istemci-kayit.json'), 'utf8'));
      } catch {
        return null; // not written yet, or being replaced
      }
    },
    birak: () => fs.writeFileSync(birak, ''),
    yeniden: (kod) => {
      fs.rmSync(birak, { force: true });
      fs.rmSync(path.join(program, 'sahte-istemci-kayit.json'), { force: true });
      ayarla(kod);
    },
  };
}

const apiYok = !apiTaklidi || !fs.existsSync(apiTaklidi);

const durumlar = [
  [
    'login form: empty name and empty password are refused without calling the launcher',
    async () => {
      const s = await sunucuAc('bos-alanlar');
      const { sayfa, komutlar, hatalar } = await sayfaAc(s);
      assert.ok(await sayfa.evaluate(() => document.body.classList.contains('girissiz')));
      assert.equal(await gorunur(sayfa, '#giris'), true);
      assert.equal(await gorunur(sayfa, '#yan'), false);
      await sayfa.click('#giris-dugme');
      assert.equal(await metin(sayfa, '#giris-hata'), 'Oyun adını yaz');
      assert.equal(await sayfa.evaluate(() => document.activeElement.id), 'giris-ad');
      await sayfa.fill('#giris-ad', '  Oyuncu  ');
      await sayfa.click('#giris-dugme');
      assert.equal(await metin(sayfa, '#giris-hata'), 'Şifreni yaz');
      assert.equal(await sayfa.evaluate(() => document.activeElement.id), 'giris-sifre');
      // The eye shows the password and gives the focus back to it.
      await sayfa.fill('#giris-sifre', 'gizli');
      await sayfa.click('#goz');
      assert.equal(await sayfa.getAttribute('#giris-sifre', 'type'), 'text');
      assert.equal(await sayfa.evaluate(() => document.activeElement.id), 'giris-sifre');
      assert.ok(!komutlar.some((k) => k.ad === 'ark_giris'));
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'login against the API stand-in: two-step code row, wrong password selected, success, logout',
    async () => {
      if (apiYok) return console.log('  (skipped: no API stand-in in this build)');
      const api = await yerelHizmet(apiTaklidi, ['--hesap', 'Oyuncu_1:dogru-sifre:246810'], path.join(gecici));
      kapanacaklar.push(api.bitir);
      const s = await sunucuAc('giris', api.ortam);
      const { sayfa, komutlar, hatalar } = await sayfaAc(s);

      await sayfa.fill('#giris-ad', 'oyuncu_1');
      await sayfa.fill('#giris-sifre', 'yanlis-sifre');
      await sayfa.click('#giris-dugme');
      await bekle('the wrong password answer', async () => (await metin(sayfa, '#giris-hata')) !== '');
      const secili = await sayfa.evaluate(() => {
        const k = document.activeElement;
        return [k.id, k.selectionStart, k.selectionEnd, k.value.length];
      });
      assert.deepEqual(secili, ['giris-sifre', 0, 'yanlis-sifre'.length, 'yanlis-sifre'.length]);
      assert.equal(await gorunur(sayfa, '#kod-satir'), false);
      assert.equal(await gorunur(sayfa, '#cevrimdisi'), false);
      assert.equal(await metin(sayfa, '#giris-dugme'), 'Giriş yap');

      await sayfa.fill('#giris-sifre', 'dogru-sifre');
      await sayfa.click('#giris-dugme');
      await sayfa.locator('#kod-satir').waitFor({ timeout: 20000 });
      assert.equal(await sayfa.evaluate(() => document.activeElement.id), 'giris-kod');

      await sayfa.fill('#giris-kod', ' 246810 ');
      await sayfa.click('#giris-dugme');
      await sayfa.waitForFunction(() => !document.body.classList.contains('girissiz'), null, { timeout: 20000 });
      const giris = komutlar.filter((k) => k.ad === 'ark_giris');
      assert.deepEqual(giris.map((k) => k.argumanlar.kod), [null, null, '246810']);
      // The server's spelling of the name becomes the player name everywhere.
      assert.equal(await metin(sayfa, '.hesap-yazi [data-ad]'), 'Oyuncu_1');
      assert.equal(await sayfa.evaluate(() => JSON.parse(localStorage.getItem('velto')).ad), 'Oyuncu_1');
      assert.equal(await sayfa.evaluate(() => localStorage.getItem('veltoHesap')), 'Oyuncu_1');
      assert.ok(fs.existsSync(path.join(s.veri, 'velto', 'hesap.json')));
      await sayfa.screenshot({ path: path.join(ekranKlasoru, 'ana-girisli-1600x940.png') });

      // A reload finds the stored account and skips the form.
      await sayfa.reload();
      await sayfa.waitForFunction(() => document.body && !document.body.classList.contains('bekliyor'), null, {
    timeout: 20000,
  });
      assert.equal(await sayfa.evaluate(() => document.body.classList.contains('girissiz')), false);

      // Logout returns to the form with the name prefilled and the password focused.
      await sayfa.click('#hesap-dugme');
      await sayfa.click('#cikis');
      await sayfa.locator('#giris').waitFor();
      assert.equal(await sayfa.inputValue('#giris-ad'), 'Oyuncu_1');
      assert.equal(await sayfa.inputValue('#giris-sifre'), '');
      assert.equal(await sayfa.evaluate(() => document.activeElement.id), 'giris-sifre');
      assert.equal(await gorunur(sayfa, '#ayarlar'), false);
      await bekle('the account file removed', () => !fs.existsSync(path.join(s.veri, 'velto', 'hesap.json')));
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'offline: an unreachable server offers "Çevrimdışı devam et", which checks the name',
    async () => {
      if (apiYok) return console.log('  (skipped: no API stand-in in this build)');
      const s = await sunucuAc('cevrimdisi');
      const { sayfa, hatalar } = await sayfaAc(s);
      await sayfa.evaluate(() => {
        window.hesaplar = [];
        window.addEventListener('velto-hesap', (e) => window.hesaplar.push(e.detail));
      });
      await sayfa.fill('#giris-ad', 'ab');
      await sayfa.fill('#giris-sifre', 'x');
      await sayfa.click('#giris-dugme');
      await sayfa.locator('#cevrimdisi').waitFor({ timeout: 20000 });
      assert.notEqual(await metin(sayfa, '#giris-hata'), '');
      await sayfa.click('#cevrimdisi');
      assert.equal(await metin(sayfa, '#giris-hata'), 'Oyun adını tam yaz');
      assert.equal(await sayfa.evaluate(() => document.activeElement.id), 'giris-ad');
      await sayfa.fill('#giris-ad', 'Misafir-1');
      await sayfa.click('#cevrimdisi');
      assert.equal(await metin(sayfa, '#giris-hata'), 'Oyun adını tam yaz');
      await sayfa.fill('#giris-ad', ' Misafir_1 ');
      await sayfa.click('#cevrimdisi');
      await sayfa.waitForFunction(() => !document.body.classList.contains('girissiz'));
      assert.equal(await sayfa.evaluate(() => window.veltoMisafir), true);
      assert.deepEqual(await sayfa.evaluate(() => window.hesaplar), [null]);
      assert.equal(await metin(sayfa, '.ad-etiket'), 'Misafir_1');
      assert.equal(await metin(sayfa, '#arkadas-alt'), 'Çevrimdışı');
      assert.ok(!fs.existsSync(path.join(s.veri, 'velto', 'hesap.json')));
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'status at start: no installed game says "OYNA deyince oyun kurulur", an installed one does not',
    async () => {
      const h = await yerelHizmet(hizmetler, [], path.join(gecici));
      kapanacaklar.push(h.bitir);
      const s = await sunucuAc('kurulu-degil', h.ortam);
      const { sayfa } = await sayfaAc(s);
      await sayfa.locator('#durum', { hasText: 'OYNA deyince oyun kurulur' }).waitFor({ state: 'attached' });
      // The real installation through the command, then a new page.
      const kur = await fetch(`${s.koken}/komut`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Velto-Anahtar': new URL(s.adres).searchParams.get('anahtar') },
        body: JSON.stringify({ ad: 'kur_oyun', argumanlar: {} }),
      }).then((y) => y.json());
      assert.deepEqual(kur, { sonuc: null });
      const yanit = sayfa.waitForResponse(
        (r) => r.url().endsWith('/komut') && r.request().postData().includes('"oyun_kurulu"'),
      );
      await sayfa.reload();
      assert.deepEqual(await (await yanit).json(), { sonuc: true });
      await sayfa.waitForTimeout(300);
      assert.equal(await metin(sayfa, '#durum'), '✔ Oyun güncel');
    },
  ],
  [
    'OYNA: pressed twice starts one call; running shows AÇIK; exit 0 is quiet, exit 1 toasts',
    async () => {
      const s0 = await sunucuAc('oyna-yoklama');
      if (!(await komutVar(s0, 'oyna', { ad: '' }))) return console.log('  (skipped: no oyna command in this build)');
      const istemci = gelistiriciIstemcisi('oyna', 0);
      const s = await sunucuAc('oyna', { VELTOMC_CLIENT: istemci.klasor });
      const { sayfa, komutlar, hatalar } = await sayfaAc(s);
      await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
      await sayfa.evaluate(() => {
        const d = document.querySelector('#oyna');
        d.click();
        d.click();
      });
      await sayfa.locator('#durum', { hasText: 'Oyun çalışıyor' }).waitFor({ timeout: 30000 });
      assert.equal(komutlar.filter((k) => k.ad === 'oyna').length, 1);
      const oyna = komutlar.find((k) => k.ad === 'oyna').argumanlar;
      assert.deepEqual(oyna, { ad: 'Ponkari', sunucu: 'oyna.veltomc.com' });
      await bekle('the start recorded with the server', () => istemci.kayit()?.argv.includes('oyna.veltomc.com'), {
        sure: 10000,
      });
      assert.equal(await sayfa.getAttribute('.oyna-yazi', 'aria-label'), 'AÇIK');
      assert.ok(await sayfa.evaluate(() => document.querySelector('#oyna').classList.contains('acik')));
      await sayfa.click('#oyna');
      await tostBekle(sayfa, 'Oyun zaten açık.');
      assert.equal(komutlar.filter((k) => k.ad === 'oyna').length, 1);

      // Exit 0 adds no toast at all: once the shown one has closed, one queued behind it would
      // open within the gap between toasts, and the record would have it.
      const tostSayisi = (await tostlar(sayfa)).length;
      istemci.birak();
      await sayfa.locator('#durum', { hasText: '✔ Oyun güncel' }).waitFor({ timeout: 30000 });
      assert.equal(await sayfa.getAttribute('.oyna-yazi', 'aria-label'), 'OYNA');
      await sayfa.locator('#tost.acik').waitFor({ state: 'detached', timeout: 5000 });
      await sayfa.waitForTimeout(300);
      assert.deepEqual((await tostlar(sayfa)).slice(tostSayisi), []);

      // Without "OYNA sunucuya bağlansın" the client gets no server; this game ends with 1.
      istemci.yeniden(1);
      await sayfa.click('#hesap-dugme');
      await sayfa.uncheck('#baglan');
      await sayfa.click('#ayar-kapat');
      await sayfa.click('#oyna');
      await sayfa.locator('#durum', { hasText: 'Oyun çalışıyor' }).waitFor({ timeout: 30000 });
      assert.deepEqual(komutlar.filter((k) => k.ad === 'oyna')[1].argumanlar, { ad: 'Ponkari', sunucu: null });
      // The client writes its record right after it started, a moment after oyna answered.
      await bekle('the second start recorded', () => istemci.kayit()?.argv.includes('--name') && !istemci.kayit().argv.includes('--server'), { sure: 10000 });
      istemci.birak();
      await tostBekle(sayfa, 'Oyun hata ile kapandı (kod 1). Günlük: oyun-cikti.log', 30000);
      assert.equal(await metin(sayfa, '#durum'), '✔ Oyun güncel');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'OYNA failure: a launch that fails and a crash offer "Oyun klasörünü aç", which calls ac with "klasor"; a refused name does not',
    async () => {
      // A developer build folder without the client: the launch fails with "Oyun kurulu değil".
      const bos = path.join(gecici, 'oyna-klasor', 'derleme');
      fs.mkdirSync(bos, { recursive: true });
      const s = await sunucuAc('oyna-klasor', { VELTOMC_CLIENT: bos });
      // The toasts' buttons are pressed: real durations.
      const { sayfa, komutlar, hatalar } = await sayfaAc(s, { saat: true, tostSuresi: true });
      await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
      // `ac` answers from here, so no file manager opens on the test machine.
      await sayfa.route('**/komut', (r) =>
        r.request().postData()?.includes('"ad":"ac"') ? r.fulfill({ json: { sonuc: null } }) : r.fallback(),
      );
      // The start's toast (no Minecraft here) goes first.
      await ilkTostuGec(sayfa);
      const dugmeler = () => sayfa.locator('#tost.acik .tost-eylem').allTextContents();
      const durumlar = [
        { ad: 'launch', tetikle: () => sayfa.click('#oyna'), metin: 'Oyun kurulu değil', dugmeler: ['Oyun klasörünü aç'], ekran: 'oyna-hatasi' },
        {
          ad: 'crash',
          tetikle: () => s.olay('oyun-kapandi', 3),
          metin: 'Oyun hata ile kapandı (kod 3). Günlük: oyun-cikti.log',
          // No mod is blamed on this data root: the repair is offered as well.
          dugmeler: ['Oyun klasörünü aç', 'Oyun dosyalarını onar'],
          ekran: 'oyun-coktu',
        },
        {
          ad: 'refused name',
          tetikle: async () => {
            await sayfa.evaluate(() => (ayar.ad = 'x'));
            await sayfa.click('#oyna');
          },
          metin: 'Oyuncu adı 3-16 harf, rakam ya da _ olmalı',
          dugmeler: [],
        },
      ];
      for (const d of durumlar) {
        await d.tetikle();
        await tostBekle(sayfa, d.metin, 30000);
        await bekle(`${d.ad}: the buttons ${d.dugmeler}`, async () => JSON.stringify(await dugmeler()) === JSON.stringify(d.dugmeler), {
          sure: 10000,
        });
        assert.equal(await sayfa.locator('#tost').evaluate((t) => t.firstChild.textContent), d.metin, d.ad);
        if (d.ekran) await sayfa.screenshot({ path: path.join(ekranKlasoru, `${d.ekran}-1600x940.png`) });
        const once = komutlar.filter((k) => k.ad === 'ac').length;
        if (d.dugmeler.length) {
          await sayfa.locator('#tost.acik .tost-eylem', { hasText: 'Oyun klasörünü aç' }).click();
          await bekle(`${d.ad}: ac asked`, () => komutlar.filter((k) => k.ad === 'ac').length === once + 1);
          assert.deepEqual(komutlar.filter((k) => k.ad === 'ac').at(-1).argumanlar, { hedef: 'klasor' });
          await sayfa.locator('#tost.acik').waitFor({ state: 'detached', timeout: 5000 });
        } else {
          await sayfa.waitForTimeout(300);
          assert.equal(komutlar.filter((k) => k.ad === 'ac').length, once, d.ad);
          await sayfa.evaluate(() => document.querySelector('#tost').classList.remove('acik'));
        }
      }
      assert.deepEqual(
        komutlar.filter((k) => k.ad === 'onar' || k.ad === 'ac').map((k) => k.ad),
        ['ac', 'ac'],
        'the folder button runs nothing else',
      );
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'OYNA with installation: "kurulum" events drive the percentage, task line, bar and status',
    async () => {
      const s0 = await sunucuAc('kurulum-yoklama');
      if (!(await komutVar(s0, 'oyna', { ad: '' }))) return console.log('  (skipped: no oyna command in this build)');
      const h = await yerelHizmet(hizmetler, [], path.join(gecici));
      kapanacaklar.push(h.bitir);
      const s = await sunucuAc('kurulum', h.ortam);
      // The game jar fetched first: otherwise the page's own jar_hazirla fetches it from the
      // local Mojang stand-in and reloads the page for the scenes in the middle of this test.
      await komutVar(s, 'jar_hazirla', {});
      const { sayfa, hatalar } = await sayfaAc(s);
      await sayfa.evaluate(() => document.body.classList.remove('girissiz'));

      // Idle events are ignored.
      await s.olay('kurulum', { yazi: 'Boşta · olmamalı', oran: 0.5 });
      await sayfa.waitForTimeout(500);
      assert.equal(await sayfa.evaluate(() => document.querySelector('#oyna').classList.contains('kuruluyor')), false);
      assert.equal(await metin(sayfa, '#durum'), 'OYNA deyince oyun kurulur');

      // What the page shows right after each event (this listener runs after the page's own).
      await sayfa.evaluate(() => {
        window.goruntuler = [];
        listen('kurulum', ({ payload }) =>
          window.goruntuler.push({
            payload,
            yuzde: document.querySelector('.oyna-yuzde').textContent,
            cubuk: document.querySelector('.oyna-cubuk i').style.width,
            gorev: document.querySelector('.oyna-gorev').textContent,
            durum: document.querySelector('#durum').textContent,
            kuruluyor: document.querySelector('#oyna').classList.contains('kuruluyor'),
            sayfa: document.body.dataset.sayfa,
          }),
        );
      });
      const cevap = sayfa.waitForResponse(
        (r) => r.url().endsWith('/komut') && r.request().postData().includes('"ad":"oyna"'),
        { timeout: 180000 },
      );
      await sayfa.click('#oyna');
      // Another page is open when the progress comes: it brings the home page back.
      await sayfa.click('#yan .yan-dugme[data-no="1"]');
      await s.olay('kurulum', { yazi: 'Minecraft dosyaları indiriliyor', oran: 0.123 });
      // The installed stand-in client may end at once; the call itself must have succeeded.
      assert.deepEqual(await (await cevap).json(), { sonuc: null });
      await sayfa.waitForTimeout(300);
      const goruntuler = await sayfa.evaluate(() => window.goruntuler);
      assert.ok(goruntuler.length >= 3, JSON.stringify(goruntuler));
      assert.ok(goruntuler.some((g) => g.payload.yazi.includes(' · ')), 'a real event with a detail');
      for (const g of goruntuler) {
        const yuzde = Math.floor(g.payload.oran * 100);
        const ayrac = g.payload.yazi.indexOf(' · ');
        assert.equal(g.yuzde, `%${yuzde}`);
        assert.equal(g.cubuk, `${yuzde}%`);
        assert.equal(g.gorev, ayrac < 0 ? g.payload.yazi : g.payload.yazi.slice(0, ayrac));
        assert.equal(g.durum, ayrac < 0 ? '' : g.payload.yazi.slice(ayrac + 3));
        assert.equal(g.kuruluyor, true);
        assert.equal(g.sayfa, '0');
      }
      const elle = goruntuler.find((g) => g.payload.oran === 0.123);
      assert.deepEqual([elle.yuzde, elle.gorev, elle.durum], ['%12', 'Minecraft dosyaları indiriliyor', '']);
      assert.equal(await sayfa.evaluate(() => document.querySelector('#oyna').classList.contains('kuruluyor')), false);
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'repair: a crash no mod is blamed for offers it in the toast; onar runs once, its progress on OYNA',
    async () => {
      const s = await sunucuAc('onarim');
      // The toast's button is pressed: real durations.
      const { sayfa, komutlar, hatalar } = await sayfaAc(s, { saat: true, tostSuresi: true });
      await ilkTostuGec(sayfa);
      await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
      // The repair's call is held before it reaches the launcher until the test lets it go.
      const tutulan = [];
      await sayfa.route('**/komut', (r) =>
        r.request().postData()?.includes('"ad":"onar"')
          ? new Promise((birak) => tutulan.push(birak)).then(() => r.continue())
          : r.continue(),
      );

      // This data root has no mods, so none is blamed for the crash.
      await s.olay('oyun-kapandi', 1);
      const eylem = sayfa.locator('#tost.acik .tost-eylem', { hasText: 'Oyun dosyalarını onar' });
      await eylem.waitFor({ timeout: 15000 });
      await tostBekle(sayfa, 'Oyun hata ile kapandı (kod 1). Günlük: oyun-cikti.log');
      await eylem.click();
      await bekle('onar asked', () => tutulan.length === 1);

      await s.olay('kurulum', { yazi: 'Oyun dosyaları onarılıyor · 3 / 40 MB', oran: 0.7 });
      await sayfa.waitForFunction(() => document.querySelector('#oyna').classList.contains('kuruluyor'));
      assert.deepEqual(
        [await metin(sayfa, '.oyna-yuzde'), await metin(sayfa, '.oyna-gorev'), await metin(sayfa, '#durum')],
        ['%70', 'Oyun dosyaları onarılıyor', '3 / 40 MB'],
      );
      // Meanwhile the settings button waits and OYNA does nothing.
      await sayfa.click('#hesap-dugme');
      assert.equal(await sayfa.isDisabled('#onar-dugme'), true);
      await sayfa.click('#ayar-kapat');
      await sayfa.click('#oyna');

      // Nothing is reachable here: the launcher answers with the connection message.
      tutulan.shift()();
      await tostBekle(sayfa, 'İnternete bağlanılamadı. Bağlantını kontrol edip yeniden dene; kaldığı yerden devam eder.');
      await sayfa.waitForFunction(() => !document.querySelector('#oyna').classList.contains('kuruluyor'));
      assert.equal(await metin(sayfa, '#durum'), '✔ Oyun güncel');
      assert.equal(await sayfa.isDisabled('#onar-dugme'), false);

      // The settings button runs it as well.
      await sayfa.click('#hesap-dugme');
      await sayfa.click('#onar-dugme');
      await bekle('onar asked again', () => tutulan.length === 1);
      assert.equal(await gorunur(sayfa, '#ayarlar'), false);
      tutulan.shift()();
      await sayfa.waitForFunction(() => !document.querySelector('#onar-dugme').disabled);
      assert.deepEqual(
        komutlar.filter((k) => k.ad === 'onar' || k.ad === 'oyna').map((k) => [k.ad, k.argumanlar]),
        [['onar', {}], ['onar', {}]],
      );
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'stage scale: 1920×1080 by 1080/940, 1280×720 by 720/940, centred',
    async () => {
      const s = await sunucuAc('olcek');
      for (const [g, y] of [[1920, 1080], [1280, 720]]) {
        // One page at a time: headless Chromium slows the timers of a page behind another.
        const { sayfa, baglam } = await sayfaAc(s, { genislik: g, yukseklik: y });
        const k = await sayfa.evaluate(() => {
          const r = document.querySelector('#sahne').getBoundingClientRect();
          return { olcek: r.width / 1600, yukseklik: r.height / 940, sol: r.left, ust: r.top };
        });
        const beklenen = Math.min(g / 1600, y / 940);
        assert.ok(Math.abs(k.olcek - beklenen) < 1e-3, `${g}×${y}: ${k.olcek}`);
        assert.ok(Math.abs(k.yukseklik - beklenen) < 1e-3);
        assert.ok(Math.abs(k.sol - (g - 1600 * beklenen) / 2) < 1);
        assert.ok(Math.abs(k.ust) < 1);
        await sayfa.screenshot({ path: path.join(ekranKlasoru, `giris-${g}x${y}.png`) });
        await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
        await sayfa.waitForTimeout(1000);
        await sayfa.screenshot({ path: path.join(ekranKlasoru, `ana-${g}x${y}.png`) });
        await baglam.close();
      }
      assert.equal(Math.round((1080 / 940) * 1000) / 1000, 1.149);
      assert.equal(Math.round((720 / 940) * 1000) / 1000, 0.766);
    },
  ],
  [
    'settings: theme, the two checkboxes and the version survive a reload; themes rotate',
    async () => {
      const s = await sunucuAc('ayarlar');
      const { sayfa, hatalar } = await sayfaAc(s, { donen: true, saat: true });
      await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
      // Rotation over three themes, one dot each: the period passes on the page's clock, step by
      // step while the next layer gets ready.
      assert.equal(await sayfa.locator('.tema-nokta').count(), 3);
      assert.equal(await sayfa.evaluate(() => document.body.dataset.tema), 'deniz');
      await bekle('the rotation to yilbasi', async () => {
        await sayfa.clock.fastForward(250);
        return (await sayfa.evaluate(() => document.body.dataset.tema)) === 'yilbasi';
      }, { sure: 15000, aralik: 20 });

      await sayfa.click('#hesap-dugme');
      assert.equal(await metin(sayfa, '#baglan-yazi'), 'OYNA sunucuya bağlansın (oyna.veltomc.com)');
      assert.equal(await metin(sayfa, '#ayar-surum'), 'Sürüm 1.0.2');
      await sayfa.uncheck('#baglan');
      await sayfa.check('#hareketsiz');
      assert.equal(await sayfa.evaluate(() => window.veltoHareketsiz), true);
      await Promise.all([sayfa.waitForNavigation(), sayfa.click('#tema-secim [data-tema="vadi"]')]);
      await sayfa.waitForFunction(() => document.body && !document.body.classList.contains('bekliyor'));
      assert.deepEqual(await sayfa.evaluate(() => JSON.parse(localStorage.getItem('velto'))), {
        tema: 'vadi',
        hareketsiz: true,
        ad: 'Ponkari',
        baglan: false,
      });
      await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
      await sayfa.click('#hesap-dugme');
      assert.equal(await sayfa.isChecked('#baglan'), false);
      assert.equal(await sayfa.isChecked('#hareketsiz'), true);
      assert.equal(await sayfa.getAttribute('#tema-secim .secili', 'data-tema'), 'vadi');
      // One theme: one layer, no dots, no rotation.
      assert.equal(await sayfa.evaluate(() => document.body.dataset.tema), 'vadi');
      assert.equal(await gorunur(sayfa, '#tema-noktalar'), false);
      await sayfa.waitForTimeout(1000);
      assert.equal(await sayfa.locator('#katmanlar .katman').count(), 1);
      await sayfa.click('#surum-dugme');
      await tostBekle(sayfa, 'VeltoMC, Minecraft 26.3 ile açılır.');
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'transition particles: drawn when the theme changes, left out with the still background, reduced motion or slow drawing',
    async () => {
      const s = await sunucuAc('tanecik');
      // Counts the shapes the transition canvas draws (init script: before the page's scripts).
      const say = () => {
        window.__tanecik = 0;
        const asil = CanvasRenderingContext2D.prototype.arc;
        CanvasRenderingContext2D.prototype.arc = function (...a) {
          if (this.canvas.id === 'gecis') window.__tanecik++;
          return asil.apply(this, a);
        };
      };
      // Every frame costs 20 ms on the budget's clock: it steps down.
      const yavasCizim = () => {
        let t = 0;
        window.veltoButceSaati = () => (t += 20);
      };
      const tablo = [
        ['moving background', {}, butceSerbest, null, true],
        ['still background', { hareketsiz: true }, butceSerbest, null, false],
        ['reduced motion', {}, butceSerbest, 'reduce', false],
        ['slow drawing: the budget steps down and marks the page', {}, yavasCizim, null, false],
      ];
      for (const [ad, ayar, cizim, hareket, cizilir] of tablo) {
        const hazirlik = [[say], [cizim], [(a) => localStorage.setItem('velto', JSON.stringify(a)), ayar]];
        const { sayfa, baglam } = await sayfaAc(s, { donen: true, saat: true, hazirlik });
        if (hareket) await sayfa.emulateMedia({ reducedMotion: hareket });
        await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
        // The home character draws a few frames; then one rotation period and its transition.
        await sayfa.waitForTimeout(1500);
        assert.equal(await sayfa.evaluate(() => document.body.classList.contains('hafif')), cizim === yavasCizim, ad);
        await sayfa.clock.runFor(6000);
        assert.notEqual(await sayfa.evaluate(() => document.body.dataset.tema), 'deniz', ad);
        assert.equal((await sayfa.evaluate(() => window.__tanecik)) > 0, cizilir, ad);
        await baglam.close();
      }
    },
  ],
  [
    'scenes: the reload after jar_hazirla fetched the game jar waits while a password is typed',
    async () => {
      const h = await yerelHizmet(hizmetler, [], path.join(gecici));
      kapanacaklar.push(h.bitir);
      const s = await sunucuAc('jar-yenile', h.ortam);
      const baglam = await tarayici.newContext({ viewport: { width: 1280, height: 720 } });
      kapanacaklar.push(() => baglam.close().catch(() => {}));
      await tekTema(baglam);
      await baglam.addInitScript(tostKaydi);
      await baglam.addInitScript(() => (window.veltoTostOlcegi = 0.1));
      // The page's jar_hazirla waits until the password is being typed, then runs for real.
      const tutulan = [];
      await baglam.route('**/*', (r) => {
        if (new URL(r.request().url()).origin !== s.koken) return r.abort();
        const govde = r.request().method() === 'POST' ? JSON.parse(r.request().postData() ?? '{}') : {};
        if (govde.ad === 'jar_hazirla' && !tutulan.birakildi) return tutulan.push(r);
        return r.continue();
      });
      const sayfa = await baglam.newPage();
      await sayfa.clock.install();
      const hatalar = [];
      sayfa.on('pageerror', (e) => hatalar.push(String(e)));
      let yuklenme = 0;
      sayfa.on('load', () => yuklenme++);
      await sayfa.goto(s.sayfa('index.html'));
      await sayfa.waitForFunction(() => document.body && !document.body.classList.contains('bekliyor'), null, { timeout: 20000 });
      await sayfa.fill('#giris-sifre', 'yarim-sifre');
      await bekle('jar_hazirla asked', () => tutulan.length === 1);
      tutulan.birakildi = true;
      await tutulan[0].continue();
      await tostBekle(sayfa, 'Sayfa, işin bitince yenilenecek.', 60000);
      await sayfa.screenshot({ path: path.join(ekranKlasoru, 'yenileme-bekliyor-1280x720.png') });
      // Two of the page's looks later the password is still there.
      for (let i = 0; i < 2; i++) await sayfa.clock.fastForward(1100);
      assert.equal(yuklenme, 1);
      assert.equal(await sayfa.inputValue('#giris-sifre'), 'yarim-sifre');
      // The field emptied: the page reloads, once.
      await sayfa.fill('#giris-sifre', '');
      await bekle('the reload', () => yuklenme === 2, { sure: 15000 });
      await sayfa.waitForFunction(() => document.body && !document.body.classList.contains('bekliyor'), null, { timeout: 20000 });
      await sayfa.clock.fastForward(3000);
      assert.equal(yuklenme, 2);
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'update: a new launcher found within 90 s restarts through yeniden_ac',
    async () => {
      const { sayfa, komutlar } = await guncellemeSayfasi('guncelleme-erken');
      await tostBekle(sayfa, 'Launcher güncellendi, yeniden açılıyor…', 30000);
      await bekle('yeniden_ac', () => komutlar.some((k) => k.ad === 'yeniden_ac'), { sure: 5000 });
    },
  ],
  [
    'update: one found after 90 s only toasts; a missing one is asked again after 30 minutes',
    async () => {
      const { sayfa, komutlar } = await guncellemeSayfasi('guncelleme-gec', { gec: true });
      await tostBekle(sayfa, 'Yeni sürüm indi, launcher bir dahaki açılışta güncel olacak.', 30000);
      // Past the restart's delay on the page's clock, then a moment for a call to go out.
      await sayfa.clock.fastForward(2500);
      await sayfa.waitForTimeout(300);
      assert.ok(!komutlar.some((k) => k.ad === 'yeniden_ac'));

      // Not the installed copy: no update; the question comes again half an hour later.
      const s = await sunucuAc('guncelleme-yok');
      const { sayfa: ikinci, komutlar: ikinciKomutlar } = await sayfaAc(s, { saat: true });
      await bekle('the first check', () => ikinciKomutlar.filter((k) => k.ad === 'guncelleme_bak').length === 1);
      await ikinci.waitForTimeout(1000);
      await ikinci.clock.fastForward(29 * 60 * 1000);
      await ikinci.waitForTimeout(500);
      assert.equal(ikinciKomutlar.filter((k) => k.ad === 'guncelleme_bak').length, 1);
      await ikinci.clock.fastForward(61 * 1000);
      await bekle('the second check', () => ikinciKomutlar.filter((k) => k.ad === 'guncelleme_bak').length === 2);
    },
  ],
];

// A browser-mode server that runs as the installed copy of the launcher, with local services
// offering version 1.0.3: `guncelleme_bak` really downloads it and answers true. With `gec`, the
// page's clock is moved two minutes on before the check is let through.
async function guncellemeSayfasi(ad, { gec = false } = {}) {
  const h = await yerelHizmet(hizmetler, ['--launcher', '1.0.3'], path.join(gecici));
  kapanacaklar.push(h.bitir);
  // Minecraft stays unreachable: a fetched jar would reload the page (live scenes) meanwhile.
  const o = ortam(ad, { ...h.ortam, VELTO_MOJANG: 'https://127.0.0.1:9' });
  const kurulu = path.join(o.VELTO_VERI, 'yerel', 'VeltoMC Launcher.exe');
  fs.mkdirSync(path.dirname(kurulu), { recursive: true });
  fs.copyFileSync(komut, kurulu);
  fs.chmodSync(kurulu, 0o755);
  const s = await komutSunucusu(kurulu, o);
  kapanacaklar.push(s.bitir);
  const baglam = await tarayici.newContext({ viewport: { width: 1600, height: 940 } });
  kapanacaklar.push(() => baglam.close().catch(() => {}));
  await tekTema(baglam);
  await baglam.addInitScript(tostKaydi);
  await baglam.addInitScript(() => (window.veltoTostOlcegi = 0.1));
  let sayfa;
  await baglam.route('**/*', async (r) => {
    if (new URL(r.request().url()).origin !== s.koken) return r.abort();
    if (gec && r.request().method() === 'POST' && JSON.parse(r.request().postData() ?? '{}').ad === 'guncelleme_bak') {
      await sayfa.clock.fastForward(120000);
    }
    return r.continue();
  });
  sayfa = await baglam.newPage();
  if (gec) await sayfa.clock.install();
  const komutlar = komutlariIzle(sayfa);
  await sayfa.goto(s.sayfa('index.html'));
  return { sayfa, komutlar };
}

await durumlariCalistir(durumlar, { kapanacaklar, tarayici, gecici });
