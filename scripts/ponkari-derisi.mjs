// Writes the launcher's own default skin web/img/ponkari.png (64 × 64, the usual skin layout):
// a player in the accent-yellow hoodie with dark trousers, shown when no Minecraft textures are
// on the computer. The picture is committed; run this only to change it.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
const W = 64, H = 64;
const px = new Uint8Array(W * H * 4);
const set = (x, y, [r, g, b, a = 255]) => { const i = (y * W + x) * 4; px.set([r, g, b, a], i); };
const rect = (x, y, w, h, c) => { for (let j = 0; j < h; j++) for (let i = 0; i < w; i++) set(x + i, y + j, typeof c === 'function' ? c(i, j) : c); };
const hex = (v) => [(v >> 16) & 255, (v >> 8) & 255, v & 255];
const TEN = hex(0xe8b58f), SAC = hex(0x3b2414), SARI = hex(0xffd21f), SARI2 = hex(0xe0b400), LACI = hex(0x23304f), AYAK = hex(0x17130a), BEYAZ = [255, 255, 255], GOZ = hex(0x2b5fd9);
// box regions: (u,v,w,h,d)
function kutu(u, v, w, h, d, f) {
  // f(face, i, j, fw, fh)
  const yuz = { top: [u + d, v, w, d], bottom: [u + d + w, v, w, d], right: [u, v + d, d, h], front: [u + d, v + d, w, h], left: [u + d + w, v + d, d, h], back: [u + 2 * d + w, v + d, w, h] };
  for (const [ad, [x, y, fw, fh]] of Object.entries(yuz)) rect(x, y, fw, fh, (i, j) => f(ad, i, j, fw, fh));
}
// head
kutu(0, 0, 8, 8, 8, (yuz, i, j) => {
  if (yuz === 'top') return SAC;
  if (yuz === 'bottom') return TEN;
  if (yuz === 'back') return j < 7 ? SAC : TEN;
  if (yuz === 'front') {
    if (j < 2 || (j === 2 && (i < 1 || i > 6))) return SAC;
    if (j === 4 && (i === 1 || i === 5)) return BEYAZ;
    if (j === 4 && (i === 2 || i === 6)) return GOZ;
    if (j === 6 && i >= 3 && i <= 4) return hex(0xa0524a);
    return TEN;
  }
  return j < 3 || (j < 6 && i < 2 && yuz === 'right') || (j < 6 && i > 5 && yuz === 'left') ? SAC : TEN;
});
// body: yellow hoodie with a darker zip and pocket
kutu(16, 16, 8, 12, 4, (yuz, i, j) => {
  if (yuz === 'front') {
    if (i === 3 || i === 4) return j < 7 ? SARI2 : SARI;
    if (j >= 8 && j <= 10 && i >= 1 && i <= 6) return SARI2;
    if (j === 11) return SARI2;
  }
  return SARI;
});
const kol = (yuz, i, j) => (j >= 10 ? TEN : j === 9 ? SARI2 : SARI);
kutu(40, 16, 4, 12, 4, (yuz, i, j) => (yuz === 'bottom' ? TEN : yuz === 'top' ? SARI : kol(yuz, i, j)));
kutu(32, 48, 4, 12, 4, (yuz, i, j) => (yuz === 'bottom' ? TEN : yuz === 'top' ? SARI : kol(yuz, i, j)));
const bacak = (yuz, i, j) => (yuz === 'bottom' ? AYAK : yuz === 'top' ? LACI : j >= 10 ? AYAK : LACI);
kutu(0, 16, 4, 12, 4, bacak);
kutu(16, 48, 4, 12, 4, bacak);
// PNG RGBA
const crcT = Array.from({ length: 256 }, (_, n) => { let c = n; for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1; return c >>> 0; });
const crc = (b) => { let c = 0xffffffff; for (const x of b) c = crcT[(c ^ x) & 255] ^ (c >>> 8); return (c ^ 0xffffffff) >>> 0; };
const chunk = (t, d) => { const l = Buffer.alloc(4); l.writeUInt32BE(d.length); const g = Buffer.concat([Buffer.from(t), d]); const c = Buffer.alloc(4); c.writeUInt32BE(crc(g)); return Buffer.concat([l, g, c]); };
const ihdr = Buffer.alloc(13); ihdr.writeUInt32BE(W, 0); ihdr.writeUInt32BE(H, 4); ihdr.set([8, 6, 0, 0, 0], 8);
const raw = Buffer.alloc(H * (W * 4 + 1));
for (let y = 0; y < H; y++) Buffer.from(px.buffer, y * W * 4, W * 4).copy(raw, y * (W * 4 + 1) + 1);
const hedef = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'web', 'img', 'ponkari.png');
fs.writeFileSync(hedef, Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10]), chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
