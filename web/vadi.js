// Theme "Velto vadisi": a green valley on a summer day. Hills on both sides with oak and birch
// trees, a river with a plank bridge, a farmhouse with a wheat field, hay, pumpkins and barrels,
// flower meadows, drifting clouds and the sun.
import {
  THREE,
  Dokular,
  Dunya,
  bitkiler,
  bitkiMatrisi,
  blokTuru,
  calistir,
  cizici,
  dokulariBekle,
  gokyuzu,
  rastgele,
  tuvalDokusu,
} from './sahne-ortak.js';

const harita = await dokulariBekle();
const d = new Dokular(harita);
const CICEKLER = ['poppy', 'dandelion', 'cornflower', 'oxeye_daisy', 'allium', 'pink_tulip'];
await d.yukle([
  'block/grass_block_top', 'block/grass_block_side', 'block/dirt', 'block/coarse_dirt', 'block/stone',
  'block/andesite', 'block/sand', 'block/gravel', 'block/water_still', 'block/oak_log', 'block/oak_log_top',
  'block/oak_leaves', 'block/birch_leaves', 'block/oak_planks', 'block/spruce_planks', 'block/spruce_log',
  'block/spruce_log_top', 'block/cobblestone', 'block/mossy_stone_bricks', 'block/oak_door_bottom',
  'block/oak_door_top', 'block/crafting_table_top', 'block/crafting_table_side', 'block/crafting_table_front',
  'block/barrel_side', 'block/barrel_top', 'block/hay_block_side', 'block/hay_block_top', 'block/pumpkin_side',
  'block/pumpkin_top', 'block/carved_pumpkin', 'block/farmland_moist', 'block/wheat_stage7', 'block/short_grass',
  'block/fern', 'block/white_wool', 'block/glowstone', 'block/moss_block', 'block/dirt_path_top',
  'block/dirt_path_side', 'block/emerald_ore', 'block/gold_ore',
  ...CICEKLER.map((c) => `block/${c}`),
]);

const r = rastgele(33);
const sahne = new THREE.Scene();
sahne.background = gokyuzu([[0, '#3d9be8'], [0.55, '#8fd0ff'], [1, '#dff4ff']]);
sahne.fog = new THREE.Fog(0xcfeeff, 30, 95);
sahne.add(new THREE.HemisphereLight(0xe6f4ff, 0x5b6b3a, 2.0));
const gunes = new THREE.DirectionalLight(0xfff4dc, 2.4);
gunes.position.set(-10, 18, 8);
sahne.add(gunes);

const cim = blokTuru(d, { ust: 'block/grass_block_top', yan: 'block/grass_block_side', alt: 'block/dirt' });
const toprak = blokTuru(d, { ust: 'block/dirt' });
const kabaToprak = blokTuru(d, { ust: 'block/coarse_dirt' });
const tas = blokTuru(d, { ust: 'block/stone' });
const andezit = blokTuru(d, { ust: 'block/andesite' });
const cevher = [blokTuru(d, { ust: 'block/emerald_ore' }), blokTuru(d, { ust: 'block/gold_ore' })];
const kum = blokTuru(d, { ust: 'block/sand' });
const cakil = blokTuru(d, { ust: 'block/gravel' });
const su = blokTuru(d, { ust: 'block/water_still', opaklik: 0.78 });
const mese = blokTuru(d, { ust: 'block/oak_log_top', yan: 'block/oak_log' });
const meseYaprak = blokTuru(d, { ust: 'block/oak_leaves', saydam: true });
const husYaprak = blokTuru(d, { ust: 'block/birch_leaves', saydam: true });
const tahta = blokTuru(d, { ust: 'block/oak_planks' });
const cati = blokTuru(d, { ust: 'block/spruce_planks' });
const ladin = blokTuru(d, { ust: 'block/spruce_log_top', yan: 'block/spruce_log' });
const parke = blokTuru(d, { ust: 'block/cobblestone' });
const yosunluTugla = blokTuru(d, { ust: 'block/mossy_stone_bricks' });
const tezgah = blokTuru(d, { ust: 'block/crafting_table_top', yan: 'block/crafting_table_side', alt: 'block/oak_planks' });
const varil = blokTuru(d, { ust: 'block/barrel_top', yan: 'block/barrel_side' });
const saman = blokTuru(d, { ust: 'block/hay_block_top', yan: 'block/hay_block_side' });
const balkabagi = blokTuru(d, { ust: 'block/pumpkin_top', yan: 'block/pumpkin_side' });
const tarla = blokTuru(d, { ust: 'block/farmland_moist', yan: 'block/dirt' });
const isikTas = blokTuru(d, { ust: 'block/glowstone', isik: 0.6 });
const yosun = blokTuru(d, { ust: 'block/moss_block' });
const patika = blokTuru(d, { ust: 'block/dirt_path_top', yan: 'block/dirt_path_side', alt: 'block/dirt' });

