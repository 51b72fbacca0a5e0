// The mod directory the page tests serve through mod-dizini-hizmeti: a small index with every
// kind of card the page draws (client and world mods, shaders of both kinds, texture packs, an
// official mod, a dependency, a package whose dependency the index does not know, a package
// served broken, a summary the translation table does not know) and projects the page must not
// show (another game version, an assets-only mod). The English summaries are the keys of
// web/mod-ceviri.js.
import { pngBaytlari } from './ekran.mjs';

// A 16 by 16 icon of two colours in a pattern made from the id, so every mod has its own.
function ikon(id, [a, b]) {
  const rgb = Buffer.alloc(16 * 16 * 3);
  let t = [...id].reduce((s, h) => (s * 33 + h.charCodeAt(0)) >>> 0, 5381);
  for (let y = 0; y < 16; y++) {
    for (let x = 0; x < 8; x++) {
      t = (t * 1103515245 + 12345) >>> 0;
      const renk = (t >>> 16) & 1 ? a : b;
      for (const xx of [x, 15 - x]) rgb.set(renk, (y * 16 + xx) * 3);
    }
  }
  return pngBaytlari({ genislik: 16, yukseklik: 16, rgb }).toString('base64');
}

const RESMI_KAYNAK = 'https://github.com/kestrelvelto/velto-hud';

function proje(id, ad, ozet, kind, { side = 'client', indirme = 0, yazarlar = ['Velto Topluluğu'], surum = '1.0.0', gerekenler = [], renk, ek = {}, paket = {}, game = '26.3' } = {}) {
  const p = {
    id,
    name: ad,
    summary: ozet,
    authors: yazarlar,
    license: 'MIT',
    downloads: indirme,
    kind,
    versions: [{ game, version: surum, side, paket: { ad: `${id}-${surum}.${kind === 'mod' ? 'kmod' : 'zip'}`, gerekenler, ...paket } }],
    ...ek,
  };
  if (renk) p.ikon_base64 = ikon(id, renk);
  return p;
}

// The scene; `degisiklik` can change single projects by id (for example a new version).
export function modSahnesi({ degisiklik = {}, ekProjeler = [], issued_at = '2026-12-01T10:00:00Z' } = {}) {
  const projeler = [
    proje('clumps', 'Clumps', 'Clumps XP orbs together.', 'mod', { indirme: 1520340, yazarlar: ['Jaredlll08'], surum: '19.0.0', renk: [[90, 200, 90], [30, 90, 40]] }),
    proje('zoom_lens', 'Zoom Lens', 'Adds a zoom key with smooth scrolling.', 'mod', { indirme: 402113, renk: [[120, 170, 255], [30, 40, 90]] }),
    proje('food_meter', 'Food Meter', 'Shows how much hunger and saturation food restores.', 'mod', { indirme: 388000, renk: [[240, 120, 60], [110, 40, 20]] }),
    proje('inv_sort', 'Inventory Sort', 'Sorts your inventory with one click.', 'mod', { indirme: 120500 }),
    proje('minimap_plus', 'Minimap Plus', 'A small minimap in the corner of the screen.', 'mod', { indirme: 98000, renk: [[250, 230, 120], [60, 120, 60]] }),
    proje('velto_hud', 'Velto HUD', 'The VeltoMC HUD: coordinates, clock and the server’s news.', 'mod', { indirme: 87000, yazarlar: ['Kestrel'], surum: '2.1.0', renk: [[255, 210, 31], [23, 19, 10]], ek: { source: RESMI_KAYNAK } }),
    proje('night_toggle', 'Night Toggle', 'Toggle night vision with one key (now with a sound).', 'mod', { indirme: 5400 }),
    proje('waypoint_stones', 'Waypoint Stones', 'Teleport between stones you have activated.', 'mod', { side: 'both', indirme: 250000, gerekenler: ['stone_lib'], renk: [[160, 120, 255], [40, 30, 80]] }),
    proje('stone_lib', 'Stone Lib', 'Shared code for the Waypoint Stones mod.', 'mod', { side: 'server', indirme: 251000, surum: '3.2.1' }),
    proje('kitchen_plus', 'Kitchen Plus', 'New crops, meals and a cooking pot.', 'mod', { side: 'both', indirme: 310000, renk: [[255, 180, 80], [120, 60, 30]] }),
    proje('drawer_storage', 'Drawer Storage', 'Compact drawers that hold many items of one kind.', 'mod', { side: 'both', indirme: 140000, paket: { bozuk: true } }),
    proje('bridge_builder', 'Bridge Builder', 'Build rope bridges between two points.', 'mod', { side: 'both', indirme: 20000, gerekenler: ['ghost_lib'] }),
    proje('soft_light', 'Soft Light Shaders', 'Soft shadows and warm light for weak computers.', 'shader', { indirme: 640000, renk: [[255, 200, 120], [70, 50, 120]] }),
    proje('deep_water', 'Deep Water Shaders', 'Clear water with waves and reflections.', 'shaderpack', { indirme: 210000, renk: [[60, 180, 230], [10, 50, 90]] }),
    proje('crisp32', 'Crisp 32', 'A cleaner look at twice the resolution.', 'resourcepack', { indirme: 530000, renk: [[200, 200, 210], [90, 90, 110]] }),
    proje('lively_mobs', 'Lively Mobs', 'Gives animals and monsters new animations.', 'resourcepack', { indirme: 330000 }),
    // Not for this client: counted in `gosterilmeyen`.
    proje('old_radar', 'Old Radar', 'A radar from older days.', 'mod', { indirme: 900000, game: '1.21.4' }),
    proje('sky_islands_assets', 'Sky Islands (assets)', 'Textures of Sky Islands.', 'mod', { indirme: 1000 }),
    ...ekProjeler,
  ].map((p) => (degisiklik[p.id] ? degisiklik[p.id](structuredClone(p)) : p));
  return { schema: 1, issued_at, projects: projeler };
}
