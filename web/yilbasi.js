// Theme "Yılbaşı": a snowy night. Snow-covered hills with spruce woods, a frozen pond, a
// decorated tree with presents and a star, a cabin with lit windows, falling snow, stars, and
// fireworks (one bursts each time the theme is shown again).
import {
  THREE,
  Dokular,
  Dunya,
  bitkiler,
  blokTuru,
  calistir,
  cizici,
  dokulariBekle,
  gokyuzu,
  parcaciklar,
  rastgele,
  resim,
  tuvalDokusu,
} from './sahne-ortak.js';

const harita = await dokulariBekle();
const d = new Dokular(harita);
await d.yukle([
  'block/snow', 'block/grass_block_snow', 'block/dirt', 'block/ice', 'block/packed_ice', 'block/spruce_log',
  'block/spruce_log_top', 'block/spruce_leaves', 'block/spruce_planks', 'block/spruce_door_bottom',
  'block/spruce_door_top', 'block/stone_bricks', 'block/glowstone', 'block/red_wool', 'block/blue_wool',
  'block/yellow_wool', 'block/purple_wool', 'block/white_wool', 'block/gold_block', 'block/lantern',
  'block/cobblestone', 'item/nether_star', 'block/fern',
]);

const r = rastgele(12);
const sahne = new THREE.Scene();
sahne.background = gokyuzu([[0, '#050b22'], [0.55, '#15285a'], [1, '#2d4a86']]);
sahne.fog = new THREE.Fog(0x28427c, 20, 62);
sahne.add(new THREE.HemisphereLight(0x9db4ff, 0x1c2240, 1.7));
const ay = new THREE.DirectionalLight(0xc6d6ff, 1.3);
ay.position.set(6, 14, -8);
sahne.add(ay);

const kar = blokTuru(d, { ust: 'block/snow', yan: 'block/grass_block_snow', alt: 'block/dirt' });
const karBlok = blokTuru(d, { ust: 'block/snow' });
const toprak = blokTuru(d, { ust: 'block/dirt' });
const buz = blokTuru(d, { ust: 'block/ice', opaklik: 0.85 });
const sikiBuz = blokTuru(d, { ust: 'block/packed_ice' });
const kutuk = blokTuru(d, { ust: 'block/spruce_log_top', yan: 'block/spruce_log' });
const yaprak = blokTuru(d, { ust: 'block/spruce_leaves', saydam: true });
const tahta = blokTuru(d, { ust: 'block/spruce_planks' });
const tugla = blokTuru(d, { ust: 'block/stone_bricks' });
const isikTas = blokTuru(d, { ust: 'block/glowstone', isik: 1 });
const altin = blokTuru(d, { ust: 'block/gold_block', isik: 0.3 });
const tas = blokTuru(d, { ust: 'block/cobblestone' });
const yunler = ['red', 'blue', 'yellow', 'purple', 'white'].map((k) => blokTuru(d, { ust: `block/${k}_wool` }));

const dunya = new Dunya();
const gol = { x: 4, z: -6, rx: 6, rz: 4 };
const golde = (x, z) => ((x - gol.x) / gol.rx) ** 2 + ((z - gol.z) / gol.rz) ** 2 < 1;
const yukseklik = (x, z) => {
  if (golde(x, z)) return 0;
  const uzak = Math.max(0, -z - 6) * 0.18;
  return Math.max(1, Math.floor(1 + uzak + 1.4 * Math.sin(x / 6) + 1.1 * Math.cos(z / 4 + x / 9)));
};
for (let x = -36; x <= 60; x++)
  for (let z = -46; z <= 10; z++) {
    const h = yukseklik(x, z);
    if (golde(x, z)) {
      dunya.koy(x, 0, z, r() < 0.2 ? sikiBuz : buz);
      dunya.koy(x, -1, z, toprak);
      continue;
    }
    dunya.koy(x, h, z, kar);
    for (let k = h - 1; k >= Math.max(-1, h - 3); k--) dunya.koy(x, k, z, toprak);
  }

// A spruce: trunk and a cone of leaves in layers, sometimes capped with snow.
function ladin(x, z, boy) {
  const taban = yukseklik(x, z);
  for (let k = 1; k <= boy; k++) dunya.koy(x, taban + k, z, kutuk);
  for (let k = 2; k <= boy + 1; k++) {
    const yaricap = Math.max(k > boy ? 0 : 1, Math.round(((boy + 1 - k) / boy) * 3.2) - (k % 2 ? 0 : 1));
    for (let dx = -yaricap; dx <= yaricap; dx++)
      for (let dz = -yaricap; dz <= yaricap; dz++)
        if (Math.abs(dx) + Math.abs(dz) <= yaricap + 0.5 && (dx || dz || k > boy))
          dunya.koy(x + dx, taban + k, z + dz, yaprak);
  }
  dunya.koy(x, taban + boy + 2, z, yaprak);
  if (r() < 0.6) dunya.koy(x, taban + boy + 3, z, karBlok);
}
const agaclar = [];
for (let i = 0; i < 70; i++) {
  const x = Math.floor(-34 + r() * 68);
  const z = Math.floor(-44 + r() * 46);
  if (golde(x, z) || golde(x + 3, z) || golde(x - 3, z) || (x > 6 && x < 22 && z > -20 && z < -6)) continue;
  // The view from the camera stays open.
  if (z > -10 && x > -14 && x < 12) continue;
  if (agaclar.some(([a, b]) => Math.abs(a - x) < 5 && Math.abs(b - z) < 5)) continue;
  agaclar.push([x, z]);
  ladin(x, z, 5 + Math.floor(r() * 5));
}

