// Theme "Su altı": a reef on the sea floor. Sand hills with gravel, coral mounds with coral and
// fans on top, swaying kelp and seagrass, a sunken prismarine ruin lit by sea lanterns, a shoal
// of fish, rising bubbles and light falling from the surface. The camera drifts slowly.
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
const MERCANLAR = ['brain', 'bubble', 'fire', 'horn', 'tube'];
await d.yukle([
  'block/sand', 'block/gravel', 'block/stone', 'block/prismarine', 'block/prismarine_bricks',
  'block/dark_prismarine', 'block/sea_lantern', 'block/seagrass', 'block/kelp', 'block/kelp_plant',
  'block/sea_pickle', 'block/water_still', 'particle/bubble', 'block/yellow_wool', 'block/blue_wool',
  ...MERCANLAR.flatMap((m) => [`block/${m}_coral`, `block/${m}_coral_block`, `block/${m}_coral_fan`]),
]);

const r = rastgele(7);
const sahne = new THREE.Scene();
sahne.background = gokyuzu([[0, '#2ba6cf'], [0.5, '#0f6c9c'], [1, '#052a4d']]);
sahne.fog = new THREE.FogExp2(0x0d5f8e, 0.034);
sahne.add(new THREE.HemisphereLight(0xaeeaff, 0x0b3a5c, 2.2));
const gunes = new THREE.DirectionalLight(0xd8f6ff, 1.6);
gunes.position.set(-4, 12, 6);
sahne.add(gunes);

const kum = blokTuru(d, { ust: 'block/sand' });
const cakil = blokTuru(d, { ust: 'block/gravel' });
const tas = blokTuru(d, { ust: 'block/stone' });
const prizma = blokTuru(d, { ust: 'block/prismarine' });
const prizmaTugla = blokTuru(d, { ust: 'block/prismarine_bricks' });
const koyuPrizma = blokTuru(d, { ust: 'block/dark_prismarine' });
const fener = blokTuru(d, { ust: 'block/sea_lantern', isik: 0.9 });
const mercanBloklari = MERCANLAR.map((m) => blokTuru(d, { ust: `block/${m}_coral_block` }));

const dunya = new Dunya();
const yukseklik = (x, z) =>
  Math.floor(1.6 * Math.sin(x / 7) + 1.3 * Math.cos(z / 5 + x / 11) + 0.8 * Math.sin((x + z) / 3.3));
const bitkiYerleri = [];
const yosunlar = [];
for (let x = -34; x <= 34; x++) {
  for (let z = -44; z <= 10; z++) {
    const h = yukseklik(x, z);
    const ust = Math.sin(x * 0.9 + z * 0.4) > 0.75 ? cakil : kum;
    dunya.koy(x, h, z, ust);
    dunya.koy(x, h - 1, z, kum);
    dunya.koy(x, h - 2, z, tas);
    const s = r();
    if (s < 0.07) bitkiYerleri.push({ x, y: h + 1, z, doku: 'block/seagrass', don: r() * 3 });
    else if (s < 0.085 && z < 2) {
      // A kelp stalk: plant pieces up to the top piece.
      const boy = 4 + Math.floor(r() * 10);
      for (let k = 0; k < boy; k++)
        yosunlar.push({ x, y: h + 1 + k, z, k, faz: x * 0.7 + z, doku: k === boy - 1 ? 'block/kelp' : 'block/kelp_plant' });
    }
  }
}

