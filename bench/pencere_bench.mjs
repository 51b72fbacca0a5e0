// Window benchmark: starts the launcher program under Xvfb several times in normal mode (HOME and
// the XDG folders in a temporary folder) and prints
//   - the time from starting the process to the page's first command call,
//   - the proportional set size (PSS) of the launcher with its web processes once the page is
//     ready and has settled.
// Prints figures only; asserts nothing.
//
//   node bench/pencere_bench.mjs LAUNCHER [--tur N]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { soylar, surecAdi, xvfbAc } from './xvfb.mjs';

const launcher = process.argv[2] && path.resolve(process.argv[2]);
const turIndex = process.argv.indexOf('--tur');
const turlar = turIndex > 0 ? Number(process.argv[turIndex + 1]) : 5;
if (!launcher || !fs.existsSync(launcher)) {
  console.error('kullanım: node bench/pencere_bench.mjs LAUNCHER [--tur N]');
  process.exit(2);
}

const gecici = fs.mkdtempSync(path.join(os.tmpdir(), 'velto-pencere-bench-'));
const uyu = (ms) => new Promise((r) => setTimeout(r, ms));
const ekranKlasoru = path.join(gecici, 'ekran');
fs.mkdirSync(ekranKlasoru);
const { xvfb, ekran } = await xvfbAc(['-fbdir', ekranKlasoru]);

function pss(pid) {
  const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  return Number(/^Pss:\s+(\d+) kB/m.exec(rollup)[1]);
}

// A copy in a build-output folder (a path component named "target") opens the launcher page in
// place; from anywhere else the program would first install itself.
const kopya = path.join(gecici, 'target', path.basename(launcher));
fs.mkdirSync(path.dirname(kopya), { recursive: true });
fs.copyFileSync(launcher, kopya);
fs.chmodSync(kopya, 0o755);

const sureler = [];
const bellekler = [];
for (let tur = 0; tur < turlar; tur++) {
  const ev = path.join(gecici, `ev${tur}`);
  fs.mkdirSync(path.join(ev, 'run'), { recursive: true, mode: 0o700 });
  const iz = path.join(ev, 'iz.jsonl');
  const ortam = { ...process.env };
  for (const d of ['VELTO_DENEME', 'VELTO_KURULUM', 'VELTO_VERI', 'APPDATA', 'LOCALAPPDATA']) delete ortam[d];
  Object.assign(ortam, {
    HOME: ev,
    XDG_CONFIG_HOME: path.join(ev, '.config'),
    XDG_DATA_HOME: path.join(ev, '.local/share'),
    XDG_CACHE_HOME: path.join(ev, '.cache'),
    XDG_RUNTIME_DIR: path.join(ev, 'run'),
    DISPLAY: ekran,
    NO_AT_BRIDGE: '1',
    VELTO_PENCERE_IZI: iz,
  });
  const baslangic = Date.now();
  const p = spawn(kopya, [], { cwd: ev, env: ortam, stdio: 'ignore' });
  let satirlar = [];
  for (let i = 0; i < 1200; i++) {
    await uyu(25);
    if (fs.existsSync(iz)) {
      satirlar = fs.readFileSync(iz, 'utf8').split('\n').filter(Boolean).map((s) => JSON.parse(s));
      if (satirlar.some((s) => s.olay === 'hazir')) break;
    }
  }
  const ilkKomut = satirlar.find((s) => s.olay === 'komut');
  if (!ilkKomut) {
    console.log(`tur ${tur + 1}: sayfa 30 s içinde komut çağırmadı`);
    p.kill('SIGKILL');
    continue;
  }
  sureler.push(ilkKomut.zaman - baslangic);
  await uyu(3000);
  const pidler = [p.pid, ...soylar(p.pid)];
  const parcalar = pidler.map((pid) => ({ ad: surecAdi(pid), kb: pss(pid) }));
  bellekler.push(parcalar);
  p.kill('SIGTERM');
  await new Promise((r) => p.on('exit', r));
}
xvfb.kill('SIGTERM');
fs.rmSync(gecici, { recursive: true, force: true });

const ortanca = (d) => [...d].sort((a, b) => a - b)[Math.floor(d.length / 2)];
const mib = (kb) => (kb / 1024).toFixed(1);
console.log(`Pencere ölçümü (${launcher}), ${sureler.length} tur`);
console.log(
  `  süreç başlangıcından sayfanın ilk komutuna: ortanca ${ortanca(sureler)} ms ` +
    `(en az ${Math.min(...sureler)}, en çok ${Math.max(...sureler)})`,
);
const toplamlar = bellekler.map((b) => b.reduce((t, x) => t + x.kb, 0));
console.log(`  PSS, launcher ve web süreçleri: ortanca ${mib(ortanca(toplamlar))} MiB`);
const son = bellekler[bellekler.length - 1] ?? [];
for (const x of son) console.log(`    ${x.ad.padEnd(22)} ${mib(x.kb)} MiB`);