const dunya = new Dunya();
// The river winds along z; the valley rises to both sides of it.
const nehirX = (z) => 8 + Math.sin(z / 7) * 3;
const yukseklik = (x, z) => {
  const u = Math.abs(x - nehirX(z));
  if (u < 2.2) return 0;
  const yamac = Math.max(0, u - 8) * 0.45 + Math.max(0, -z - 20) * 0.12;
  return Math.max(1, Math.floor(1 + yamac + 1.2 * Math.sin(x / 5 + z / 9) + 0.8 * Math.cos(z / 4)));
};
const yerler = [];
const ev = { x: -4, z: -8 };
const evde = (x, z) => Math.abs(x - ev.x) <= 5 && Math.abs(z - ev.z) <= 5;
const tarlada = (x, z) => x >= -12 && x <= -6 && z >= 0 && z <= 5;
const patikada = (x, z) => z === -2 && x > ev.x && x < nehirX(z) - 2;
for (let x = -44; x <= 64; x++)
  for (let z = -60; z <= 12; z++) {
    const duz = evde(x, z) || tarlada(x, z);
    const h = duz ? 2 : yukseklik(x, z);
    if (h === 0) {
      dunya.koy(x, 0, z, su);
      dunya.koy(x, -1, z, r() < 0.5 ? kum : cakil);
      continue;
    }
    const kiyi = Math.abs(x - nehirX(z)) < 3.4;
    const ust = kiyi ? kum : tarlada(x, z) ? tarla : patikada(x, z) ? patika : h > 9 && r() < 0.3 ? kabaToprak : cim;
    dunya.koy(x, h, z, ust);
    dunya.koy(x, h - 1, z, kiyi ? kum : toprak);
    for (let k = h - 2; k >= Math.max(-1, h - 4); k--) dunya.koy(x, k, z, r() < 0.03 ? cevher[Math.floor(r() * 2)] : r() < 0.3 ? andezit : tas);
    if (tarlada(x, z)) {
      yerler.push({ x, y: h + 0.95, z, doku: 'block/wheat_stage7' });
      continue;
    }
    if (duz || kiyi || patikada(x, z)) continue;
    const s = r();
    if (s < 0.2) yerler.push({ x, y: h + 1, z, doku: r() < 0.8 ? 'block/short_grass' : 'block/fern', don: r() * 3 });
    else if (s < 0.26) yerler.push({ x, y: h + 1, z, doku: `block/${CICEKLER[Math.floor(r() * CICEKLER.length)]}`, don: r() * 3 });
  }

