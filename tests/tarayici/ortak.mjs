// What the browser and window tests share: skipping with a reason, temporary folders, child
// processes that are always ended, and waiting with a bound.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const ATLA = 77; // ctest's SKIP_RETURN_CODE for these tests

export function atla(neden) {
  console.log(`SKIP: ${neden}`);
  process.exit(ATLA);
}

export function geciciKlasor(ad) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `velto-${ad}-`));
}

const cocuklar = new Set();
export function izle(cocuk) {
  cocuklar.add(cocuk);
  cocuk.on('exit', () => cocuklar.delete(cocuk));
  return cocuk;
}
export function hepsiniBitir() {
  for (const c of cocuklar) c.kill('SIGKILL');
}
process.on('exit', hepsiniBitir);
for (const s of ['SIGINT', 'SIGTERM']) {
  process.on(s, () => {
    hepsiniBitir();
    process.exit(1);
  });
}

export async function bekle(neyi, kosul, { sure = 30000, aralik = 100 } = {}) {
  const son = Date.now() + sure;
  for (;;) {
    const sonuc = await kosul();
    if (sonuc) return sonuc;
    if (Date.now() > son) throw new Error(`beklenen olmadı (${sure} ms): ${neyi}`);
    await new Promise((r) => setTimeout(r, aralik));
  }
}

// The cases of one test program: each is named, runs in order, and a failure does not stop the
// others. Prints "N passed, N failed" at the end and sets the exit code.
export async function calistir(durumlar) {
  let gecen = 0;
  let kalan = 0;
  for (const [ad, f] of durumlar) {
    try {
      await f();
      console.log(`ok   ${ad}`);
      gecen++;
    } catch (hata) {
      console.log(`FAIL ${ad}: ${hata?.stack ?? hata}`);
      kalan++;
    }
  }
  console.log(`${gecen} passed, ${kalan} failed`);
  return kalan === 0 ? 0 : 1;
}

// The policy the window sends with every page; the browser mode adds its own origin to
// connect-src.
export function politika(ekBaglanti) {
  const baglanti = ekBaglanti ? `ipc: data: blob: ${ekBaglanti}` : 'ipc: data: blob:';
  return (
    `default-src 'self'; connect-src ${baglanti}; img-src 'self' data: blob:; ` +
    `font-src 'self' data:; style-src 'self' 'unsafe-inline'`
  );
}
