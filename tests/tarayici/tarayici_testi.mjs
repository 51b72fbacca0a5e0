// The pages in a real browser: the command runner's browser mode serves them, headless Chromium
// (Debian's) opens index.html, and the page calls the real commands and receives events. Also
// checks what keeps other sites away from the channel: the secret, Host and Origin, no CORS.
//
//   node tarayici_testi.mjs VELTO_KOMUT
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { bekle, calistir, geciciKlasor, izle, politika, tarayiciGerekleri } from './ortak.mjs';

const komut = process.argv[2];
const { playwright, chromium } = tarayiciGerekleri([['velto-komut', komut]]);

const gecici = geciciKlasor('tarayici');
const sunucu = izle(
  spawn(komut, ['--serve', '0'], {
    env: { ...process.env, VELTO_DENEME: '1', VELTO_VERI: path.join(gecici, 'veri') },
    stdio: ['ignore', 'pipe', 'inherit'],
  }),
);
let cikti = '';
sunucu.stdout.on('data', (d) => (cikti += d));
const adres = await bekle('the printed address', () => cikti.includes('\n') && cikti.split('\n')[0], {
  sure: 20000,
});
const url = new URL(adres);
const koken = url.origin;
const anahtar = url.searchParams.get('anahtar');

// A raw request, so that Host and Origin can be anything a hostile page could make them.
function istek(yontem, yol, { basliklar = {}, govde } = {}) {
  return new Promise((coz, reddet) => {
    const r = http.request(
      { host: '127.0.0.1', port: url.port, method: yontem, path: yol, headers: basliklar },
      (y) => {
        let veri = '';
        y.setEncoding('utf8');
        y.on('data', (d) => (veri += d));
        y.on('end', () => coz({ durum: y.statusCode, basliklar: y.headers, govde: veri }));
      },
    );
    r.on('error', reddet);
    r.setTimeout(10000, () => r.destroy(new Error('zaman aşımı')));
    if (govde !== undefined) r.write(govde);
    r.end();
  });
}

const komutGovdesi = (ad, argumanlar = {}) => JSON.stringify({ ad, argumanlar });
const dogru = { 'X-Velto-Anahtar': anahtar, 'Content-Type': 'application/json' };

