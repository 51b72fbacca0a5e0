// The browser mode at rest: the command runner serves the real pages to headless Chromium with
// one page open (index.html by default) and nothing happening, no account, every outside service
// at an address where nothing answers. Prints the runner's processor time over the measured span
// as a share of one core (target ≤ 1 %), its wake-ups per second, and the calls the page made
// meanwhile, by command name (a page that polls shows here). Measured twice: without an account,
// and with a stored one (the friends' status is then polled against an API that is not there).
// Prints figures only; asserts nothing.
//
//   node bench/tarayici_bosta_bench.mjs VELTO_KOMUT [--sure SECONDS] [--sayfa PAGE]
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { islemciZamani, uyanmalar } from './xvfb.mjs';

const kok = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const arg = (ad, varsayilan) => {
  const i = process.argv.indexOf(ad);
  return i > 0 ? process.argv[i + 1] : varsayilan;
};
const komut = process.argv[2] && path.resolve(process.argv[2]);
const SURE = Number(arg('--sure', 60));
const SAYFA = arg('--sayfa', 'index.html');
if (!komut || !fs.existsSync(komut)) {
  console.error('kullanım: node bench/tarayici_bosta_bench.mjs VELTO_KOMUT [--sure SANIYE] [--sayfa SAYFA]');
  process.exit(2);
}
const { chromium } = createRequire(path.join(kok, 'package.json'))('playwright-core');
const uyu = (ms) => new Promise((r) => setTimeout(r, ms));
const TIK = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;

// Summed over the runner's threads, which /proc/PID/status does not do; a thread that ended
// meanwhile counts nothing.
function tumUyanmalar(pid) {
  let n = 0;
  for (const t of fs.readdirSync(`/proc/${pid}/task`)) n += uyanmalar(`${pid}/task/${t}`) ?? 0;
  return n;
}

async function olc(hesapli) {
  const gecici = fs.mkdtempSync(path.join(os.tmpdir(), 'velto-bosta-bench-'));
  const veri = path.join(gecici, 'veri');
  if (hesapli) {
    fs.mkdirSync(path.join(veri, 'velto'), { recursive: true });
    fs.writeFileSync(path.join(veri, 'velto', 'hesap.json'), JSON.stringify({ jeton: 'olcum', ad: 'Olcum_1' }));
  }
  const ortam = { ...process.env, VELTO_DENEME: '1', VELTO_VERI: veri, APPDATA: path.join(gecici, 'appdata') };
  for (const d of ['VELTOMC_CLIENT', 'VELTO_OYUN_EK', 'VELTO_KURULUM', 'LOCALAPPDATA']) delete ortam[d];
  Object.assign(ortam, {
    VELTO_DAGITIM: 'https://127.0.0.1:9/yayin.json',
    VELTO_MOJANG: 'https://127.0.0.1:9',
    VELTO_ARKADAS: 'https://127.0.0.1:9/istemci',
    VELTO_SITE: 'https://127.0.0.1:9',
  });
  const sunucu = spawn(komut, ['--serve', '0'], { env: ortam, stdio: ['ignore', 'pipe', 'ignore'] });
  let adres = '';
  sunucu.stdout.on('data', (d) => (adres += d));
  for (let i = 0; i < 400 && !adres.includes('\n'); i++) await uyu(50);
  const url = new URL(adres.split('\n')[0]);
  const tarayici = await chromium.launch({
    executablePath: process.env.VELTO_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  try {
    const sayfa = await tarayici.newPage({ viewport: { width: 1600, height: 940 } });
    let olcuyor = false;
    const cagrilar = new Map();
    sayfa.on('request', (r) => {
      if (!olcuyor || !r.url().endsWith('/komut')) return;
      const m = JSON.parse(r.postData() ?? '{}');
      const ad = m.ad === 'ark' ? `ark ${m.argumanlar?.yol}` : m.ad ?? '?';
      cagrilar.set(ad, (cagrilar.get(ad) ?? 0) + 1);
    });
    await sayfa.goto(`${url.origin}/${SAYFA}?anahtar=${url.searchParams.get('anahtar')}`);
    await sayfa.waitForLoadState('load');
    await uyu(10000); // the page's start-up calls are over

    olcuyor = true;
    const i0 = islemciZamani(sunucu.pid);
    const u0 = tumUyanmalar(sunucu.pid);
    const bas = Date.now();
    await uyu(SURE * 1000);
    const gecen = (Date.now() - bas) / 1000;
    const islemci = (islemciZamani(sunucu.pid) - i0) / TIK;
    const uyanma = (tumUyanmalar(sunucu.pid) - u0) / gecen;
    olcuyor = false;

    const liste = [...cagrilar].map(([ad, n]) => `${ad} ×${n}`).join(', ') || 'yok';
    console.log(`velto-komut --serve, ${SAYFA} açık, ${hesapli ? 'hesapla' : 'hesapsız'}, ${gecen.toFixed(0)} s boşta: ` +
      `%${((100 * islemci) / gecen).toFixed(2)} bir çekirdeğin (hedef ≤ %1), ` +
      `${islemci.toFixed(2)} s işlemci, ${uyanma.toFixed(1)} uyanma/s; sayfanın çağrıları: ${liste}`);
  } finally {
    await tarayici.close().catch(() => {});
    sunucu.kill('SIGTERM');
    fs.rmSync(gecici, { recursive: true, force: true });
  }
}

await olc(false);
await olc(true);
