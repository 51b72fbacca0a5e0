// Build step of the local world: the things it serves that are made once, not per run.
//
//   node dunya-uret.mjs OUT_DIR
//
// OUT_DIR/modlar/    a dozen packages of our own in their real forms (".kmod" zips with a
//                    "kestrel-mod.toml" manifest, shader and resource packs), their icons, and
//                    "dizin.json": the mod index with each version's file named by its file name
//                    (the world adds address, digest and size when it serves them). Two authors
//                    sign their packages with the real `minisign` program; their projects carry
//                    the public key and the versions the signature file ("imza": file name).
// OUT_DIR/deriler/   a skin per stand-in account, "<name>.png".
//
// All pictures are drawn here from plain shapes (scripts/doku-uret.mjs); none is game artwork.
// The English summaries are the keys of web/mod-ceviri.js, so the page shows them in Turkish.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { deriPng, desenPng, zip } from '../../scripts/doku-uret.mjs';

const hedef = process.argv[2];
if (!hedef) {
  console.error('kullanım: node dunya-uret.mjs CIKTI_KLASORU');
  process.exit(2);
}
const modKlasoru = path.join(hedef, 'modlar');
const deriKlasoru = path.join(hedef, 'deriler');
fs.rmSync(modKlasoru, { recursive: true, force: true });
fs.mkdirSync(modKlasoru, { recursive: true });
fs.mkdirSync(deriKlasoru, { recursive: true });

// The accounts of the world (tools/yerel-hizmetler/dunya.cpp names the same).
export const HESAPLAR = ['Oyuncu', 'Kartal', 'Ayla', 'Deniz', 'Mert', 'Zeynep', 'Efe'];
for (const ad of HESAPLAR) fs.writeFileSync(path.join(deriKlasoru, `${ad.toLowerCase()}.png`), deriPng(ad));

// ---- Authors' keys (minisign, no password) ----

function yazarAnahtari(ad) {
  const acik = path.join(modKlasoru, `${ad}.pub`);
  const gizli = path.join(modKlasoru, `${ad}.key`);
  execFileSync('minisign', ['-G', '-W', '-p', acik, '-s', gizli], { stdio: 'ignore' });
  return { gizli, acik: fs.readFileSync(acik, 'utf8').split('\n')[1].trim() };
}
const yazarlar = { Kestrel: yazarAnahtari('kestrel'), Jaredlll08: yazarAnahtari('jared') };

function imzala(yazar, dosya) {
  execFileSync('minisign', ['-S', '-s', yazarlar[yazar].gizli, '-m', dosya, '-x', `${dosya}.minisig`,
    '-t', `${path.basename(dosya)} by ${yazar}`], { stdio: 'ignore' });
  return `${path.basename(dosya)}.minisig`;
}

// ---- Packages ----

function toml(metin) {
  return JSON.stringify(metin); // a TOML basic string is a JSON string for these texts
}

function modPaketi(p) {
  const satirlar = [
    `id = ${toml(p.id)}`,
    `name = ${toml(p.ad)}`,
    `version = ${toml(p.surum)}`,
    `description = ${toml(p.ozet)}`,
    `authors = [${p.yazarlar.map(toml).join(', ')}]`,
    'license = "MIT"',
    `side = ${toml(p.side)}`,
    '',
    '[dependencies]',
    'kestrel = ">=1.0"',
    'minecraft = "26.3"',
    ...p.gerekenler.map((g) => `${g} = "*"`),
  ];
  for (const g of p.secimli ?? []) satirlar.push('', `[dependencies.${g}]`, 'version = "*"', 'optional = true');
  return zip([
    ['kestrel-mod.toml', Buffer.from(satirlar.join('\n') + '\n', 'utf8')],
    ['icon.png', p.ikon],
    // A WebAssembly module header and the version: the stand-in client never runs it.
    ['code.wasm', Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.from(p.surum)])],
  ]);
}

function golgePaketi(p) {
  return zip([
    ['shaders/shaders.properties', Buffer.from(`# ${p.ad} ${p.surum}\nsunPathRotation = -30.0\n`)],
    ['shaders/composite.fsh', Buffer.from('#version 150\nout vec4 renk;\nvoid main() { renk = vec4(1.0); }\n')],
    ['pack.png', p.ikon],
  ]);
}

function dokuPaketi(p) {
  const mcmeta = { pack: { pack_format: 80, description: p.ozet } };
  return zip([
    ['pack.mcmeta', Buffer.from(JSON.stringify(mcmeta, null, 2))],
    ['pack.png', p.ikon],
    ['assets/minecraft/textures/block/stone.png', desenPng(`${p.id}-stone`, 32, [[128, 128, 128, 255], [96, 96, 100, 255]])],
  ]);
}

const RESMI_KAYNAK = 'https://github.com/kestrelvelto/velto-hud';

