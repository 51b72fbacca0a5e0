// The character renderer every page shares (published as `veltoKarakter` by the appearance page
// bundle): the player model with Minecraft-layout skins, the cosmetic items on it, emotes, the
// home-page character, the group scenes of the friends page and the pictures of items, busts and
// blocks. All drawing goes through one animation loop that draws a scene only while its canvas
// is on screen and the window is not hidden, at most 30 times a second (group scenes 20); with
// the still background or the system's reduced-motion setting it draws a still frame only when
// what a canvas shows changes.
import * as THREE from './three/three.module.js';
import { kareButcesi } from './kare-butcesi.js';

const katalog = window.veltoKatalog;

// ---- Skins ----
// Normalised to 64 × 64 with smoothing off; the older 64 × 32 layout lends its right leg and
// arm to the missing left ones.
function deriNormalle(resim) {
  const tuval = document.createElement('canvas');
  tuval.width = 64;
  tuval.height = 64;
  const c = tuval.getContext('2d');
  c.imageSmoothingEnabled = false;
  const w = resim.naturalWidth || resim.width;
  const h = resim.naturalHeight || resim.height;
  if (w === 2 * h) {
    c.drawImage(resim, 0, 0, 64, 32);
    c.drawImage(tuval, 0, 16, 16, 16, 16, 48, 16, 16);
    c.drawImage(tuval, 40, 16, 16, 16, 32, 48, 16, 16);
  } else {
    c.drawImage(resim, 0, 0, 64, 64);
  }
  return tuval;
}

function resimYukle(adres) {
  return new Promise((coz, reddet) => {
    const r = new Image();
    r.onload = () => coz(r);
    r.onerror = () => reddet(new Error('resim açılamadı'));
    r.src = adres;
  });
}

const VARSAYILAN_DERI = 'img/ponkari.png';
const dokuOnbellegi = new Map(); // address → Promise<Texture>
function deriDokusu(adres) {
  const anahtar = adres || VARSAYILAN_DERI;
  if (!dokuOnbellegi.has(anahtar)) {
    const soz = resimYukle(anahtar)
      .catch(() => resimYukle(VARSAYILAN_DERI))
      .then((r) => {
        const d = new THREE.CanvasTexture(deriNormalle(r));
        d.magFilter = THREE.NearestFilter;
        d.minFilter = THREE.NearestFilter;
        d.generateMipmaps = false;
        d.flipY = false;
        d.colorSpace = THREE.SRGBColorSpace;
        return d;
      });
    soz.catch(() => dokuOnbellegi.delete(anahtar));
    dokuOnbellegi.set(anahtar, soz);
    // A page shows a few dozen people at most; old entries go first.
    if (dokuOnbellegi.size > 80) dokuOnbellegi.delete(dokuOnbellegi.keys().next().value);
  }
  return dokuOnbellegi.get(anahtar);
}

// A box whose faces take their pictures from the skin layout at (u, v), Minecraft's order:
// [right side][front][left side][back] under [top][bottom]. The character faces +z.
function deriKutusu(w, h, d, u, v, sis = 0) {
  const X = w / 2 + sis, Y = h / 2 + sis, Z = d / 2 + sis;
  const yuzler = [
    [[-X, Y, Z], [X, Y, Z], [-X, -Y, Z], [X, -Y, Z], u + d, v + d, w, h],
    [[X, Y, -Z], [-X, Y, -Z], [X, -Y, -Z], [-X, -Y, -Z], u + 2 * d + w, v + d, w, h],
    [[-X, Y, -Z], [-X, Y, Z], [-X, -Y, -Z], [-X, -Y, Z], u, v + d, d, h],
    [[X, Y, Z], [X, Y, -Z], [X, -Y, Z], [X, -Y, -Z], u + d + w, v + d, d, h],
    [[-X, Y, -Z], [X, Y, -Z], [-X, Y, Z], [X, Y, Z], u + d, v, w, d],
    [[-X, -Y, Z], [X, -Y, Z], [-X, -Y, -Z], [X, -Y, -Z], u + d + w, v, w, d],
  ];
  const p = [], uv = [], n = [];
  for (const [tl, tr, bl, br, x0, y0, gw, gh] of yuzler) {
    const a = new THREE.Vector3(...tl), b = new THREE.Vector3(...bl), c = new THREE.Vector3(...tr);
    const normal = b.clone().sub(a).cross(c.clone().sub(a)).normalize();
    const k = { tl: [x0, y0], tr: [x0 + gw, y0], bl: [x0, y0 + gh], br: [x0 + gw, y0 + gh] };
    const konum = { tl, tr, bl, br };
    for (const ad of ['tl', 'bl', 'tr', 'tr', 'bl', 'br']) {
      p.push(...konum[ad]);
      uv.push(k[ad][0] / 64, k[ad][1] / 64);
      n.push(normal.x, normal.y, normal.z);
    }
  }
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.Float32BufferAttribute(p, 3));
  g.setAttribute('uv', new THREE.Float32BufferAttribute(uv, 2));
  g.setAttribute('normal', new THREE.Float32BufferAttribute(n, 3));
  return g;
}

// The model: [name, pivot, box centre from the pivot, size, inner layer uv, outer layer uv].
const MODEL = [
  ['kafa', [0, 24, 0], [0, 4, 0], [8, 8, 8], [0, 0], [32, 0]],
  ['govde', [0, 24, 0], [0, -6, 0], [8, 12, 4], [16, 16], [16, 32]],
  ['sagKol', [-6, 22, 0], [0, -4, 0], [4, 12, 4], [40, 16], [40, 32]],
  ['solKol', [6, 22, 0], [0, -4, 0], [4, 12, 4], [32, 48], [48, 48]],
  ['sagBacak', [-2, 12, 0], [0, -6, 0], [4, 12, 4], [0, 16], [0, 32]],
  ['solBacak', [2, 12, 0], [0, -6, 0], [4, 12, 4], [16, 48], [0, 48]],
];
const modelGeometrileri = MODEL.map(([, , , [w, h, d], ic, dis]) => [
  deriKutusu(w, h, d, ...ic),
  deriKutusu(w, h, d, ...dis, w === 8 && h === 8 ? 0.5 : 0.25),
]);

const malzemeler = new WeakMap(); // texture → [inner, outer]
function deriMalzemesi(doku) {
  if (!malzemeler.has(doku)) {
    malzemeler.set(doku, [
      new THREE.MeshLambertMaterial({ map: doku }),
      new THREE.MeshLambertMaterial({ map: doku, alphaTest: 0.5, side: THREE.DoubleSide }),
    ]);
  }
  return malzemeler.get(doku);
}
const esyaMalzemesi = new THREE.MeshLambertMaterial({ vertexColors: true, side: THREE.DoubleSide });

// ---- Item geometry from the worker ----
const parcaBekleyenler = new Map(); // id → [resolve]
const gelenParcalar = new Map(); // id → parts or null
let isci = null;
let yedekIsci = null;

function parcaGeldi({ id, parcalar }) {
  gelenParcalar.set(id, parcalar);
  for (const coz of parcaBekleyenler.get(id) ?? []) coz(parcalar);
  parcaBekleyenler.delete(id);
}