// The decorated tree, with wool ornaments and glowstone among the leaves and presents below.
const buyuk = { x: 14, z: -12 };
const bTaban = yukseklik(buyuk.x, buyuk.z);
for (let k = 1; k <= 10; k++) dunya.koy(buyuk.x, bTaban + k, buyuk.z, kutuk);
for (let k = 2; k <= 11; k++) {
  const yaricap = Math.round(((12 - k) / 10) * 4.5);
  for (let dx = -yaricap; dx <= yaricap; dx++)
    for (let dz = -yaricap; dz <= yaricap; dz++) {
      const u = Math.abs(dx) + Math.abs(dz);
      if (u > yaricap + 0.5 || (!dx && !dz && k <= 10)) continue;
      const kenar = u >= yaricap - 0.5;
      const s = r();
      const tur = kenar && s < 0.12 ? isikTas : kenar && s < 0.3 ? yunler[Math.floor(r() * 4)] : yaprak;
      dunya.koy(buyuk.x + dx, bTaban + k, buyuk.z + dz, tur);
    }
}
dunya.koy(buyuk.x, bTaban + 12, buyuk.z, altin);
for (const [dx, dz] of [[-3, 3], [2, 4], [4, 2], [-4, 1], [0, 5], [5, -1]]) {
  const x = buyuk.x + dx;
  const z = buyuk.z + dz;
  dunya.koy(x, yukseklik(x, z) + 1, z, yunler[Math.floor(r() * yunler.length)]);
}
const yildiz = resim(d, 'item/nether_star', 2.4);
yildiz.position.set(buyuk.x, bTaban + 14.3, buyuk.z);
sahne.add(yildiz);
const agacIsigi = new THREE.PointLight(0xffc070, 60, 16, 1.5);
agacIsigi.position.set(buyuk.x + 2, bTaban + 6, buyuk.z + 4);
sahne.add(agacIsigi);

// The cabin by the pond: planks with log corners, a door, lit windows and a chimney.
const ev = { x: -8, z: -16 };
const eTaban = yukseklik(ev.x, ev.z);
for (let dx = -3; dx <= 3; dx++)
  for (let dz = -3; dz <= 3; dz++) {
    dunya.koy(ev.x + dx, eTaban, ev.z + dz, tas);
    const kose = Math.abs(dx) === 3 && Math.abs(dz) === 3;
    const duvar = Math.abs(dx) === 3 || Math.abs(dz) === 3;
    for (let k = 1; k <= 4 && duvar; k++) {
      const pencere = k === 2 && !kose && (dx === -1 || dx === 1 || dz === 0) && dz !== 3;
      const kapi = dz === 3 && dx === 0 && k <= 2;
      if (kapi) continue;
      dunya.koy(ev.x + dx, eTaban + k, ev.z + dz, kose ? kutuk : pencere ? isikTas : tahta);
    }
  }
for (let k = 0; k <= 3; k++)
  for (let dx = -4 + k; dx <= 4 - k; dx++)
    for (let dz = -4; dz <= 4; dz++) dunya.koy(ev.x + dx, eTaban + 5 + k, ev.z + dz, k === 3 || Math.abs(dx) === 4 - k ? karBlok : tahta);
for (let k = 5; k <= 10; k++) dunya.koy(ev.x + 2, eTaban + k, ev.z - 2, tugla);
// Where the camera's eye goes (kamera.position below): faces turned away from all of it are left out.
const GOZ = { en: [-8, 7.5, 15], cok: [-2, 7.5, 15] };
sahne.add(dunya.kur(GOZ));

// Doors stand flat in the wall: one quad each instead of a cross.
const kapiGrubu = new THREE.Group();
for (const [ad, dy] of [['block/spruce_door_bottom', 1], ['block/spruce_door_top', 2]]) {
  const p = new THREE.Mesh(new THREE.PlaneGeometry(1, 1), new THREE.MeshLambertMaterial({ map: d.al(ad), alphaTest: 0.5, side: THREE.DoubleSide }));
  p.position.set(ev.x, eTaban + dy, ev.z + 3.45);
  kapiGrubu.add(p);
}
sahne.add(kapiGrubu);
const evIsigi = new THREE.PointLight(0xffb060, 40, 12, 1.5);
evIsigi.position.set(ev.x, eTaban + 2.5, ev.z + 5);
sahne.add(evIsigi);

