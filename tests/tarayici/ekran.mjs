// The screen of an Xvfb server started with -fbdir: its frame buffer is an XWD file that the
// server keeps current. Reads it into RGB pixels and writes PNG files, with no other program.
import fs from 'node:fs';
import zlib from 'node:zlib';

export function xwdOku(dosya) {
  const b = fs.readFileSync(dosya);
  const u32 = (i) => b.readUInt32BE(i * 4);
  const baslikBoyu = u32(0);
  const [bicim, derinlik, genislik, yukseklik] = [u32(2), u32(3), u32(4), u32(5)];
  const baytSirasi = u32(7);
  const pikselBiti = u32(11);
  const satirBaytlari = u32(12);
  const renkSayisi = u32(19);
  if (bicim !== 2 || pikselBiti !== 32 || derinlik < 24) {
    throw new Error(`beklenmeyen XWD: biçim ${bicim}, derinlik ${derinlik}, ${pikselBiti} bit`);
  }
  const veri = baslikBoyu + renkSayisi * 12;
  const rgb = Buffer.alloc(genislik * yukseklik * 3);
  for (let y = 0; y < yukseklik; y++) {
    for (let x = 0; x < genislik; x++) {
      const i = veri + y * satirBaytlari + x * 4;
      const p = baytSirasi === 0 ? b.readUInt32LE(i) : b.readUInt32BE(i);
      const o = (y * genislik + x) * 3;
      rgb[o] = (p >> 16) & 0xff;
      rgb[o + 1] = (p >> 8) & 0xff;
      rgb[o + 2] = p & 0xff;
    }
  }
  return { genislik, yukseklik, rgb };
}

// How many distinct colours the picture has and the share of its most common one.
export function renkOzeti({ rgb }) {
  const sayilar = new Map();
  for (let i = 0; i < rgb.length; i += 3) {
    const r = (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
    sayilar.set(r, (sayilar.get(r) ?? 0) + 1);
  }
  // A loop, not Math.max(...): a live scene on the screen has more colours than the call stack
  // holds arguments.
  let enCok = 0;
  for (const n of sayilar.values()) enCok = Math.max(enCok, n);
  return { renkler: sayilar.size, enCokPay: enCok / (rgb.length / 3) };
}

const crcTablosu = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(b) {
  let c = 0xffffffff;
  for (const x of b) c = crcTablosu[(c ^ x) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function parca(tur, veri) {
  const uzunluk = Buffer.alloc(4);
  uzunluk.writeUInt32BE(veri.length);
  const govde = Buffer.concat([Buffer.from(tur, 'ascii'), veri]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(govde));
  return Buffer.concat([uzunluk, govde, crc]);
}

export function pngYaz(dosya, resim) {
  fs.writeFileSync(dosya, pngBaytlari(resim));
}

export function pngBaytlari({ genislik, yukseklik, rgb }) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(genislik, 0);
  ihdr.writeUInt32BE(yukseklik, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const satirlar = Buffer.alloc(yukseklik * (genislik * 3 + 1));
  for (let y = 0; y < yukseklik; y++) {
    rgb.copy(satirlar, y * (genislik * 3 + 1) + 1, y * genislik * 3, (y + 1) * genislik * 3);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    parca('IHDR', ihdr),
    parca('IDAT', zlib.deflateSync(satirlar)),
    parca('IEND', Buffer.alloc(0)),
  ]);
}