async function yedekIsciYukle() {
  yedekIsci ??= new Promise((coz, reddet) => {
    const s = document.createElement('script');
    s.src = 'kup-isci.js';
    s.onload = () => coz(window.veltoKupIsci);
    s.onerror = () => reddet(new Error('kup-isci.js yüklenemedi'));
    document.head.append(s);
  });
  return yedekIsci;
}

function isciBaslat() {
  if (isci !== null) return;
  const istenecek = katalog.kutuOgeleri;
  try {
    isci = new Worker('kup-isci.js');
    isci.onmessage = (e) => parcaGeldi(e.data);
    isci.onerror = async () => {
      // A host that cannot start workers builds the parts here instead.
      isci = false;
      const y = await yedekIsciYukle();
      for (const id of istenecek) if (!gelenParcalar.has(id)) parcaGeldi(y.yap(id) ?? { id, parcalar: null });
    };
    isci.postMessage({ iste: istenecek });
  } catch {
    isci = false;
    yedekIsciYukle().then((y) => {
      for (const id of istenecek) parcaGeldi(y.yap(id) ?? { id, parcalar: null });
    });
  }
}

function parcalariAl(id) {
  isciBaslat();
  if (gelenParcalar.has(id)) return Promise.resolve(gelenParcalar.get(id));
  return new Promise((coz) => {
    if (!parcaBekleyenler.has(id)) parcaBekleyenler.set(id, []);
    parcaBekleyenler.get(id).push(coz);
  });
}

const geometriOnbellegi = new Map();
function parcaGeometrisi(id, parca) {
  const anahtar = `${id}/${parca.ad}`;
  if (!geometriOnbellegi.has(anahtar)) {
    const g = new THREE.BufferGeometry();
    g.setAttribute('position', new THREE.BufferAttribute(parca.p, 3));
    g.setAttribute('normal', new THREE.BufferAttribute(parca.n, 3));
    g.setAttribute('color', new THREE.BufferAttribute(parca.r, 3));
    g.computeBoundingSphere();
    geometriOnbellegi.set(anahtar, g);
  }
  return geometriOnbellegi.get(anahtar);
}

// ---- Scene wings: one script each under kanat/ ----
window.veltoKanatlar ??= {};
const kanatBetikleri = new Map(); // name → Promise of the registered wing, prepared
function sahneKanadi(ad) {
  if (!kanatBetikleri.has(ad)) {
    const soz = new Promise((coz, reddet) => {
      if (window.veltoKanatlar[ad]) return coz(window.veltoKanatlar[ad]);
      const s = document.createElement('script');
      s.src = `kanat/${ad}.js`;
      s.onload = () => (window.veltoKanatlar[ad] ? coz(window.veltoKanatlar[ad]) : reddet(new Error(ad)));
      s.onerror = () => {
        s.remove();
        reddet(new Error(ad));
      };
      document.head.append(s);
    }).then(async (k) => {
      await k.hazirla(THREE);
      return k;
    });
    soz.catch(() => {
      // Dropped so that the next use tries again.
      kanatBetikleri.delete(ad);
      console.error(`kanat yüklenemedi: ${ad}`);
    });
    kanatBetikleri.set(ad, soz);
  }
  return kanatBetikleri.get(ad);
}