function agac(x, z, husMu) {
  const taban = yukseklik(x, z);
  const boy = 4 + Math.floor(r() * 3);
  for (let k = 1; k <= boy; k++) dunya.koy(x, taban + k, z, mese);
  const y = husMu ? husYaprak : meseYaprak;
  for (let dy = -2; dy <= 1; dy++) {
    const yaricap = dy >= 0 ? 1 : 2;
    for (let dx = -yaricap; dx <= yaricap; dx++)
      for (let dz = -yaricap; dz <= yaricap; dz++) {
        if (!dx && !dz && dy < 1) continue;
        if (Math.abs(dx) === yaricap && Math.abs(dz) === yaricap && r() < 0.6) continue;
        dunya.koy(x + dx, taban + boy + dy + 1, z + dz, y);
      }
  }
}
const agaclar = [];
for (let i = 0; i < 120; i++) {
  const x = Math.floor(-42 + r() * 104);
  const z = Math.floor(-58 + r() * 66);
  if (Math.abs(x - nehirX(z)) < 5 || evde(x, z) || tarlada(x, z) || (z > -14 && x > -14 && x < 22)) continue;
  if (agaclar.some(([a, b]) => Math.abs(a - x) < 4 && Math.abs(b - z) < 4)) continue;
  agaclar.push([x, z]);
  agac(x, z, r() < 0.35);
}

// The farmhouse: a stone base, plank walls with log corners, windows, a door, a roof and a
// chimney, with a crafting table, barrels, hay and pumpkins around it.
const eT = 2;
for (let dx = -3; dx <= 3; dx++)
  for (let dz = -3; dz <= 3; dz++) {
    dunya.koy(ev.x + dx, eT + 1, ev.z + dz, parke);
    const kose = Math.abs(dx) === 3 && Math.abs(dz) === 3;
    if (Math.abs(dx) !== 3 && Math.abs(dz) !== 3) continue;
    for (let k = 2; k <= 5; k++) {
      const kapi = dx === 3 && dz === 0 && k <= 3;
      if (kapi) continue;
      const pencere = k === 3 && !kose && (Math.abs(dz) === 1 || Math.abs(dx) === 1);
      dunya.koy(ev.x + dx, eT + k, ev.z + dz, kose ? mese : pencere ? isikTas : k === 2 ? yosunluTugla : tahta);
    }
  }
for (let k = 0; k <= 4; k++)
  for (let dz = -4 + k; dz <= 4 - k; dz++)
    for (let dx = -4; dx <= 4; dx++) dunya.koy(ev.x + dx, eT + 6 + k, ev.z + dz, Math.abs(dz) === 4 - k || k === 4 ? cati : tahta);
for (let k = 6; k <= 11; k++) dunya.koy(ev.x - 2, eT + k, ev.z - 2, yosunluTugla);
for (const [dx, dz, tur] of [[5, 2, tezgah], [5, 3, varil], [6, 3, varil], [5, -4, saman], [6, -4, saman], [5, -4, saman], [4, 5, balkabagi], [6, 5, balkabagi]])
  dunya.koy(ev.x + dx, eT + 1, ev.z + dz, tur);
dunya.koy(ev.x + 5, eT + 2, ev.z - 4, saman);
for (const [x, z] of [[-13, 6], [-5, 6], [-13, -1]]) dunya.koy(x, 3, z, yosun);

// The bridge over the river on the path's line.
for (let x = Math.floor(nehirX(-2) - 4); x <= Math.ceil(nehirX(-2) + 4); x++) {
  for (const z of [-3, -2, -1]) dunya.koy(x, 1, z, tahta);
  for (const z of [-3, -1]) if (x % 2 === 0) dunya.koy(x, 2, z, ladin);
}
// Where the camera's eye goes (kamera.position below): faces turned away from all of it are left out.
const GOZ = { en: [-10, 8.5, 16], cok: [-2, 9.5, 16] };
sahne.add(dunya.kur(GOZ));

