// The servers page and the mods page in Chromium against the real commands through the browser
// mode: the server list ping against real Minecraft status servers (the npm peer of tests/npm),
// the mod commands against a signed mod directory of our own (mod-dizini-hizmeti with the scene
// of mod_sahnesi.mjs). Screenshots of both pages in their states at 1920×1080 and 1280×720 go to
// the given folder.
//
//   node sunucu_mod_sayfalari_testi.mjs VELTO_KOMUT MOD_DIZINI_HIZMETI NPM_KLASORU EKRAN_KLASORU
import assert from 'node:assert/strict';
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { atla, bekle, chromiumAc, denemeOrtami, durumlariCalistir, geciciKlasor, izle, komutlariIzle, komutSunucusu, tekTema, yerelHizmet, tarayiciGerekleri } from './ortak.mjs';
import { modSahnesi } from './mod_sahnesi.mjs';
import { tostKaydi } from './arkadas_dunyasi.mjs';

const kok = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const [komut, modHizmeti, npmKlasoru, ekranKlasoru] = process.argv.slice(2);
if (!fs.existsSync(path.join(npmKlasoru ?? '', 'node_modules', 'minecraft-protocol'))) {
  atla('minecraft-protocol yok; scripts/npm-kur.sh kurar');
}
const { playwright, chromium } = tarayiciGerekleri([['velto-komut', komut], ['mod-dizini-hizmeti', modHizmeti]]);
fs.mkdirSync(ekranKlasoru, { recursive: true });

const gecici = geciciKlasor('sunucu-mod');
const tarayici = await chromiumAc(playwright, null, { chromium });
const kapanacaklar = [];
const BOYUTLAR = [
  [1920, 1080],
  [1280, 720],
];
const ORNEK = 'oyun.ornek.com ya da 192.168.1.20:25565';

// ---- Peers ----

// A Minecraft server answering the status exchange on 127.0.0.1; `bitir` stops it.
async function durumSunucusu(ayar) {
  const p = izle(spawn('node', [path.join(npmKlasoru, 'durum_sunucusu.js'), JSON.stringify({ omur_ms: 600000, ...ayar })], { stdio: ['ignore', 'pipe', 'pipe'] }));
  let cikti = '';
  p.stdout.on('data', (d) => (cikti += d));
  const port = await bekle('the status server port', () => {
    if (p.exitCode !== null) throw new Error('durum_sunucusu ended');
    return cikti.match(/PORT (\d+)/)?.[1];
  }, { sure: 30000 });
  // Called again at the end of the case: a process ended by a signal has no exit code.
  const bitir = () => new Promise((coz) => {
    if (p.exitCode !== null || p.signalCode !== null) return coz();
    p.once('exit', coz);
    p.kill('SIGKILL');
  });
  kapanacaklar.push(bitir);
  return { adres: `127.0.0.1:${port}`, bitir };
}

// The signed mod directory with the given scene; `yayinla` publishes another scene,
// `cevrimdisi` makes the directory unreachable or brings it back.
async function modDizini(ad, sahne = modSahnesi()) {
  const klasor = path.join(gecici, ad);
  fs.mkdirSync(klasor, { recursive: true });
  const dosya = path.join(klasor, 'sahne.json');
  fs.writeFileSync(dosya, JSON.stringify(sahne));
  const h = await yerelHizmet(modHizmeti, ['--sahne', dosya], klasor);
  kapanacaklar.push(h.bitir);
  const ca = fs.readFileSync(h.ortam.SSL_CERT_FILE);
  const gonder = (yol, govde) =>
    new Promise((coz, reddet) => {
      const r = https.request(`${h.ortam.VELTO_MOD_SAHNESI}${yol}`, { method: 'POST', ca }, (y) => {
        y.resume();
        y.on('end', () => (y.statusCode === 200 ? coz() : reddet(new Error(`${yol}: ${y.statusCode}`))));
      });
      r.on('error', reddet);
      r.end(govde);
    });
  return {
    ortam: h.ortam,
    yayinla: (s) => gonder('/sahne', JSON.stringify(s)),
    cevrimdisi: (d) => gonder('/cevrimdisi', d ? '1' : '0'),
  };
}

async function sunucuAc(ad, ek = {}) {
  const veri = path.join(gecici, ad, 'veri');
  const s = await komutSunucusu(komut, denemeOrtami({ veri, appdata: path.join(gecici, ad, 'appdata') }, ek));
  kapanacaklar.push(s.bitir);
  return { ...s, veri };
}

// A launcher page of the given size, past the login, on the given side-menu page. With
// `vitrin` the showcase server is that address instead of the deployment's host (the page reads
// it from dagitim.js). With `saat` the page's clock is Playwright's.
async function sayfaAc(s, { genislik = 1600, yukseklik = 940, vitrin, saat = false, no, sunucular, ikonGecikme = 0 } = {}) {
  const baglam = await tarayici.newContext({
    viewport: { width: genislik, height: yukseklik },
    timezoneId: 'Europe/Istanbul',
    locale: 'tr-TR',
  });
  kapanacaklar.push(() => baglam.close().catch(() => {}));
  await tekTema(baglam);
  await baglam.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: s.koken });
  const ikonlar = { suren: 0, enCok: 0 };
  await baglam.route('**/*', async (r) => {
    const u = new URL(r.request().url());
    if (u.origin !== s.koken) return r.abort();
    if (vitrin && u.pathname === '/dagitim.js') {
      return r.fulfill({ contentType: 'text/javascript', body: `window.veltoOyunSunucusu = ${JSON.stringify(vitrin)};` });
    }
    if (r.request().method() === 'POST' && u.pathname === '/komut' && r.request().postData().includes('"ad":"mod_ikon"')) {
      ikonlar.suren++;
      ikonlar.enCok = Math.max(ikonlar.enCok, ikonlar.suren);
      if (ikonGecikme) await new Promise((c) => setTimeout(c, ikonGecikme));
      try {
        const y = await r.fetch();
        await r.fulfill({ response: y });
      } catch {
        // the page was closed meanwhile
      } finally {
        ikonlar.suren--;
      }
      return;
    }
    return r.continue();
  });
  if (sunucular) {
    await baglam.addInitScript((l) => {
      if (!sessionStorage.getItem('hazir')) localStorage.setItem('velto-sunucular', l);
      sessionStorage.setItem('hazir', '1');
    }, JSON.stringify(sunucular));
  }
  const sayfa = await baglam.newPage();
  if (saat) await sayfa.clock.install();
  // Toasts are read from their record, so they need not stay their whole time.
  await sayfa.addInitScript(tostKaydi);
  await sayfa.addInitScript(() => (window.veltoTostOlcegi = 0.1));
  const hatalar = [];
  sayfa.on('pageerror', (h) => hatalar.push(String(h)));
  const komutlar = komutlariIzle(sayfa);
  await sayfa.goto(s.sayfa('index.html'));
  await sayfa.bringToFront();
  await sayfa.waitForFunction(() => document.body && !document.body.classList.contains('bekliyor'), null, { timeout: 20000 });
  await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
  if (no !== undefined) await sayfa.click(`#yan .yan-dugme[data-no="${no}"]`);
  return { sayfa, hatalar, komutlar, baglam, ikonlar };
}