// ---- Emotes: joint angles over time (seconds) ----
const S = Math.sin;
const P = Math.PI;
const EMOTELER = {
  'm-dans': (t) => ({ sagKol: [S(t * 6) * 1.2, 0, 0.3], solKol: [-S(t * 6) * 1.2, 0, -0.3], kok: { y: Math.abs(S(t * 6)) * 1.5 }, kafa: [0, S(t * 3) * 0.3, 0] }),
  'm-halay': (t) => ({ sagKol: [0, 0, -1.3], solKol: [0, 0, 1.3], kok: { x: S(t * 2) * 4 }, sagBacak: [S(t * 6) * 0.5, 0, 0], solBacak: [-S(t * 6) * 0.5, 0, 0] }),
  'm-zeybek': (t) => ({ sagKol: [0, 0, -2.4], solKol: [0, 0, 2.4], kok: { ry: t * 0.8, y: -1 + S(t * 2) }, sagBacak: [-0.4 + S(t * 2) * 0.3, 0, 0] }),
  'm-horon': (t) => ({ sagKol: [0.2, 0, -0.2], solKol: [0.2, 0, 0.2], kok: { y: Math.abs(S(t * 14)) * 0.8, rz: S(t * 14) * 0.05 }, sagBacak: [S(t * 14) * 0.4, 0, 0], solBacak: [-S(t * 14) * 0.4, 0, 0] }),
  'm-kolbasti': (t) => ({ sagKol: [-1.4 - S(t * 5) * 0.5, 0, 0], solKol: [-1.4 + S(t * 5) * 0.5, 0, 0], kok: { y: Math.abs(S(t * 5)) * 1.2, rx: 0.15 } }),
  'm-kasik': (t) => ({ sagKol: [-1.2, 0, 0.5 + S(t * 10) * 0.25], solKol: [-1.2, 0, -0.5 - S(t * 10) * 0.25], kok: { y: Math.abs(S(t * 5)) } }),
  'm-savur': (t) => ({ sagKol: [t * 8, 0, -0.2], solKol: [t * 8 + P, 0, 0.2] }),
  'm-robot': (t) => {
    const a = Math.round(S(t * 3) * 2) / 2;
    return { sagKol: [-a * 1.4, 0, 0], solKol: [a * 1.4, 0, 0], kafa: [0, a * 0.6, 0], kok: { ry: a * 0.3 } };
  },
  'm-ayyuruyusu': (t) => ({ kok: { z: -((t * 6) % 24) + 12 }, sagBacak: [S(t * 6) * 0.5, 0, 0], solBacak: [-S(t * 6) * 0.5, 0, 0], sagKol: [-S(t * 6) * 0.3, 0, 0] }),
  'm-disko': (t) => ({ sagKol: [S(t * 4) > 0 ? -2.6 : -0.3, 0, -0.5], solKol: [0, 0, 0.2], kok: { rz: S(t * 4) * 0.1, y: Math.abs(S(t * 4)) } }),
  'm-breyk': (t) => ({ kok: { rx: -1.35, ry: t * 5, y: 4 }, sagBacak: [S(t * 10) * 0.8, 0, 0], solBacak: [-S(t * 10) * 0.8, 0, 0], sagKol: [-P, 0, 0] }),
  'm-dab': (t) => {
    const k = Math.min(1, t * 4);
    return { sagKol: [-1.3 * k, 0.8 * k, -1 * k], solKol: [-1.6 * k, -0.9 * k, 0.3 * k], kafa: [0.5 * k, 0.5 * k, 0] };
  },
  'm-salla': (t) => ({ sagKol: [0, 0, -2.6 + S(t * 8) * 0.4] }),
  'm-selam': (t) => ({ sagKol: [-2.2, 0, -1.0 * Math.min(1, t * 3)], kok: { y: 0 } }),
  'm-reverans': (t) => ({ kok: { rx: Math.max(0, S(t * 1.5)) * 0.7 }, sagKol: [-0.6, 0, 0], kafa: [0.3, 0, 0] }),
  'm-alkis': (t) => ({ sagKol: [-1.3, 0, 0.5 + S(t * 12) * 0.3], solKol: [-1.3, 0, -0.5 - S(t * 12) * 0.3] }),
  'm-kahkaha': (t) => ({ kok: { rx: -0.25 + S(t * 16) * 0.05 }, kafa: [-0.5, 0, 0], sagKol: [-0.4, 0, 0.6], solKol: [-0.4, 0, -0.6] }),
  'm-agla': (t) => ({ kafa: [0.5, S(t * 8) * 0.1, 0], sagKol: [-2.5, 0, 0.5], solKol: [-2.5, 0, -0.5] }),
  'm-omuzsilk': (t) => ({ sagKol: [0, 0, -0.5 * Math.abs(S(t * 3))], solKol: [0, 0, 0.5 * Math.abs(S(t * 3))], kafa: [0, 0, S(t * 3) * 0.2] }),
  'm-eyvah': () => ({ sagKol: [-2.9, 0, 0.6], solKol: [-2.9, 0, -0.6], kafa: [-0.2, 0, 0] }),
  'm-dusun': (t) => ({ sagKol: [-2.2, 0, 0.6], kafa: [-0.2, 0.3, 0.1 * S(t)] }),
  'm-kizgin': (t) => ({ sagKol: [0, 0, S(t * 20) * 0.1], solKol: [0, 0, -S(t * 20) * 0.1], sagBacak: [Math.max(0, S(t * 6)) * -0.8, 0, 0], kafa: [0.2, 0, 0] }),
  'm-opucuk': (t) => ({ sagKol: [-2.4 + Math.max(0, S(t * 2)) * 1.2, 0, 0.4] }),
  'm-kalp': () => ({ sagKol: [-2.8, 0, 0.7], solKol: [-2.8, 0, -0.7] }),
  'm-zipla': (t) => ({ kok: { y: Math.abs(S(t * 4)) * 8 }, sagKol: [0, 0, -0.6], solKol: [0, 0, 0.6] }),
  'm-takla': (t) => {
    const d = (t * 0.8) % 1;
    return { kok: { rx: -d * 2 * P, y: S(d * P) * 14 } };
  },
  'm-sinav': (t) => ({ kok: { rx: 1.45, y: 3 + Math.abs(S(t * 3)) * 2, z: 10 }, sagKol: [-1.45, 0, 0], solKol: [-1.45, 0, 0] }),
  'm-otur': () => ({ kok: { y: -10 }, sagBacak: [-P / 2, 0, 0.1], solBacak: [-P / 2, 0, -0.1] }),
  'm-meditasyon': (t) => ({ kok: { y: -8 + S(t * 1.5) * 1.5 }, sagBacak: [-P / 2, 0.9, 0], solBacak: [-P / 2, -0.9, 0], sagKol: [-0.6, 0, 0.4], solKol: [-0.6, 0, -0.4] }),
  'm-dovus': (t) => ({ sagKol: [-1.5 - Math.max(0, S(t * 6)) * 0.2, 0, 0.3], solKol: [-1.2, 0, -0.5], kok: { y: Math.abs(S(t * 6)) * 0.6, ry: 0.3 } }),
  'm-kahraman': (t) => ({ sagKol: [-3, 0, 0], kok: { y: 6 + S(t * 2) * 2, rx: -0.15 } }),
  'm-kutlama': (t) => ({ sagKol: [0, 0, -2.8 + S(t * 8) * 0.2], solKol: [0, 0, 2.8 - S(t * 8) * 0.2], kok: { y: Math.abs(S(t * 4)) * 5 } }),
  'm-gitar': (t) => ({ sagKol: [-0.6, 0, 0.9 + S(t * 10) * 0.2], solKol: [-1.2, -0.6, 0], kafa: [S(t * 5) * 0.2, 0, 0] }),
  'm-velto': (t) => ({ sagBacak: [-Math.abs(S(t * 5)) * 1.2, 0, 0], kok: { y: 0 }, kafa: [0.4, 0, 0] }),
  'm-cay': (t) => ({ sagKol: [-1.6 - Math.max(0, S(t * 1.5)) * 0.7, 0, 0.3], kafa: [-Math.max(0, S(t * 1.5)) * 0.3, 0, 0] }),
  'm-davul': (t) => ({ sagKol: [-0.8 - S(t * 10) * 0.4, 0, 0.3], solKol: [-0.8 + S(t * 10) * 0.4, 0, -0.3] }),
  'm-kilic': (t) => ({ sagKol: [-1.5 + S(t * 4) * 1.2, S(t * 4) * 0.6, 0], kok: { ry: S(t * 2) * 0.4 } }),
  'm-kartopu': (t) => ({ sagKol: [-3 + ((t * 2) % 1) * 2.6, 0, 0], kok: { rx: S(t * 2 * P) * 0.1 } }),
  'm-selfie': (t) => ({ sagKol: [-2, -0.5, 0], kafa: [-0.1, -0.3, 0.2 * S(t * 2)] }),
  'm-uyku': (t) => ({ kok: { rz: P / 2, y: 4, x: 14 }, kafa: [0, 0, S(t) * 0.05] }),
};
// Props for the emotes done with an item, held in the right hand: [size, colour, offset].
const DONANIM = {
  'm-gitar': [[[3, 9, 1.5], 0xa0522d, [5, -8, 3]], [[1, 7, 1], 0x3e2723, [3, -2, 4]]],
  'm-cay': [[[1.6, 2.2, 1.6], 0xc0392b, [0, -11, 1.5]]],
  'm-davul': [[[7, 4, 7], 0xd32f2f, [6, -11, 6]]],
  'm-kilic': [[[1, 1, 14], 0xdfe7f0, [0, -11, 7]]],
  'm-kartopu': [[[2.4, 2.4, 2.4], 0xffffff, [0, -12, 0]]],
  'm-selfie': [[[2.6, 4, 0.4], 0x212121, [0, -12, 1]]],
  'm-velto': [[[3, 3, 3], 0xffd21f, [0, -8, 4]]],
};