// Coral mounds: a dome of coral blocks with plants and fans on its surface.
for (const [mx, mz, yaricap] of [[9, -6, 3.2], [16, -14, 4], [3, -16, 3], [22, -4, 2.6], [-6, -22, 3.5], [12, -26, 3.4], [26, -20, 3]]) {
  const taban = yukseklik(mx, mz);
  for (let x = Math.floor(mx - yaricap); x <= mx + yaricap; x++)
    for (let z = Math.floor(mz - yaricap); z <= mz + yaricap; z++) {
      const u = Math.hypot(x - mx, z - mz) / yaricap;
      if (u > 1) continue;
      const boy = Math.round((1 - u * u) * yaricap * 0.9 + r());
      const tur = Math.floor(r() * MERCANLAR.length);
      for (let k = 1; k <= boy; k++) dunya.koy(x, taban + k, z, mercanBloklari[(tur + k) % MERCANLAR.length]);
      const m = MERCANLAR[Math.floor(r() * MERCANLAR.length)];
      if (r() < 0.75) bitkiYerleri.push({ x, y: taban + boy + 1, z, doku: `block/${m}_coral${r() < 0.4 ? '_fan' : ''}`, don: r() * 3 });
      else bitkiYerleri.push({ x, y: taban + boy + 1, z, doku: 'block/sea_pickle', olcek: 0.6, don: r() });
    }
}

// The ruin: broken pillars and an arch of prismarine with a lantern in the middle.
const kalinti = { x: 17, z: -21 };
const kTaban = yukseklik(kalinti.x, kalinti.z);
for (const [dx, dz, boy] of [[-4, 0, 9], [4, 0, 7], [-4, -6, 5], [4, -6, 10]]) {
  for (let k = 1; k <= boy; k++)
    for (const [ax, az] of [[0, 0], [1, 0], [0, 1], [1, 1]])
      dunya.koy(kalinti.x + dx + ax, kTaban + k, kalinti.z + dz + az, k % 4 === 0 ? koyuPrizma : r() < 0.3 ? prizma : prizmaTugla);
}
for (let x = -4; x <= 5; x++) for (const dz of [0, 1]) dunya.koy(kalinti.x + x, kTaban + 7, kalinti.z + dz, x === 0 || x === 1 ? fener : prizmaTugla);
for (let x = -3; x <= 4; x++) for (let z = -6; z <= 1; z++) if (r() < 0.6) dunya.koy(kalinti.x + x, kTaban + 1, kalinti.z + z, r() < 0.15 ? fener : koyuPrizma);

// Where the camera's eye goes (kamera.position below): faces turned away from all of it are left out.
const GOZ = { en: [-10, 4.7, 13], cok: [-2, 5.7, 13] };
sahne.add(dunya.kur(GOZ));
const ot = bitkiler(d, bitkiYerleri);
sahne.add(ot.grup);
const yosun = bitkiler(d, yosunlar);
sahne.add(yosun.grup);
const fenerIsigi = new THREE.PointLight(0x9ff5e6, 30, 18, 1.6);
fenerIsigi.position.set(kalinti.x + 0.5, kTaban + 5, kalinti.z + 0.5);
sahne.add(fenerIsigi);

// The surface far above, seen from below.
const yuzey = new THREE.Mesh(
  new THREE.PlaneGeometry(400, 400),
  new THREE.MeshBasicMaterial({ color: 0x7fd6f0, transparent: true, opacity: 0.18, side: THREE.DoubleSide }),
);
yuzey.rotation.x = Math.PI / 2;
yuzey.position.y = 24;
sahne.add(yuzey);

// Light shafts: tall additive planes fading downwards.
const isikDokusu = tuvalDokusu(64, (c, n) => {
  const g = c.createLinearGradient(0, 0, 0, n);
  g.addColorStop(0, 'rgba(220,250,255,0.55)');
  g.addColorStop(1, 'rgba(220,250,255,0)');
  c.fillStyle = g;
  c.fillRect(0, 0, n, n);
});
isikDokusu.magFilter = THREE.LinearFilter;
const huzmeler = [];
for (let i = 0; i < 9; i++) {
  const h = new THREE.Mesh(
    new THREE.PlaneGeometry(2 + r() * 3, 30),
    new THREE.MeshBasicMaterial({ map: isikDokusu, transparent: true, blending: THREE.AdditiveBlending, depthWrite: false, side: THREE.DoubleSide, fog: false }),
  );
  h.position.set(-8 + i * 4.5 + r() * 2, 10, -6 - r() * 24);
  h.rotation.z = 0.28;
  h.faz = r() * 6;
  huzmeler.push(h);
  sahne.add(h);
}

