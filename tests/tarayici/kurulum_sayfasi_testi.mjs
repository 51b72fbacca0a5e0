// The installer page in Chromium against the real commands through the browser mode: its four
// states with a game installation that fails (an unreachable download server) and one that
// succeeds (the local services), the retry, the steps driven by the real progress, the stage
// scale. Screenshots of every state at 1920×1080 and 1280×720 go to the given folder.
//
//   node kurulum_sayfasi_testi.mjs VELTO_KOMUT YEREL_HIZMETLER EKRAN_KLASORU
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { bekle, calistir, chromiumAc, geciciKlasor, komutlariIzle, komutSunucusu, yerelHizmet, tarayiciGerekleri } from './ortak.mjs';

const [komut, hizmetler, ekranKlasoru] = process.argv.slice(2);
const { playwright, chromium } = tarayiciGerekleri([['velto-komut', komut], ['yerel-hizmetler', hizmetler]]);
fs.mkdirSync(ekranKlasoru, { recursive: true });

const gecici = geciciKlasor('kurulum-sayfasi');
const tarayici = await chromiumAc(playwright, null, { chromium });
const kapanacaklar = [];
const BOYUTLAR = [
  [1920, 1080],
  [1280, 720],
];

async function sunucuAc(ad, ek = {}) {
  const o = { ...process.env };
  for (const d of ['VELTOMC_CLIENT', 'LOCALAPPDATA']) delete o[d];
  const s = await komutSunucusu(komut, {
    ...o,
    VELTO_DENEME: '1',
    VELTO_KURULUM: '1',
    VELTO_VERI: path.join(gecici, ad, 'veri'),
    APPDATA: path.join(gecici, ad, 'appdata'),
    VELTO_MOJANG: 'https://127.0.0.1:9',
    ...ek,
  });
  kapanacaklar.push(s.bitir);
  return s;
}

// One page per size on the same server; they share the events.
async function sayfalarAc(s, { tut } = {}) {
  const sayfalar = [];
  for (const [genislik, yukseklik] of BOYUTLAR) {
    const baglam = await tarayici.newContext({ viewport: { width: genislik, height: yukseklik } });
    kapanacaklar.push(() => baglam.close().catch(() => {}));
    // With `tut`, that command is held before it reaches the launcher until the test lets it go,
    // so that the state the page shows meanwhile can be looked at.
    const p = { tut: Boolean(tut), tutulan: [] };
    await baglam.route('**/*', (r) => {
      if (new URL(r.request().url()).origin !== s.koken) return r.abort();
      if (p.tut && r.request().method() === 'POST' && r.request().postData()?.includes(`"${tut}"`)) {
        return new Promise((birak) => p.tutulan.push(birak)).then(() => r.continue());
      }
      return r.continue();
    });
    const sayfa = await baglam.newPage();
    const hatalar = [];
    sayfa.on('pageerror', (h) => hatalar.push(String(h)));
    const komutlar = komutlariIzle(sayfa);
    await sayfa.goto(s.sayfa('kurulum.html'));
    // Every state the page passes through, and what the steps show after each progress event.
    await sayfa.evaluate(() => {
      window.haller = [document.body.dataset.hal];
      new MutationObserver(() => window.haller.push(document.body.dataset.hal)).observe(document.body, {
        attributes: true,
        attributeFilter: ['data-hal'],
      });
      window.adimlar = [];
      listen('kurulum', ({ payload }) =>
        window.adimlar.push({
          oran: payload.oran,
          yuzde: document.querySelector('#yuzde').textContent,
          gorev: document.querySelector('#gorev').textContent,
          adimlar: [...document.querySelectorAll('.adimlar li')].map((li) =>
            li.classList.contains('bitti') ? 'bitti' : li.classList.contains('simdiki') ? 'simdiki' : '-',
          ),
        }),
      );
    });
    sayfalar.push(Object.assign(p, { sayfa, hatalar, komutlar, ad: `${genislik}x${yukseklik}`, genislik, yukseklik }));
  }
  return sayfalar;
}