// ---- The character ----
class Karakter {
  constructor(doku) {
    this.kok = new THREE.Group();
    this.govde = new THREE.Group();
    this.kok.add(this.govde);
    this.eklem = {};
    this.ic = [];
    this.dis = [];
    MODEL.forEach(([ad, pivot, merkez], i) => {
      const g = new THREE.Group();
      g.position.set(...pivot);
      const [gi, gd] = modelGeometrileri[i];
      const ic = new THREE.Mesh(gi);
      const dis = new THREE.Mesh(gd);
      ic.position.set(...merkez);
      dis.position.set(...merkez);
      ic.castShadow = dis.castShadow = true;
      g.add(ic, dis);
      this.ic.push(ic);
      this.dis.push(dis);
      this.govde.add(g);
      this.eklem[ad] = g;
    });
    this.yer = {
      sirt: new THREE.Group(),
      sapka: new THREE.Group(),
      omuz: new THREE.Group(),
      el: new THREE.Group(),
    };
    this.yer.sirt.position.set(0, 21, -2.3);
    this.govde.add(this.yer.sirt);
    this.yer.sapka.position.set(0, 8, 0);
    this.eklem.kafa.add(this.yer.sapka);
    this.yer.omuz.position.set(6, 24, 0);
    this.govde.add(this.yer.omuz);
    this.yer.el.position.set(0, 0, 0);
    this.eklem.sagKol.add(this.yer.el);
    this.takili = { sirt: null, sapka: null, omuz: null };
    this.canli = { sirt: null, sapka: null, omuz: null };
    this.durus = 'dur';
    this.emoteAdi = null;
    this.emoteBas = 0;
    this.deri(doku);
  }

  deri(doku) {
    const [mi, md] = deriMalzemesi(doku);
    for (const m of this.ic) m.material = mi;
    for (const m of this.dis) m.material = md;
    this.degisti();
  }

  // Puts on an item of a slot ("sirt": wing, cape or bag; "sapka"; "omuz"), or takes the slot's
  // item off with null. Answers once the item is on; a later call wins over an earlier one.
  async giy(yer, id) {
    // Only the model's slots; a name tag is drawn by the page around the canvas.
    if (!this.yer[yer]) return;
    this.takili[yer] = id;
    let yeni = null;
    if (id) {
      try {
        yeni = await esyaNesnesi(id);
      } catch {
        yeni = null;
      }
    }
    if (this.takili[yer] !== id) return;
    const grup = this.yer[yer];
    for (const c of grup.children) tekleriBirak(c);
    grup.clear();
    this.canli[yer] = null;
    if (yeni) {
      grup.add(yeni.nesne);
      this.canli[yer] = yeni;
    }
    this.degisti();
  }

  emote(id) {
    this.emoteAdi = id;
    this.emoteBas = performance.now() / 1000;
    // The props are made for each emote: their geometry and material go with them.
    for (const m of this.yer.el.children) {
      m.geometry?.dispose();
      m.material?.dispose();
    }
    this.yer.el.clear();
    for (const [boyut, r, konum] of DONANIM[id] ?? []) {
      const m = new THREE.Mesh(new THREE.BoxGeometry(...boyut), new THREE.MeshLambertMaterial({ color: r }));
      m.position.set(...konum);
      this.yer.el.add(m);
    }
    this.degisti();
  }

  // What it shows has changed: the canvases draw again, if it stands in a scene of one yet (a
  // picture being made is not).
  degisti() {
    if (this.kok.parent) degisti();
  }

  kare(t) {
    for (const ad of Object.keys(this.eklem)) this.eklem[ad].rotation.set(0, 0, 0);
    this.govde.position.set(0, 0, 0);
    this.govde.rotation.set(0, 0, 0);
    const nefes = S(t * 1.6);
    this.eklem.sagKol.rotation.z = 0.06 + nefes * 0.03;
    this.eklem.solKol.rotation.z = -0.06 - nefes * 0.03;
    if (this.durus === 'sagSalla') this.eklem.sagKol.rotation.set(0, 0, -2.5 + S(t * 7) * 0.35);
    if (this.durus === 'solSalla') this.eklem.solKol.rotation.set(0, 0, 2.5 - S(t * 7) * 0.35);
    if (this.durus === 'ana') {
      this.eklem.sagKol.rotation.x = S(t * 1.1) * 0.12;
      this.eklem.solKol.rotation.x = -S(t * 1.1) * 0.12;
      this.eklem.kafa.rotation.y = S(t * 0.7) * 0.2;
    }
    if (this.emoteAdi && EMOTELER[this.emoteAdi]) {
      // Standing still, an emote shows one pose of it: where the short ones have arrived.
      const a = EMOTELER[this.emoteAdi](duraganMi() ? DURGUN_EMOTE : performance.now() / 1000 - this.emoteBas);
      for (const [ad, aci] of Object.entries(a)) {
        if (ad !== 'kok') this.eklem[ad]?.rotation.set(...aci);
      }
      const k = a.kok ?? {};
      this.govde.position.set(k.x ?? 0, k.y ?? 0, k.z ?? 0);
      this.govde.rotation.set(k.rx ?? 0, k.ry ?? 0, k.rz ?? 0);
    }
    for (const c of Object.values(this.canli)) c?.kare?.(t);
  }
}

// The object of one item: {nesne, kare(t)}.
async function esyaNesnesi(id) {
  const oge = katalog.oge(id);
  if (!oge) return null;
  if (oge.yalniz) {
    const k = await sahneKanadi(oge.yalniz);
    const e = k.tak(THREE);
    // A scene wing builds its geometry anew each time (its materials are shared).
    e.nesne.userData.tek = true;
    return e;
  }
  const parcalar = await parcalariAl(id);
  if (!parcalar) return null;
  const nesne = new THREE.Group();
  let kare = null;
  for (const p of parcalar) {
    const g = parcaGeometrisi(id, p);
    if (p.ad === 'kanat') {
      const sol = new THREE.Mesh(g, esyaMalzemesi);
      const sag = new THREE.Mesh(g, esyaMalzemesi);
      sag.scale.x = -1;
      sol.position.x = 1;
      sag.position.x = -1;
      sol.castShadow = sag.castShadow = true;
      nesne.add(sol, sag);
      kare = (t) => {
        const a = 0.42 + S(t * 2.2) * 0.14;
        sol.rotation.y = a;
        sag.rotation.y = -a;
      };
    } else {
      const m = new THREE.Mesh(g, esyaMalzemesi);
      m.castShadow = true;
      nesne.add(m);
      if (p.ad === 'pelerin') {
        m.position.set(0, 3, -0.5);
        kare = (t) => {
          m.rotation.x = 0.12 + S(t * 2.4) * 0.05;
        };
      }
      if (p.ad === 'omuz') kare = (t) => (m.position.y = Math.abs(S(t * 2)) * 0.4);
    }
  }
  return { nesne, kare };
}

// Frees the geometry of a scene wing that was taken off (recipe items share a cache and stay).
function tekleriBirak(nesne) {
  if (!nesne.userData.tek) return;
  nesne.traverse((o) => o.geometry?.dispose());
}