// id, name, English summary, kind, options.
const PROJELER = [
  ['velto_hud', 'Velto HUD', 'The VeltoMC HUD: coordinates, clock and the server’s news.', 'mod',
    { indirme: 87000, yazarlar: ['Kestrel'], surum: '2.1.0', renk: [[255, 210, 31], [23, 19, 10]], kaynak: RESMI_KAYNAK, imzalayan: 'Kestrel' }],
  ['zoom_lens', 'Zoom Lens', 'Adds a zoom key with smooth scrolling.', 'mod',
    { indirme: 402113, renk: [[120, 170, 255], [30, 40, 90]] }],
  ['food_meter', 'Food Meter', 'Shows how much hunger and saturation food restores.', 'mod',
    { indirme: 388000, renk: [[240, 120, 60], [110, 40, 20]] }],
  ['clumps', 'Clumps', 'Clumps XP orbs together.', 'mod',
    { indirme: 1520340, yazarlar: ['Jaredlll08'], surum: '19.0.0', renk: [[90, 200, 90], [30, 90, 40]], imzalayan: 'Jaredlll08' }],
  ['minimap_plus', 'Minimap Plus', 'A small minimap in the corner of the screen.', 'mod',
    { indirme: 98000, renk: [[250, 230, 120], [60, 120, 60]], secimli: ['zoom_lens'] }],
  ['waypoint_stones', 'Waypoint Stones', 'Teleport between stones you have activated.', 'mod',
    { side: 'both', indirme: 250000, gerekenler: ['stone_lib'], renk: [[160, 120, 255], [40, 30, 80]] }],
  ['stone_lib', 'Stone Lib', 'Shared code for the Waypoint Stones mod.', 'mod',
    { side: 'both', indirme: 251000, surum: '3.2.1', renk: [[150, 150, 160], [60, 60, 70]] }],
  ['kitchen_plus', 'Kitchen Plus', 'New crops, meals and a cooking pot.', 'mod',
    { side: 'both', indirme: 310000, renk: [[255, 180, 80], [120, 60, 30]], gerekenler: ['food_meter'] }],
  ['soft_light', 'Soft Light Shaders', 'Soft shadows and warm light for weak computers.', 'shader',
    { indirme: 640000, renk: [[255, 200, 120], [70, 50, 120]] }],
  ['deep_water', 'Deep Water Shaders', 'Clear water with waves and reflections.', 'shaderpack',
    { indirme: 210000, renk: [[60, 180, 230], [10, 50, 90]] }],
  ['crisp32', 'Crisp 32', 'A cleaner look at twice the resolution.', 'resourcepack',
    { indirme: 530000, renk: [[200, 200, 210], [90, 90, 110]], imzalayan: 'Kestrel' }],
  ['lively_mobs', 'Lively Mobs', 'Gives animals and monsters new animations.', 'resourcepack',
    { indirme: 330000, renk: [[230, 120, 160], [80, 30, 60]] }],
];

const projeler = [];
for (const [id, ad, ozet, kind, s] of PROJELER) {
  const p = {
    id, ad, ozet, kind,
    surum: s.surum ?? '1.0.0',
    side: s.side ?? 'client',
    yazarlar: s.yazarlar ?? ['Velto Topluluğu'],
    gerekenler: s.gerekenler ?? [],
    secimli: s.secimli,
    ikon: desenPng(id, 64, s.renk.map((r) => [...r, 255])),
  };
  const uzanti = kind === 'mod' ? 'kmod' : kind === 'shaderpack' ? 'kshader' : 'zip';
  const dosya = `${id}-${p.surum}.${uzanti}`;
  const paket = kind === 'mod' ? modPaketi(p) : kind === 'resourcepack' ? dokuPaketi(p) : golgePaketi(p);
  fs.writeFileSync(path.join(modKlasoru, dosya), paket);
  fs.writeFileSync(path.join(modKlasoru, `ikon-${id}.png`), p.ikon);

  const surum = { game: '26.3', version: p.surum, side: p.side, dosya };
  const proje = {
    id, name: ad, summary: ozet, authors: p.yazarlar, license: 'MIT', downloads: s.indirme, kind,
    ikon: `ikon-${id}.png`, versions: [surum],
  };
  if (s.kaynak) proje.source = s.kaynak;
  if (s.imzalayan) {
    proje.key = yazarlar[s.imzalayan].acik;
    surum.imza = imzala(s.imzalayan, path.join(modKlasoru, dosya));
  }
  projeler.push(proje);
}
for (const ad of ['kestrel', 'jared']) fs.rmSync(path.join(modKlasoru, `${ad}.key`)); // not served
fs.writeFileSync(path.join(modKlasoru, 'dizin.json'),
  JSON.stringify({ schema: 1, issued_at: '2026-12-01T10:00:00Z', projects: projeler }, null, 2) + '\n');
console.log(`dünya: ${projeler.length} paket, ${HESAPLAR.length} deri → ${hedef}`);
