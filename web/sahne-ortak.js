// What the four theme scenes share: waiting for the player's textures, block and plant meshes
// built from them, a seeded random source, and the drawing loop with its contract towards the
// holding page (first frame sets `veltoHazir`, nothing is drawn while `veltoDur` is true, at most
// one frame every 15.5 ms, the scene clock starts at 4.4 s) and the still-frame mode (`kare` in
// the query: one frame at the time `t`, then the title "hazir").
import * as THREE from './three/three.module.js';
import { kareButcesi } from './kare-butcesi.js';

export { THREE };

const sorgu = new URLSearchParams(location.search);
export const KARE = sorgu.has('kare');
const BASLANGIC = 4.4;
const ARALIK = 15.5;

// Deterministic random numbers in [0, 1), so a scene looks the same on every start.
export function rastgele(tohum) {
  let s = tohum >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function dokulariBekle() {
  return new Promise((coz) => {
    const bak = () => (window.veltoDokular ? coz(window.veltoDokular) : setTimeout(bak, 100));
    bak();
  });
}

// Minecraft keeps these textures grey and colours them by biome; the scenes use one colour each.
const RENKLER = {
  'block/grass_block_top': 0x7cbd52,
  'block/short_grass': 0x7cbd52,
  'block/fern': 0x6aa84f,
  'block/oak_leaves': 0x5fa83a,
  'block/vine': 0x5fa83a,
  'block/birch_leaves': 0x80a755,
  'block/spruce_leaves': 0x5c8f5c,
  'block/lily_pad': 0x2f8f3a,
  'block/water_still': 0x3f76e4,
};

// The textures of the map as three.js textures: pixels stay sharp, and a picture that is a
// vertical strip of square frames (water, kelp, sea lanterns...) shows one frame at a time.
export class Dokular {
  constructor(harita) {
    this.harita = harita;
    this.dokular = new Map();
    this.seritler = [];
  }

  async yukle(adlar) {
    const yukleyici = new THREE.TextureLoader();
    await Promise.all(
      adlar.map(async (ad) => {
        const adres = this.harita[ad];
        if (!adres || this.dokular.has(ad)) return;
        const d = await yukleyici.loadAsync(adres);
        d.colorSpace = THREE.SRGBColorSpace;
        d.magFilter = THREE.NearestFilter;
        d.minFilter = THREE.NearestMipmapLinearFilter;
        const { width: g, height: y } = d.image;
        if (y > g && y % g === 0) {
          const kare = y / g;
          d.repeat.set(1, 1 / kare);
          d.offset.set(0, 1 - 1 / kare);
          this.seritler.push({ d, kare });
        }
        this.dokular.set(ad, d);
      }),
    );
  }

  al(ad) {
    return this.dokular.get(ad) ?? null;
  }

  renk(ad) {
    return RENKLER[ad] ?? 0xffffff;
  }

  // Steps the strip textures at ten frames a second.
  ilerlet(saniye) {
    for (const { d, kare } of this.seritler) {
      const k = Math.floor(saniye * 10) % kare;
      d.offset.y = 1 - (k + 1) / kare;
    }
  }
}

// A block kind: textures for top, sides and bottom (names of the map), with options for
// see-through kinds (leaves, water, ice).
export function blokTuru(dokular, { ust, yan = ust, alt = ust, saydam = false, opaklik = 1, isik = 0 }) {
  const malzeme = (ad) => {
    if (saydam && dokular.al(ad)) dokular.al(ad).minFilter = THREE.NearestFilter;
    return new THREE.MeshLambertMaterial({
      map: dokular.al(ad),
      color: dokular.renk(ad),
      alphaTest: saydam && opaklik === 1 ? 0.5 : 0,
      transparent: opaklik < 1,
      opacity: opaklik,
      side: saydam ? THREE.DoubleSide : THREE.FrontSide,
      depthWrite: opaklik === 1,
      emissive: isik ? 0xffffff : 0x000000,
      emissiveMap: isik ? dokular.al(ad) : null,
      emissiveIntensity: isik,
    });
  };
  const y = malzeme(yan);
  const u = ust === yan ? y : malzeme(ust);
  const a = alt === yan ? y : alt === ust ? u : malzeme(alt);
  // BoxGeometry's face order: +x, -x, +y, -y, +z, -z.
  return { malzemeler: [y, y, u, a, y, y], ortulur: !saydam && opaklik === 1 };
}

const kup = new THREE.BoxGeometry(1, 1, 1);

// The six faces of a block in BoxGeometry's order (+x, -x, +y, -y, +z, -z): the neighbour each
// one touches, and its four corners with their normal and texture coordinates.
const YUZLER = [[1, 0, 0], [-1, 0, 0], [0, 1, 0], [0, -1, 0], [0, 0, 1], [0, 0, -1]].map((komsu, f) => {
  const al = (ad, n) => Array.from(kup.getAttribute(ad).array.slice(4 * f * n, 4 * (f + 1) * n));
  const sira = Array.from(kup.index.array.slice(6 * f, 6 * (f + 1)), (i) => i - 4 * f);
  return { komsu, konum: al('position', 3), normal: al('normal', 3), uv: al('uv', 2), sira };
});

// The faces of solid blocks gathered into one geometry per material and piece of ground
// (PARCA by PARCA columns, so that pieces out of view are not drawn at all). Software rendering
// (no graphics chip) pays for every triangle it is given, seen or not.
const PARCA = 16;
class YuzTopla {
  constructor() {
    this.parcalar = new Map();
  }

  ekle(malzeme, yuz, x, y, z) {
    const anahtar = `${Math.floor(x / PARCA)},${Math.floor(z / PARCA)}`;
    if (!this.parcalar.has(anahtar)) this.parcalar.set(anahtar, new Map());
    const malzemeye = this.parcalar.get(anahtar);
    if (!malzemeye.has(malzeme)) malzemeye.set(malzeme, { konum: [], normal: [], uv: [], sira: [] });
    const g = malzemeye.get(malzeme);
    const taban = g.konum.length / 3;
    for (let i = 0; i < 4; i++) {
      g.konum.push(yuz.konum[3 * i] + x, yuz.konum[3 * i + 1] + y, yuz.konum[3 * i + 2] + z);
    }
    g.normal.push(...yuz.normal);
    g.uv.push(...yuz.uv);
    for (const i of yuz.sira) g.sira.push(taban + i);
  }

  orguler() {
    return [...this.parcalar.values()].flatMap((malzemeye) => [...malzemeye].map(([malzeme, g]) => {
      const geo = new THREE.BufferGeometry();
      geo.setAttribute('position', new THREE.Float32BufferAttribute(g.konum, 3));
      geo.setAttribute('normal', new THREE.Float32BufferAttribute(g.normal, 3));
      geo.setAttribute('uv', new THREE.Float32BufferAttribute(g.uv, 2));
      geo.setIndex(g.sira);
      return new THREE.Mesh(geo, malzeme);
    }));
  }
}

// Whether face `f` of the block at x, y, z faces away from every eye in the box `goz`
// ({en: [x, y, z], cok: [x, y, z]}, where the scene's camera always stays): solid blocks are
// drawn front side only, so such a face is never seen.
function hepArkada(goz, f, x, y, z) {
  if (!goz) return false;
  const eksen = f >> 1;
  const yer = [x, y, z][eksen];
  return f % 2 === 0 ? goz.cok[eksen] <= yer + 0.5 : goz.en[eksen] >= yer - 0.5;
}

// A voxel world: blocks on whole coordinates. Solid blocks become meshes holding only their faces
// that can be seen: those touching no solid block and, given the box `goz` the camera's eye
// never leaves, facing it from some place in it. See-through kinds (leaves, water, ice) are drawn
// whole, as one instanced mesh per kind, after the solid ones, with those hidden on all six
// sides by solid blocks left out.
export class Dunya {
  constructor() {
    this.bloklar = new Map();
  }

  static anahtar(x, y, z) {
    return `${x},${y},${z}`;
  }

  koy(x, y, z, tur) {
    this.bloklar.set(Dunya.anahtar(x, y, z), { x, y, z, tur });
  }

  var(x, y, z) {
    return this.bloklar.has(Dunya.anahtar(x, y, z));
  }

  kur(goz = null) {
    const grup = new THREE.Group();
    const turlere = new Map();
    const yuzler = new YuzTopla();
    const dolu = (x, y, z) => this.bloklar.get(Dunya.anahtar(x, y, z))?.tur.ortulur === true;
    for (const b of this.bloklar.values()) {
      const { x, y, z } = b;
      const acik = YUZLER.map(({ komsu: [dx, dy, dz] }) => !dolu(x + dx, y + dy, z + dz));
      if (!acik.includes(true)) continue;
      if (b.tur.ortulur) {
        acik.forEach((a, f) => a && !hepArkada(goz, f, x, y, z) && yuzler.ekle(b.tur.malzemeler[f], YUZLER[f], x, y, z));
        continue;
      }
      if (!turlere.has(b.tur)) turlere.set(b.tur, []);
      turlere.get(b.tur).push(b);
    }
    for (const orgu of yuzler.orguler()) grup.add(orgu);
    const m = new THREE.Matrix4();
    for (const [tur, liste] of turlere) {
      const orgu = new THREE.InstancedMesh(kup, tur.malzemeler, liste.length);
      liste.forEach((b, i) => orgu.setMatrixAt(i, m.makeTranslation(b.x, b.y, b.z)));
      orgu.renderOrder = 1;
      grup.add(orgu);
    }
    return grup;
  }
}

// Two crossed quads: how flowers, grass, coral and kelp stand in the world. Each quad has a back
// copy, so both sides are lit the same from above (a double-sided material would darken the
// back as if it faced the ground).
const carpi = (() => {
  const parcalar = [0, 1, 2, 3].map((i) => {
    const p = new THREE.PlaneGeometry(1, 1);
    p.rotateY(Math.PI / 4 + (i * Math.PI) / 2);
    return p;
  });
  const g = new THREE.BufferGeometry();
  for (const ad of ['position', 'normal', 'uv']) {
    const boyut = parcalar[0].getAttribute(ad).itemSize;
    const dizi = new Float32Array(parcalar.reduce((t, p) => t + p.getAttribute(ad).array.length, 0));
    let o2 = 0;
    for (const p of parcalar) {
      dizi.set(p.getAttribute(ad).array, o2);
      o2 += p.getAttribute(ad).array.length;
    }
    g.setAttribute(ad, new THREE.BufferAttribute(dizi, boyut));
  }
  const sira = [];
  let taban = 0;
  for (const p of parcalar) {
    for (const i of p.index.array) sira.push(i + taban);
    taban += p.getAttribute('position').count;
  }
  g.setIndex(sira);
  // Plants take their light from above rather than from the quad's own facing.
  const n = g.getAttribute('normal');
  for (let i = 0; i < n.count; i++) n.setXYZ(i, 0, 1, 0);
  return g;
})();

const duz = (() => {
  const g = new THREE.PlaneGeometry(1, 1);
  g.rotateX(-Math.PI / 2);
  return g;
})();

// Instanced plants (crossed quads) or flat covers (lily pads, petals): `yerler` holds
// {x, y, z, olcek?, don?, doku}; one mesh per texture. Answers the group and, per texture, the
// mesh and its places, so a scene can sway them.
export function bitkiler(dokular, yerler, { duzgun = false } = {}) {
  const grup = new THREE.Group();
  const dokuya = new Map();
  for (const y of yerler) {
    if (!dokuya.has(y.doku)) dokuya.set(y.doku, []);
    dokuya.get(y.doku).push(y);
  }
  const orguler = [];
  const m = new THREE.Matrix4();
  for (const [ad, liste] of dokuya) {
    // Without smaller copies: the empty pixels around a cut-out would darken its edges.
    const doku = dokular.al(ad);
    if (doku) doku.minFilter = THREE.NearestFilter;
    const malzeme = new THREE.MeshLambertMaterial({
      map: dokular.al(ad),
      color: dokular.renk(ad),
      alphaTest: 0.5,
    });
    const orgu = new THREE.InstancedMesh(duzgun ? duz : carpi, malzeme, liste.length);
    liste.forEach((y, i) => orgu.setMatrixAt(i, bitkiMatrisi(m, y, 0)));
    grup.add(orgu);
    orguler.push({ orgu, liste });
  }
  return { grup, orguler };
}

const q = new THREE.Quaternion();
const eksen = new THREE.Vector3(0, 1, 0);
const v = new THREE.Vector3();
const o = new THREE.Vector3();
// The matrix of one plant, leaning sideways by `egim` (in blocks at the top).
export function bitkiMatrisi(m, y, egim) {
  const s = y.olcek ?? 1;
  q.setFromAxisAngle(eksen, y.don ?? 0);
  m.compose(v.set(y.x, y.y, y.z), q, o.set(s, s, s));
  // A shear keeps the foot in place and moves the top.
  m.elements[4] += egim;
  return m;
}

// A flat picture always facing the camera (items, the star, the sun).
export function resim(dokular, ad, olcek = 1) {
  const s = new THREE.Sprite(
    new THREE.SpriteMaterial({ map: dokular.al(ad), alphaTest: 0.3, fog: true }),
  );
  s.scale.set(olcek, olcek, olcek);
  return s;
}

// A small drawn picture for particles: `ciz(c, n)` paints an n by n canvas.
export function tuvalDokusu(n, ciz) {
  const t = document.createElement('canvas');
  t.width = n;
  t.height = n;
  ciz(t.getContext('2d'), n);
  const d = new THREE.CanvasTexture(t);
  d.colorSpace = THREE.SRGBColorSpace;
  d.magFilter = THREE.NearestFilter;
  return d;
}

// Points moved by the scene every frame: `konum(i, t, hedef)` writes particle i's place at time t.
export function parcaciklar(sayi, { doku, boyut, renk = 0xffffff, opaklik = 1, konum }) {
  const g = new THREE.BufferGeometry();
  const dizi = new Float32Array(sayi * 3);
  g.setAttribute('position', new THREE.BufferAttribute(dizi, 3));
  const nokta = new THREE.Points(
    g,
    new THREE.PointsMaterial({
      map: doku,
      size: boyut,
      color: renk,
      transparent: true,
      opacity: opaklik,
      depthWrite: false,
      alphaTest: 0.05,
    }),
  );
  nokta.frustumCulled = false;
  const h = new THREE.Vector3();
  nokta.guncelle = (t) => {
    for (let i = 0; i < sayi; i++) {
      konum(i, t, h);
      dizi[i * 3] = h.x;
      dizi[i * 3 + 1] = h.y;
      dizi[i * 3 + 2] = h.z;
    }
    g.attributes.position.needsUpdate = true;
  };
  return nokta;
}

// A renderer on the page's canvas `tuval`, at 1600 by 940 whatever the frame's scale. Without
// multisampling: block edges stay as sharp as the game draws them, and weak graphics chips are
// spared four times the pixel work.
export function cizici() {
  const r = new THREE.WebGLRenderer({ canvas: document.getElementById('tuval'), antialias: false });
  r.setPixelRatio(1);
  r.setSize(1600, 940, false);
  return r;
}

// The scene's loop. `guncelle(t)` moves everything to scene time t (seconds); then one frame is
// drawn. The loop stops while the holding page pauses the scene and resumes when it is woken.
// Frames follow the budget (kare-butcesi.js): never closer than 15.5 ms, fewer and smaller when
// this machine draws them slowly. A wait longer than a display frame sleeps on a timer, so a
// slowed scene does not wake at every display refresh only to skip it.
export function calistir({ cizici: r, sahne, kamera, guncelle }) {
  const ciz = (t) => {
    guncelle(t);
    r.render(sahne, kamera);
  };
  if (KARE) {
    const t = Number.parseFloat(sorgu.get('t') ?? '');
    ciz(Number.isFinite(t) ? t : BASLANGIC);
    window.veltoHazir = true;
    document.title = 'hazir';
    return;
  }
  const gl = r.getContext();
  const butce = kareButcesi({
    enKisa: ARALIK,
    genislik: 1600,
    yukseklik: 940,
    boyutla: (g, y) => r.setSize(g, y, false),
    // A backdrop may move slowly: without a graphics chip a frame of a scene costs a second or
    // more of processor time over all cores, and the launcher beside the game must stay light
    // (a share of a core), so such a machine sees a new frame every few seconds. With a graphics
    // chip frames are cheap and this is never reached.
    enUzun: 6000,
    // The holding page then spares the processor too (app.css: body.hafif).
    yavaslayinca: () => window.parent.document.body.classList.add('hafif'),
  });
  window.veltoButce = butce;
  let saat = BASLANGIC;
  let sonCizim = null;
  let bekleyen = 0;
  let uyku = 0;
  let cizildi = false;
  // `simdi` is the time of the frame callback that asks (the display's clock).
  const sonraki = (simdi) => {
    const kalan = sonCizim === null ? 0 : butce.aralik - (simdi - sonCizim);
    if (kalan > 20) {
      uyku = setTimeout(() => {
        uyku = 0;
        bekleyen = requestAnimationFrame(kare);
      }, kalan - 10);
    } else {
      bekleyen = requestAnimationFrame(kare);
    }
  };
  const kare = (simdi) => {
    bekleyen = 0;
    if (cizildi && window.veltoDur) {
      sonCizim = null;
      return;
    }
    // Two frames are never closer than the budget's interval (15.5 ms at the least): on a
    // display refreshing faster, frames are skipped; at 60 Hz every one is drawn while the
    // machine keeps up.
    if (sonCizim !== null && simdi - sonCizim < butce.aralik) {
      sonraki(simdi);
      return;
    }
    if (sonCizim !== null) saat += Math.min(0.1, (simdi - sonCizim) / 1000);
    sonCizim = simdi;
    butce.ciz(gl, () => ciz(saat));
    if (!cizildi) {
      cizildi = true;
      window.veltoHazir = true;
    }
    sonraki(simdi);
  };
  window.veltoUyaninca?.(() => {
    if (!bekleyen && !uyku) bekleyen = requestAnimationFrame(kare);
  });
  bekleyen = requestAnimationFrame(kare);
}

// A sky of vertical colour steps behind everything: `duraklar` as [[0..1 from the top, colour]].
export function gokyuzu(duraklar) {
  const d = tuvalDokusu(2, () => {});
  const t = d.image;
  t.width = 2;
  t.height = 256;
  const c = t.getContext('2d');
  const g = c.createLinearGradient(0, 0, 0, 256);
  for (const [o2, renk] of duraklar) g.addColorStop(o2, renk);
  c.fillStyle = g;
  c.fillRect(0, 0, 2, 256);
  d.magFilter = THREE.LinearFilter;
  d.needsUpdate = true;
  return d;
}
