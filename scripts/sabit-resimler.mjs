// Draws the still theme pictures of the launcher (web/img/*-sabit.jpg) in Chromium's canvas and
// writes them as JPEG. They are our own blocky drawings: simple squares and gradients, nothing
// taken from any game. The pictures are committed; run this again only to change them.
//
//   node scripts/sabit-resimler.mjs [CHROMIUM]      (needs playwright-core from npm)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const kok = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const tarayici = await chromium.launch({ executablePath: process.argv[2] ?? '/usr/bin/chromium' });
const sayfa = await tarayici.newPage();

// Runs inside the page: one drawing per theme on a 1600 by 940 canvas, from a fixed seed so
// that every run gives the same pictures.
function ciz(tema) {
  const G = 1600;
  const Y = 940;
  const tuval = document.createElement('canvas');
  tuval.width = G;
  tuval.height = Y;
  const c = tuval.getContext('2d');
  let tohum = 20261;
  const r = () => ((tohum = (tohum * 16807) % 2147483647) / 2147483647);
  const dogrusal = (y0, y1, duraklar) => {
    const g = c.createLinearGradient(0, y0, 0, y1);
    duraklar.forEach(([o, renk]) => g.addColorStop(o, renk));
    return g;
  };
  const blok = (x, y, b, renk) => {
    c.fillStyle = renk;
    c.fillRect(Math.round(x), Math.round(y), b, b);
  };
  // A skyline of blocks: heights follow a few sine waves, each column filled with `renk(y)`.
  const tepe = (taban, genlik, b, faz, renk) => {
    for (let x = 0; x < G; x += b) {
      const h = taban - genlik * (0.5 + 0.3 * Math.sin(x / 210 + faz) + 0.2 * Math.sin(x / 83 + faz * 2));
      const ust = Math.round(h / b) * b;
      for (let y = ust; y < Y; y += b) blok(x, y, b, renk(y - ust, x));
    }
  };
  // A soft glow that fades to its own colour made transparent (fading to transparent black
  // would leave a dark ring).
  const isik = (x, y, yaricap, [k, y2, m, a]) => {
    const g = c.createRadialGradient(x, y, 0, x, y, yaricap);
    g.addColorStop(0, `rgba(${k},${y2},${m},${a})`);
    g.addColorStop(1, `rgba(${k},${y2},${m},0)`);
    c.fillStyle = g;
    c.fillRect(x - yaricap, y - yaricap, 2 * yaricap, 2 * yaricap);
  };
  const agac = (x, taban, b, govde, yapraklar) => {
    for (let i = 0; i < 5; i++) blok(x, taban - (i + 1) * b, b, govde);
    for (let sy = -3; sy <= 1; sy++)
      for (let sx = -3; sx <= 3; sx++) {
        if (Math.abs(sx) + Math.abs(sy + 1) > 4 || r() < 0.12) continue;
        blok(x + sx * b, taban - (7 + sy) * b, b, yapraklar[Math.floor(r() * yapraklar.length)]);
      }
  };

  if (tema === 'deniz') {
    c.fillStyle = dogrusal(0, Y, [[0, '#2bb3d6'], [0.45, '#106a9c'], [1, '#062447']]);
    c.fillRect(0, 0, G, Y);
    c.globalAlpha = 0.09;
    c.fillStyle = '#e8fbff';
    for (let i = 0; i < 9; i++) {
      const x = 120 + i * 170 + r() * 60;
      c.beginPath();
      c.moveTo(x, 0);
      c.lineTo(x + 60, 0);
      c.lineTo(x - 160 + r() * 80, Y);
      c.lineTo(x - 260, Y);
      c.fill();
    }
    c.globalAlpha = 1;
    tepe(880, 150, 32, 1.3, (d) => (d < 32 ? '#d9c27a' : d < 96 ? '#b99d5a' : '#8a7446'));
    const mercan = ['#ff6b8a', '#ffb347', '#c77dff', '#4de0c0', '#ffd21f'];
    for (let i = 0; i < 16; i++) {
      const x = Math.round((40 + r() * 1520) / 16) * 16;
      const renk = mercan[i % mercan.length];
      const boy = 3 + Math.floor(r() * 6);
      for (let k = 0; k < boy; k++) {
        blok(x + (k % 2 ? 16 : 0), 800 - k * 16, 16, renk);
        if (k > 1 && r() < 0.5) blok(x + (r() < 0.5 ? -16 : 32), 800 - k * 16, 16, renk);
      }
    }
    for (let i = 0; i < 22; i++) {
      const x = Math.round((r() * G) / 12) * 12;
      const boy = 10 + Math.floor(r() * 22);
      for (let k = 0; k < boy; k++)
        blok(x + Math.round(Math.sin(k / 3 + i) * 6), 860 - k * 12, 12, k % 4 === 0 ? '#3f9b4a' : '#2f7f3b');
    }
    c.strokeStyle = 'rgba(230,250,255,0.75)';
    c.lineWidth = 3;
    for (let i = 0; i < 70; i++) {
      const b = 6 + Math.floor(r() * 16);
      const x = r() * G;
      const y = r() * 760;
      c.strokeRect(x, y, b, b);
      c.fillStyle = 'rgba(255,255,255,0.8)';
      c.fillRect(x + 3, y + 3, Math.max(2, b / 4), Math.max(2, b / 4));
    }
  } else if (tema === 'yilbasi') {
    c.fillStyle = dogrusal(0, Y, [[0, '#0b1533'], [0.55, '#1f3570'], [1, '#39508e']]);
    c.fillRect(0, 0, G, Y);
    for (let i = 0; i < 160; i++) blok(r() * G, r() * 520, r() < 0.15 ? 4 : 2, 'rgba(255,255,255,0.85)');
    isik(1280, 170, 260, [200, 220, 255, 0.35]);
    for (let i = 0; i < 9; i++) for (let j = 0; j < 9; j++) if ((i - 4) ** 2 + (j - 4) ** 2 < 18) blok(1244 + i * 8, 134 + j * 8, 8, '#f4f1dc');
    tepe(700, 160, 40, 0.4, (d) => (d < 40 ? '#f5f9ff' : d < 80 ? '#dfe8f7' : '#9fb0cf'));
    const cam = ['#1f6b45', '#185a3a', '#247a50'];
    for (const [x, taban, kat] of [[260, 640, 8], [520, 700, 6], [1080, 660, 9], [1400, 720, 6]]) {
      for (let k = 0; k < kat; k++) {
        const gen = kat - k;
        for (let s = -gen; s <= gen; s++) blok(x + s * 20, taban - k * 28, 20, cam[(s + k + 9) % 3]);
        for (let s = -gen; s <= gen; s += 2) if (r() < 0.5) blok(x + s * 20 + 6, taban - k * 28 + 6, 8, ['#ff4d4d', '#ffd21f', '#6ee7ff', '#ff8cf0'][Math.floor(r() * 4)]);
      }
      blok(x - 8, taban - kat * 28 - 12, 36, '#ffd21f');
      for (let k = 0; k < 3; k++) blok(x, taban + 20 + k * 20, 20, '#6b4423');
    }
    for (let i = 0; i < 200; i++) blok(r() * G, r() * Y, r() < 0.3 ? 6 : 4, 'rgba(255,255,255,0.9)');
  } else if (tema === 'sakura') {
    c.fillStyle = dogrusal(0, Y, [[0, '#ffb6c9'], [0.5, '#ffd9c2'], [1, '#fff1d6']]);
    c.fillRect(0, 0, G, Y);
    isik(1150, 300, 320, [255, 250, 220, 0.9]);
    tepe(640, 120, 32, 2.1, () => '#c9a3c9');
    tepe(760, 140, 32, 0.7, (d) => (d < 32 ? '#7cc86a' : d < 64 ? '#5aa14e' : '#8a5a3c'));
    const pembe = ['#ff9ec4', '#ffb8d5', '#f77fb0', '#ffd0e3'];
    for (const [x, taban] of [[300, 740], [760, 700], [1320, 760]]) agac(x, taban, 40, '#5b3a2e', pembe);
    for (let i = 0; i < 140; i++) blok(r() * G, r() * Y, 6 + Math.floor(r() * 6), pembe[i % 4]);
  } else {
    c.fillStyle = dogrusal(0, Y, [[0, '#5cc4ff'], [0.6, '#b4e6ff'], [1, '#e9f8ff']]);
    c.fillRect(0, 0, G, Y);
    isik(260, 150, 240, [255, 244, 190, 0.95]);
    for (let i = 0; i < 8; i++) for (let j = 0; j < 8; j++) blok(228 + i * 8, 118 + j * 8, 8, '#fff3a8');
    for (let i = 0; i < 6; i++) {
      const x = 300 + r() * 1200;
      const y = 80 + r() * 180;
      for (let k = 0; k < 6 + r() * 6; k++) blok(x + k * 24, y + (k % 3 === 0 ? -24 : 0), 24, 'rgba(255,255,255,0.92)');
      for (let k = 0; k < 8; k++) blok(x - 24 + k * 24, y + 24, 24, 'rgba(255,255,255,0.92)');
    }
    tepe(560, 200, 40, 3.3, (d) => (d < 40 ? '#8fb9a8' : '#7aa596'));
    tepe(700, 150, 40, 1.1, (d) => (d < 40 ? '#62c25a' : d < 80 ? '#4aa046' : '#7a5636'));
    for (let y = 720; y < Y; y += 20) for (let x = 700 + Math.sin(y / 40) * 60; x < 900 + Math.sin(y / 40) * 60; x += 20) blok(x, y, 20, y % 40 ? '#3b8fe0' : '#4aa3f0');
    const yesil = ['#3e9b3a', '#4cb648', '#2f8530'];
    for (const [x, taban] of [[220, 780], [420, 820], [1180, 800], [1420, 770]]) agac(x, taban, 32, '#6b4a2b', yesil);
    const cicek = ['#ff5e5e', '#ffd21f', '#ffffff', '#b48cff'];
    for (let i = 0; i < 60; i++) blok(r() * G, 800 + r() * 130, 8, cicek[i % 4]);
  }
  return tuval.toDataURL('image/jpeg', 0.86);
}

for (const tema of ['deniz', 'yilbasi', 'sakura', 'vadi']) {
  const adres = await sayfa.evaluate(ciz, tema);
  const hedef = path.join(kok, 'web', 'img', `${tema}-sabit.jpg`);
  fs.writeFileSync(hedef, Buffer.from(adres.split(',')[1], 'base64'));
  console.log(hedef, fs.statSync(hedef).size);
}
await tarayici.close();
