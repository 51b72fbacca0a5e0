// Theme "Sakura": a cherry grove in spring. Green hills with cherry trees, petals on the grass, a
// pond with lily pads, a red gate on a stone path, bamboo, flowers, far pale mountains and
// drifting petals; each time the theme is shown again a gust blows a cloud of petals across.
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
  parcaciklar,
  rastgele,
  tuvalDokusu,
} from './sahne-ortak.js';

const harita = await dokulariBekle();
const d = new Dokular(harita);
await d.yukle([
  'block/grass_block_top', 'block/grass_block_side', 'block/dirt', 'block/stone', 'block/calcite',
  'block/cherry_log', 'block/cherry_log_top', 'block/cherry_leaves', 'block/cherry_planks', 'block/pink_petals',
  'block/water_still', 'block/lily_pad', 'block/red_concrete', 'block/dark_oak_planks', 'block/cobblestone',
  'block/mossy_cobblestone', 'block/dirt_path_top', 'block/dirt_path_side', 'block/bamboo_stalk',
  'block/bamboo_large_leaves', 'block/pink_tulip', 'block/allium', 'block/peony_bottom', 'block/peony_top',
  'block/short_grass', 'block/sand', 'block/lantern', 'block/azalea_leaves', 'block/flowering_azalea_leaves',
]);

const r = rastgele(21);
const sahne = new THREE.Scene();
sahne.background = gokyuzu([[0, '#f59ab8'], [0.45, '#ffc9c6'], [0.75, '#ffe6cf'], [1, '#fff3df']]);
sahne.fog = new THREE.Fog(0xffd9d0, 22, 75);
sahne.add(new THREE.HemisphereLight(0xfff0f4, 0x6a5a70, 2.1));
const gunes = new THREE.DirectionalLight(0xfff1d8, 2.2);
gunes.position.set(10, 16, -6);
sahne.add(gunes);

const cim = blokTuru(d, { ust: 'block/grass_block_top', yan: 'block/grass_block_side', alt: 'block/dirt' });
const toprak = blokTuru(d, { ust: 'block/dirt' });
const tas = blokTuru(d, { ust: 'block/stone' });
const kalsit = blokTuru(d, { ust: 'block/calcite' });
const kum = blokTuru(d, { ust: 'block/sand' });
const su = blokTuru(d, { ust: 'block/water_still', opaklik: 0.75 });
const kutuk = blokTuru(d, { ust: 'block/cherry_log_top', yan: 'block/cherry_log' });
const yaprak = blokTuru(d, { ust: 'block/cherry_leaves', saydam: true });
const tahta = blokTuru(d, { ust: 'block/cherry_planks' });
const kirmizi = blokTuru(d, { ust: 'block/red_concrete' });
const koyu = blokTuru(d, { ust: 'block/dark_oak_planks' });
const yol = blokTuru(d, { ust: 'block/dirt_path_top', yan: 'block/dirt_path_side', alt: 'block/dirt' });
const parke = [blokTuru(d, { ust: 'block/cobblestone' }), blokTuru(d, { ust: 'block/mossy_cobblestone' })];
const acalya = [blokTuru(d, { ust: 'block/azalea_leaves', saydam: true }), blokTuru(d, { ust: 'block/flowering_azalea_leaves', saydam: true })];

const dunya = new Dunya();
const gol = { x: 2, z: -4, rx: 5.5, rz: 3.5 };
const golde = (x, z) => ((x - gol.x) / gol.rx) ** 2 + ((z - gol.z) / gol.rz) ** 2 < 1;
const yolda = (x, z) => Math.abs(x - (12 + Math.sin(z / 4) * 2)) < 1.2 && z < 8 && z > -22;
const yukseklik = (x, z) => {
  if (golde(x, z)) return 0;
  return Math.max(1, Math.floor(1.5 + 1.2 * Math.sin(x / 8 + 1) + 1 * Math.cos(z / 6 + x / 10) + Math.max(0, -z - 14) * 0.15));
};
const ortu = [];
const yerler = [];
for (let x = -36; x <= 60; x++)
  for (let z = -48; z <= 12; z++) {
    const h = yukseklik(x, z);
    if (golde(x, z)) {
      dunya.koy(x, 0, z, su);
      dunya.koy(x, -1, z, kum);
      if (r() < 0.12) ortu.push({ x, y: 0.52, z, doku: 'block/lily_pad', don: Math.floor(r() * 4) * Math.PI / 2 });
      continue;
    }
    dunya.koy(x, h, z, yolda(x, z) ? (r() < 0.4 ? parke[Math.floor(r() * 2)] : yol) : cim);
    dunya.koy(x, h - 1, z, toprak);
    if (yolda(x, z)) continue;
    const s = r();
    if (s < 0.16) yerler.push({ x, y: h + 1, z, doku: 'block/short_grass', don: r() * 3 });
    else if (s < 0.19) yerler.push({ x, y: h + 1, z, doku: r() < 0.5 ? 'block/pink_tulip' : 'block/allium', don: r() * 3 });
  }

