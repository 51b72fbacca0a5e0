// Draws the servers page's pictures in Chromium's canvas: the five slides of the showcase
// (web/img/sunucu/{lobi,koy,meydan,kiraz,gundogumu}.webp) and the built-in server icon
// (web/img/sunucu/simge.png). They are our own blocky drawings: squares and gradients, nothing
// taken from any game. The pictures are committed; run this again only to change them.
//
//   node scripts/sunucu-resimleri.mjs [CHROMIUM]      (needs playwright-core from npm)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const kok = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const hedefKlasor = path.join(kok, 'web', 'img', 'sunucu');
fs.mkdirSync(hedefKlasor, { recursive: true });
const tarayici = await chromium.launch({ executablePath: process.argv[2] ?? '/usr/bin/chromium' });
const sayfa = await tarayici.newPage();

// Runs inside the page: one 1280 by 720 drawing per slide, from a fixed seed per slide so that
// every run gives the same pictures.
function ciz(ad) {
  const G = 1280;
  const Y = 720;
  const tuval = document.createElement('canvas');
  tuval.width = G;
  tuval.height = Y;
  const c = tuval.getContext('2d');
  let tohum = 7 + [...ad].reduce((t, h) => t * 31 + h.charCodeAt(0), 0) % 100000;
  const r = () => ((tohum = (tohum * 16807) % 2147483647) / 2147483647);
  const gok = (duraklar) => {
    const g = c.createLinearGradient(0, 0, 0, Y);
    duraklar.forEach(([o, renk]) => g.addColorStop(o, renk));
    c.fillStyle = g;
    c.fillRect(0, 0, G, Y);
  };
  const blok = (x, y, b, renk) => {
    c.fillStyle = renk;
    c.fillRect(Math.round(x), Math.round(y), b, b);
  };
  const dikdortgen = (x, y, g, y2, renk) => {
    c.fillStyle = renk;
    c.fillRect(Math.round(x), Math.round(y), g, y2);
  };
  const isik = (x, y, yaricap, [k, y2, m, a]) => {
    const g = c.createRadialGradient(x, y, 0, x, y, yaricap);
    g.addColorStop(0, `rgba(${k},${y2},${m},${a})`);
    g.addColorStop(1, `rgba(${k},${y2},${m},0)`);
    c.fillStyle = g;
    c.fillRect(x - yaricap, y - yaricap, 2 * yaricap, 2 * yaricap);
  };
  const tepe = (taban, genlik, b, faz, renk) => {
    for (let x = 0; x < G; x += b) {
      const h = taban - genlik * (0.5 + 0.3 * Math.sin(x / 190 + faz) + 0.2 * Math.sin(x / 71 + faz * 2));
      const ust = Math.round(h / b) * b;
      for (let y = ust; y < Y; y += b) blok(x, y, b, renk(y - ust, x));
    }
  };
  const bulut = (x, y, b) => {
    for (let k = 0; k < 5 + r() * 5; k++) blok(x + k * b, y + (k % 3 === 0 ? -b : 0), b, 'rgba(255,255,255,0.9)');
    for (let k = 0; k < 7; k++) blok(x - b + k * b, y + b, b, 'rgba(255,255,255,0.9)');
  };
  const agac = (x, taban, b, govde, yapraklar) => {
    for (let i = 0; i < 4; i++) blok(x, taban - (i + 1) * b, b, govde);
    for (let sy = -3; sy <= 1; sy++)
      for (let sx = -3; sx <= 3; sx++) {
        if (Math.abs(sx) + Math.abs(sy + 1) > 4 || r() < 0.12) continue;
        blok(x + sx * b, taban - (6 + sy) * b, b, yapraklar[Math.floor(r() * yapraklar.length)]);
      }
  };
  // A house of blocks: walls, a door, windows and a stepped roof.
  const ev = (x, taban, gen, kat, duvar, cati) => {
    const b = 16;
    dikdortgen(x, taban - kat * b, gen * b, kat * b, duvar);
    for (let i = 0; i < gen; i++) for (let j = 0; j < kat; j++) if ((i + j) % 3 === 0) blok(x + i * b, taban - (j + 1) * b, b, 'rgba(0,0,0,0.08)');
    dikdortgen(x + Math.floor(gen / 2) * b, taban - 2 * b, b, 2 * b, '#4a2f1c');
    for (let i = 1; i < gen - 1; i += 3) blok(x + i * b, taban - (kat - 1) * b, b, '#ffe69a');
    for (let k = 0; k <= Math.ceil(gen / 2); k++) dikdortgen(x - b + k * b, taban - (kat + k + 1) * b, (gen + 2 - 2 * k) * b, b, cati);
  };
  const zemin = (ust, renkler) => {
    for (let y = ust; y < Y; y += 16) for (let x = 0; x < G; x += 16) blok(x, y, 16, renkler[(Math.floor(x / 16) + Math.floor(y / 16) + Math.floor(r() * 2)) % renkler.length]);
  };

  if (ad === 'lobi') {
    gok([[0, '#3aa8ff'], [0.6, '#9fdcff'], [1, '#dff4ff']]);
    for (let i = 0; i < 5; i++) bulut(100 + r() * 1000, 60 + r() * 140, 22);
    tepe(470, 120, 32, 2.2, () => '#8db7c9');
    zemin(520, ['#9aa3ad', '#8b949e', '#a7b0ba']);
    // The spawn tower with the accent banner.
    dikdortgen(560, 180, 160, 340, '#c9ced6');
    for (let j = 0; j < 21; j++) for (let i = 0; i < 10; i++) if ((i + j) % 2) blok(560 + i * 16, 180 + j * 16, 16, 'rgba(0,0,0,0.06)');
    for (let i = 0; i < 12; i += 2) blok(544 + i * 16, 164, 16, '#c9ced6');
    dikdortgen(616, 430, 48, 90, '#3b2a1e');
    for (const y of [230, 300, 370]) { blok(584, y, 24, '#7fd3ff'); blok(672, y, 24, '#7fd3ff'); }
    dikdortgen(632, 90, 8, 90, '#6b4a2b');
    dikdortgen(640, 96, 64, 36, '#ffd21f');
    ev(180, 520, 9, 6, '#e8d9b5', '#a0422e');
    ev(900, 520, 11, 7, '#d9c7a0', '#2e6aa0');
    for (const x of [100, 420, 820, 1180]) agac(x, 520, 20, '#6b4a2b', ['#3e9b3a', '#4cb648', '#2f8530']);
    for (let i = 0; i < 14; i++) blok(440 + i * 32, 600 + (i % 2) * 16, 16, '#ffd21f');
  } else if (ad === 'koy') {
    gok([[0, '#ffb36b'], [0.5, '#ffd9a0'], [1, '#fff0cf']]);
    isik(1000, 200, 260, [255, 240, 190, 0.9]);
    tepe(420, 140, 32, 0.9, () => '#b9a7c9');
    tepe(540, 110, 32, 2.7, (d) => (d < 32 ? '#7cc86a' : d < 64 ? '#5aa14e' : '#8a5a3c'));
    ev(120, 600, 8, 5, '#f0e2c0', '#b5532f');
    ev(420, 620, 10, 6, '#e4d3a8', '#7a3b2a');
    ev(780, 600, 7, 5, '#f4e8cf', '#355f8c');
    ev(1030, 630, 9, 6, '#e9dcc0', '#b5532f');
    for (let y = 640; y < Y; y += 16) for (let x = 0; x < G; x += 16) blok(x, y, 16, y < 660 ? '#c8a96a' : (x + y) % 48 ? '#5aa14e' : '#4f9145');
    for (const x of [340, 700, 960, 1230]) agac(x, 640, 16, '#6b4a2b', ['#3e9b3a', '#4cb648', '#2f8530']);
  } else if (ad === 'meydan') {
    gok([[0, '#1d2b5a'], [0.55, '#4a3f7a'], [1, '#c0708a']]);
    for (let i = 0; i < 90; i++) blok(r() * G, r() * 300, r() < 0.2 ? 4 : 2, 'rgba(255,255,255,0.8)');
    tepe(430, 100, 32, 1.4, () => '#2d2a4d');
    zemin(500, ['#6d5a4a', '#5f4e40', '#786352']);
    // Market stalls with striped awnings and lanterns.
    const tente = [['#ff5e5e', '#fff3e0'], ['#ffd21f', '#fff3e0'], ['#4dc3ff', '#fff3e0'], ['#8be06b', '#fff3e0']];
    for (let s = 0; s < 4; s++) {
      const x = 90 + s * 300;
      dikdortgen(x, 400, 8, 120, '#4a2f1c');
      dikdortgen(x + 200, 400, 8, 120, '#4a2f1c');
      for (let i = 0; i < 13; i++) dikdortgen(x - 8 + i * 16, 384, 16, 32, tente[s][i % 2]);
      dikdortgen(x + 8, 470, 192, 50, '#8a5a3c');
      for (let i = 0; i < 6; i++) blok(x + 20 + i * 30, 452, 16, ['#ff5e5e', '#ffd21f', '#7fd3ff', '#b48cff', '#8be06b', '#ffffff'][(i + s) % 6]);
      isik(x + 104, 370, 70, [255, 210, 120, 0.6]);
      blok(x + 96, 360, 16, '#ffd27a');
    }
    for (let i = 0; i < 30; i++) blok(r() * G, 560 + r() * 140, 8, 'rgba(255,210,120,0.5)');
  } else if (ad === 'kiraz') {
    gok([[0, '#ffc2d6'], [0.5, '#ffe0e8'], [1, '#fff4e6']]);
    isik(300, 180, 240, [255, 255, 230, 0.9]);
    tepe(430, 130, 32, 2.6, () => '#d9a8d0');
    tepe(560, 110, 32, 0.4, (d) => (d < 32 ? '#8fd47a' : d < 64 ? '#6ab85c' : '#8a5a3c'));
    const pembe = ['#ff9ec4', '#ffb8d5', '#f77fb0', '#ffd0e3'];
    for (const [x, taban] of [[160, 640], [480, 600], [820, 660], [1120, 610]]) agac(x, taban, 28, '#5b3a2e', pembe);
    for (let y = 660; y < Y; y += 16) for (let x = 0; x < G; x += 16) blok(x, y, 16, (x + y) % 64 ? '#6ab85c' : '#f7a8c8');
    for (let i = 0; i < 120; i++) blok(r() * G, r() * Y, 6 + Math.floor(r() * 5), pembe[i % 4]);
  } else {
    gok([[0, '#24306b'], [0.35, '#e86a5c'], [0.6, '#ffb86b'], [1, '#ffe1a8']]);
    isik(640, 430, 380, [255, 220, 140, 0.9]);
    for (let i = 0; i < 11; i++) for (let j = 0; j < 11; j++) if ((i - 5) ** 2 + (j - 5) ** 2 < 28) blok(552 + i * 16, 340 + j * 16, 16, '#fff1b8');
    tepe(460, 120, 32, 3.1, () => '#6a3f6e');
    for (let y = 470; y < Y; y += 16) for (let x = 0; x < G; x += 16) blok(x, y, 16, (Math.floor(x / 16) + Math.floor(y / 16)) % 5 === 0 ? '#ffcf8a' : y < 520 ? '#d2705e' : '#3d4f8f');
    tepe(640, 90, 32, 0.8, (d) => (d < 32 ? '#3f7a48' : '#2e5a36'));
    for (let i = 0; i < 4; i++) bulut(80 + i * 320 + r() * 60, 90 + r() * 80, 20);
  }
  return tuval.toDataURL('image/webp', 0.8);
}