// Doors stand flat in the wall.
for (const [ad, dy] of [['block/oak_door_bottom', 2], ['block/oak_door_top', 3]]) {
  const p = new THREE.Mesh(new THREE.PlaneGeometry(1, 1), new THREE.MeshLambertMaterial({ map: d.al(ad), alphaTest: 0.5, side: THREE.DoubleSide }));
  p.rotation.y = Math.PI / 2;
  p.position.set(ev.x + 3.45, eT + dy, ev.z);
  sahne.add(p);
}
// A carved pumpkin by the door.
const fener = new THREE.Mesh(
  new THREE.BoxGeometry(1, 1, 1),
  [d.al('block/carved_pumpkin'), d.al('block/pumpkin_side'), d.al('block/pumpkin_top'), d.al('block/pumpkin_top'), d.al('block/pumpkin_side'), d.al('block/pumpkin_side')].map(
    (map) => new THREE.MeshLambertMaterial({ map }),
  ),
);
fener.position.set(ev.x + 4, eT + 1, ev.z + 1);
sahne.add(fener);

const otlar = bitkiler(d, yerler);
sahne.add(otlar.grup);

// The sun and drifting clouds of flat white blocks.
const parilti = tuvalDokusu(64, (c, n) => {
  const g = c.createRadialGradient(n / 2, n / 2, 0, n / 2, n / 2, n / 2);
  g.addColorStop(0, 'rgba(255,255,240,1)');
  g.addColorStop(0.22, 'rgba(255,250,220,0.9)');
  g.addColorStop(1, 'rgba(255,250,220,0)');
  c.fillStyle = g;
  c.fillRect(0, 0, n, n);
});
parilti.magFilter = THREE.LinearFilter;
const gunesResmi = new THREE.Sprite(new THREE.SpriteMaterial({ map: parilti, fog: false, depthWrite: false }));
gunesResmi.scale.set(30, 30, 1);
gunesResmi.position.set(-30, 40, -80);
sahne.add(gunesResmi);

const bulutlar = new THREE.Group();
const bulutMalzeme = new THREE.MeshLambertMaterial({ map: d.al('block/white_wool'), transparent: true, opacity: 0.9, emissive: 0xffffff, emissiveIntensity: 0.35 });
for (let i = 0; i < 12; i++) {
  const g = new THREE.Group();
  const boy = 3 + Math.floor(r() * 4);
  for (let a = 0; a < boy; a++)
    for (let b = 0; b < 2 + Math.floor(r() * 2); b++) {
      const k = new THREE.Mesh(new THREE.BoxGeometry(4, 1.4, 4), bulutMalzeme);
      k.position.set(a * 4, 0, b * 4 - (a % 2) * 2);
      g.add(k);
    }
  g.position.set(-70 + i * 14 + r() * 8, 26 + r() * 6, -50 + r() * 30);
  g.hiz = 0.4 + r() * 0.4;
  g.bas = g.position.x;
  bulutlar.add(g);
}
sahne.add(bulutlar);

const kamera = new THREE.PerspectiveCamera(50, 1600 / 940, 0.1, 170);
const m = new THREE.Matrix4();
calistir({
  cizici: cizici(),
  sahne,
  kamera,
  guncelle: (t) => {
    d.ilerlet(t);
    // Within GOZ, the box given to the world above.
    kamera.position.set(-6 + Math.sin(t * 0.045) * 4, 9 + Math.sin(t * 0.09) * 0.5, 16);
    kamera.lookAt(10 + Math.sin(t * 0.045) * 3, 4, -14);
    for (const b of bulutlar.children) b.position.x = ((b.bas + t * b.hiz + 80) % 170) - 80;
    for (const { orgu, liste } of otlar.orguler) {
      if (!liste[0].doku.includes('wheat') && !liste[0].doku.includes('grass')) continue;
      liste.forEach((y, i) => orgu.setMatrixAt(i, bitkiMatrisi(m, y, 0.08 * Math.sin(t * 1.6 + y.x * 0.4 + y.z * 0.3))));
      orgu.instanceMatrix.needsUpdate = true;
    }
  },
});
