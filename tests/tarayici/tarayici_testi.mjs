// The pages in a real browser: the command runner's browser mode serves them, headless Chromium
// (Debian's) opens index.html, and the page calls the real commands and receives events. Also
// checks what keeps other sites away from the channel: the secret, Host and Origin, no CORS, no
// framing, no Referer; and what keeps one client from holding the server: bodies judged on the
// head, bounded reading time, a bounded share of connections for event streams.
//
//   node tarayici_testi.mjs VELTO_KOMUT
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { bekle, calistir, geciciKlasor, izle, politika, sayfaBasliklari, tarayiciGerekleri } from './ortak.mjs';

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
const uyu = (ms) => new Promise((r) => setTimeout(r, ms));

// A connection of our own, byte by byte: what came back and when the server closed it.
function hamBaglanti() {
  const soket = net.connect(Number(url.port), '127.0.0.1');
  const b = { soket, gelen: '', acildi: Date.now(), kapandi: null };
  soket.setEncoding('latin1');
  soket.on('data', (d) => (b.gelen += d));
  soket.on('close', () => (b.kapandi = Date.now()));
  soket.on('error', () => {});
  return b;
}
const istekBasi = (yontem, yol, basliklar = {}, konak = url.host) =>
  `${yontem} ${yol} HTTP/1.1\r\nHost: ${konak}\r\n` +
  Object.entries(basliklar).map(([a, d]) => `${a}: ${d}\r\n`).join('') +
  '\r\n';