// Lanterns on short posts along the path to the tree.
const fenerYerleri = [];
for (const [x, z] of [[2, 2], [8, -2], [-3, -6], [18, -4]]) {
  const h = yukseklik(x, z);
  fenerYerleri.push({ x, y: h + 2, z, doku: 'block/lantern', olcek: 0.7 });
}
const fenerler = bitkiler(d, fenerYerleri);
for (const { orgu } of fenerler.orguler) {
  orgu.material.emissive = new THREE.Color(0xffffff);
  orgu.material.emissiveMap = d.al('block/lantern');
}
sahne.add(fenerler.grup);
const direkler = new Dunya();
for (const y of fenerYerleri) direkler.koy(y.x, y.y - 1, y.z, kutuk);
sahne.add(direkler.kur(GOZ));

// Stars, the moon and falling snow.
const nokta = tuvalDokusu(16, (c, n) => {
  c.fillStyle = '#fff';
  c.fillRect(n / 4, n / 4, n / 2, n / 2);
});
const yildizlar = parcaciklar(220, {
  doku: nokta,
  boyut: 0.5,
  konum: (i, t, h) => {
    const a = (i * 2.399) % 6.283;
    const yuk = 0.25 + ((i * 0.618) % 1) * 0.7;
    h.set(Math.cos(a) * 60 * Math.cos(yuk), 6 + Math.sin(yuk) * 50, -60 + Math.sin(a) * 8);
  },
});
yildizlar.material.fog = false;
yildizlar.material.opacity = 0.8;
yildizlar.guncelle(0);
sahne.add(yildizlar);
const ayResmi = new THREE.Sprite(new THREE.SpriteMaterial({ map: nokta, color: 0xfff6d8, fog: false }));
ayResmi.scale.set(9, 9, 1);
ayResmi.position.set(30, 30, -62);
sahne.add(ayResmi);

const KAR = 1400;
const karTaneleri = parcaciklar(KAR, {
  doku: nokta,
  boyut: 0.22,
  konum: (i, t, h) => {
    const x0 = ((i * 7.31) % 60) - 24;
    const z0 = -((i * 3.17) % 34) + 6;
    const hiz = 1 + ((i * 13) % 10) / 12;
    const y = 24 - ((t * hiz * 1.1 + i * 0.37) % 26);
    h.set(x0 + Math.sin(t * 0.7 + i) * 0.8, y, z0 + Math.cos(t * 0.5 + i) * 0.5);
  },
});
sahne.add(karTaneleri);

// Fireworks: bursts of coloured points that spread, fall and fade. Three go off in turn on
// their own; the fourth bursts whenever the theme is shown again.
const PATLAMA = 160;
const PERIYOT = 4.5;
const havaiFisekler = [0xff5470, 0xffd21f, 0x6ee7ff, 0xff8cf0].map((renk) => {
  const p = parcaciklar(PATLAMA, {
    doku: nokta,
    boyut: 0.9,
    renk,
    konum: (i, t, h) => {
      const u = Math.min(1, t / 2.2);
      const a = i * 2.399;
      const b = Math.acos(1 - (2 * (i + 0.5)) / PATLAMA);
      const hiz = 6 * (1 - (1 - u) ** 3);
      h.set(Math.sin(b) * Math.cos(a) * hiz, Math.cos(b) * hiz - 2 * u * u, Math.sin(b) * Math.sin(a) * hiz);
    },
  });
  p.material.fog = false;
  p.visible = false;
  sahne.add(p);
  return p;
});
// Where burst n goes off: spread over the sky behind the woods.
const yer = (p, n) => {
  const k = rastgele(n * 7 + 3);
  p.position.set(-2 + k() * 30, 16 + k() * 6, -28 - k() * 8);
};
function fisekCiz(p, yas) {
  p.visible = yas >= 0 && yas < 2.6;
  if (!p.visible) return;
  p.material.opacity = 1 - Math.max(0, yas - 1.4) / 1.2;
  p.guncelle(yas);
}
let sonSaat = 0;
let gosterilis = -10;
window.veltoGosterildi = () => {
  gosterilis = sonSaat;
  yer(havaiFisekler[3], Math.floor(sonSaat * 10));
};

const kamera = new THREE.PerspectiveCamera(50, 1600 / 940, 0.1, 140);
calistir({
  cizici: cizici(),
  sahne,
  kamera,
  guncelle: (t) => {
    sonSaat = t;
    // Within GOZ, the box given to the world above.
    kamera.position.set(-5 + Math.sin(t * 0.04) * 3, 7.5, 15);
    kamera.lookAt(10 + Math.sin(t * 0.04) * 2, 5, -12);
    yildiz.material.rotation = Math.sin(t * 0.8) * 0.15;
    agacIsigi.intensity = 55 + 10 * Math.sin(t * 3);
    karTaneleri.guncelle(t);
    for (let j = 0; j < 3; j++) {
      const kayik = t - 1.5 * j;
      const n = Math.floor(kayik / PERIYOT);
      yer(havaiFisekler[j], n * 3 + j);
      fisekCiz(havaiFisekler[j], kayik - n * PERIYOT);
    }
    fisekCiz(havaiFisekler[3], t - gosterilis);
  },
});