let tarayici;
const durumlar = [
  [
    'the address is on 127.0.0.1 with a secret',
    () => {
      assert.equal(url.hostname, '127.0.0.1');
      assert.equal(url.pathname, '/index.html');
      assert.match(anahtar, /^[0-9a-f]{48}$/);
    },
  ],
  [
    'pages carry the policy with the own origin in connect-src and no CORS header',
    async () => {
      for (const yol of ['/', '/index.html', '/kopru.js', '/font.css']) {
        const y = await istek('GET', yol, { basliklar: { Origin: koken } });
        assert.equal(y.durum, 200, yol);
        assert.equal(y.basliklar['content-security-policy'], politika(koken), yol);
        assert.equal(y.basliklar['access-control-allow-origin'], undefined, yol);
      }
      assert.equal((await istek('GET', '/yok.html')).durum, 404);
      assert.equal((await istek('GET', '/../package.json')).durum, 404);
    },
  ],
  [
    'pages and answers go uncompressed whatever the browser accepts (compressing costs seconds a page)',
    async () => {
      const kabul = { 'Accept-Encoding': 'gzip, deflate, br, zstd' };
      for (const yol of ['/three/three.core.js', '/font.css', '/index.html']) {
        const y = await istek('GET', yol, { basliklar: kabul });
        assert.equal(y.durum, 200, yol);
        assert.equal(y.basliklar['content-encoding'], undefined, yol);
        assert.equal(Number(y.basliklar['content-length']), Buffer.byteLength(y.govde), yol);
      }
      const y = await istek('POST', '/komut', { basliklar: { ...dogru, ...kabul }, govde: komutGovdesi('surum') });
      assert.equal(y.basliklar['content-encoding'], undefined);
      assert.deepEqual(JSON.parse(y.govde), { sonuc: '1.0.2' });
    },
  ],
  [
    'a command is answered only with the secret, the own Host and the own Origin',
    async () => {
      const tablo = [
        ['secret right', dogru, 200],
        ['same origin', { ...dogru, Origin: koken }, 200],
        ['no secret', { 'Content-Type': 'application/json' }, 403],
        ['wrong secret', { ...dogru, 'X-Velto-Anahtar': '0'.repeat(48) }, 403],
        ['secret cut short', { ...dogru, 'X-Velto-Anahtar': anahtar.slice(1) }, 403],
        ['other site', { ...dogru, Origin: 'http://kotu.example' }, 403],
        ['rebound name', { ...dogru, Host: `kotu.example:${url.port}` }, 403],
        ['localhost by name', { ...dogru, Host: `localhost:${url.port}` }, 403],
      ];
      for (const [ad, basliklar, durum] of tablo) {
        const y = await istek('POST', '/komut', { basliklar, govde: komutGovdesi('surum') });
        assert.equal(y.durum, durum, ad);
        if (durum === 200) assert.deepEqual(JSON.parse(y.govde), { sonuc: '1.0.2' }, ad);
      }
      const onUcus = await istek('OPTIONS', '/komut', {
        basliklar: {
          Origin: 'http://kotu.example',
          'Access-Control-Request-Method': 'POST',
          'Access-Control-Request-Headers': 'x-velto-anahtar',
        },
      });
      assert.equal(onUcus.basliklar['access-control-allow-origin'], undefined);
      assert.equal(onUcus.basliklar['access-control-allow-headers'], undefined);
      const akis = await istek('GET', '/olaylar?anahtar=yanlis');
      assert.equal(akis.durum, 403);
      const olay = await istek('POST', '/olay', { govde: '{"olay":"x"}' });
      assert.equal(olay.durum, 403);
    },
  ],
  [
    'commands that end or replace the program answer null without acting; arguments still checked',
    async () => {
      const tablo = [
        ['yeniden_ac', {}, { sonuc: null }],
        ['kur_bitir', {}, { sonuc: null }],
        ['kur_launcher', { kisayol: true }, { sonuc: null }],
        ['kur_launcher', {}, { hata: "kur_launcher: 'kisayol' argümanı eksik" }],
        ['yok', {}, { hata: 'Bilinmeyen komut: yok' }],
      ];
      for (const [ad, argumanlar, beklenen] of tablo) {
        const y = await istek('POST', '/komut', { basliklar: dogru, govde: komutGovdesi(ad, argumanlar) });
        assert.deepEqual(JSON.parse(y.govde), beklenen, ad);
      }
      assert.equal(sunucu.exitCode, null, 'the server kept running');
    },
  ],
  [
    'Chromium opens index.html, the page calls surum and receives an event',
    async () => {
      tarayici = await playwright.chromium.launchPersistentContext(geciciKlasor('chromium'), {
        executablePath: chromium,
        headless: true,
        args: [
          '--headless',
          '--no-sandbox',
          '--disable-gpu',
          '--disable-quic',
          '--no-first-run',
          '--disable-background-networking',
          '--disable-component-update',
          '--disable-sync',
          '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
        ],
      });
      // Off the network: only this run's server is reachable.
      const disari = [];
      await tarayici.route('**/*', (r) => {
        if (new URL(r.request().url()).origin === koken) return r.continue();
        disari.push(r.request().url());
        return r.abort();
      });
      const sayfa = await tarayici.newPage();
      const hatalar = [];
      sayfa.on('pageerror', (h) => hatalar.push(String(h)));
      sayfa.on('console', (m) => m.type() === 'error' && hatalar.push(m.text()));
      const yanit = await sayfa.goto(adres);
      assert.equal(yanit.headers()['content-security-policy'], politika(koken));

      // The settings panel shows the version (the panel itself stays closed).
      await sayfa
        .locator('#ayar-surum', { hasText: 'Sürüm 1.0.2' })
        .waitFor({ state: 'attached', timeout: 20000 });
      assert.equal(await sayfa.evaluate(() => invoke('surum')), '1.0.2');
      assert.equal(
        await sayfa.evaluate(() => invoke('yok').then(() => 'yanıtlandı', (h) => h)),
        'Bilinmeyen komut: yok',
      );

      // The page listens; an event sent on the server side reaches it through the stream.
      await sayfa.evaluate(() => {
        window.gelenler = [];
        listen('oyun-kapandi', (e) => window.gelenler.push(e));
      });
      const y = await istek('POST', '/olay', {
        basliklar: dogru,
        govde: JSON.stringify({ olay: 'oyun-kapandi', veri: 1 }),
      });
      assert.equal(y.durum, 200);
      await sayfa.waitForFunction(() => window.gelenler.length > 0, null, { timeout: 10000 });
      assert.deepEqual(await sayfa.evaluate(() => window.gelenler), [{ event: 'oyun-kapandi', payload: 1 }]);
      await sayfa
        .locator('#tost', { hasText: 'Oyun hata ile kapandı (kod 1). Günlük: oyun-cikti.log' })
        .waitFor({ timeout: 10000 });

      // Reloaded, the page finds its secret again and keeps working.
      await sayfa.goto(`${koken}/index.html`);
      assert.equal(await sayfa.evaluate(() => invoke('surum')), '1.0.2');
      assert.deepEqual(await sayfa.evaluate(() => veltoPencere.kucukMu()), false);

      assert.deepEqual(hatalar, []);
      assert.deepEqual(disari, []);
    },
  ],
];

let kod = 1;
try {
  kod = await calistir(durumlar);
} finally {
  await tarayici?.close().catch(() => {});
  sunucu.kill('SIGTERM');
  fs.rmSync(gecici, { recursive: true, force: true });
}
process.exit(kod);
