// Build step: renders the still theme pictures (img/deniz-sabit.jpg, img/yilbasi-sabit.jpg,
// img/sakura-sabit.jpg, img/vadi-sabit.jpg) and the friends page background
// (img/arkadas-sahne.jpg) from the scenes themselves in their still-frame mode, in headless
// Chromium, with the launcher's own stand-in textures (scripts/doku-uret.mjs). The player's real
// textures are used only at run time, by the live scenes.
//
//   node scripts/sabit-resimler.mjs OUT_DIR [CHROMIUM]
//
// The pages and three.js are served to the browser from the source tree and node_modules under a
// made-up origin; nothing else is reachable.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { dokuResimleri } from './doku-uret.mjs';

const kok = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const [cikti, tarayiciYolu = process.env.VELTO_CHROMIUM ?? '/usr/bin/chromium'] = process.argv.slice(2);
if (!cikti) {
  console.error('kullanım: node scripts/sabit-resimler.mjs CIKTI_KLASORU [CHROMIUM]');
  process.exit(2);
}

// What to render: the picture's name, the scene and the scene time.
const RESIMLER = [
  ['deniz-sabit.jpg', 'deniz', 4.4],
  ['yilbasi-sabit.jpg', 'yilbasi', 4.4],
  ['sakura-sabit.jpg', 'sakura', 4.4],
  ['vadi-sabit.jpg', 'vadi', 4.4],
  ['arkadas-sahne.jpg', 'sakura', 40],
];
const KOKEN = 'http://sahne.velto';
const TURLER = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

const dokular = Object.fromEntries(
  [...dokuResimleri()].map(([ad, veri]) => [ad, `data:image/png;base64,${veri.toString('base64')}`]),
);

function dosyaBul(yol) {
  if (yol.startsWith('/three/')) return path.join(kok, 'node_modules', 'three', 'build', path.basename(yol));
  const hedef = path.join(kok, 'web', path.normalize(yol));
  return hedef.startsWith(path.join(kok, 'web')) ? hedef : null;
}

const tarayici = await chromium.launch({
  executablePath: tarayiciYolu,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-background-networking'],
});
try {
  const baglam = await tarayici.newContext({ viewport: { width: 1600, height: 940 } });
  await baglam.route('**/*', async (r) => {
    const adres = new URL(r.request().url());
    const dosya = adres.origin === KOKEN ? dosyaBul(adres.pathname) : null;
    if (!dosya || !fs.existsSync(dosya)) return r.abort();
    await r.fulfill({ body: fs.readFileSync(dosya), contentType: TURLER[path.extname(dosya)] ?? 'application/octet-stream' });
  });
  await baglam.addInitScript((d) => {
    window.veltoDokular = d;
  }, dokular);
  fs.mkdirSync(cikti, { recursive: true });
  for (const [ad, tema, t] of RESIMLER) {
    const sayfa = await baglam.newPage();
    const hatalar = [];
    sayfa.on('pageerror', (h) => hatalar.push(String(h)));
    await sayfa.goto(`${KOKEN}/sahne.html?ad=${tema}&kare=1&t=${t}`);
    await sayfa.waitForFunction(() => document.title === 'hazir', null, { timeout: 120000 });
    if (hatalar.length) throw new Error(`${tema}: ${hatalar.join('; ')}`);
    const hedef = path.join(cikti, ad);
    await sayfa.screenshot({ path: hedef, type: 'jpeg', quality: 86 });
    console.log(`${ad} ${fs.statSync(hedef).size}`);
    await sayfa.close();
  }
} finally {
  await tarayici.close();
}
