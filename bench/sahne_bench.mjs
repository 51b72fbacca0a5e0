// Scene benchmark: the processor time of the launcher program and its web processes, under Xvfb
// in normal mode, over one minute on the home page with a live theme scene, and over one minute
// while the game runs (the stand-in client started by OYNA and held open). The textures come
// from a client jar of the launcher's own stand-in pictures; a stored account keeps the login
// form away. Prints figures only; asserts nothing.
//
//   node bench/sahne_bench.mjs LAUNCHER STAND_IN_CLIENT [--sure SECONDS] [--resim PREFIX]
//
// With --resim, two pictures of the screen taken two seconds apart before the measure
// (PREFIX-1.png, PREFIX-2.png) and the share of pixels that changed between them: a setting that
// makes the window cheap must still show the scene, and show it moving.
//
// OYNA is pressed with xdotool at the button's place on the 1600 by 940 stage, scaled like the
// page scales it to the window.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { dokuJari, dokuListesi } from '../scripts/doku-uret.mjs';
import { pngYaz, xwdOku } from '../tests/tarayici/ekran.mjs';
import { islemciZamani, soylar, surecAdi, xvfbAc } from './xvfb.mjs';

const kok = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const [launcher, istemci] = process.argv.slice(2).map((a) => a && path.resolve(a));
const sureIndex = process.argv.indexOf('--sure');
const SURE = sureIndex > 0 ? Number(process.argv[sureIndex + 1]) : 60;
const resimIndex = process.argv.indexOf('--resim');
const RESIM = resimIndex > 0 ? path.resolve(process.argv[resimIndex + 1]) : null;
if (!launcher || !fs.existsSync(launcher) || !istemci || !fs.existsSync(istemci)) {
  console.error('kullanım: node bench/sahne_bench.mjs LAUNCHER SAHTE_ISTEMCI [--sure SANIYE]');
  process.exit(2);
}
// The OYNA button's centre on the 1600 by 940 stage, as the home page lays it out (measured in the
// page: 544 by 118 at 140, 271.5).
const OYNA = { x: 412, y: 330 };

const gecici = fs.mkdtempSync(path.join(os.tmpdir(), 'velto-sahne-bench-'));
const uyu = (ms) => new Promise((r) => setTimeout(r, ms));
const ekranKlasoru = path.join(gecici, 'ekran');
fs.mkdirSync(ekranKlasoru);
const { xvfb, ekran } = await xvfbAc(RESIM ? ['-fbdir', ekranKlasoru] : []);

const TIK = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;

// Processor time of the launcher and its descendants (the stand-in game excluded) over `sure`
// seconds, per process name.
async function olc(kokPid, haric) {
  const pidler = [kokPid, ...soylar(kokPid)].filter((p) => !haric.includes(surecAdi(p)));
  const once = new Map(pidler.map((p) => [p, islemciZamani(p)]));
  const bas = Date.now();
  await uyu(SURE * 1000);
  const gecen = (Date.now() - bas) / 1000;
  const adlara = new Map();
  for (const p of pidler) {
    const sonra = islemciZamani(p);
    if (sonra === null || once.get(p) === null) continue;
    const n = surecAdi(p);
    adlara.set(n, (adlara.get(n) ?? 0) + (sonra - once.get(p)) / TIK);
  }
  return { gecen, adlara };
}

function yaz(baslik, { gecen, adlara }) {
  const toplam = [...adlara.values()].reduce((t, x) => t + x, 0);
  console.log(`  ${baslik}: ${toplam.toFixed(2)} s işlemci / ${gecen.toFixed(0)} s = %${((100 * toplam) / gecen).toFixed(1)} (bir çekirdeğin)`);
  for (const [n, s] of [...adlara].sort((a, b) => b[1] - a[1])) console.log(`    ${n.padEnd(22)} ${s.toFixed(2)} s`);
}

function xdotool(...a) {
  return execFileSync('xdotool', a.map(String), {
    env: { ...process.env, DISPLAY: ekran },
    encoding: 'utf8',
  }).trim();
}

const ev = path.join(gecici, 'ev');
const appdata = path.join(ev, 'appdata');
fs.mkdirSync(path.join(ev, 'run'), { recursive: true, mode: 0o700 });
const jar = path.join(appdata, '.minecraft', 'versions', '26.3', '26.3.jar');
fs.mkdirSync(path.dirname(jar), { recursive: true });
fs.writeFileSync(jar, dokuJari(dokuListesi()));
fs.mkdirSync(path.join(appdata, 'VeltoMC', 'velto'), { recursive: true });
fs.writeFileSync(path.join(appdata, 'VeltoMC', 'velto', 'hesap.json'), JSON.stringify({ jeton: 'olcum', ad: 'Olcum_1' }));

// A developer build of the client, held running until the file `birak` exists.
const derleme = path.join(gecici, 'derleme');
const program = path.join(derleme, 'target', 'fast');
fs.mkdirSync(program, { recursive: true });
fs.mkdirSync(path.join(derleme, '.local', 'kestrel-client', '26.3'), { recursive: true });
fs.copyFileSync(istemci, path.join(program, 'kestrel-client.exe'));
fs.chmodSync(path.join(program, 'kestrel-client.exe'), 0o755);
const birak = path.join(derleme, 'birak');
fs.writeFileSync(path.join(program, 'sahte-istemci.json'), JSON.stringify({ bekle_dosya: birak, en_uzun_ms: (SURE + 60) * 1000, cikis: 0 }));
const kayit = path.join(program, 'sahte-istemci-kayit.json');