// A click without Playwright's stability wait, which needs animation frames: while the page's
// clock is paused there are none.
const tikla = (sayfa, secici) => sayfa.locator(secici).first().dispatchEvent('click');
const metin = (sayfa, secici) => sayfa.locator(secici).first().textContent();
// Whether a toast with the text has opened (as Playwright's hasText: a part of it).
const tostBekle = (sayfa, yazi, timeout = 15000) =>
  sayfa.waitForFunction((y) => window.__tostlar.some((t) => t.includes(y)), yazi, { timeout });
const tostSayisi = (sayfa) => sayfa.evaluate(() => window.__tostlar.length);
const ekran = (sayfa, ad) => sayfa.screenshot({ path: path.join(ekranKlasoru, ad), animations: 'disabled', timeout: 90000 });
const boyutAdi = (g, y) => `${g}x${y}`;

// The card of a mod on the mods page.
const kart = (sayfa, id) => sayfa.locator(`#md-liste .md-kart[data-id="${id}"]`);
const sekmeSayisi = (sayfa, id) => metin(sayfa, `.md-sekme[data-sekme="${id}"] .md-sayi`);

// The showcase's description: the first line is the server's name, the second the news in
// small capitals with decorations.
const MOTD = {
  text: '§6§lVeltoMC §r§7Türkiye\n',
  extra: [{ text: '『ʏᴇɴɪ』 ꜱᴇᴢᴏɴ • ɪ̇ᴋɪ • ↳ ʙᴀʜᴀʀ ꜰᴇꜱᴛɪᴠᴀʟɪ ʙᴀşʟᴀᴅɪ «' }],
};

// The signal bars for a response time, as the page should draw them.
function cubuklar(ms) {
  const sinirlar = [[60, 5], [110, 4], [190, 3], [320, 2]];
  return sinirlar.find(([sinir]) => ms < sinir)?.[1] ?? 1;
}