// ---- One animation loop for every scene ----
// Each canvas has its own frame budget (kare-butcesi.js). The loop sleeps entirely while nothing
// is on screen: it is woken when the window shows again, when a canvas comes into view, when a
// scene is added and when the shell changes what is shown (`veltoKarakterUyandir`).
//
// Standing still (the player chose the still background, or the system asks for reduced motion)
// nothing sways, breathes or flaps: a canvas draws one frame at rest after each change of what it
// shows (a skin, an item put on, an emote, a turn, its drawing size, being shown again) and then
// the loop sleeps until the next change.
const cizimler = new Set(); // {tuval, gorunur(), kapi(), ciz(t), aralik, son, sayac, butce, gl, kirli}
const istatistik = { kare: 0 };
const azHareket = window.matchMedia?.('(prefers-reduced-motion: reduce)') ?? null;
function duraganMi() {
  return window.veltoHareketsiz === true || azHareket?.matches === true;
}
// The time a still frame is drawn at: every idle motion is at rest there.
const DURGUN_AN = 0;
// The time into an emote its still pose is taken from.
const DURGUN_EMOTE = 0.6;
let istendi = false;
function iste(bekleMs = 0) {
  if (istendi) return;
  istendi = true;
  if (bekleMs > 20) setTimeout(() => requestAnimationFrame(dongu), bekleMs - 10);
  else requestAnimationFrame(dongu);
}
// Something any canvas may show has changed: each draws again (once, when standing still).
function degisti() {
  for (const c of cizimler) c.kirli = true;
  if (cizimler.size) iste();
}
// Canvases that take up room on the page; one of them may be shown by a change of opacity or
// visibility that no event reports, so while any is laid out the loop looks twice a second:
// not for one whose gate is shut (the shell tells when that opens), and standing still only
// for one with a frame to draw.
const yerlesik = new Set();
const gozcu = new IntersectionObserver((girdiler) => {
  for (const g of girdiler) {
    if (g.isIntersecting) yerlesik.add(g.target);
    else yerlesik.delete(g.target);
  }
  if (yerlesik.size) iste();
});
function dongu(simdi) {
  istendi = false;
  if (document.hidden || window.veltoGizli) return;
  const durgun = duraganMi();
  let enYakin = Infinity;
  for (const c of cizimler) {
    if (durgun && !c.kirli) continue;
    if (!c.gorunur()) continue;
    const aralik = Math.max(c.aralik, c.butce.aralik);
    if (simdi - c.son < aralik - 2) {
      enYakin = Math.min(enYakin, c.son + aralik - simdi);
      continue;
    }
    c.son = simdi;
    c.sayac++;
    c.kirli = false;
    istatistik.kare++;
    c.butce.ciz(c.gl, () => c.ciz(durgun ? DURGUN_AN : simdi / 1000, durgun));
    if (!durgun) enYakin = Math.min(enYakin, aralik);
  }
  if (enYakin < Infinity) iste(enYakin);
  else if ([...cizimler].some((c) => yerlesik.has(c.tuval) && (!durgun || c.kirli) && c.kapi())) iste(500);
}
// The shell tells of every change of its pauses and pages, the rotation's too; a still canvas
// draws again only when one of these has changed since it last asked.
let gorunumDurumu = '';
function uyandir() {
  const simdiki = [document.hidden, window.veltoGizli, window.veltoSayfa, document.body?.dataset.sayfa, duraganMi()].join();
  if (simdiki === gorunumDurumu) {
    if (!duraganMi()) iste();
    return;
  }
  gorunumDurumu = simdiki;
  degisti();
}
document.addEventListener('visibilitychange', uyandir);
azHareket?.addEventListener?.('change', uyandir);
window.veltoKarakterUyandir = uyandir;

function ekrandaMi(tuval) {
  if (!tuval.isConnected || tuval.offsetParent === null) return false;
  for (let e = tuval; e; e = e.parentElement) {
    const s = getComputedStyle(e);
    if (s.visibility === 'hidden' || Number(s.opacity) === 0) return false;
  }
  return true;
}

// A scene of renderer `r` on `tuval`, drawn at most `sikligi` times a second (30 for one
// character, fewer for the group scenes with shadows) and only while its gate `kapi` is open and
// the canvas is on screen. A gate is what the shell reports a change of (`veltoKarakterUyandir`).
// `pay` is the share of one core its frames may take where they are dear (kare-butcesi.js).
function cizimEkle(tuval, r, ciz, { kapi = () => true, sikligi = 30, pay = 0.25 } = {}) {
  const gorunur = () => kapi() && ekrandaMi(tuval);
  const butce = kareButcesi({
    enKisa: 1000 / sikligi,
    pay,
    genislik: tuval.width,
    yukseklik: tuval.height,
    // A new size empties the drawing buffer: a still canvas draws its frame again.
    boyutla: (g, y) => {
      r.setSize(g, y, false);
      c.kirli = true;
      iste();
    },
    // The whole page then spares the processor too (app.css: body.hafif).
    yavaslayinca: () => document.body.classList.add('hafif'),
  });
  const c = { tuval, ciz, gorunur, kapi, aralik: 1000 / sikligi, son: -Infinity, sayac: 0, butce, gl: r.getContext(), r, kirli: true };
  cizimler.add(c);
  gozcu.observe(tuval);
  iste();
  return c;
}

// Ends a drawing for good: out of the loop, and its GL context given back at once. A browser
// keeps only about sixteen contexts alive and drops the oldest beyond that, so a canvas that is
// replaced must not wait for the garbage collector.
function cizimBirak(c) {
  if (!cizimler.delete(c)) return;
  gozcu.unobserve(c.tuval);
  yerlesik.delete(c.tuval);
  c.r.dispose();
  c.r.forceContextLoss();
}

function isiklar(sahne, golge = false) {
  sahne.add(new THREE.HemisphereLight(0xdfe8ff, 0x3a3020, 1.6));
  const gunes = new THREE.DirectionalLight(0xffffff, 2.2);
  gunes.position.set(40, 90, 70);
  if (golge) {
    gunes.castShadow = true;
    gunes.shadow.mapSize.set(1024, 1024);
    Object.assign(gunes.shadow.camera, { left: -140, right: 140, top: 80, bottom: -80, near: 10, far: 300 });
    gunes.shadow.camera.updateProjectionMatrix();
  }
  sahne.add(gunes);
  const arka = new THREE.DirectionalLight(0xffd9a0, 0.8);
  arka.position.set(-50, 40, -60);
  sahne.add(arka);
  return gunes;
}

// Set once a renderer could not be made (WebGL switched off or missing): every scene is then
// drawn as a still, flat picture and no further GL context is asked for.
let webglYok = false;

// A renderer on `tuval`, or null without WebGL.
function cizer(tuval, { golge = false, koru = false } = {}) {
  if (webglYok) return null;
  let r;
  try {
    r = new THREE.WebGLRenderer({ canvas: tuval, alpha: true, antialias: false, preserveDrawingBuffer: koru });
  } catch (e) {
    webglYok = true;
    console.warn('WebGL yok, karakterler düz çizilecek', e?.message ?? e);
    return null;
  }
  r.setPixelRatio(1);
  r.setSize(tuval.width, tuval.height, false);
  r.outputColorSpace = THREE.SRGBColorSpace;
  if (golge) {
    r.shadowMap.enabled = true;
    r.shadowMap.type = THREE.PCFShadowMap;
  }
  return r;
}

// ---- The player's own skin ----
let benimAdres = null;
let benimDoku = null;
const benimKarakterlerim = new Set(); // characters that show the player's own skin
async function benimDerim(adres) {
  benimAdres = adres;
  const d = await deriDokusu(adres);
  if (benimAdres !== adres) return;
  benimDoku = d;
  for (const k of benimKarakterlerim) k.deri(d);
}
async function benimDokum() {
  return benimDoku ?? deriDokusu(benimAdres);
}