// A screenshot of the state, not of a moment of its change: the page's finite animations and
// transitions (a state fading in, the bar growing) run to their end first. The endless ones (the
// bubbles, the spinner) go on as they are.
const ekran = async (p, hal) => {
  await p.sayfa.bringToFront();
  await p.sayfa.evaluate(() =>
    Promise.race([
      Promise.all(
        document
          .getAnimations()
          .filter((a) => a.effect?.getComputedTiming().iterations !== Infinity)
          .map((a) => a.finished.catch(() => {})),
      ),
      new Promise((r) => setTimeout(r, 5000)),
    ]),
  );
  return p.sayfa.screenshot({ path: path.join(ekranKlasoru, `kurulum-${hal}-${p.ad}.png`) });
};
const adimDurumu = (sayfa) =>
  sayfa.evaluate(() =>
    [...document.querySelectorAll('.adimlar li')].map((li) =>
      li.classList.contains('bitti') ? 'bitti' : li.classList.contains('simdiki') ? 'simdiki' : '-',
    ),
  );
const gorunenBolum = (sayfa) =>
  sayfa.evaluate(() => [...document.querySelectorAll('.hal')].filter((b) => b.checkVisibility()).map((b) => b.dataset.icin));

const durumlar = [
  [
    'welcome: texts, checkbox ticked, the stage scaled by the smaller ratio',
    async () => {
      const s = await sunucuAc('hosgeldin');
      for (const p of await sayfalarAc(s)) {
        const { sayfa } = p;
        assert.deepEqual(await gorunenBolum(sayfa), ['hosgeldin']);
        assert.equal(await sayfa.locator('h1:visible').textContent(), 'Hoş geldin!');
        assert.equal(
          await sayfa.locator('.hal[data-icin="hosgeldin"] .aciklama').textContent(),
          "Kur'a bas, gerisini biz hallederiz. Minecraft kurulu olmasa da olur; ne eksikse kendiliğinden kurulur.",
        );
        assert.equal(await sayfa.locator('#kur').textContent(), 'Kur');
        assert.equal(await sayfa.locator('label.kutu').textContent(), 'Masaüstüne simge koy');
        assert.equal(await sayfa.isChecked('#kisayol'), true);
        assert.equal(
          await sayfa.locator('.hal[data-icin="hosgeldin"] .not').textContent(),
          'Yaklaşık 800 MB iner, diskte 1,5 GB yer tutar.',
        );
        assert.equal(await sayfa.locator('.serit-baslik').textContent(), 'VeltoMC Kurulum');
        const olcek = await sayfa.evaluate(() => document.querySelector('#sahne').getBoundingClientRect().width / 960);
        assert.ok(Math.abs(olcek - Math.min(p.genislik / 960, p.yukseklik / 600)) < 1e-3, `${p.ad}: ${olcek}`);
        await ekran(p, 'hosgeldin');
        assert.deepEqual(p.hatalar, []);
      }
    },
  ],
  [
    'a failing game installation: installing, the reason, "Yeniden dene" starts again with the launcher',
    async () => {
      // Nothing answers at this address: the real kur_oyun fails with its connection message.
      const s = await sunucuAc('olmadi', { VELTO_DAGITIM: 'https://127.0.0.1:9/yayin.json' });
      const sayfalar = await sayfalarAc(s, { tut: 'kur_oyun' });
      for (const p of sayfalar) {
        const { sayfa, komutlar } = p;
        await sayfa.uncheck('#kisayol');
        const cevap = sayfa.waitForResponse(
          (r) => r.url().endsWith('/komut') && r.request().postData().includes('"kur_oyun"'),
        );
        await sayfa.click('#kur');
        // Held before it reaches the launcher: the installing state with the game step current.
        await bekle('kur_oyun asked', () => p.tutulan.length === 1);
        assert.deepEqual(await gorunenBolum(sayfa), ['kuruluyor']);
        assert.equal(await sayfa.locator('#yuzde').textContent(), '%0');
        assert.equal(await sayfa.locator('#gorev').textContent(), 'Launcher kuruluyor…');
        assert.deepEqual(await adimDurumu(sayfa), ['bitti', 'simdiki', '-', '-']);
        assert.equal(
          await sayfa.locator('.hal[data-icin="kuruluyor"] .not').textContent(),
          'İnternetine göre 5-15 dakika sürer. Pencereyi küçültebilirsin, kurulum sürer.',
        );
        await ekran(p, 'kuruluyor');
        p.tutulan.shift()();

        const hata = (await (await cevap).json()).hata;
        assert.equal(typeof hata, 'string');
        await sayfa.locator('.hal[data-icin="olmadi"]').waitFor({ timeout: 60000 });
        assert.deepEqual(await sayfa.evaluate(() => window.haller), ['hosgeldin', 'kuruluyor', 'olmadi']);
        assert.equal(await sayfa.locator('h1:visible').textContent(), 'Takıldık');
        assert.equal(await sayfa.locator('#neden').textContent(), hata);
        assert.equal(await sayfa.locator('#yeniden').textContent(), 'Yeniden dene');
        assert.equal(await sayfa.locator('#yine-de').textContent(), "Launcher'ı yine de aç");
        assert.deepEqual(
          komutlar.filter((k) => k.ad.startsWith('kur_')),
          [
            { ad: 'kur_launcher', argumanlar: { kisayol: false } },
            { ad: 'kur_oyun', argumanlar: {} },
          ],
        );
        await ekran(p, 'olmadi');
      }

      const [p] = sayfalar;
      p.tut = false;
      await p.sayfa.click('#yeniden');
      await bekle('the second attempt failed', async () => (await p.sayfa.evaluate(() => window.haller.length)) === 5, {
        sure: 60000,
      });
      assert.deepEqual(await p.sayfa.evaluate(() => window.haller.slice(3)), ['kuruluyor', 'olmadi']);
      assert.deepEqual(
        p.komutlar.filter((k) => k.ad.startsWith('kur_')).map((k) => k.ad),
        ['kur_launcher', 'kur_oyun', 'kur_launcher', 'kur_oyun'],
      );
      await p.sayfa.click('#yine-de');
      await bekle('kur_bitir', () => p.komutlar.some((k) => k.ad === 'kur_bitir'));
      for (const q of sayfalar) assert.deepEqual(q.hatalar, []);
    },
  ],
  [
    'a real installation: the progress marks the steps, then "Hazırsın!" and "Başlat"',
    async () => {
      const h = await yerelHizmet(hizmetler, [], gecici);
      kapanacaklar.push(h.bitir);
      const s = await sunucuAc('bitti', h.ortam);
      const [p, ikinci] = await sayfalarAc(s);
      await p.sayfa.click('#kur');
      await p.sayfa.locator('.hal[data-icin="bitti"]').waitFor({ timeout: 180000 });
      assert.deepEqual(await p.sayfa.evaluate(() => window.haller), ['hosgeldin', 'kuruluyor', 'bitti']);
      assert.equal(await p.sayfa.locator('h1:visible').textContent(), 'Hazırsın!');
      assert.match(await p.sayfa.locator('.hal[data-icin="bitti"] .aciklama').textContent(), /^VeltoMC kuruldu\. /);
      assert.equal(await p.sayfa.locator('#baslat').textContent(), 'Başlat');
      assert.equal(await p.sayfa.locator('#yuzde').textContent(), '%100');
      assert.equal(await p.sayfa.locator('#gorev').textContent(), 'Hazır');
      assert.deepEqual(await adimDurumu(p.sayfa), ['bitti', 'bitti', 'bitti', 'bitti']);

      const adimlar = await p.sayfa.evaluate(() => window.adimlar);
      assert.ok(adimlar.length >= 3, JSON.stringify(adimlar));
      assert.ok(adimlar.some((a) => a.oran >= 0.1 && a.oran < 0.7) && adimlar.some((a) => a.oran >= 0.7));
      for (const a of adimlar) {
        const simdiki = a.oran >= 0.7 ? 3 : a.oran >= 0.1 ? 2 : 1;
        const beklenen = [0, 1, 2, 3].map((i) => (i < simdiki ? 'bitti' : i === simdiki ? 'simdiki' : '-'));
        assert.deepEqual(a.adimlar, beklenen, JSON.stringify(a));
        assert.equal(a.yuzde, `%${Math.floor(a.oran * 100)}`);
      }
      // Events go to every page: the other page followed the progress without a call of its own.
      assert.equal((await ikinci.sayfa.evaluate(() => window.adimlar)).length, adimlar.length);
      await ekran(p, 'bitti');

      // At the other size: the game is installed now, so this run is short, and ends the same.
      await ikinci.sayfa.click('#kur');
      await ikinci.sayfa.locator('.hal[data-icin="bitti"]').waitFor({ timeout: 60000 });
      await ekran(ikinci, 'bitti');

      await p.sayfa.click('#baslat');
      await bekle('kur_bitir', () => p.komutlar.some((k) => k.ad === 'kur_bitir'));
      assert.deepEqual(p.hatalar, []);
    },
  ],
];

let kod = 1;
try {
  kod = await calistir(durumlar);
} finally {
  for (const k of kapanacaklar.reverse()) await k();
  await tarayici.close().catch(() => {});
  fs.rmSync(gecici, { recursive: true, force: true });
}
process.exit(kod);