// An event stream held open on a connection of its own; `veri` gathers what it brought.
function akisAc() {
  return new Promise((coz, reddet) => {
    const r = http.get(
      { host: '127.0.0.1', port: url.port, path: `/olaylar?anahtar=${anahtar}`, agent: false },
      (y) => {
        const a = { durum: y.statusCode, veri: '', kapat: () => r.destroy() };
        y.setEncoding('utf8');
        y.on('data', (d) => (a.veri += d));
        y.on('error', () => {});
        coz(a);
      },
    );
    r.on('error', reddet);
    r.setTimeout(10000, () => r.destroy(new Error('zaman aşımı')));
  });
}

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
    'pages carry the policy with the own origin in connect-src, no framing by others, no Referer and no CORS header',
    async () => {
      for (const yol of ['/', '/index.html', '/kopru.js', '/font.css', '/sahne.html']) {
        const y = await istek('GET', yol, { basliklar: { Origin: koken } });
        assert.equal(y.durum, 200, yol);
        for (const [ad, deger] of Object.entries(sayfaBasliklari(koken))) {
          assert.equal(y.basliklar[ad], deger, `${yol}: ${ad}`);
        }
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
    'a body is judged on its head: refused without the secret, over 1 MiB or where none belongs, before it is sent',
    async () => {
      const s = { 'X-Velto-Anahtar': anahtar };
      const tablo = [
        ['command without the secret', 'POST', '/komut', { 'Content-Length': 100 }, 403],
        ['command with a wrong secret', 'POST', '/komut', { 'X-Velto-Anahtar': '0'.repeat(48), 'Content-Length': 100 }, 403],
        ['event without the secret', 'POST', '/olay', { 'Content-Length': 100 }, 403],
        ['asking first, without the secret', 'POST', '/komut', { 'Content-Length': 100, Expect: '100-continue' }, 403],
        ['asking first, over 1 MiB', 'POST', '/olay', { ...s, 'Content-Length': 2097152, Expect: '100-continue' }, 413],
        ['secret right, wrong Host', 'POST', '/komut', { ...s, 'Content-Length': 100 }, 403, `kotu.example:${url.port}`],
        ['command one byte over 1 MiB', 'POST', '/komut', { ...s, 'Content-Length': 1048577 }, 413],
        ['event of 8 MiB', 'POST', '/olay', { ...s, 'Content-Length': 8 * 1048576 }, 413],
        ['a length that is no number', 'POST', '/komut', { ...s, 'Content-Length': '12x' }, 400],
        ['a compressed body', 'POST', '/komut', { ...s, 'Content-Length': 100, 'Content-Encoding': 'gzip' }, 415],
        ['a body where none is taken', 'POST', '/index.html', { ...s, 'Content-Length': 100 }, 404],
        ['another method', 'PUT', '/komut', { ...s, 'Content-Length': 100 }, 405],
      ];
      await Promise.all(
        tablo.map(async ([ad, yontem, yol, basliklar, durum, konak]) => {
          const b = hamBaglanti();
          b.soket.write(istekBasi(yontem, yol, basliklar, konak));
          // The reading bound of a request is 5 s: an answer well before it was decided without the
          // body, which never comes.
          await bekle(`${ad}: the answer`, () => b.gelen.includes('\r\n\r\n'), { sure: 3000, aralik: 20 });
          assert.match(b.gelen, new RegExp(`^HTTP/1.1 ${durum} `), ad);
          assert.match(b.gelen, /\r\nConnection: close\r\n/i, ad);
          await bekle(`${ad}: the close`, () => b.kapandi, { sure: 3000, aralik: 20 });
        }),
      );
    },
  ],
  [
    'a body of exactly 1 MiB is taken; a chunked body growing past it is refused',
    async () => {
      const bos = komutGovdesi('surum', {});
      const tam = `${bos.slice(0, -1)},"dolgu":"${'x'.repeat(1048576 - bos.length - 11)}"}`;
      assert.equal(Buffer.byteLength(tam), 1048576);
      const y = await istek('POST', '/komut', { basliklar: { ...dogru, 'Content-Length': 1048576 }, govde: tam });
      assert.equal(y.durum, 200);
      assert.deepEqual(JSON.parse(y.govde), { sonuc: '1.0.2' });

      // Without a length (node sends the body in chunks): refused once past the limit.
      const parca = 'x'.repeat(64 * 1024);
      const uzun = await new Promise((coz, reddet) => {
        const r = http.request(
          { host: '127.0.0.1', port: url.port, method: 'POST', path: '/komut', headers: dogru, agent: false },
          (yanit) => coz(yanit.statusCode),
        );
        r.on('error', reddet);
        r.setTimeout(10000, () => r.destroy(new Error('zaman aşımı')));
        for (let i = 0; i < 18; i++) r.write(parca);
        r.end();
      });
      assert.equal(uzun, 413);
    },
  ],
  [
    'a client that trickles its head, dawdles over its body or sends nothing is dropped within the bound',
    async () => {
      const tablo = [
        ['head a header a quarter second', istekBasi('GET', '/index.html').slice(0, -2), 'X-Yavas: 1\r\n'],
        ['body a byte a quarter second', istekBasi('POST', '/komut', { 'X-Velto-Anahtar': anahtar, 'Content-Length': 1000 }), '{'],
        ['nothing at all', '', null],
      ];
      await Promise.all(
        tablo.map(async ([ad, bas, damla]) => {
          const b = hamBaglanti();
          if (bas) b.soket.write(bas);
          // 5 s for a request (and for an idle connection), plus room for a loaded machine.
          for (let i = 0; i < 40 && !b.kapandi; i++) {
            await uyu(250);
            if (damla && !b.kapandi) b.soket.write(damla);
          }
          assert.ok(b.kapandi, `${ad}: still open after 10 s`);
          assert.ok(b.kapandi - b.acildi < 9000, `${ad}: closed after ${b.kapandi - b.acildi} ms`);
          assert.doesNotMatch(b.gelen, /^HTTP\/1.1 200/, ad);
        }),
      );
      // Meanwhile and after, everyone else is served.
      const y = await istek('POST', '/komut', { basliklar: dogru, govde: komutGovdesi('surum') });
      assert.deepEqual(JSON.parse(y.govde), { sonuc: '1.0.2' });
    },
  ],
  [
    'event streams up to their limit and long commands leave room for every other call',
    async () => {
      // A status server that takes the connection and never answers: each ping waits 4 s.
      const tutulan = [];
      const sessiz = net.createServer((s) => tutulan.push(s));
      await new Promise((r) => sessiz.listen(0, '127.0.0.1', r));
      const akislar = [];
      try {
        for (let i = 0; i < 16; i++) akislar.push(await akisAc());
        assert.deepEqual(akislar.map((a) => a.durum), Array(16).fill(200));
        const fazla = await akisAc();
        fazla.kapat();
        assert.equal(fazla.durum, 503, 'a seventeenth stream');

        const bas = Date.now();
        let yanitlanan = 0;
        const uzunlar = Array.from({ length: 12 }, () =>
          istek('POST', '/komut', {
            basliklar: dogru,
            govde: komutGovdesi('sunucu_durumu', { adres: `127.0.0.1:${sessiz.address().port}` }),
          }).then((y) => {
            yanitlanan++;
            return { ...y, sure: Date.now() - bas };
          }),
        );
        await bekle('the pings reached the silent server', () => tutulan.length === 12, { sure: 5000, aralik: 20 });
        for (const ad of ['surum', 'oyun_acik_mi', 'surum']) {
          const once = Date.now();
          const y = await istek('POST', '/komut', { basliklar: dogru, govde: komutGovdesi(ad) });
          assert.equal(y.durum, 200, ad);
          assert.ok(Date.now() - once < 1500, `${ad} waited ${Date.now() - once} ms`);
        }
        assert.equal(yanitlanan, 0, 'the short calls were answered while the pings waited');
        for (const y of await Promise.all(uzunlar)) {
          assert.ok('hata' in JSON.parse(y.govde), y.govde);
          assert.ok(y.sure >= 3500, `a ping answered after ${y.sure} ms`);
        }

        // Every stream is alive and gets the next event.
        const olay = await istek('POST', '/olay', { basliklar: dogru, govde: JSON.stringify({ olay: 'deneme', veri: 7 }) });
        assert.equal(olay.durum, 200);
        await bekle('the event on every stream', () => akislar.every((a) => a.veri.includes('"olay":"deneme","veri":7')), { sure: 5000 });

        // Closed streams give their places back (noticed on the next write to them).
        for (const a of akislar.splice(0)) a.kapat();
        const yeni = await bekle(
          'a stream after the others closed',
          async () => {
            await istek('POST', '/olay', { basliklar: dogru, govde: JSON.stringify({ olay: 'x' }) });
            const a = await akisAc();
            if (a.durum === 200) return a;
            a.kapat();
            return null;
          },
          { sure: 10000, aralik: 200 },
        );
        yeni.kapat();
      } finally {
        for (const a of akislar) a.kapat();
        for (const s of tutulan) s.destroy();
        sessiz.close();
      }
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
      // Off the network: only this run's server (and the other site below) is reachable. No
      // Referer carries the secret, and the pages' own calls carry none. (Chromium gives the
      // pictures of inline styles a Referer whatever the policy; by then the address has no
      // secret, and the policy allows only our own origin.)
      const disari = [];
      const refererler = [];
      const kopruIstekleri = [];
      let baskaKoken = null;
      await tarayici.route('**/*', (r) => {
        const u = new URL(r.request().url());
        if (u.origin === koken) {
          const referer = r.request().headers()['referer'];
          if (referer?.includes(anahtar) || (referer && u.pathname === '/komut')) {
            refererler.push(`${u.pathname}: ${referer}`);
          }
          if (u.pathname === '/kopru.js') kopruIstekleri.push(r.request().frame().url());
          return r.continue();
        }
        if (u.origin === baskaKoken) return r.continue();
        disari.push(r.request().url());
        return r.abort();
      });
      const sayfa = await tarayici.newPage();
      const hatalar = [];
      sayfa.on('pageerror', (h) => hatalar.push(String(h)));
      sayfa.on('console', (m) => m.type() === 'error' && hatalar.push(m.text()));
      const yanit = await sayfa.goto(adres);
      assert.equal(yanit.headers()['content-security-policy'], politika(koken));
      // The secret leaves the address at once: neither the address bar nor the history keeps it.
      await sayfa.waitForFunction(() => !location.search.includes('anahtar'), null, { timeout: 10000 });
      assert.equal(await sayfa.evaluate(() => location.href), `${koken}/index.html`);
      const cdp = await tarayici.newCDPSession(sayfa);
      const { entries: gecmis } = await cdp.send('Page.getNavigationHistory');
      assert.ok(gecmis.length >= 1);
      for (const g of gecmis) assert.ok(!g.url.includes(anahtar), g.url);
      await cdp.detach();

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

      // Reloaded from the address without the secret, the page finds it again for commands and
      // events.
      await sayfa.reload();
      assert.equal(sayfa.url(), `${koken}/index.html`);
      assert.equal(await sayfa.evaluate(() => invoke('surum')), '1.0.2');
      assert.deepEqual(await sayfa.evaluate(() => veltoPencere.kucukMu()), false);
      await sayfa.evaluate(() => {
        window.gelenler = [];
        listen('oyun-kapandi', (e) => window.gelenler.push(e));
      });
      await bekle(
        'an event after the reload',
        async () => {
          await istek('POST', '/olay', { basliklar: dogru, govde: JSON.stringify({ olay: 'oyun-kapandi', veri: 0 }) });
          return sayfa.evaluate(() => window.gelenler.length > 0);
        },
        { sure: 10000, aralik: 500 },
      );
      await sayfa.goto(`${koken}/kurulum.html`);
      assert.equal(await sayfa.evaluate(() => invoke('surum')), '1.0.2');

      // Our own pages may frame our pages; another site may not.
      const baska = http.createServer((_, y) => {
        y.setHeader('Content-Type', 'text/html; charset=utf-8');
        y.end(`<!doctype html><iframe src="${koken}/index.html"></iframe>`);
      });
      await new Promise((r) => baska.listen(0, '127.0.0.1', r));
      try {
        baskaKoken = `http://127.0.0.1:${baska.address().port}`;
        kopruIstekleri.length = 0;
        // In the tab that holds the secret (a new tab has none).
        const kendi = sayfa;
        await kendi.evaluate(() => {
          const c = document.createElement('iframe');
          c.src = 'index.html';
          document.body.append(c);
        });
        const ic = await bekle('the own frame', () => kendi.frames().find((f) => f.url() === `${koken}/index.html`), { sure: 10000 });
        await ic.waitForFunction(() => typeof invoke === 'function', null, { timeout: 10000 });
        assert.equal(await ic.evaluate(() => invoke('surum')), '1.0.2');
        assert.ok(kopruIstekleri.length > 0);

        kopruIstekleri.length = 0;
        const yabanci = await tarayici.newPage();
        await yabanci.goto(baskaKoken);
        const cerceve = await bekle('the foreign frame settled', () => yabanci.frames()[1], { sure: 10000 });
        await cerceve.waitForLoadState('load', { timeout: 10000 }).catch(() => {});
        await uyu(1000);
        assert.notEqual(cerceve.url(), `${koken}/index.html`, 'the page was shown in a foreign frame');
        assert.deepEqual(kopruIstekleri, [], 'the framed page ran its scripts');
        await yabanci.close();
      } finally {
        baska.close();
      }

      assert.deepEqual(hatalar, []);
      assert.deepEqual(disari, []);
      assert.deepEqual(refererler, []);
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