// ---- Without WebGL: the character as a still, flat picture of its skin's front ----
// Per part: the inner layer's square (x, y, width, height), the outer layer's corner and the
// place in the figure, which is 16 skin pixels wide and 32 high with its feet at the bottom.
const DUZ_PARCALAR = [
  [8, 8, 8, 8, 40, 8, -4, 0],
  [20, 20, 8, 12, 20, 36, -4, 8],
  [44, 20, 4, 12, 44, 36, -8, 8],
  [36, 52, 4, 12, 52, 52, 4, 8],
  [4, 20, 4, 12, 4, 36, -4, 20],
  [20, 52, 4, 12, 4, 52, 0, 20],
];
function duzFigur(c, doku, x, alt, boy) {
  const deri = doku?.image;
  if (!deri) return;
  const b = boy / 32;
  const ust = alt - boy;
  c.imageSmoothingEnabled = false;
  for (const katman of [0, 1]) {
    for (const [sx, sy, w, h, dx, dy, px, py] of DUZ_PARCALAR) {
      c.drawImage(deri, katman ? dx : sx, katman ? dy : sy, w, h, x + px * b, ust + py * b, w * b, h * b);
    }
  }
}

// One figure of the player's own skin in the middle of a 2D canvas, drawn again when the skin
// changes. Answers null when the canvas has no 2D drawing either.
function duzTekKisi(tuval, alt, boy) {
  const c = tuval.getContext('2d');
  if (!c) return null;
  const ciz = (d) => {
    c.clearRect(0, 0, tuval.width, tuval.height);
    duzFigur(c, d, tuval.width / 2, alt, boy);
  };
  const kendi = { deri: ciz };
  benimKarakterlerim.add(kendi);
  benimDokum().then((d) => ciz(benimDoku ?? d));
  return kendi;
}

// ---- Home page character (800 × 680) ----
function ana(tuval) {
  const r = cizer(tuval);
  if (!r) {
    // Where the 3D camera would show the figure: feet at 603, 495 pixels tall.
    if (!duzTekKisi(tuval, 603, 495)) throw new Error('karakter çizilemiyor');
    return { giydir: () => {} };
  }
  const sahne = new THREE.Scene();
  isiklar(sahne);
  const kamera = new THREE.PerspectiveCamera(30, tuval.width / tuval.height, 1, 500);
  kamera.position.set(0, 22, 82);
  kamera.lookAt(0, 17, 0);
  const bos = new THREE.Texture();
  const k = new Karakter(bos);
  k.durus = 'ana';
  k.kok.rotation.y = -0.35;
  sahne.add(k.kok);
  benimKarakterlerim.add(k);
  benimDokum().then((d) => k.deri(benimDoku ?? d));
  cizimEkle(tuval, r, (t) => {
    k.kok.rotation.y = -0.35 + S(t * 0.4) * 0.12;
    k.kare(t);
    r.render(sahne, kamera);
    // Beside the live scene, which draws on the same processor where frames are dear: half the
    // share (its idle motion is slow enough for a few frames a second).
  }, { kapi: () => document.body.dataset.sayfa === '0', pay: 0.125 });
  return {
    giydir: (id) => k.giy('sirt', id ?? null),
  };
}

// ---- Preview of the appearance page: the whole wardrobe, emotes and a turnable camera ----
function onizleme(tuval) {
  const r = cizer(tuval);
  if (!r) {
    // As the preview's camera would show it: feet at 610, 397 pixels tall.
    if (!duzTekKisi(tuval, 610, 397)) throw new Error('önizleme çizilemiyor');
    const bos = () => {};
    return { karakter: null, dondur: bos, yon: bos, arkadanMi: () => false, kip: bos, giy: bos, emote: bos };
  }
  const sahne = new THREE.Scene();
  isiklar(sahne);
  const kamera = new THREE.PerspectiveCamera(30, tuval.width / tuval.height, 1, 500);
  const k = new Karakter(new THREE.Texture());
  sahne.add(k.kok);
  benimKarakterlerim.add(k);
  benimDokum().then((d) => k.deri(benimDoku ?? d));

  // The "normal" mode's halo and sparkles.
  const hale = new THREE.Mesh(
    new THREE.RingGeometry(17, 19.5, 64),
    new THREE.MeshBasicMaterial({ color: 0xffd21f, transparent: true, opacity: 0.16, side: THREE.DoubleSide, depthWrite: false }),
  );
  hale.position.set(0, 19, -14);
  const parilti = new THREE.Points(
    new THREE.BufferGeometry().setAttribute(
      'position',
      new THREE.Float32BufferAttribute(Array.from({ length: 120 }, (_, i) => [S(i * 12.9) * 22, ((i * 7.3) % 40) - 2, Math.cos(i * 4.1) * 14]).flat(), 3),
    ),
    new THREE.PointsMaterial({ color: 0xfff2a8, size: 0.7, transparent: true, opacity: 0.8, depthWrite: false }),
  );
  sahne.add(hale, parilti);

  let aci = 0;
  let hedefAci = 0;
  cizimEkle(tuval, r, (t, durgun) => {
    // Standing still, a turn is made at once rather than eased over frames.
    aci = durgun ? hedefAci : aci + (hedefAci - aci) * 0.18;
    k.kok.rotation.y = aci;
    parilti.rotation.y = t * 0.2;
    parilti.position.y = S(t) * 0.8;
    k.kare(t);
    const mesafe = 118;
    kamera.position.set(0, 21, mesafe);
    kamera.lookAt(0, 17.5, 0);
    r.render(sahne, kamera);
  });
  return {
    karakter: k,
    dondur: (da) => {
      hedefAci += da;
      aci += da;
      degisti();
    },
    yon: (a) => {
      hedefAci = Math.round((hedefAci - a) / (2 * P)) * 2 * P + a;
      degisti();
    },
    arkadanMi: () => Math.cos(hedefAci) < 0,
    kip: (normal) => {
      hale.visible = normal;
      parilti.visible = normal;
      degisti();
    },
    giy: (yer, id) => k.giy(yer, id),
    emote: (id) => k.emote(id),
  };
}