// Far mountains: pale stone ridges behind the grove.
for (let x = -40; x <= 70; x++)
  for (let z = -62; z <= -50; z++) {
    const h = Math.floor(8 + 7 * Math.sin(x / 9) * Math.cos(z / 5) + 4 * Math.sin(x / 4.3));
    for (let k = Math.max(0, h - 3); k <= h; k++) dunya.koy(x, k, z, k === h && h > 12 ? kalsit : tas);
  }

// A cherry tree: a leaning trunk that splits, with wide round crowns and petals below.
function kiraz(x, z, boy) {
  const taban = yukseklik(x, z);
  let cx = x;
  for (let k = 1; k <= boy; k++) {
    if (k === Math.floor(boy * 0.6)) cx += 1;
    dunya.koy(cx, taban + k, z, kutuk);
  }
  for (const [ox, oz, yaricap] of [[cx, z, 3.4], [cx + 2, z - 1, 2.6], [cx - 2, z + 1, 2.5]]) {
    const merkez = taban + boy + 1;
    for (let dx = -4; dx <= 4; dx++)
      for (let dy = -2; dy <= 2; dy++)
        for (let dz = -4; dz <= 4; dz++) {
          const u = (dx * dx + dz * dz) / (yaricap * yaricap) + (dy * dy) / 3.2;
          if (u < 1 && r() > 0.08) dunya.koy(ox + dx, merkez + dy, oz + dz, yaprak);
        }
  }
  for (let i = 0; i < 14; i++) {
    const px = Math.round(x + (r() - 0.5) * 8);
    const pz = Math.round(z + (r() - 0.5) * 8);
    if (!golde(px, pz)) ortu.push({ x: px, y: yukseklik(px, pz) + 0.52, z: pz, doku: 'block/pink_petals', don: Math.floor(r() * 4) * Math.PI / 2 });
  }
}
const agaclar = [[18, -10, 6], [8, -16, 5], [24, -20, 7], [-4, -14, 5], [30, -6, 6], [-14, -24, 6], [16, -30, 7], [36, -26, 6], [4, -30, 6], [-10, -4, 5]];
for (const [x, z, boy] of agaclar) kiraz(x, z, boy);

// The gate over the path: two red posts, a dark top beam and a red tie beam.
const kapi = { x: 12, z: -6 };
const kTaban = yukseklik(kapi.x, kapi.z);
for (const dx of [-3, 3]) for (let k = 1; k <= 6; k++) dunya.koy(kapi.x + dx, kTaban + k, kapi.z, kirmizi);
for (let dx = -5; dx <= 5; dx++) dunya.koy(kapi.x + dx, kTaban + 7, kapi.z, koyu);
for (const dx of [-5, 5]) dunya.koy(kapi.x + dx, kTaban + 8, kapi.z, koyu);
for (let dx = -3; dx <= 3; dx++) dunya.koy(kapi.x + dx, kTaban + 5, kapi.z, kirmizi);

// A small shrine at the end of the path: a plank floor, red posts and a roof.
const tapinak = { x: 13, z: -24 };
const tTaban = yukseklik(tapinak.x, tapinak.z) + 1;
for (let dx = -3; dx <= 3; dx++)
  for (let dz = -2; dz <= 2; dz++) {
    dunya.koy(tapinak.x + dx, tTaban, tapinak.z + dz, tahta);
    if (Math.abs(dx) === 3 && Math.abs(dz) === 2) for (let k = 1; k <= 3; k++) dunya.koy(tapinak.x + dx, tTaban + k, tapinak.z + dz, kirmizi);
  }
for (let k = 0; k < 3; k++)
  for (let dx = -4 + k; dx <= 4 - k; dx++)
    for (let dz = -3 + k; dz <= 3 - k; dz++) dunya.koy(tapinak.x + dx, tTaban + 4 + k, tapinak.z + dz, koyu);

// Azalea bushes along the pond.
for (const [x, z] of [[-5, -1], [8, -1], [-3, -9], [7, -8]]) {
  const h = yukseklik(x, z);
  for (let dx = -1; dx <= 1; dx++) for (let dz = -1; dz <= 0; dz++) dunya.koy(x + dx, h + 1, z + dz, acalya[Math.floor(r() * 2)]);
  dunya.koy(x, h + 2, z, acalya[1]);
}

// Bamboo: tall stalks with leaves at the top.
const bambu = [];
for (let i = 0; i < 26; i++) {
  const x = 34 + Math.floor(r() * 10);
  const z = -16 + Math.floor(r() * 10);
  const h = yukseklik(x, z);
  const boy = 7 + Math.floor(r() * 7);
  for (let k = 1; k <= boy; k++) bambu.push({ x, y: h + k, z, k, doku: k > boy - 2 ? 'block/bamboo_large_leaves' : 'block/bamboo_stalk', olcek: k > boy - 2 ? 1.2 : 0.5 });
}
// Peonies: two-block flowers.
for (const [x, z] of [[5, 2], [-1, 3], [20, -2], [26, 0]]) {
  const h = yukseklik(x, z);
  yerler.push({ x, y: h + 1, z, doku: 'block/peony_bottom' }, { x, y: h + 2, z, doku: 'block/peony_top' });
}

