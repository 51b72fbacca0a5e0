// Stand-in textures for every name of web/liste.js, drawn here from plain shapes and a seeded
// noise: the launcher's own pictures for rendering the still theme pictures and for tests, so no
// Minecraft artwork is needed or stored. They follow the real files' form where the scenes rely
// on it: 16 by 16 blocks, vertical strips of frames for animated ones, grey pictures for the
// kinds the scenes tint, transparent cut-outs for plants and leaves, 64 by 64 skins and chest.
//
//   node scripts/doku-uret.mjs OUT.jar      writes a client jar holding all of them
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

// ---- PNG and zip, just enough of each ----

function parca(tur, veri) {
  const uzunluk = Buffer.alloc(4);
  uzunluk.writeUInt32BE(veri.length);
  const govde = Buffer.concat([Buffer.from(tur, 'latin1'), veri]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(govde) >>> 0);
  return Buffer.concat([uzunluk, govde, crc]);
}

export function png(genislik, yukseklik, rgba) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(genislik, 0);
  ihdr.writeUInt32BE(yukseklik, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  const satirlar = Buffer.alloc((genislik * 4 + 1) * yukseklik);
  for (let y = 0; y < yukseklik; y++) {
    rgba.copy(satirlar, y * (genislik * 4 + 1) + 1, y * genislik * 4, (y + 1) * genislik * 4);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    parca('IHDR', ihdr),
    parca('IDAT', zlib.deflateSync(satirlar)),
    parca('IEND', Buffer.alloc(0)),
  ]);
}

// A zip archive with the files stored as they are.
export function zip(dosyalar) {
  const yerel = [];
  const merkez = [];
  let konum = 0;
  for (const [ad, veri] of dosyalar) {
    const adB = Buffer.from(ad, 'utf8');
    const crc = zlib.crc32(veri) >>> 0;
    const b = Buffer.alloc(30);
    b.writeUInt32LE(0x04034b50, 0);
    b.writeUInt16LE(20, 4);
    b.writeUInt16LE(0x0800, 6);
    b.writeUInt32LE(crc, 14);
    b.writeUInt32LE(veri.length, 18);
    b.writeUInt32LE(veri.length, 22);
    b.writeUInt16LE(adB.length, 26);
    yerel.push(b, adB, veri);
    const m = Buffer.alloc(46);
    m.writeUInt32LE(0x02014b50, 0);
    m.writeUInt16LE(20, 4);
    m.writeUInt16LE(20, 6);
    m.writeUInt16LE(0x0800, 8);
    m.writeUInt32LE(crc, 16);
    m.writeUInt32LE(veri.length, 20);
    m.writeUInt32LE(veri.length, 24);
    m.writeUInt16LE(adB.length, 28);
    m.writeUInt32LE(konum, 42);
    merkez.push(m, adB);
    konum += 30 + adB.length + veri.length;
  }
  const merkezB = Buffer.concat(merkez);
  const son = Buffer.alloc(22);
  son.writeUInt32LE(0x06054b50, 0);
  son.writeUInt16LE(dosyalar.length, 8);
  son.writeUInt16LE(dosyalar.length, 10);
  son.writeUInt32LE(merkezB.length, 12);
  son.writeUInt32LE(konum, 16);
  return Buffer.concat([...yerel, merkezB, son]);
}

// ---- Drawing ----

class Resim {
  constructor(g, y) {
    this.g = g;
    this.y = y;
    this.p = Buffer.alloc(g * y * 4);
  }

  nokta(x, y, [r, g, b, a = 255]) {
    if (x < 0 || y < 0 || x >= this.g || y >= this.y) return;
    const i = (y * this.g + x) * 4;
    this.p[i] = r;
    this.p[i + 1] = g;
    this.p[i + 2] = b;
    this.p[i + 3] = a;
  }

  kutu(x0, y0, g, y, renk) {
    for (let y2 = y0; y2 < y0 + y; y2++) for (let x = x0; x < x0 + g; x++) this.nokta(x, y2, renk);
  }

  png() {
    return png(this.g, this.y, this.p);
  }
}