const iz = path.join(ev, 'iz.jsonl');
const ortam = { ...process.env };
for (const d of ['VELTO_DENEME', 'VELTO_KURULUM', 'VELTO_VERI', 'LOCALAPPDATA']) delete ortam[d];
Object.assign(ortam, {
  HOME: ev,
  APPDATA: appdata,
  XDG_CONFIG_HOME: path.join(ev, '.config'),
  XDG_DATA_HOME: path.join(ev, '.local/share'),
  XDG_CACHE_HOME: path.join(ev, '.cache'),
  XDG_RUNTIME_DIR: path.join(ev, 'run'),
  DISPLAY: ekran,
  NO_AT_BRIDGE: '1',
  VELTO_PENCERE_IZI: iz,
  VELTOMC_CLIENT: derleme,
});
// A copy in a build-output folder (a path component named "target") opens the launcher page
// rather than the installer.
const kopya = path.join(gecici, 'target', path.basename(launcher));
fs.mkdirSync(path.dirname(kopya), { recursive: true });
fs.copyFileSync(launcher, kopya);
fs.chmodSync(kopya, 0o755);
const p = spawn(kopya, [], { cwd: ev, env: ortam, stdio: 'ignore' });
const izOku = () =>
  fs.existsSync(iz) ? fs.readFileSync(iz, 'utf8').split('\n').filter(Boolean).map((s) => JSON.parse(s)) : [];
try {
  for (let i = 0; i < 1200 && !izOku().some((s) => s.olay === 'hazir'); i++) await uyu(25);
  // The themes are built one after another; the rotation is running once all of them stand.
  await uyu(20000);
  const sahneler = ['deniz.js', 'yilbasi.js', 'sakura.js'].filter((d) => JSON.stringify(izOku()).includes(d));
  console.log(`Sahne ölçümü (${launcher}), ${SURE} s'lik iki aralık`);
  console.log(`  yüklenen sahneler: ${sahneler.join(', ') || 'yok'}`);
  if (RESIM) {
    const ekranDosyasi = path.join(ekranKlasoru, 'Xvfb_screen0');
    const bir = xwdOku(ekranDosyasi);
    await uyu(2000);
    const iki = xwdOku(ekranDosyasi);
    pngYaz(`${RESIM}-1.png`, bir);
    pngYaz(`${RESIM}-2.png`, iki);
    let degisen = 0;
    for (let i = 0; i < bir.rgb.length; i += 3) {
      if (bir.rgb[i] !== iki.rgb[i] || bir.rgb[i + 1] !== iki.rgb[i + 1] || bir.rgb[i + 2] !== iki.rgb[i + 2]) degisen++;
    }
    console.log(`  ekran: ${RESIM}-1.png, -2.png; 2 s'de değişen piksel payı %${((100 * degisen * 3) / bir.rgb.length).toFixed(1)}`);
  }
  yaz('ana sayfa, canlı sahne', await olc(p.pid, []));

  // OYNA: the button's place in the window, from the window's size and the stage's scale.
  // GTK keeps small helper windows under the same title; the stage is the largest one.
  const [x, y, w, h] = xdotool('search', '--onlyvisible', '--name', '^VeltoMC Launcher$')
    .split('\n')
    .map((kimlik) => {
      const g = Object.fromEntries(
        xdotool('getwindowgeometry', '--shell', kimlik)
          .split('\n')
          .map((s) => s.split('=')),
      );
      return ['X', 'Y', 'WIDTH', 'HEIGHT'].map((k) => Number(g[k]));
    })
    .sort((a, b) => b[2] * b[3] - a[2] * a[3])[0];
  const olcek = Math.min(w / 1600, h / 940);
  const tx = Math.round(x + (w - 1600 * olcek) / 2 + OYNA.x * olcek);
  const ty = Math.round(y + (h - 940 * olcek) / 2 + OYNA.y * olcek);
  const onceki = izOku().length;
  xdotool('mousemove', tx, ty, 'click', 1);
  for (let i = 0; i < 600 && !fs.existsSync(kayit); i++) await uyu(50);
  if (!fs.existsSync(kayit)) {
    const komutlar = izOku().slice(onceki).filter((s) => s.olay === 'komut').map((s) => s.ad);
    console.log(`  oyun başlamadı; tıklamadan sonraki komutlar: ${komutlar.join(', ') || 'yok'} (pencere ${w}x${h}+${x}+${y}, tık ${tx},${ty})`);
  } else {
    await uyu(3000);
    yaz('oyun çalışırken', await olc(p.pid, ['VeltoMC.exe', 'kestrel-client.', 'kestrel-client.exe']));
  }
} finally {
  fs.writeFileSync(birak, '');
  p.kill('SIGTERM');
  await new Promise((r) => (p.exitCode !== null ? r() : p.on('exit', r)));
  xvfb.kill('SIGTERM');
  // The web process may still be writing its shader cache for a moment.
  fs.rmSync(gecici, { recursive: true, force: true, maxRetries: 5, retryDelay: 500 });
}