const durumlar = [
  [
    'servers page: the rules of the announcement, the signal bars and the address, in the page',
    async () => {
      const s = await sunucuAc('kurallar');
      const { sayfa, hatalar } = await sayfaAc(s);
      const sonuc = await sayfa.evaluate(() => {
        const k = window.veltoSunucuKurallari;
        const adresler = ['192.168.1.20:25565', 'oyna.veltomc.com', 'a', '_x.y-z:1', 'h:65535', ':25565', 'a b.com', 'h:0', 'h:70000', 'h:', 'h:1:2', '-h.com', 'h:123456', 'ç.com'];
        const duyurular = [
          'VeltoMC\n『ʏᴇɴɪ』 ꜱᴇᴢᴏɴ • ʙᴀʜᴀʀ ꜰᴇꜱᴛɪᴠᴀʟɪ ʙᴀşʟᴀᴅɪ «',
          'VeltoMC\n  ɪɴ  ᴍᴀʏɪs   ',
          'VeltoMC',
          'VeltoMC\n»  «',
          'VeltoMC\nçarşı açık • \nüçüncü satır',
          'VeltoMC\nilk fırsat',
        ];
        return {
          adres: adresler.map((a) => [a, k.adresGecerli(a)]),
          duyuru: duyurular.map((d) => k.duyuru(d)),
          cubuk: [undefined, 0, 59, 60, 100, 109, 110, 189, 190, 319, 320, 5000].map((ms) => k.cubukSayisi(ms)),
          doluluk: [null, { cevrimici: 0, en_fazla: 20 }, { cevrimici: 10, en_fazla: 20 }, { cevrimici: 5, en_fazla: 0 }, { cevrimici: -1, en_fazla: 10 }].map((d) => k.doluluk(d)),
        };
      });
      assert.deepEqual(sonuc.adres, [
        ['192.168.1.20:25565', true], ['oyna.veltomc.com', true], ['a', true], ['_x.y-z:1', true], ['h:65535', true],
        [':25565', false], ['a b.com', false], ['h:0', false], ['h:70000', false], ['h:', false], ['h:1:2', false],
        ['-h.com', false], ['h:123456', false], ['ç.com', false],
      ]);
      // Small capitals in normal letters (the small capital I is the dotless ı), the marks gone,
      // only the part after the last "•", the first letter in Turkish upper case.
      assert.deepEqual(sonuc.duyuru, ['Bahar festıvalı başladı', 'In mayıs', '', '', '', 'İlk fırsat']);
      assert.deepEqual(sonuc.cubuk, [0, 5, 5, 4, 4, 4, 3, 3, 2, 2, 1, 1]);
      assert.deepEqual(sonuc.doluluk, [0, 4, 50, 100, 4]);
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'servers page: the add dialog refuses bad and duplicate addresses with the exact texts, then adds',
    async () => {
      const s = await sunucuAc('ekle');
      for (const [g, y] of BOYUTLAR) {
        const { sayfa, hatalar, baglam } = await sayfaAc(s, { genislik: g, yukseklik: y, no: 1 });
        // No servers yet: the strip opens the dialog.
        assert.equal(await metin(sayfa, '.sn-bos b'), 'Kendi sunucunu ekle');
        assert.equal(await metin(sayfa, '.sn-bos span'), 'Adresini yaz; arkadaşının sunucusuna da buradan gir.');
        await ekran(sayfa, `sunucular-bos-${boyutAdi(g, y)}.png`);
        await sayfa.click('.sn-bos');
        assert.equal(await sayfa.isVisible('#sn-pencere'), true);
        assert.equal(await sayfa.getAttribute('#sn-adres', 'placeholder'), ORNEK);
        assert.equal(await sayfa.getAttribute('#sn-ad', 'placeholder'), 'Arkadaşımın sunucusu');
        assert.equal(await sayfa.getAttribute('#sn-ad', 'maxlength'), '40');
        assert.equal(await sayfa.getAttribute('#sn-adres', 'maxlength'), '260');
        for (const kotu of [':25565', 'a b.com', 'sunucu.com:0', 'sunucu.com:70000']) {
          await sayfa.fill('#sn-adres', kotu);
          await sayfa.click('#sn-form [type=submit]');
          assert.equal(await metin(sayfa, '#sn-hata'), `Adres geçersiz. Örnek: ${ORNEK}`, kotu);
        }
        await ekran(sayfa, `sunucular-pencere-hata-${boyutAdi(g, y)}.png`);
        await sayfa.fill('#sn-adres', '  OYNA.VeltoMC.com ');
        await sayfa.click('#sn-form [type=submit]');
        assert.equal(await metin(sayfa, '#sn-hata'), 'Bu adres listede zaten var.');
        // Escape closes without adding.
        await sayfa.keyboard.press('Escape');
        assert.equal(await sayfa.isVisible('#sn-pencere'), false);
        assert.equal(await sayfa.evaluate(() => localStorage.getItem('velto-sunucular')), null);

        // Accepted: the name defaults to the trimmed address; the search is cleared.
        await sayfa.fill('#sn-ara', 'xyz');
        await sayfa.click('#sn-ekle');
        await sayfa.fill('#sn-adres', ' 192.168.1.20:25565 ');
        await sayfa.click('#sn-form [type=submit]');
        assert.equal(await sayfa.isVisible('#sn-pencere'), false);
        assert.equal(await sayfa.inputValue('#sn-ara'), '');
        await sayfa.click('#sn-ekle');
        await sayfa.fill('#sn-ad', 'Derin’in evi');
        await sayfa.fill('#sn-adres', 'localhost:9');
        await sayfa.click('#sn-form [type=submit]');
        assert.deepEqual(await sayfa.evaluate(() => JSON.parse(localStorage.getItem('velto-sunucular'))), [
          { ad: '192.168.1.20:25565', adres: '192.168.1.20:25565' },
          { ad: 'Derin’in evi', adres: 'localhost:9' },
        ]);
        // A second address equal to an added one in other letters is a duplicate.
        await sayfa.click('#sn-ekle');
        await sayfa.fill('#sn-adres', 'LOCALHOST:9');
        await sayfa.click('#sn-form [type=submit]');
        assert.equal(await metin(sayfa, '#sn-hata'), 'Bu adres listede zaten var.');
        await sayfa.click('#sn-vazgec');
        // The rows: first letter as icon, the unreachable note once the query failed.
        assert.deepEqual(await sayfa.locator('.sn-satir .sn-simge').allTextContents(), ['1', 'D']);
        await sayfa.locator('.sn-satir .sn-adres', { hasText: 'localhost:9 · ulaşılamadı' }).waitFor({ timeout: 30000 });
        // Removing saves at once; unreadable storage counts as an empty list.
        await sayfa.click('.sn-satir[data-adres="localhost:9"] .sn-sil');
        assert.deepEqual(await sayfa.evaluate(() => JSON.parse(localStorage.getItem('velto-sunucular')).map((x) => x.adres)), ['192.168.1.20:25565']);
        await sayfa.evaluate(() => localStorage.setItem('velto-sunucular', '{bozuk'));
        await sayfa.reload();
        await sayfa.waitForFunction(() => !document.body.classList.contains('bekliyor'));
        await sayfa.evaluate(() => document.body.classList.remove('girissiz'));
        await sayfa.click('#yan .yan-dugme[data-no="1"]');
        assert.equal(await sayfa.locator('.sn-satir').count(), 0);
        assert.equal(await sayfa.locator('.sn-bos').count(), 1);
        assert.deepEqual(hatalar, []);
        await baglam.close();
      }
    },
  ],
  [
    'servers page: live status from real servers; a server that stops answering turns ULAŞILAMADI',
    async () => {
      // Started together: each is a node program that loads the protocol library first.
      const [vitrin, arkadas] = await Promise.all([
        durumSunucusu({ motd: MOTD, max: 40, cevrimici: 7 }),
        durumSunucusu({ motd: 'Arkadaş sunucusu', max: 10, cevrimici: 3 }),
      ]);
      const s = await sunucuAc('canli');
      const sunucular = [{ ad: 'Arkadaşın sunucusu', adres: arkadas.adres }, { ad: 'Eski sunucu', adres: '127.0.0.1:9' }];
      // One page per stage size.
      const sayfalar = [];
      // Playwright's clock: the periodic query is brought forward instead of waited for.
      for (const [g, y] of BOYUTLAR) sayfalar.push({ g, y, ...(await sayfaAc(s, { genislik: g, yukseklik: y, vitrin: vitrin.adres, sunucular, saat: true })) });
      for (const { sayfa, komutlar, g, y } of sayfalar) {
        await sayfa.bringToFront();
        assert.equal(await metin(sayfa, '#vitrin-rozet'), 'BAĞLANIYOR');
        await tikla(sayfa, '#yan .yan-dugme[data-no="1"]');
        await sayfa.locator('#vitrin-rozet', { hasText: 'CANLI' }).waitFor({ timeout: 30000 });
        await sayfa.locator(`.sn-satir[data-adres="${arkadas.adres}"] .sn-sayi`, { hasText: '3 / 10' }).waitFor({ timeout: 30000 });
        await sayfa.locator('.sn-satir[data-adres="127.0.0.1:9"] .sn-adres', { hasText: '127.0.0.1:9 · ulaşılamadı' }).waitFor({ timeout: 30000 });
        assert.deepEqual(
          komutlar.filter((k) => k.ad === 'sunucu_durumu').map((k) => k.argumanlar.adres).sort(),
          [vitrin.adres, arkadas.adres, '127.0.0.1:9'].sort(),
        );
        assert.equal(await metin(sayfa, '#vitrin-duyuru'), '★ Bahar festıvalı başladı');
        assert.equal(await metin(sayfa, '#vitrin-oyuncu'), '7');
        assert.equal(await metin(sayfa, '#vitrin-en-fazla'), 'oyuncu / 40');
        assert.equal(await sayfa.evaluate(() => document.querySelector('#vitrin-halka').style.getPropertyValue('--doluluk')), '17.5');
        // The bars follow the response time the launcher measured.
        const ms = Number((await metin(sayfa, '#vitrin-ms')).match(/^(\d+) ms$/)?.[1]);
        assert.ok(Number.isInteger(ms));
        assert.equal(await sayfa.getAttribute('#vitrin-cubuk', 'data-cubuk'), String(cubuklar(ms)));
        assert.equal(await sayfa.locator('#vitrin-cubuk i.dolu').count(), cubuklar(ms));
        assert.match(await sayfa.getAttribute(`.sn-satir[data-adres="${arkadas.adres}"] .sinyal`, 'data-cubuk'), /^[1-5]$/);
        assert.equal(await sayfa.getAttribute('.sn-satir[data-adres="127.0.0.1:9"] .sinyal', 'data-cubuk'), '0');
        assert.equal(await metin(sayfa, '.sn-satir[data-adres="127.0.0.1:9"] .sn-sayi'), '—');
        assert.equal(await metin(sayfa, '.vitrin-yazi'), 'Takımını topla, baskın at, pazarda zengin ol. Premium gerekmez, telefondan da girilir.');
        await ekran(sayfa, `sunucular-canli-${boyutAdi(g, y)}.png`);
      }

      // Both servers stop answering.
      await vitrin.bitir();
      await arkadas.bitir();
      const ulasilamadi = async (sayfa) => {
        await sayfa.locator('#vitrin-rozet', { hasText: 'ULAŞILAMADI' }).waitFor({ timeout: 30000 });
        await sayfa.locator(`.sn-satir[data-adres="${arkadas.adres}"] .sn-adres`, { hasText: ' · ulaşılamadı' }).waitFor({ timeout: 30000 });
        assert.equal(await sayfa.getAttribute('#vitrin-rozet', 'class'), 'canli-rozet gri');
        assert.equal(await metin(sayfa, '#vitrin-oyuncu'), '—');
        assert.equal(await metin(sayfa, '#vitrin-en-fazla'), 'oyuncu');
        assert.equal(await metin(sayfa, '#vitrin-ms'), '—');
        assert.equal(await sayfa.isVisible('#vitrin-duyuru'), false);
        assert.equal(await sayfa.getAttribute('#vitrin-cubuk', 'data-cubuk'), '0');
        assert.equal(await sayfa.evaluate(() => document.querySelector('#vitrin-halka').style.getPropertyValue('--doluluk')), '0');
        assert.equal(await metin(sayfa, `.sn-satir[data-adres="${arkadas.adres}"] .sn-sayi`), '—');
      };

      // The first page finds out by itself: the next periodic query marks them, within 30 seconds
      // of the last round, one query per server.
      {
        const { sayfa, komutlar, g, y } = sayfalar[0];
        await sayfa.bringToFront();
        const sorgular = () => komutlar.filter((k) => k.ad === 'sunucu_durumu').length;
        const once = sorgular();
        await sayfa.clock.runFor(30000);
        await sayfa.locator('#vitrin-rozet', { hasText: 'ULAŞILAMADI' }).waitFor({ timeout: 45000 });
        await ulasilamadi(sayfa);
        assert.equal(sorgular(), once + 3);
        await ekran(sayfa, `sunucular-ulasilamadi-${boyutAdi(g, y)}.png`);
        // Another page open: no more queries.
        await tikla(sayfa, '#yan .yan-dugme[data-no="0"]');
        const kapali = sorgular();
        await sayfa.clock.runFor(31000);
        await sayfa.waitForTimeout(500);
        assert.equal(sorgular(), kapali);
      }

      // The second page by its refresh button, at once; it spins until the answers are in.
      {
        const { sayfa, komutlar, g, y } = sayfalar[1];
        await sayfa.bringToFront();
        const once = komutlar.filter((k) => k.ad === 'sunucu_durumu').length;
        await sayfa.click('#sn-yenile');
        assert.equal(await sayfa.getAttribute('#sn-yenile', 'class'), 'sn-yenile ikincil donuyor');
        await ulasilamadi(sayfa);
        assert.ok(komutlar.filter((k) => k.ad === 'sunucu_durumu').length >= once + 3);
        await bekle('the spin ends', async () => !(await sayfa.getAttribute('#sn-yenile', 'class')).includes('donuyor'), { sure: 10000 });
        await ekran(sayfa, `sunucular-ulasilamadi-${boyutAdi(g, y)}.png`);
      }
      for (const { hatalar } of sayfalar) assert.deepEqual(hatalar, []);
    },
  ],
  [
    'servers page: commands copy, search dims cards and filters rows, the slideshow, Katıl and the showcase buttons',
    async () => {
      const s = await sunucuAc('vitrin');
      const sunucular = [{ ad: 'Kale', adres: 'kale.ornek.net' }, { ad: 'Ada', adres: 'ada.ornek.net:25570' }];
      const { sayfa, hatalar, komutlar } = await sayfaAc(s, { no: 1, sunucular, saat: true });
      // What the page asks of oyna is under test here, not the game: the launcher's answer is a
      // refusal at once.
      await sayfa.route('**/komut', (r) =>
        r.request().postData().includes('"ad":"oyna"') ? r.fulfill({ json: { hata: 'Sunucu adresi geçersiz' } }) : r.fallback(),
      );
      await sayfa.click('.komut:text-is("/takım")');
      await tostBekle(sayfa, '/takım kopyalandı; oyunda sohbete yapıştır.');
      assert.equal(await sayfa.evaluate(() => navigator.clipboard.readText()), '/takım');
      await sayfa.click('#vitrin-kopyala');
      await tostBekle(sayfa, 'Adres kopyalandı: oyna.veltomc.com');
      assert.equal(await sayfa.evaluate(() => navigator.clipboard.readText()), 'oyna.veltomc.com');

      // Search: Turkish lower case ("İHALE" finds "İhale"), cards dimmed, rows filtered.
      await sayfa.fill('#sn-ara', 'İHALE');
      assert.deepEqual(await sayfa.locator('.ozellik:not(.soluk) h4').allTextContents(), ['Pazar ve İhale']);
      await sayfa.fill('#sn-ara', 'ADA');
      assert.deepEqual(await sayfa.locator('.sn-satir .sn-ad').allTextContents(), ['Ada']);
      await sayfa.fill('#sn-ara', 'ornek.net');
      assert.deepEqual(await sayfa.locator('.sn-satir .sn-ad').allTextContents(), ['Kale', 'Ada']);
      await sayfa.fill('#sn-ara', 'yok böyle');
      assert.equal(await sayfa.locator('.ozellik.soluk').count(), 4);
      assert.equal(await sayfa.locator('.sn-bos').count(), 1);
      await sayfa.fill('#sn-ara', '');

      // Slideshow: the next slide after 5 seconds, a thumbnail jumps, closing the page stops it.
      const slayt = () => sayfa.evaluate(() => [...document.querySelectorAll('.slayt-kucuk')].findIndex((d) => d.classList.contains('secili')));
      await tikla(sayfa, '.slayt-kucuk >> nth=0');
      assert.equal(await slayt(), 0);
      await sayfa.clock.fastForward(2500);
      assert.equal(await slayt(), 0);
      await sayfa.clock.fastForward(3000);
      assert.equal(await slayt(), 1);
      await tikla(sayfa, '.slayt-kucuk >> nth=3');
      assert.equal(await slayt(), 3);
      assert.match(await sayfa.getAttribute('.slayt-resim.ustte', 'src'), /img\/sunucu\/kiraz\.webp$/);
      const yuklendi = await sayfa.evaluate(() => [...document.querySelectorAll('.slayt-resim.ustte')].every((i) => i.complete && i.naturalWidth > 0));
      assert.equal(yuklendi, true);
      await tikla(sayfa, '#yan .yan-dugme[data-no="0"]');
      await sayfa.clock.fastForward(11000);
      await tikla(sayfa, '#yan .yan-dugme[data-no="1"]');
      assert.equal(await slayt(), 3);

      // Katıl and SUNUCUYA KATIL start the game through oyna with that address.
      await sayfa.click('.sn-satir[data-adres="ada.ornek.net:25570"] .sn-katil');
      await bekle('oyna with the row address', () => komutlar.some((k) => k.ad === 'oyna' && k.argumanlar.sunucu === 'ada.ornek.net:25570'));
      await tostBekle(sayfa, 'Sunucu adresi geçersiz');
      await sayfa.click('#vitrin-katil');
      await bekle('oyna with the showcase', () => komutlar.some((k) => k.ad === 'oyna' && k.argumanlar.sunucu === 'oyna.veltomc.com'));
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'mods page: waiting, tabs with counts, cards, translation, footer; icons only near the view, four at a time',
    async () => {
      // Fifteen more client mods with icons, so the list scrolls.
      const ekProjeler = Array.from({ length: 15 }, (_, i) => ({
        id: `ek_${String(i).padStart(2, '0')}`,
        name: `Ek Mod ${i}`,
        summary: 'Clumps XP orbs together.',
        authors: ['Biri', 'Başkası'],
        kind: 'mod',
        downloads: 100 - i,
        icon: undefined,
        ikon_base64: modSahnesi().projects[0].ikon_base64,
        versions: [{ game: '26.3', version: '0.1', side: 'client', paket: { ad: `ek_${i}.kmod` } }],
      }));
      const dizin = await modDizini('liste', modSahnesi({ ekProjeler }));
      const s = await sunucuAc('mod-liste', dizin.ortam);
      for (const [g, y] of BOYUTLAR) {
        const { sayfa, hatalar, komutlar, ikonlar, baglam } = await sayfaAc(s, { genislik: g, yukseklik: y, ikonGecikme: 400 });
        // The first list request held back: the waiting state.
        let birak;
        const tutulan = new Promise((c) => (birak = c));
        await sayfa.route('**/komut', async (r) => {
          if (r.request().postData().includes('"mod_listesi"')) await tutulan;
          return r.fallback();
        });
        await sayfa.click('#yan .yan-dugme[data-no="3"]');
        await sayfa.locator('.md-durum', { hasText: 'Mod listesi alınıyor…' }).waitFor();
        assert.deepEqual(await sayfa.locator('.md-sayi').allTextContents(), ['…', '…', '…', '…', '…']);
        await ekran(sayfa, `modlar-aliniyor-${boyutAdi(g, y)}.png`);
        birak();
        await kart(sayfa, 'clumps').waitFor({ timeout: 30000 });
        assert.deepEqual(
          komutlar.filter((k) => k.ad === 'mod_listesi').map((k) => k.argumanlar.zorla),
          komutlar.filter((k) => k.ad === 'mod_listesi').map(() => false),
        );
        assert.deepEqual(await sayfa.locator('.md-sekme > span').allTextContents(), ['Oyun modları', 'Dünya modları', 'Shader’lar', 'Doku paketleri', 'Yüklü']);
        assert.deepEqual(await sayfa.locator('.md-sayi').allTextContents(), ['22', '5', '2', '2', '0']);
        assert.equal(await metin(sayfa, '#md-bilgi'), 'Yalnız senin ekranında çalışır; VeltoMC sunucusunda da kullanılır.');
        // The most downloaded first; authors, version and licence; Turkish numbers and size.
        const ilk = kart(sayfa, 'clumps');
        assert.equal(await sayfa.locator('.md-kart').first().getAttribute('data-id'), 'clumps');
        assert.equal(await ilk.locator('.md-yazar').textContent(), 'Jaredlll08 · 19.0.0 · MIT');
        assert.equal(await ilk.locator('.md-ozet').textContent(), 'XP kürelerini bir araya toplar.');
        assert.equal(await ilk.locator('.md-ozet').getAttribute('title'), 'XP kürelerini bir araya toplar.');
        assert.match(await ilk.locator('.md-sayilar').textContent(), /^1\.520\.340 indirme · \d+ KB$/);
        assert.equal(await ilk.locator('.md-dugmeler button').allTextContents().then((t) => t.join('|')), 'Yükle');
        assert.equal(await kart(sayfa, 'velto_hud').locator('.resmi').textContent(), 'RESMİ');
        assert.equal(await kart(sayfa, 'clumps').locator('.resmi').count(), 0);
        // A summary its author changed stays English.
        assert.equal(await kart(sayfa, 'night_toggle').locator('.md-ozet').textContent(), 'Toggle night vision with one key (now with a sound).');
        assert.equal(await metin(sayfa, '#md-gizli'), '2 paket daha var; bu istemcide henüz çalışmadıkları için gösterilmiyor.');
        assert.equal(await metin(sayfa, '#md-tarih'), 'Liste: 1 Aralık 13:00');

        // Icons: only for cards near the visible part, never more than four at once.
        await bekle('the first icons', () => ikonlar.suren === 0 && komutlar.some((k) => k.ad === 'mod_ikon'), { sure: 20000 });
        await sayfa.waitForTimeout(600);
        const istenen = () => new Set(komutlar.filter((k) => k.ad === 'mod_ikon').map((k) => k.argumanlar.id));
        assert.ok(istenen().size < 22, `asked for ${istenen().size} icons at once`);
        assert.ok(!istenen().has('ek_14'), 'the last card is far below the view');
        assert.ok(ikonlar.enCok <= 4 && ikonlar.enCok >= 2, `at most four at once: ${ikonlar.enCok}`);
        await bekle('the icon shown', () => ilk.locator('img.md-ikon').count(), { sure: 10000 });
        await kart(sayfa, 'inv_sort').locator('.md-ikon.harf', { hasText: 'I' }).waitFor();
        await ekran(sayfa, `modlar-liste-${boyutAdi(g, y)}.png`);
        await sayfa.evaluate(() => (document.querySelector('#md-liste').scrollTop = 100000));
        await bekle('the last icon asked', () => istenen().has('ek_14'), { sure: 20000 });
        await bekle('every icon answered', () => ikonlar.suren === 0, { sure: 20000 });
        assert.equal(komutlar.filter((k) => k.ad === 'mod_ikon').length, istenen().size, 'each icon once');
        assert.ok(ikonlar.enCok <= 4, `at most four at once: ${ikonlar.enCok}`);

        // The scroll position stays across a redraw; another tab starts at the top.
        const kaydirma = await sayfa.evaluate(() => document.querySelector('#md-liste').scrollTop);
        assert.ok(kaydirma > 200);
        await sayfa.click('#md-yenile');
        await bekle('the forced list', () => komutlar.some((k) => k.ad === 'mod_listesi' && k.argumanlar.zorla === true));
        await sayfa.waitForTimeout(800);
        assert.equal(await sayfa.evaluate(() => document.querySelector('#md-liste').scrollTop), kaydirma);
        await sayfa.click('.md-sekme[data-sekme="dunya"]');
        assert.equal(await sayfa.evaluate(() => document.querySelector('#md-liste').scrollTop), 0);
        assert.equal(await metin(sayfa, '#md-bilgi'), 'Blok, eşya ya da oynanış ekler; yalnız kendi dünyanda çalışır, sunucuda değil.');
        await sayfa.click('.md-sekme[data-sekme="golge"]');
        assert.equal(await metin(sayfa, '#md-bilgi'), 'Yükledikten sonra oyunda Ayarlar › Shader Paketleri’nden seç.');
        await sayfa.click('.md-sekme[data-sekme="doku"]');
        assert.equal(await metin(sayfa, '#md-bilgi'), 'Yükledikten sonra oyunda Ayarlar › Kaynak Paketleri’nden aç.');
        await sayfa.click('.md-sekme[data-sekme="yuklu"]');
        assert.equal(await metin(sayfa, '#md-bilgi'), 'Bilgisayarında olanlar. Değişiklikler oyunu sonraki açışında geçerli olur.');
        assert.equal(await metin(sayfa, '.md-durum'), 'Henüz bir şey yüklemedin.');
        await sayfa.click('.md-sekme[data-sekme="golge"]');

        // Search through every tab: Turkish summary, English summary, authors; Turkish lower case.
        const ara = async (q) => {
          await sayfa.fill('#md-ara', q);
          return sayfa.locator('.md-kart').evaluateAll((l) => l.map((k) => k.dataset.id));
        };
        assert.deepEqual(await ara('KÜRELERİNİ'), ['clumps', ...ekProjeler.map((p) => p.id)]);
        assert.deepEqual(await ara('cooking pot'), ['kitchen_plus']);
        assert.deepEqual(await ara('BAŞKASI'), ekProjeler.map((p) => p.id));
        assert.deepEqual(await ara('shaders'), ['soft_light', 'deep_water']);
        assert.deepEqual(await ara('böyle bir şey yok'), []);
        assert.equal(await metin(sayfa, '.md-durum'), 'Aramanla eşleşen paket yok.');
        await ekran(sayfa, `modlar-arama-bos-${boyutAdi(g, y)}.png`);
        await sayfa.fill('#md-ara', '');
        assert.deepEqual(hatalar, []);
        await baglam.close();
      }
    },
  ],
  [
    'mods page: installs (with a dependency, a shader, two failures), update, switch, remove; the home card follows',
    async () => {
      const dizin = await modDizini('islem');
      const s = await sunucuAc('mod-islem', dizin.ortam);
      const { sayfa, hatalar, komutlar } = await sayfaAc(s, { no: 3 });
      const oyun = path.join(s.veri, 'oyun');
      await kart(sayfa, 'clumps').waitFor({ timeout: 30000 });
      await sayfa.click('.md-sekme[data-sekme="dunya"]');
      assert.equal(await kart(sayfa, 'stone_lib').locator('.md-yukle').textContent(), 'Yükle');

      // An install that pulls its dependency.
      await kart(sayfa, 'waypoint_stones').locator('.md-yukle').click();
      await tostBekle(sayfa, 'Waypoint Stones yüklendi ve açıldı.', 30000);
      await bekle('the redraw', async () => (await sekmeSayisi(sayfa, 'yuklu')) === '2');
      assert.ok(fs.existsSync(path.join(oyun, 'kestrel-mods', 'waypoint_stones-1.0.0.kmod')));
      assert.ok(fs.existsSync(path.join(oyun, 'kestrel-mods', 'stone_lib-3.2.1.kmod')));
      const w = kart(sayfa, 'waypoint_stones');
      assert.deepEqual(await w.locator('.md-dugmeler button').evaluateAll((l) => l.map((b) => b.textContent || b.title)), ['Kaldır', 'Açık: kapatmak için tıkla']);
      assert.equal(komutlar.filter((k) => k.ad === 'mod_listesi').at(-1).argumanlar.zorla, false);

      // Failures show their own messages; nothing is marked installed.
      await kart(sayfa, 'bridge_builder').locator('.md-yukle').click();
      await tostBekle(sayfa, 'Bu mod ghost_lib modunu istiyor; o bu istemcide çalışmıyor.', 30000);
      await kart(sayfa, 'drawer_storage').locator('.md-yukle').click();
      await tostBekle(sayfa, 'İndirilen dosya dizindekiyle uyuşmuyor', 30000);
      await ekran(sayfa, 'modlar-hata-1600x940.png');
      assert.equal(await kart(sayfa, 'drawer_storage').locator('.md-yukle').textContent(), 'Yükle');
      assert.equal(await sekmeSayisi(sayfa, 'yuklu'), '2');

      // A shader: busy while it downloads (the command held back meanwhile), the shader hint
      // after, no switch on its card.
      let birak;
      const tutulan = new Promise((c) => (birak = c));
      await sayfa.route('**/komut', async (r) => {
        if (r.request().postData().includes('"ad":"mod_yukle"')) await tutulan;
        return r.fallback();
      });
      await sayfa.click('.md-sekme[data-sekme="golge"]');
      await kart(sayfa, 'soft_light').locator('.md-yukle').click();
      const mesgul = kart(sayfa, 'soft_light').locator('.md-yukle');
      assert.equal(await mesgul.textContent(), 'İniyor…');
      assert.equal(await mesgul.isDisabled(), true);
      // A second press while busy starts nothing.
      await mesgul.click({ force: true });
      for (const [g, y] of BOYUTLAR) {
        await sayfa.setViewportSize({ width: g, height: y });
        await ekran(sayfa, `modlar-iniyor-${boyutAdi(g, y)}.png`);
      }
      await sayfa.setViewportSize({ width: 1600, height: 940 });
      birak();
      await tostBekle(sayfa, 'Soft Light Shaders yüklendi. Oyunda Ayarlar › Shader Paketleri’nden seç.', 30000);
      assert.equal(komutlar.filter((k) => k.ad === 'mod_yukle' && k.argumanlar.id === 'soft_light').length, 1);
      await bekle('the shader installed', async () => (await sekmeSayisi(sayfa, 'yuklu')) === '3');
      assert.equal(await kart(sayfa, 'soft_light').locator('.anahtar').count(), 0);
      await sayfa.click('.md-sekme[data-sekme="doku"]');
      await kart(sayfa, 'crisp32').locator('.md-yukle').click();
      await tostBekle(sayfa, 'Crisp 32 yüklendi. Oyunda Ayarlar › Kaynak Paketleri’nden aç.', 30000);

      // The installed tab; the switch turns a mod off in the switch file.
      await sayfa.click('.md-sekme[data-sekme="yuklu"]');
      await bekle('four installed', async () => (await sayfa.locator('.md-kart').count()) === 4);
      for (const [g, y] of BOYUTLAR) {
        await sayfa.setViewportSize({ width: g, height: y });
        await ekran(sayfa, `modlar-yuklu-${boyutAdi(g, y)}.png`);
      }
      await sayfa.setViewportSize({ width: 1600, height: 940 });
      await kart(sayfa, 'waypoint_stones').locator('.anahtar').click();
      await bekle('switched off', async () => (await kart(sayfa, 'waypoint_stones').locator('.anahtar').getAttribute('title')) === 'Kapalı: açmak için tıkla');
      assert.match(fs.readFileSync(path.join(oyun, 'kestrel-mods.txt'), 'utf8'), /mod\.waypoint_stones:false/);
      assert.deepEqual(komutlar.filter((k) => k.ad === 'mod_ac_kapat').map((k) => k.argumanlar), [{ id: 'waypoint_stones', acik: false }]);

      // The home card: the count and the first installed mod with its switch.
      await sayfa.click('#yan .yan-dugme[data-no="0"]');
      await sayfa.locator('#mod-alt', { hasText: '4 paket kurulu' }).waitFor({ timeout: 30000 });
      await ekran(sayfa, 'ana-mod-karti-1600x940.png');
      const ad = await metin(sayfa, '#mod-satir .mod-ad');
      assert.ok(['Waypoint Stones', 'Stone Lib'].includes(ad), ad);
      await sayfa.click('#yan .yan-dugme[data-no="3"]');

      // A new version in the index: "Güncelle" after a forced list, then "güncellendi".
      const yeni = modSahnesi({
        degisiklik: {
          waypoint_stones: (p) => {
            p.versions[0].version = '1.1.0';
            p.versions[0].paket.ad = 'waypoint_stones-1.1.0.kmod';
            return p;
          },
        },
      });
      await dizin.yayinla(yeni);
      await sayfa.click('#md-yenile');
      await kart(sayfa, 'waypoint_stones').locator('.md-yukle', { hasText: 'Güncelle' }).waitFor({ timeout: 30000 });
      await kart(sayfa, 'waypoint_stones').locator('.md-yukle').click();
      await tostBekle(sayfa, 'Waypoint Stones güncellendi.', 30000);
      await bekle('updated', async () => (await kart(sayfa, 'waypoint_stones').locator('.md-yukle').count()) === 0);
      assert.ok(fs.existsSync(path.join(oyun, 'kestrel-mods', 'waypoint_stones-1.1.0.kmod')));
      assert.ok(!fs.existsSync(path.join(oyun, 'kestrel-mods', 'waypoint_stones-1.0.0.kmod')));

      // Remove: the dependency stays.
      const kaldirmadanOnce = await tostSayisi(sayfa);
      await kart(sayfa, 'waypoint_stones').locator('.md-kaldir').click();
      await bekle('removed', async () => (await kart(sayfa, 'waypoint_stones').count()) === 0, { sure: 30000 });
      assert.equal(await sekmeSayisi(sayfa, 'yuklu'), '3');
      assert.equal(await tostSayisi(sayfa), kaldirmadanOnce, 'a removal that worked says nothing');
      assert.ok(!fs.existsSync(path.join(oyun, 'kestrel-mods', 'waypoint_stones-1.1.0.kmod')));
      assert.deepEqual(hatalar, []);
    },
  ],
  [
    'mods page: an unreachable index shows its error and "Tekrar dene"; a failed refresh shows the stored list as offline; the game closing asks again',
    async () => {
      const dizin = await modDizini('cevrimdisi');
      await dizin.cevrimdisi(true);
      const s = await sunucuAc('mod-cevrimdisi', dizin.ortam);
      // A refresh fails when the newer registry list cannot be stored: a folder in the way of
      // the state store's new file.
      const durumuEngelle = () => {
        const kok = path.join(s.veri, 'mod-dizini');
        for (const ad of fs.readdirSync(kok)) {
          if (fs.existsSync(path.join(kok, ad, 'registry.json'))) fs.mkdirSync(path.join(kok, ad, 'registry.json.new', 'x'), { recursive: true });
        }
      };
      for (const [g, y] of BOYUTLAR) {
        const { sayfa, hatalar, komutlar, baglam } = await sayfaAc(s, { genislik: g, yukseklik: y, no: 3 });
        if (g === BOYUTLAR[0][0]) {
          await sayfa.locator('.md-durum button', { hasText: 'Tekrar dene' }).waitFor({ timeout: 30000 });
          const hata = await metin(sayfa, '.md-durum p');
          assert.ok(hata.length > 0 && hata !== 'Mod listesi alınıyor…', hata);
          await ekran(sayfa, `modlar-hata-durumu-${boyutAdi(g, y)}.png`);
          await dizin.cevrimdisi(false);
          await sayfa.click('.md-durum button');
          await kart(sayfa, 'clumps').waitFor({ timeout: 30000 });
          assert.equal(komutlar.filter((k) => k.ad === 'mod_listesi').at(-1).argumanlar.zorla, true);
          assert.equal(await metin(sayfa, '#md-tarih'), 'Liste: 1 Aralık 13:00');
          await dizin.yayinla(modSahnesi({ issued_at: '2026-12-08T09:30:00Z', ekProjeler: [{ id: 'yeni_mod', name: 'Yeni Mod', kind: 'mod', versions: [{ version: '1', side: 'client', paket: {} }] }] }));
          durumuEngelle();
        }
        // The refresh fails: the stored list with the note, without the new project.
        await sayfa.click('#md-yenile');
        await sayfa.locator('#md-tarih', { hasText: 'Bağlantı yok, son kayıtlı liste · Liste: 1 Aralık 13:00' }).waitFor({ timeout: 30000 });
        await kart(sayfa, 'clumps').waitFor();
        assert.equal(await kart(sayfa, 'yeni_mod').count(), 0);
        await ekran(sayfa, `modlar-cevrimdisi-${boyutAdi(g, y)}.png`);

        // The game closing asks for the list again while the page is open, and not otherwise
        // (the home page's mods card asks once either way).
        const sayi = () => komutlar.filter((k) => k.ad === 'mod_listesi').length;
        let once = sayi();
        await s.olay('oyun-kapandi', 0);
        await bekle('asked again', () => sayi() === once + 2, { sure: 10000 });
        assert.deepEqual(komutlar.filter((k) => k.ad === 'mod_listesi').slice(-2).map((k) => k.argumanlar.zorla), [false, false]);
        await sayfa.click('#yan .yan-dugme[data-no="1"]');
        await sayfa.waitForTimeout(300);
        once = sayi();
        await s.olay('oyun-kapandi', 0);
        await bekle('the home card asked', () => sayi() === once + 1, { sure: 10000 });
        await sayfa.waitForTimeout(1000);
        assert.equal(sayi(), once + 1);
        assert.deepEqual(hatalar, []);
        await baglam.close();
      }
    },
  ],
  [
    'mods page: cards of a given list: warnings, sizes, counts and an unreadable date',
    async () => {
      // The page's drawing alone: the launcher's answer is replaced by a list made here.
      const kartlar = [
        ['boyut_mb', 1048576, null],
        ['boyut_ondalik', 1572864, null],
        ['boyut_buyuk', 10 * 1048576 + 100, null],
        ['boyut_kucuk', 500, null],
        ['boyut_yarim', 1536, 'Dizinden kaldırıldı ve kapatıldı: Güvenlik açığı'],
      ].map(([id, boyut, uyari], i) => ({
        id, ad: id, ozet: 'Clumps XP orbs together.', yazarlar: '', tur: 'istemci', surum: '1.0', boyut,
        indirme: 1000 - i, lisans: '', resmi: false, yuklu: uyari !== null, acik: false, guncelleme: false, uyari,
      }));
      const s = await sunucuAc('mod-cizim');
      const { sayfa, hatalar, baglam } = await sayfaAc(s);
      let tarih = '';
      await sayfa.route('**/komut', (r) =>
        r.request().postData().includes('"ad":"mod_listesi"')
          ? r.fulfill({ json: { sonuc: { modlar: kartlar, tarih, cevrimdisi: false, gosterilmeyen: 0 } } })
          : r.fallback(),
      );
      await tikla(sayfa, '#yan .yan-dugme[data-no="3"]');
      await kart(sayfa, 'boyut_mb').waitFor({ timeout: 20000 });
      const sayilar = await sayfa.locator('.md-kart .md-sayilar').allTextContents();
      assert.deepEqual(sayilar, ['1.000 indirme · 1 MB', '999 indirme · 1,5 MB', '998 indirme · 10 MB', '997 indirme · 1 KB', '996 indirme · 2 KB']);
      // Empty authors and licence leave only the version; the warning replaces the summary.
      assert.equal(await kart(sayfa, 'boyut_mb').locator('.md-yazar').textContent(), '1.0');
      const uyari = kart(sayfa, 'boyut_yarim').locator('.md-ozet');
      assert.equal(await uyari.textContent(), 'Dizinden kaldırıldı ve kapatıldı: Güvenlik açığı');
      assert.equal(await uyari.getAttribute('title'), 'Dizinden kaldırıldı ve kapatıldı: Güvenlik açığı');
      assert.deepEqual(await sayfa.locator('.md-sayi').allTextContents(), ['5', '0', '0', '0', '1']);
      assert.equal(await metin(sayfa, '#md-tarih'), 'Liste: ?');
      assert.equal(await metin(sayfa, '#md-gizli'), '');
      tarih = 'dün';
      await tikla(sayfa, '#md-yenile');
      await sayfa.waitForTimeout(500);
      assert.equal(await metin(sayfa, '#md-tarih'), 'Liste: ?');
      tarih = '2026-12-14T21:05:00+03:00';
      await tikla(sayfa, '#md-yenile');
      await sayfa.locator('#md-tarih', { hasText: 'Liste: 14 Aralık 21:05' }).waitFor();
      // A failed list while cards are shown is only a toast.
      await sayfa.unroute('**/komut');
      await sayfa.route('**/komut', (r) =>
        r.request().postData().includes('"ad":"mod_listesi"') ? r.fulfill({ json: { hata: 'Mod dizini indirilemedi' } }) : r.fallback(),
      );
      await tikla(sayfa, '#md-yenile');
      await tostBekle(sayfa, 'Mod dizini indirilemedi');
      assert.equal(await sayfa.locator('.md-kart').count(), 5);
      assert.deepEqual(hatalar, []);
      await baglam.close();
    },
  ],
];

await durumlariCalistir(durumlar, { kapanacaklar, tarayici, gecici });