function tohumlu(ad) {
  let s = 0;
  for (const c of ad) s = (Math.imul(s, 31) + c.charCodeAt(0)) >>> 0;
  return () => {
    s = (Math.imul(s, 1103515245) + 12345) >>> 0;
    return ((s >>> 8) & 0xffff) / 0x10000;
  };
}

const hex = (h) => [(h >> 16) & 255, (h >> 8) & 255, h & 255];
const karart = ([r, g, b], k) => [r, g, b].map((c) => Math.max(0, Math.min(255, Math.round(c * k))));

// The base colour of a block by the words of its name.
const RENK = [
  ['cherry_leaves', 0xf4a9cb], ['grass_block_side', 0x8a5f3f], ['flowering_azalea', 0x6f8f35], ['azalea', 0x66882f], ['bamboo_large', 0x5e8f2a],
  ['snow', 0xf4f8ff], ['ice', 0x9ec4f5], ['sand', 0xdccf9c], ['gravel', 0x8a8583], ['deepslate', 0x4d4d52],
  ['andesite', 0x8c8c8e], ['calcite', 0xe0e0dc], ['smooth_stone', 0x9f9f9f], ['cobblestone', 0x7b7b7b],
  ['stone', 0x7e7e7e], ['dirt', 0x8a5f3f], ['farmland', 0x4f3220], ['moss', 0x5d7a2e], ['bricks', 0x975a48],
  ['cherry_planks', 0xe2b3ac], ['cherry_log', 0x3b1f2b], ['dark_oak', 0x4a311a], ['spruce', 0x6e4e2f],
  ['oak', 0xa5824e], ['barrel', 0x8d6a3b], ['crafting', 0x9a7446], ['bamboo', 0x6f9a2c], ['prismarine', 0x5aa898],
  ['dark_prismarine', 0x335d4f], ['sea_lantern', 0xd6ebe3], ['glowstone', 0xd9a85a], ['gold_block', 0xf5d342],
  ['gold_ore', 0x807a6b], ['emerald_ore', 0x7f7f7f], ['oxidized_copper', 0x52a384], ['hay', 0xc2a125],
  ['pumpkin', 0xd07b18], ['packed_ice', 0x8eb4ee], ['brain_coral', 0xcc5d9e], ['bubble_coral', 0xa31fa1],
  ['fire_coral', 0xc5323a], ['horn_coral', 0xd8c645], ['tube_coral', 0x3357c8], ['white', 0xe9ecec],
  ['yellow', 0xf0c020], ['red', 0xa82a24], ['green', 0x4f6b20], ['lime', 0x5ea818], ['blue', 0x35399d],
  ['purple', 0x792aac], ['cyan', 0x576a6e], ['orange', 0xa0532a], ['lantern', 0x4a4a50],
];
const renkBul = (ad) => hex(RENK.find(([k]) => ad.includes(k))?.[1] ?? 0x888888);

// Kinds the scenes tint: drawn grey like the real files.
const GRI = ['grass_block_top', 'short_grass', 'fern', 'oak_leaves', 'vine', 'birch_leaves', 'spruce_leaves', 'lily_pad', 'water_still'];
const SERIT = { water_still: 8, sea_lantern: 5, kelp: 4, kelp_plant: 4, seagrass: 4, prismarine: 6, lantern: 3 };
const CICEK = {
  allium: 0xb878e0, cornflower: 0x4a6fe0, dandelion: 0xf5e030, oxeye_daisy: 0xf0f0f0, pink_tulip: 0xf0a0c8,
  poppy: 0xe02a20, peony_top: 0xe8a6e0, peony_bottom: 0x4d8a30, sea_pickle: 0x6d8a2a,
};