// Where the camera's eye goes (kamera.position below): faces turned away from all of it are left out.
const GOZ = { en: [-7, 6.6, 15], cok: [-1, 7.4, 15] };
sahne.add(dunya.kur(GOZ));
const otlar = bitkiler(d, yerler);
sahne.add(otlar.grup);
const bambular = bitkiler(d, bambu);
sahne.add(bambular.grup);
sahne.add(bitkiler(d, ortu, { duzgun: true }).grup);

// The sun's glow.
const parilti = tuvalDokusu(64, (c, n) => {
  const g = c.createRadialGradient(n / 2, n / 2, 0, n / 2, n / 2, n / 2);
  g.addColorStop(0, 'rgba(255,252,235,1)');
  g.addColorStop(0.25, 'rgba(255,245,220,0.8)');
  g.addColorStop(1, 'rgba(255,235,220,0)');
  c.fillStyle = g;
  c.fillRect(0, 0, n, n);
});
parilti.magFilter = THREE.LinearFilter;
const gunesResmi = new THREE.Sprite(new THREE.SpriteMaterial({ map: parilti, fog: false, depthWrite: false }));
gunesResmi.scale.set(40, 40, 1);
gunesResmi.position.set(34, 26, -70);
sahne.add(gunesResmi);

// Petals: a notched pink shape, three shades.
const yaprakDokusu = tuvalDokusu(16, (c) => {
  c.fillStyle = '#ffffff';
  c.fillRect(3, 5, 10, 6);
  c.fillRect(5, 3, 6, 10);
  c.clearRect(11, 7, 3, 2);
});
const yapraklar = [0xff8fbf, 0xffb3d1, 0xffd6e6].map((renk, j) => {
  const p = parcaciklar(220, {
    doku: yaprakDokusu,
    boyut: 0.34,
    renk,
    konum: (i, t, h) => {
      const n = i * 3 + j;
      const hiz = 0.6 + ((n * 17) % 10) / 14;
      const u = (t * hiz * 0.07 + (n * 0.618) % 1) % 1;
      const x0 = ((n * 7.7) % 70) - 30;
      const z0 = -((n * 3.3) % 40) + 6;
      h.set(x0 + u * 18 + Math.sin(t * 1.3 + n) * 0.6, 16 - u * 17, z0 + Math.cos(t + n) * 0.6);
    },
  });
  sahne.add(p);
  return p;
});
// The gust when the theme is shown: petals blown from the left across the view.
let sonSaat = 0;
let gosterilis = -100;
const ruzgar = parcaciklar(300, {
  doku: yaprakDokusu,
  boyut: 0.4,
  renk: 0xffa6c9,
  konum: (i, t, h) => {
    const gecikme = (i % 30) * 0.05;
    const u = Math.max(0, t - gecikme) / 3.5;
    h.set(-18 + u * 44 + ((i * 5.3) % 6), 3 + ((i * 2.1) % 9) + Math.sin(u * 9 + i) * 1.2 - u * 3, -((i * 1.7) % 18));
  },
});
ruzgar.visible = false;
sahne.add(ruzgar);
window.veltoGosterildi = () => {
  gosterilis = sonSaat;
};

const kamera = new THREE.PerspectiveCamera(50, 1600 / 940, 0.1, 160);
const m = new THREE.Matrix4();
calistir({
  cizici: cizici(),
  sahne,
  kamera,
  guncelle: (t) => {
    sonSaat = t;
    d.ilerlet(t);
    // Within GOZ, the box given to the world above.
    kamera.position.set(-4 + Math.sin(t * 0.045) * 3, 7 + Math.sin(t * 0.1) * 0.4, 15);
    kamera.lookAt(13 + Math.sin(t * 0.045) * 2, 4, -12);
    for (const y of yapraklar) y.guncelle(t);
    for (const { orgu, liste } of bambular.orguler) {
      // A stalk bends as a whole: each piece moves with the lean at its height.
      liste.forEach((b, i) => {
        const egim = 0.012 * Math.sin(t * 0.9 + b.x * 0.7);
        bitkiMatrisi(m, b, egim);
        m.elements[12] += egim * b.k * b.k * 0.5;
        orgu.setMatrixAt(i, m);
      });
      orgu.instanceMatrix.needsUpdate = true;
    }
    const yas = t - gosterilis;
    ruzgar.visible = yas >= 0 && yas < 4.5;
    if (ruzgar.visible) {
      ruzgar.material.opacity = Math.min(1, (4.5 - yas) / 1.2);
      ruzgar.guncelle(yas);
    }
  },
});