// A shoal of small fish circling above the reef.
const BALIK = 36;
const baliklar = new THREE.InstancedMesh(
  new THREE.BoxGeometry(0.5, 0.28, 0.16),
  new THREE.MeshLambertMaterial({ map: d.al('block/yellow_wool') }),
  BALIK,
);
baliklar.frustumCulled = false;
sahne.add(baliklar);
const balikVerisi = Array.from({ length: BALIK }, () => ({ a: r() * 6.28, y: r() * 3, rr: 5 + r() * 3, h: 0.8 + r() * 0.4 }));

// Bubbles rising from a few spots of the floor.
const kabarciklar = parcaciklar(260, {
  doku: d.al('particle/bubble'),
  boyut: 0.35,
  konum: (i, t, h) => {
    const kaynak = [[7, -9], [14, -18], [20, -30], [-2, -14], [25, -8]][i % 5];
    const hiz = 0.9 + ((i * 37) % 10) / 10;
    const faz = (i * 0.618) % 1;
    const y = ((t * hiz * 0.25 + faz) % 1) * 22;
    h.set(kaynak[0] + Math.sin(t * 2 + i) * 0.3 + ((i * 13) % 7) / 7, yukseklik(kaynak[0], kaynak[1]) + 1 + y, kaynak[1] + ((i * 29) % 5) / 5);
  },
});
kabarciklar.material.map.magFilter = THREE.NearestFilter;
sahne.add(kabarciklar);

const kamera = new THREE.PerspectiveCamera(50, 1600 / 940, 0.1, 120);
const m = new THREE.Matrix4();
const q2 = new THREE.Quaternion();
const e = new THREE.Euler();
const s1 = new THREE.Vector3(1, 1, 1);
const p = new THREE.Vector3();

calistir({
  cizici: cizici(),
  sahne,
  kamera,
  guncelle: (t) => {
    d.ilerlet(t);
    // Within GOZ, the box given to the world above.
    kamera.position.set(-6 + Math.sin(t * 0.05) * 4, 5.2 + Math.sin(t * 0.13) * 0.5, 13);
    kamera.lookAt(9 + Math.sin(t * 0.05) * 3, 3.6, -12);
    for (const { orgu, liste } of yosun.orguler) {
      liste.forEach((y, i) => orgu.setMatrixAt(i, bitkiMatrisi(m, y, 0.12 * Math.sin(t * 1.3 + y.faz + y.k * 0.25))));
      orgu.instanceMatrix.needsUpdate = true;
    }
    for (const { orgu, liste } of ot.orguler) {
      if (!liste[0].doku.includes('seagrass')) continue;
      liste.forEach((y, i) => orgu.setMatrixAt(i, bitkiMatrisi(m, y, 0.15 * Math.sin(t * 1.7 + y.x * 0.5 + y.z))));
      orgu.instanceMatrix.needsUpdate = true;
    }
    balikVerisi.forEach((b, i) => {
      const a = b.a + t * 0.35 * b.h;
      p.set(12 + Math.cos(a) * b.rr, 6 + b.y + Math.sin(t + i) * 0.3, -14 + Math.sin(a) * b.rr * 0.6);
      q2.setFromEuler(e.set(0, -a - Math.PI / 2 + Math.sin(t * 6 + i) * 0.2, 0));
      baliklar.setMatrixAt(i, m.compose(p, q2, s1));
    });
    baliklar.instanceMatrix.needsUpdate = true;
    for (const h of huzmeler) h.material.opacity = 0.55 + 0.45 * Math.sin(t * 0.6 + h.faz);
    kabarciklar.guncelle(t);
  },
});