function blok(ad, r, kare = 0) {
  const kisa = ad.slice('block/'.length);
  const gri = GRI.includes(kisa);
  const temel = gri ? [150, 150, 150] : renkBul(kisa);
  const c = new Resim(16, 16);
  const gurultu = (x, y) => karart(temel, 0.82 + 0.3 * r() + 0.04 * Math.sin((x + y + kare * 3) / 2));
  for (let y = 0; y < 16; y++) for (let x = 0; x < 16; x++) c.nokta(x, y, gurultu(x, y));

  if (/_log_top$/.test(kisa)) {
    for (let y = 0; y < 16; y++)
      for (let x = 0; x < 16; x++) {
        const d = Math.max(Math.abs(x - 7.5), Math.abs(y - 7.5));
        c.nokta(x, y, d > 6.5 ? karart(renkBul(kisa.replace('_top', '')), 1) : karart([176, 140, 90], d % 2 < 1 ? 0.85 : 1));
      }
  } else if (/_log$|bamboo_stalk/.test(kisa)) {
    for (let x = 0; x < 16; x += 3 + Math.floor(r() * 2)) c.kutu(x, 0, 1, 16, karart(temel, 0.7));
  } else if (/planks|door|barrel_side|crafting_table_side|crafting_table_front/.test(kisa)) {
    for (let y = 3; y < 16; y += 4) c.kutu(0, y, 16, 1, karart(temel, 0.65));
    if (kisa.includes('door_top')) c.kutu(4, 3, 8, 6, [40, 30, 20, 0]);
    if (kisa.includes('crafting_table')) c.kutu(3, 5, 4, 6, [120, 120, 125]);
  } else if (/bricks/.test(kisa)) {
    for (let y = 0; y < 16; y += 4) {
      c.kutu(0, y, 16, 1, [190, 185, 175]);
      for (let x = (y / 4) % 2 ? 0 : 4; x < 16; x += 8) c.kutu(x, y, 1, 4, [190, 185, 175]);
    }
  } else if (/_ore$/.test(kisa)) {
    const leke = kisa.startsWith('gold') ? [250, 220, 60] : [60, 220, 110];
    for (let i = 0; i < 6; i++) c.kutu(Math.floor(r() * 14), Math.floor(r() * 14), 2, 2, leke);
  } else if (kisa === 'grass_block_side' || kisa === 'grass_block_snow' || kisa === 'dirt_path_side') {
    const ust = kisa === 'grass_block_snow' ? [240, 245, 255] : kisa === 'dirt_path_side' ? [150, 122, 70] : [110, 170, 70];
    for (let x = 0; x < 16; x++) c.kutu(x, 0, 1, 3 + Math.floor(r() * 3), karart(ust, 0.9 + 0.2 * r()));
  } else if (/leaves/.test(kisa)) {
    for (let i = 0; i < 34; i++) c.nokta(Math.floor(r() * 16), Math.floor(r() * 16), [0, 0, 0, 0]);
    if (kisa.startsWith('flowering')) for (let i = 0; i < 8; i++) c.kutu(Math.floor(r() * 15), Math.floor(r() * 15), 2, 2, [220, 110, 200]);
  } else if (kisa === 'carved_pumpkin') {
    c.kutu(3, 4, 3, 3, [40, 20, 0]);
    c.kutu(10, 4, 3, 3, [40, 20, 0]);
    c.kutu(4, 10, 8, 2, [40, 20, 0]);
  } else if (kisa === 'glowstone' || kisa === 'sea_lantern') {
    for (let i = 0; i < 10; i++) c.kutu(Math.floor(r() * 14), Math.floor(r() * 14), 3, 3, [255, 250, 220]);
  }
  return c;
}