// ---- Group scene (1600 × 940) ----
// `zemin`: an invisible floor that catches the shadows; a close, low camera (the profile) sees
// it edge-on, where a shadow behind the pedestal would read as a dark wedge, so it can go.
function lobi(tuval, { uzak = 174, egim = 0.085, yukari = 10.4, zemin: zeminli = true } = {}) {
  const kamera = new THREE.PerspectiveCamera(34, tuval.width / tuval.height, 1, 1000);
  kamera.position.set(0, yukari + uzak * Math.sin(egim), uzak * Math.cos(egim));
  kamera.lookAt(0, yukari, 0);
  kamera.updateMatrixWorld();
  const r = cizer(tuval, { golge: true });
  if (!r) return duzLobi(tuval, kamera);
  const sahne = new THREE.Scene();
  isiklar(sahne, true);
  const zemin = new THREE.Mesh(new THREE.CircleGeometry(260, 48), new THREE.ShadowMaterial({ opacity: 0.35 }));
  zemin.rotation.x = -P / 2;
  zemin.receiveShadow = true;
  if (zeminli) sahne.add(zemin);
  const kaideMalzemesi = new THREE.MeshLambertMaterial({ color: 0x2a3350 });
  const kaideUst = new THREE.MeshLambertMaterial({ color: 0xffd21f });
  let yerler = []; // {karakter, kaide}
  let son = 0;
  // The canvas's size on the page: the budget may draw it with fewer pixels.
  const genislik = tuval.width;
  const yukseklik = tuval.height;
  const cizim = cizimEkle(
    tuval,
    r,
    (t) => {
      for (const y of yerler) y.karakter?.kare(t);
      r.render(sahne, kamera);
    },
    { sikligi: 20 },
  );
  // What one place made for itself: its plinth and, for a scene wing, the wing's geometry.
  const yerBirak = (y) => {
    sahne.remove(y.grup);
    y.kaide.geometry.dispose();
    y.halka.geometry.dispose();
    if (y.karakter) {
      benimKarakterlerim.delete(y.karakter);
      for (const g of Object.values(y.karakter.yer)) for (const c of g.children) tekleriBirak(c);
    }
  };

  const yansit = (v) => {
    const p = v.clone().project(kamera);
    return { x: ((p.x + 1) / 2) * genislik, y: ((1 - p.y) / 2) * yukseklik };
  };

  let birakildi = false;
  async function ciz(kisiler) {
    const bu = ++son;
    const dokular = await Promise.all(kisiler.map((k) => (k.bos ? null : k.deri ? deriDokusu(k.deri) : benimDokum())));
    if (bu !== son || birakildi) return null;
    for (const y of yerler) yerBirak(y);
    yerler = kisiler.map((kisi, i) => {
      const grup = new THREE.Group();
      grup.position.set(kisi.x ?? 0, 0, kisi.z ?? 0);
      const olcek = kisi.kaide ?? 1;
      const kaide = new THREE.Mesh(new THREE.CylinderGeometry(11 * olcek, 12 * olcek, 2.2, 28), kaideMalzemesi);
      kaide.position.y = 1.1;
      kaide.receiveShadow = true;
      const halka = new THREE.Mesh(new THREE.TorusGeometry(11.2 * olcek, 0.35, 6, 40), kaideUst);
      halka.rotation.x = P / 2;
      halka.position.y = 2.2;
      grup.add(kaide, halka);
      let karakter = null;
      if (!kisi.bos) {
        karakter = new Karakter(dokular[i]);
        karakter.kok.position.y = 2.2;
        karakter.kok.rotation.y = kisi.aci ?? 0;
        karakter.durus = kisi.durus ?? 'dur';
        if (!kisi.deri) benimKarakterlerim.add(karakter);
        if (kisi.esya) karakter.giy('sirt', kisi.esya);
        grup.add(karakter.kok);
      }
      sahne.add(grup);
      return { grup, karakter, kaide, halka };
    });
    r.render(sahne, kamera);
    degisti();
    return kisiler.map((kisi) => ({
      kafa: yansit(new THREE.Vector3(kisi.x ?? 0, 39, kisi.z ?? 0)),
      alt: yansit(new THREE.Vector3(kisi.x ?? 0, 0, kisi.z ?? 0)),
    }));
  }
  // The scene is done with (its canvas leaves the page): everything it holds goes, the GL
  // context too. Drawing calls after this answer null.
  ciz.birak = () => {
    if (birakildi) return;
    birakildi = true;
    son++;
    for (const y of yerler) yerBirak(y);
    yerler = [];
    zemin.geometry.dispose();
    zemin.material.dispose();
    kaideMalzemesi.dispose();
    kaideUst.dispose();
    cizimBirak(cizim);
  };
  return ciz;
}

// The group scene without WebGL: the same places and camera, each person a flat figure on a
// flat plinth, drawn once per change.
function duzLobi(tuval, kamera) {
  const c = tuval.getContext('2d');
  const yansit = (x, y, z) => {
    const p = new THREE.Vector3(x, y, z).project(kamera);
    return { x: ((p.x + 1) / 2) * tuval.width, y: ((1 - p.y) / 2) * tuval.height };
  };
  let son = 0;
  let kendim = null;
  async function ciz(kisiler) {
    const bu = ++son;
    const dokular = await Promise.all(kisiler.map((k) => (k.bos ? null : k.deri ? deriDokusu(k.deri) : benimDokum())));
    if (bu !== son) return null;
    const konumlar = kisiler.map((k) => ({ kafa: yansit(k.x ?? 0, 39, k.z ?? 0), alt: yansit(k.x ?? 0, 0, k.z ?? 0) }));
    const boya = () => {
      if (!c) return;
      c.clearRect(0, 0, tuval.width, tuval.height);
      // Far ones first, so the near ones stand in front.
      const sira = kisiler.map((k, i) => i).sort((a, b) => (kisiler[a].z ?? 0) - (kisiler[b].z ?? 0));
      for (const i of sira) {
        const k = kisiler[i];
        const olcek = k.kaide ?? 1;
        const ayak = yansit(k.x ?? 0, 2.2, k.z ?? 0);
        const bas = yansit(k.x ?? 0, 34.2, k.z ?? 0);
        const kenar = yansit((k.x ?? 0) + 11 * olcek, 2.2, k.z ?? 0);
        const rx = Math.abs(kenar.x - ayak.x);
        c.fillStyle = '#2a3350';
        c.strokeStyle = '#ffd21f';
        c.lineWidth = Math.max(2, rx / 18);
        c.beginPath();
        c.ellipse(ayak.x, ayak.y, rx, rx * 0.22, 0, 0, Math.PI * 2);
        c.fill();
        c.stroke();
        if (!k.bos) duzFigur(c, k.deri ? dokular[i] : (benimDoku ?? dokular[i]), ayak.x, ayak.y, ayak.y - bas.y);
      }
    };
    boya();
    if (kendim) benimKarakterlerim.delete(kendim);
    kendim = kisiler.some((k) => !k.bos && !k.deri) ? { deri: () => bu === son && boya() } : null;
    if (kendim) benimKarakterlerim.add(kendim);
    return konumlar;
  }
  ciz.birak = () => {
    son++;
    if (kendim) benimKarakterlerim.delete(kendim);
    kendim = null;
  };
  return ciz;
}

// ---- Pictures, drawn one at a time on a shared hidden canvas ----
let resimCizeri = null;
let resimSirasi = Promise.resolve();
// Answers null without WebGL.
function resimCiz(genislik, yukseklik, kur) {
  const is = resimSirasi.then(async () => {
    if (!resimCizeri) {
      const tuval = document.createElement('canvas');
      tuval.width = 400;
      tuval.height = 350;
      resimCizeri = cizer(tuval, { koru: true });
      if (!resimCizeri) return null;
    }
    resimCizeri.setSize(genislik, yukseklik, false);
    const sahne = new THREE.Scene();
    isiklar(sahne);
    const kamera = new THREE.PerspectiveCamera(30, genislik / yukseklik, 0.5, 800);
    await kur(sahne, kamera);
    resimCizeri.setClearColor(0x000000, 0);
    resimCizeri.clear();
    resimCizeri.render(sahne, kamera);
    return resimCizeri.domElement.toDataURL('image/png');
  });
  resimSirasi = is.catch(() => {});
  return is;
}

