// Draws the card pictures of the nine scene wings (web/img/kanat/ID.png, 400 × 300) with the
// launcher's own renderer in Chromium, through the command runner's browser mode. Run it after
// changing a script under web/kanat/, then rebuild:
//
//   node scripts/kanat-resimleri.mjs build/test/tools/velto-komut/velto-komut
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { chromiumAc, geciciKlasor, komutSunucusu } from '../tests/tarayici/ortak.mjs';

const kok = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const [komut] = process.argv.slice(2);
const playwright = createRequire(path.join(kok, 'package.json'))('playwright-core');
const gecici = geciciKlasor('kanat-resimleri');
const s = await komutSunucusu(komut, {
  ...process.env,
  VELTO_DENEME: '1',
  VELTO_VERI: path.join(gecici, 'veri'),
  VELTO_DAGITIM: 'https://127.0.0.1:9/yayin.json',
  VELTO_MOJANG: 'https://127.0.0.1:9',
  VELTO_ARKADAS: 'https://127.0.0.1:9/istemci',
  VELTO_SITE: 'https://127.0.0.1:9',
});
const tarayici = await chromiumAc(playwright, null);
try {
  const sayfa = await tarayici.newPage();
  await sayfa.goto(s.sayfa('index.html'));
  await sayfa.waitForFunction(() => window.veltoKarakter, null, { timeout: 120000 });
  const idler = await sayfa.evaluate(() => window.veltoKarakter.esyalar.filter((e) => e.yalniz).map((e) => e.id));
  const klasor = path.join(kok, 'web', 'img', 'kanat');
  fs.mkdirSync(klasor, { recursive: true });
  for (const id of idler) {
    const adres = await sayfa.evaluate((i) => window.veltoKarakter.sahneKanadiResmi(i), id);
    fs.writeFileSync(path.join(klasor, `${id}.png`), Buffer.from(adres.split(',')[1], 'base64'));
    console.log(`${id}.png`);
  }
} finally {
  await tarayici.close();
  s.bitir();
}