function bitki(ad, r) {
  const kisa = ad.slice('block/'.length);
  const c = new Resim(16, 16);
  const gri = GRI.includes(kisa);
  const sap = gri ? [140, 140, 140] : [70, 140, 50];
  if (kisa === 'lily_pad' || kisa === 'pink_petals') {
    const renk = kisa === 'lily_pad' ? [150, 150, 150] : [240, 160, 200];
    for (let y = 0; y < 16; y++)
      for (let x = 0; x < 16; x++) {
        const d = Math.hypot(x - 7.5, y - 7.5);
        if (kisa === 'lily_pad' ? d < 7.5 && !(x > 7 && Math.abs(y - 7.5) < 1) : r() < 0.45) c.nokta(x, y, karart(renk, 0.8 + 0.3 * r()));
      }
    return c;
  }
  const cicek = CICEK[kisa];
  const mercan = kisa.includes('coral') ? renkBul(kisa) : null;
  if (kisa === 'vine' || kisa === 'hanging_roots') {
    for (let x = 1; x < 16; x += 3) c.kutu(x, 0, 1, 6 + Math.floor(r() * 10), kisa === 'vine' ? sap : [150, 110, 80]);
    return c;
  }
  if (mercan) {
    for (let i = 0; i < 5; i++) {
      let x = 3 + Math.floor(r() * 10);
      for (let y = 15; y > 2 + r() * 6; y--) {
        c.nokta(x, y, mercan);
        if (kisa.endsWith('_fan')) c.nokta(x + (y % 3) - 1, y, karart(mercan, 1.15));
        if (r() < 0.3) x += r() < 0.5 ? -1 : 1;
      }
    }
    return c;
  }
  if (kisa === 'wheat_stage7') {
    for (let x = 1; x < 16; x += 3) {
      c.kutu(x, 6, 1, 10, [150, 140, 40]);
      c.kutu(x - 1, 1, 2, 6, [210, 180, 70]);
    }
    return c;
  }
  // Grass, seagrass, kelp, fern, flowers: blades with an optional bloom.
  const bicak = kisa.startsWith('kelp') ? [80, 140, 40] : kisa === 'seagrass' ? [60, 150, 60] : sap;
  for (let x = 2; x < 15; x += 2 + Math.floor(r() * 2)) {
    const boy = cicek ? 9 : 6 + Math.floor(r() * 10);
    for (let y = 15; y > 15 - boy; y--) c.nokta(x + (y < 8 && r() < 0.3 ? 1 : 0), y, karart(bicak, 0.85 + 0.3 * r()));
    if (cicek) break;
  }
  if (cicek) {
    const b = hex(cicek);
    c.kutu(5, 3, 6, 5, b);
    c.kutu(7, 5, 2, 2, [250, 220, 90]);
    c.kutu(7, 8, 2, 8, [70, 140, 50]);
  }
  return c;
}

function esya(ad, r) {
  const c = new Resim(16, 16);
  const kisa = ad.slice('item/'.length);
  const renk = {
    bone: [235, 230, 210], clock_32: [240, 200, 60], compass_00: [160, 160, 170], diamond_sword: [90, 230, 220],
    gold_ingot: [250, 210, 60], golden_apple: [250, 200, 40], nether_star: [245, 245, 230], netherite_sword: [70, 62, 68],
    trial_key: [200, 140, 70],
  }[kisa] ?? [200, 200, 200];
  if (kisa.includes('sword') || kisa === 'bone' || kisa === 'trial_key') {
    for (let i = 2; i < 14; i++) c.kutu(i, 15 - i, 2, 2, renk);
    c.kutu(2, 10, 4, 2, [90, 60, 30]);
  } else if (kisa === 'nether_star') {
    for (let i = 0; i < 16; i++) {
      c.nokta(i, 7, renk);
      c.nokta(7, i, renk);
      c.nokta(i, i, karart(renk, 0.9));
      c.nokta(15 - i, i, karart(renk, 0.9));
    }
    c.kutu(5, 5, 6, 6, renk);
  } else if (kisa === 'gold_ingot') {
    c.kutu(2, 6, 12, 5, renk);
    c.kutu(3, 5, 10, 1, karart(renk, 1.1));
  } else {
    for (let y = 0; y < 16; y++)
      for (let x = 0; x < 16; x++) if (Math.hypot(x - 7.5, y - 8) < 6.5) c.nokta(x, y, karart(renk, 0.8 + 0.3 * r()));
  }
  return c;
}

// A 64 by 64 skin: head, body, arms and legs in the usual places, coloured per name.
function deri(ad, r) {
  const c = new Resim(64, 64);
  const ten = karart([205, 150, 110], 0.7 + 0.5 * r());
  const gomlek = [Math.floor(r() * 200), Math.floor(r() * 200), Math.floor(r() * 200)];
  const pantolon = karart(gomlek, 0.5);
  c.kutu(0, 0, 32, 16, ten);
  c.kutu(8, 0, 16, 8, [70, 45, 25]);
  c.kutu(8, 8, 8, 2, [70, 45, 25]);
  c.kutu(9, 11, 2, 1, [255, 255, 255]);
  c.kutu(13, 11, 2, 1, [255, 255, 255]);
  c.kutu(16, 16, 24, 16, gomlek);
  c.kutu(40, 16, 16, 16, ten);
  c.kutu(32, 48, 16, 16, ten);
  c.kutu(0, 16, 16, 16, pantolon);
  c.kutu(16, 48, 16, 16, pantolon);
  return c;
}