// Frames an object: the camera looks at its bounding sphere from the given direction.
function kadrajla(kamera, nesne, yon) {
  const kutu = new THREE.Box3().setFromObject(nesne);
  const kure = kutu.getBoundingSphere(new THREE.Sphere());
  const uzak = (kure.radius / Math.sin(THREE.MathUtils.degToRad(kamera.fov / 2))) * 1.02;
  kamera.position.copy(kure.center).add(yon.clone().normalize().multiplyScalar(uzak));
  kamera.lookAt(kure.center);
}

const resimOnbellegi = new Map();
// A picture of any wearable item (400 × 300), seen from behind for back items.
function ogeResmi(id) {
  const oge = katalog.oge(id);
  if (!oge) return Promise.resolve(null);
  if (oge.yalniz) return Promise.resolve(`img/kanat/${id}.png`);
  if (!resimOnbellegi.has(id)) {
    const soz = parcalariAl(id).then((parcalar) => {
      if (!parcalar) return null;
      return resimCiz(400, 300, async (sahne, kamera) => {
        const e = await esyaNesnesi(id);
        e.kare?.(0.7);
        sahne.add(e.nesne);
        const arkadan = oge.kat === 'sirt' || oge.kat === 'pelerin';
        kadrajla(kamera, e.nesne, arkadan ? new THREE.Vector3(0.25, 0.15, -1) : new THREE.Vector3(0.6, 0.45, 1));
      });
    });
    resimOnbellegi.set(id, soz);
  }
  return resimOnbellegi.get(id);
}

// A scene wing's picture drawn from its script, for making the pictures under img/kanat/.
function sahneKanadiResmi(id) {
  const oge = katalog.oge(id);
  return resimCiz(400, 300, async (sahne, kamera) => {
    const e = await esyaNesnesi(id);
    e.kare?.(0.7);
    sahne.add(e.nesne);
    kadrajla(kamera, e.nesne, new THREE.Vector3(0.25, 0.15, -1));
    return oge;
  });
}

const bustOnbellegi = new Map();
function bust(adres, sol = false) {
  const anahtar = `${sol ? 'L' : 'R'}${adres}`;
  if (!bustOnbellegi.has(anahtar)) {
    const soz = resimCiz(400, 350, async (sahne, kamera) => {
      const k = new Karakter(await deriDokusu(adres));
      k.kare(0);
      k.kok.rotation.y = sol ? 0.5 : -0.5;
      sahne.add(k.kok);
      kamera.position.set(0, 25, 52);
      kamera.lookAt(0, 23.5, 0);
    }).then((resim) => resim ?? (webglYok ? duzBust(adres) : null));
    bustOnbellegi.set(anahtar, soz);
    if (bustOnbellegi.size > 60) bustOnbellegi.delete(bustOnbellegi.keys().next().value);
  }
  return bustOnbellegi.get(anahtar);
}

// The bust without WebGL: head and chest of the flat figure.
async function duzBust(adres) {
  const doku = await deriDokusu(adres);
  const tuval = document.createElement('canvas');
  tuval.width = 400;
  tuval.height = 350;
  const c = tuval.getContext('2d');
  duzFigur(c, doku, 200, 40 + 32 * 17, 32 * 17);
  return tuval.toDataURL('image/png');
}

// A block made of Minecraft's own block textures (needs them loaded).
async function esya3b(ad) {
  const d = window.veltoDokular;
  if (!d) return null;
  const dokuAl = async (isim) => {
    const t = new THREE.Texture(await resimYukle(d[isim]));
    t.magFilter = THREE.NearestFilter;
    t.minFilter = THREE.NearestFilter;
    t.generateMipmaps = false;
    t.colorSpace = THREE.SRGBColorSpace;
    t.needsUpdate = true;
    return new THREE.MeshLambertMaterial({ map: t, alphaTest: 0.5 });
  };
  return resimCiz(320, 320, async (sahne, kamera) => {
    let nesne;
    if (ad === 'masa') {
      const [ust, on, yan, alt] = await Promise.all(
        ['block/crafting_table_top', 'block/crafting_table_front', 'block/crafting_table_side', 'block/oak_planks'].map(dokuAl),
      );
      nesne = new THREE.Mesh(new THREE.BoxGeometry(16, 16, 16), [yan, yan, ust, alt, on, yan]);
    } else if (ad === 'sandik') {
      const r = await resimYukle(d['entity/chest/normal']);
      const tuval = document.createElement('canvas');
      tuval.width = 64;
      tuval.height = 64;
      const c = tuval.getContext('2d');
      c.imageSmoothingEnabled = false;
      c.drawImage(r, 0, 0, 64, 64);
      const t = new THREE.CanvasTexture(tuval);
      Object.assign(t, { magFilter: THREE.NearestFilter, minFilter: THREE.NearestFilter, generateMipmaps: false, flipY: false });
      t.colorSpace = THREE.SRGBColorSpace;
      const m = new THREE.MeshLambertMaterial({ map: t });
      nesne = new THREE.Group();
      const alt = new THREE.Mesh(deriKutusu(14, 10, 14, 0, 19), m);
      alt.position.y = -3;
      const kapak = new THREE.Mesh(deriKutusu(14, 5, 14, 0, 0), m);
      kapak.position.y = 4.5;
      const kilit = new THREE.Mesh(deriKutusu(2, 4, 1, 0, 0), m);
      kilit.position.set(0, 2, 7.5);
      nesne.add(alt, kapak, kilit);
    } else {
      return;
    }
    nesne.rotation.y = -P / 4;
    sahne.add(nesne);
    kamera.position.set(0, 22, 40);
    kamera.lookAt(0, 0, 0);
  });
}

window.veltoKarakter = {
  ana,
  lobi,
  benimDerim,
  esyaResmi: (id) => {
    const o = katalog.oge(id);
    return o && (o.kat === 'sirt' || o.kat === 'pelerin') ? ogeResmi(id) : Promise.resolve(null);
  },
  bust,
  esya3b,
  esyalar: katalog.sirtVePelerin(),
  // Used by the appearance page of the same bundle.
  onizleme,
  ogeResmi,
  parcaHazirMi: (id) => gelenParcalar.has(id) || !!katalog.oge(id)?.yalniz,
  sahneKanadiResmi,
  deriNormalle,
  istatistik: () => ({
    kare: istatistik.kare,
    sahneler: [...cizimler].map((c) => ({
      id: c.tuval.id || c.tuval.className,
      kare: c.sayac,
      aralik: c.butce.aralik,
      olcek: c.butce.olcek,
      geometri: c.r.info.memory.geometries,
    })),
    webgl: !webglYok,
  }),
};
isciBaslat();
window.dispatchEvent(new CustomEvent('velto-karakter'));