// The server icon: 64 by 64, our accent block with a V of our own.
function simge() {
  const tuval = document.createElement('canvas');
  tuval.width = 64;
  tuval.height = 64;
  const c = tuval.getContext('2d');
  const renkler = ['#ffd21f', '#f2c200', '#ffe066'];
  for (let y = 0; y < 8; y++) for (let x = 0; x < 8; x++) {
    c.fillStyle = renkler[(x * 3 + y * 5) % 3];
    c.fillRect(x * 8, y * 8, 8, 8);
  }
  const v = ['10000001', '10000001', '01000010', '01000010', '00100100', '00100100', '00011000', '00000000'];
  c.fillStyle = '#17130a';
  v.forEach((satir, y) => [...satir].forEach((bit, x) => bit === '1' && c.fillRect(x * 8, y * 8 + 4, 8, 8)));
  return tuval.toDataURL('image/png');
}

for (const ad of ['lobi', 'koy', 'meydan', 'kiraz', 'gundogumu']) {
  const adres = await sayfa.evaluate(ciz, ad);
  if (!adres.startsWith('data:image/webp')) throw new Error('Chromium WebP yazamadı');
  const hedef = path.join(hedefKlasor, `${ad}.webp`);
  fs.writeFileSync(hedef, Buffer.from(adres.split(',')[1], 'base64'));
  console.log(hedef, fs.statSync(hedef).size);
}
const simgeAdresi = await sayfa.evaluate(simge);
fs.writeFileSync(path.join(hedefKlasor, 'simge.png'), Buffer.from(simgeAdresi.split(',')[1], 'base64'));
await tarayici.close();