function resimCiz(ad) {
  const r = tohumlu(ad);
  if (ad === 'particle/bubble') {
    const c = new Resim(8, 8);
    for (let y = 0; y < 8; y++)
      for (let x = 0; x < 8; x++) {
        const d = Math.hypot(x - 3.5, y - 3.5);
        if (d > 2.4 && d < 3.8) c.nokta(x, y, [220, 240, 255]);
      }
    c.kutu(2, 2, 1, 1, [255, 255, 255]);
    return c;
  }
  if (ad === 'entity/chest/normal') {
    const c = new Resim(64, 64);
    c.kutu(0, 0, 64, 64, [160, 110, 50]);
    c.kutu(0, 0, 64, 2, [90, 60, 25]);
    c.kutu(2, 2, 4, 4, [200, 200, 200]);
    return c;
  }
  if (ad.startsWith('entity/player/')) return deri(ad, r);
  if (ad.startsWith('item/')) return esya(ad, r);
  const kisa = ad.slice('block/'.length);
  const bitkiMi =
    /coral$|coral_fan$|^(allium|cornflower|dandelion|fern|hanging_roots|kelp|kelp_plant|oxeye_daisy|peony_bottom|peony_top|pink_tulip|poppy|sea_pickle|seagrass|short_grass|wheat_stage7|vine|lily_pad|pink_petals|bamboo_large_leaves)$/.test(
      kisa,
    );
  const ciz = bitkiMi ? (k) => bitki(ad, r, k) : (k) => blok(ad, r, k);
  const kareler = SERIT[kisa] ?? 1;
  if (kareler === 1) return ciz(0);
  const c = new Resim(16, 16 * kareler);
  for (let k = 0; k < kareler; k++) ciz(k).p.copy(c.p, k * 16 * 16 * 4);
  return c;
}

// Every name of the page's list, as PNG files.
export function dokuListesi() {
  const betik = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'web', 'liste.js'), 'utf8');
  const pencere = {};
  new Function('window', betik)(pencere);
  return pencere.veltoListe;
}

export function dokuResimleri(liste = dokuListesi()) {
  return new Map(liste.map((ad) => [ad, resimCiz(ad).png()]));
}

// A player's skin (64 by 64) drawn from the name, for stand-in accounts.
export function deriPng(ad) {
  return deri(ad, tohumlu(ad)).png();
}

// A picture of any size in two colours and a pattern seeded by the name (icons, pack pictures).
export function desenPng(ad, boy, [a, b]) {
  const r = tohumlu(ad);
  const c = new Resim(boy, boy);
  const yarim = Math.ceil(boy / 2);
  const adim = Math.max(1, boy / 16);
  for (let y = 0; y < boy; y += adim) {
    for (let x = 0; x < yarim; x += adim) {
      const renk = r() < 0.5 ? a : b;
      c.kutu(x, y, adim, adim, renk);
      c.kutu(boy - x - adim, y, adim, adim, renk);
    }
  }
  return c.png();
}

// A client jar with the pictures in Minecraft's layout.
export function dokuJari(liste) {
  const dosyalar = [...dokuResimleri(liste)].map(([ad, veri]) => [`assets/minecraft/textures/${ad}.png`, veri]);
  return zip(dosyalar);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const hedef = process.argv[2];
  if (!hedef) {
    console.error('kullanım: node scripts/doku-uret.mjs CIKTI.jar');
    process.exit(2);
  }
  fs.mkdirSync(path.dirname(path.resolve(hedef)), { recursive: true });
  fs.writeFileSync(hedef, dokuJari());
  console.log(hedef);
}
