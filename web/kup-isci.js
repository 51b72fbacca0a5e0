// The geometry of the cosmetic items that are made of recipes rather than scripts of their own:
// the wings drawn from recipes, the capes, the hats and the shoulder pets. Every item is a set
// of coloured boxes and triangles merged into one list of positions, normals and colours per
// part. Runs as a worker (one answer message per item, the arrays transferred); where no worker
// can start, the same file loads as a plain script and publishes `veltoKupIsci.yap(id)`.
//
// Units are skin pixels: the character stands with its feet at y = 0, its back at z = -2 and
// faces +z. A wing part is one side, built outward along +x from where it meets the back; the
// page mirrors it for the other side.
(() => {
  'use strict';

  // ---- Building blocks ----
  // Vertex colours are linear: the page writes sRGB.
  const dogrusal = (hex) => [(hex >> 16) & 255, (hex >> 8) & 255, hex & 255].map((v) => (v / 255) ** 2.2);
  const karistir = (a, b, t) => {
    const x = dogrusal(a);
    const y = dogrusal(b);
    return x.map((v, i) => v + (y[i] - v) * t);
  };
  const renk = (r) => (Array.isArray(r) ? r : dogrusal(r));

  function yeniParca() {
    return { p: [], n: [], r: [] };
  }

  // Rotation of a point: first around x, then y, then z.
  function dondur([x, y, z], rx, ry, rz) {
    let c = Math.cos(rx), s = Math.sin(rx);
    [y, z] = [y * c - z * s, y * s + z * c];
    c = Math.cos(ry); s = Math.sin(ry);
    [x, z] = [x * c + z * s, -x * s + z * c];
    c = Math.cos(rz); s = Math.sin(rz);
    [x, y] = [x * c - y * s, x * s + y * c];
    return [x, y, z];
  }

  // A box centred at (x, y, z) of size (w, h, d), turned by rx, ry, rz around its centre.
  const YUZLER = [
    [[1, 0, 0], [[1, -1, -1], [1, 1, -1], [1, 1, 1], [1, -1, 1]]],
    [[-1, 0, 0], [[-1, -1, 1], [-1, 1, 1], [-1, 1, -1], [-1, -1, -1]]],
    [[0, 1, 0], [[-1, 1, -1], [-1, 1, 1], [1, 1, 1], [1, 1, -1]]],
    [[0, -1, 0], [[-1, -1, 1], [-1, -1, -1], [1, -1, -1], [1, -1, 1]]],
    [[0, 0, 1], [[-1, -1, 1], [1, -1, 1], [1, 1, 1], [-1, 1, 1]]],
    [[0, 0, -1], [[1, -1, -1], [-1, -1, -1], [-1, 1, -1], [1, 1, -1]]],
  ];
  function kutu(c, x, y, z, w, h, d, r, { rx = 0, ry = 0, rz = 0 } = {}) {
    const col = renk(r);
    for (const [normal, koseler] of YUZLER) {
      const n = dondur(normal, rx, ry, rz);
      const k = koseler.map(([a, b, e]) => {
        const [px, py, pz] = dondur([(a * w) / 2, (b * h) / 2, (e * d) / 2], rx, ry, rz);
        return [px + x, py + y, pz + z];
      });
      for (const i of [0, 1, 2, 0, 2, 3]) {
        c.p.push(...k[i]);
        c.n.push(...n);
        c.r.push(...col);
      }
    }
  }

  // A flat triangle seen from both sides (the page draws parts double-sided).
  function ucgen(c, a, b, e, r) {
    const col = renk(r);
    const u = [b[0] - a[0], b[1] - a[1], b[2] - a[2]];
    const v = [e[0] - a[0], e[1] - a[1], e[2] - a[2]];
    let n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];
    const l = Math.hypot(...n) || 1;
    n = n.map((x) => x / l);
    for (const p of [a, b, e]) {
      c.p.push(...p);
      c.n.push(...n);
      c.r.push(...col);
    }
  }

  // A fan of triangles around `merkez` through the outline points, with a rim of boxes.
  function yelpazeCiz(c, merkez, kenar, ic, dis, kalinlik = 0.5) {
    for (let i = 0; i + 1 < kenar.length; i++) ucgen(c, merkez, kenar[i], kenar[i + 1], ic);
    for (let i = 0; i + 1 < kenar.length; i++) {
      const [a, b] = [kenar[i], kenar[i + 1]];
      const uz = Math.hypot(b[0] - a[0], b[1] - a[1]);
      kutu(c, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2, uz + kalinlik, kalinlik, kalinlik, dis, {
        rz: Math.atan2(b[1] - a[1], b[0] - a[0]),
      });
    }
  }

  // An outline of `adet` points on an ellipse-like lobe from angle a0 to a1 (radians, 0 = +x).
  function lob(cx, cy, rx, ry, a0, a1, adet, z = 0, dalga = 0) {
    return Array.from({ length: adet + 1 }, (_, i) => {
      const a = a0 + ((a1 - a0) * i) / adet;
      const k = 1 + dalga * Math.sin(i * 2.4);
      return [cx + Math.cos(a) * rx * k, cy + Math.sin(a) * ry * k, z];
    });
  }

  // ---- Wing recipes ----
  // Feathered: an arm rising outward with rows of feathers hanging from it.
  function tuyKanat(c, { renkler, uzun = 20, sira = 3, egim = 0.5 }) {
    const [kok, uc, vurgu = uc] = renkler;
    const kolAci = egim;
    kutu(c, (uzun / 2) * Math.cos(kolAci), (uzun / 2) * Math.sin(kolAci), 0, uzun, 1.6, 1.2, kok, { rz: kolAci });
    for (let s = 0; s < sira; s++) {
      const adet = 9 - s * 2;
      for (let i = 0; i < adet; i++) {
        const t = (i + 0.5) / adet;
        const x = Math.cos(kolAci) * uzun * (0.15 + 0.85 * t);
        const y = Math.sin(kolAci) * uzun * (0.15 + 0.85 * t) - s * 2.2;
        const boy = (uzun * 0.55 + t * uzun * 0.35) * (1 - s * 0.22);
        const aci = -Math.PI / 2 + 0.25 + t * 0.55;
        const r = s === 0 ? karistir(kok, uc, t) : karistir(uc, vurgu, t * 0.8);
        kutu(c, x + (Math.cos(aci) * boy) / 2, y + (Math.sin(aci) * boy) / 2, -0.3 - s * 0.35, boy, 2.4 - s * 0.3, 0.5, r, {
          rz: aci,
        });
      }
    }
  }

  // Membrane: finger bones from a wrist with stretched skin between them, and claws.
  function zarKanat(c, { renkler, uzun = 20, parmak = 4 }) {
    const [kemik, zar, pence = kemik] = renkler;
    const bilek = [uzun * 0.45, uzun * 0.55, 0];
    kutu(c, bilek[0] / 2, bilek[1] / 2, 0, Math.hypot(...bilek), 1.4, 1.4, kemik, { rz: Math.atan2(bilek[1], bilek[0]) });
    kutu(c, bilek[0], bilek[1] + 1, 0, 1, 2.5, 1, pence, { rz: 0.3 });
    const uclar = [];
    for (let i = 0; i < parmak; i++) {
      const a = 0.35 - i * (1.5 / (parmak - 1)) + 0.1;
      const boy = uzun * (0.9 - i * 0.1);
      const u = [bilek[0] + Math.cos(a) * boy, bilek[1] + Math.sin(a) * boy, 0];
      uclar.push(u);
      kutu(c, (bilek[0] + u[0]) / 2, (bilek[1] + u[1]) / 2, 0, boy, 0.9, 0.9, kemik, { rz: a });
    }
    const tumu = [[0, 0, 0], ...uclar, [uzun * 0.15, -uzun * 0.35, 0]];
    for (let i = 0; i + 1 < tumu.length; i++) {
      const a = tumu[i];
      const b = tumu[i + 1];
      const orta = [(a[0] + b[0]) / 2 - 1.5 * Math.sign(b[1] - a[1] || 1), (a[1] + b[1]) / 2 - 1.5, -0.2];
      ucgen(c, bilek, a, orta, zar);
      ucgen(c, bilek, orta, b, karistir(zar, pence, 0.25));
    }
  }

  // Insect and fairy wings: an upper and a lower lobe with a rim.
  function bocekKanat(c, { renkler, uzun = 18, dalga = 0 }) {
    const [ic, kenar, alt = ic] = renkler;
    yelpazeCiz(c, [0, 0, 0], lob(uzun * 0.45, uzun * 0.35, uzun * 0.55, uzun * 0.42, -2.3, 1.55, 12, 0, dalga), ic, kenar);
    yelpazeCiz(c, [0, -1, -0.2], lob(uzun * 0.3, -uzun * 0.3, uzun * 0.35, uzun * 0.34, -2.8, 0.6, 9, -0.2, dalga), alt, kenar);
    kutu(c, uzun * 0.45, uzun * 0.35, 0.3, 1.6, 1.6, 0.6, kenar);
  }

  // Blocky machine wings: stacked plates and a thruster that glows.
  function kutuKanat(c, { renkler, uzun = 18 }) {
    const [govde, plaka, isik] = renkler;
    kutu(c, 2, 0, 0, 4, 5, 3, govde);
    for (let i = 0; i < 4; i++) {
      const boy = uzun - i * 3;
      kutu(c, 3 + boy / 2, 3 - i * 3.2, -0.4 - i * 0.2, boy, 2.4, 0.8, i % 2 ? plaka : govde, { rz: 0.28 - i * 0.12 });
    }
    kutu(c, 1.5, -5, 0, 3, 4, 3, govde);
    kutu(c, 1.5, -7.5, 0, 2, 1.2, 2, isik);
  }

  // A folding fan or a spread tail: narrow blades from one hinge.
  function yelpazeKanat(c, { renkler, uzun = 20, adet = 9, goz = false }) {
    const [a, b, nokta = b] = renkler;
    for (let i = 0; i < adet; i++) {
      const aci = -0.9 + (i / (adet - 1)) * 2.1;
      const r = i % 2 ? a : b;
      const u = [Math.cos(aci) * uzun, Math.sin(aci) * uzun, -i * 0.05];
      const s = [Math.cos(aci + 0.12) * uzun, Math.sin(aci + 0.12) * uzun, -i * 0.05];
      ucgen(c, [0, 0, 0], u, s, r);
      if (goz) kutu(c, u[0] * 0.92, u[1] * 0.92, 0.3, 2.2, 2.2, 0.5, nokta, { rz: aci });
    }
    kutu(c, 0, 0, 0.4, 2, 2, 1, nokta);
  }

  // Shards: tilted crystal prisms fanning out.
  function kristalKanat(c, { renkler, uzun = 18, adet = 6 }) {
    const [a, b] = renkler;
    for (let i = 0; i < adet; i++) {
      const aci = 1.0 - i * 0.36;
      const boy = uzun * (1 - Math.abs(i - 1.5) * 0.12);
      kutu(c, (Math.cos(aci) * boy) / 2, (Math.sin(aci) * boy) / 2, -i * 0.3, boy, 2.6 - i * 0.2, 2, karistir(a, b, i / adet), {
        rz: aci,
        rx: 0.785,
      });
    }
  }

  // Stars along an arc.
  function yildizKanat(c, { renkler, uzun = 18 }) {
    const [a, b] = renkler;
    for (let i = 0; i < 5; i++) {
      const aci = 1.1 - i * 0.5;
      const uz = uzun * (0.45 + 0.12 * i);
      const [x, y] = [Math.cos(aci) * uz, Math.sin(aci) * uz];
      const boy = 4.5 - i * 0.4;
      const kenar = Array.from({ length: 11 }, (_, k) => {
        const r = k % 2 ? boy * 0.45 : boy;
        const t = (k / 10) * Math.PI * 2 + Math.PI / 2;
        return [x + Math.cos(t) * r, y + Math.sin(t) * r, 0];
      });
      yelpazeCiz(c, [x, y, 0.2], kenar, i % 2 ? a : b, b, 0.4);
      kutu(c, x / 2, y / 2, -0.2, uz, 0.5, 0.5, b, { rz: aci });
    }
  }

  // Ribbons of light: long bands waving in layers.
  function seritKanat(c, { renkler, uzun = 22 }) {
    renkler.forEach((r, k) => {
      let onceki = null;
      for (let i = 0; i <= 10; i++) {
        const t = i / 10;
        const x = t * uzun;
        const y = 8 - k * 4 + Math.sin(t * 5 + k) * 3 - t * 6;
        const alt = [x, y - 3.5, -k * 0.4];
        const ust = [x, y, -k * 0.4];
        if (onceki) {
          ucgen(c, onceki[0], onceki[1], ust, r);
          ucgen(c, onceki[0], ust, alt, r);
        }
        onceki = [alt, ust];
      }
    });
  }

  // Bones: a skeletal arm with rib-like feather bones.
  function iskeletKanat(c, { renkler, uzun = 20 }) {
    const [kemik, golge] = renkler;
    kutu(c, uzun / 2, uzun * 0.25, 0, uzun, 1.4, 1.4, kemik, { rz: 0.5 });
    for (let i = 0; i < 7; i++) {
      const t = (i + 1) / 8;
      const x = Math.cos(0.5) * uzun * t;
      const y = Math.sin(0.5) * uzun * t;
      const boy = 8 + t * 10;
      kutu(c, x + 0.5, y - boy / 2, -0.2, 1, boy, 1, i % 2 ? kemik : golge, { rz: 0.15 + t * 0.2 });
      kutu(c, x + 0.5, y - boy, -0.2, 1.6, 1.6, 1.6, kemik);
    }
  }

  // Blades: swords fanned out.
  function kilicKanat(c, { renkler, uzun = 20 }) {
    const [bicak, kabza, tas] = renkler;
    for (let i = 0; i < 5; i++) {
      const aci = 0.9 - i * 0.42;
      const boy = uzun * (1 - i * 0.08);
      kutu(c, (Math.cos(aci) * boy) / 2 + 1.5, (Math.sin(aci) * boy) / 2, -i * 0.3, boy, 1.8, 0.6, bicak, { rz: aci });
      kutu(c, Math.cos(aci) * 2 + 1.5, Math.sin(aci) * 2, -i * 0.3, 1.2, 4, 1.2, kabza, { rz: aci });
      kutu(c, Math.cos(aci) * 0.5 + 1.5, Math.sin(aci) * 0.5, -i * 0.3, 1.3, 1.3, 1.3, tas);
    }
  }

  // A heart-shaped wing.
  function kalpKanat(c, { renkler, uzun = 16 }) {
    const [ic, kenar] = renkler;
    const kenarlar = Array.from({ length: 25 }, (_, i) => {
      const t = Math.PI * (i / 24) * 2 - Math.PI;
      const x = 16 * Math.sin(t) ** 3;
      const y = 13 * Math.cos(t) - 5 * Math.cos(2 * t) - 2 * Math.cos(3 * t) - Math.cos(4 * t);
      return [uzun * 0.55 + (y * uzun) / 34, (x * uzun) / 34, 0];
    });
    yelpazeCiz(c, [uzun * 0.55, 0, 0.1], kenarlar, ic, kenar);
    kutu(c, uzun * 0.27, 0, 0, uzun * 0.55, 1, 1, kenar);
  }

  // The backpack sits on the back instead of reaching out; it is drawn once, not mirrored.
  function canta(c, { renkler }) {
    const [govde, kapak, toka] = renkler;
    kutu(c, 0, -3, -2, 8, 10, 4, govde);
    kutu(c, 0, 0.5, -2.2, 8.4, 4, 4.4, kapak);
    kutu(c, 0, -1.8, -4.4, 2, 1.6, 0.4, toka);
    kutu(c, 0, -5, -4.3, 5, 4, 0.4, kapak);
    kutu(c, -3, -3, 0.2, 1, 11, 0.4, kapak);
    kutu(c, 3, -3, 0.2, 1, 11, 0.4, kapak);
  }

  const KANAT_TURLERI = {
    tuy: tuyKanat,
    zar: zarKanat,
    bocek: bocekKanat,
    kutu: kutuKanat,
    yelpaze: yelpazeKanat,
    kristal: kristalKanat,
    yildiz: yildizKanat,
    serit: seritKanat,
    iskelet: iskeletKanat,
    kilic: kilicKanat,
    kalp: kalpKanat,
  };

  // id: [recipe kind, its colours, extra options]
  const KANATLAR = {
    'k-kutup': ['serit', [0x3dffb0, 0x39c6ff, 0xb06bff]],
    'k-koi': ['yelpaze', [0xff7a2f, 0xfff3e6, 0x1b1b1b], { goz: true }],
    'k-orman': ['tuy', [0x2f6b2a, 0x8fd14f, 0xd9c36a]],
    'k-hukumdar': ['tuy', [0x1c2570, 0xffd21f, 0xffffff], { sira: 3, uzun: 22 }],
    'k-simsek': ['kristal', [0xfff35c, 0x3d7bff], { adet: 5 }],
    'k-iskelet': ['iskelet', [0xe9e4d0, 0x9c9684]],
    'k-lav': ['zar', [0x2b1a14, 0xff5a00, 0xffd000]],
    'k-kilic': ['kilic', [0xdfe7f0, 0x5a3b1e, 0x37d3ff]],
    'k-ender': ['zar', [0x1a1024, 0x2d1740, 0xd07bff], { parmak: 5, uzun: 22 }],
    'k-mecha': ['kutu', [0x3a4250, 0xd9dde5, 0x37e2ff]],
    'k-ikiruh': ['tuy', [0xffffff, 0xf5f0ff, 0x2a0d12]],
    'k-neon': ['kutu', [0x15121f, 0xff2fd6, 0x2ff7ff]],
    'k-yusufcuk': ['bocek', [0x8fe3ff, 0x4a5563, 0xc6f5ff]],
    'k-yelpaze': ['yelpaze', [0xc8102e, 0xf4e1c1, 0x1b1b1b], { adet: 11 }],
    'k-misir': ['tuy', [0x1d4fa8, 0xe8b923, 0x27b3a5], { sira: 3 }],
    'k-katedral': ['kristal', [0x8a2be2, 0xffc857], { adet: 7 }],
    'k-orumcek': ['zar', [0x202020, 0xe8e8e8, 0x8a0f0f], { parmak: 5 }],
    'k-gotik': ['tuy', [0x121212, 0x3a0a1a, 0x6b0f2e]],
    'k-ejderha': ['zar', [0x2e7d32, 0x8bc34a, 0xffeb3b], { uzun: 14 }],
    'k-ejderha-sade': ['zar', [0x5d2a1a, 0xa0522d, 0xe0c080]],
    'k-anka': ['tuy', [0xff3d00, 0xffb300, 0xfff176], { uzun: 22 }],
    'k-buz': ['kristal', [0xe0f7ff, 0x69c3ff]],
    'k-tavus': ['yelpaze', [0x0b6e4f, 0x1e88e5, 0xffd54f], { goz: true, adet: 13, uzun: 22 }],
    'k-ask': ['kalp', [0xff4f81, 0xffd1dc]],
    'k-velto': ['tuy', [0xffd21f, 0xfff3b0, 0x17130a]],
    'k-gece': ['bocek', [0x1b1442, 0xc77dff, 0x3a0ca3]],
    'k-gun': ['tuy', [0xff6f3c, 0xffc93c, 0xc2185b]],
    'k-cilek': ['bocek', [0xff4d6d, 0xffe5ec, 0xff8fa3], { dalga: 0.08 }],
    'k-deniz': ['yelpaze', [0x00a6a6, 0x7fffd4, 0xf0e68c]],
    'k-prenses': ['bocek', [0xffb6e6, 0xffd700, 0xe6a8ff]],
    'k-gokkusagi': ['serit', [0xff3b30, 0xffcc00, 0x34c759, 0x007aff, 0xaf52de]],
    'k-sakura': ['bocek', [0xffc0d9, 0xff7aa8, 0xffe4ef], { dalga: 0.12 }],
    'k-sakura-klasik': ['tuy', [0xffd6e6, 0xff8fbf, 0xffffff]],
    'k-peri': ['bocek', [0xb5fffc, 0xffffff, 0xe0c3fc]],
    'k-melek': ['tuy', [0xffffff, 0xf3f0ff, 0xffe9a8], { uzun: 22 }],
    'k-ay': ['bocek', [0xcfd8ff, 0x8c9eff, 0x5c6bc0]],
    'k-kristal': ['kristal', [0xb8f3ff, 0xff9ff3]],
    'k-yaprak': ['yelpaze', [0x43a047, 0x9ccc65, 0x6d4c41], { adet: 7 }],
    'k-yildiz': ['yildiz', [0xffe066, 0xfff8dc]],
  };

  // ---- Capes: a 10 by 16 grid of pixels with a pattern each ----
  const PELERINLER = {
    'p-sakura': (x, y) => {
      const yaprak = (x * 7 + y * 13) % 11 === 0 || (x * 3 + y * 5) % 17 === 0;
      return yaprak ? 0xffffff : karistir(0xff9ec4, 0xc2185b, y / 16);
    },
    'p-velto': (x, y) => {
      const v = y >= 4 && y <= 11 && (x === Math.round(1.5 + (y - 4) * 0.45) || x === Math.round(7.5 - (y - 4) * 0.45));
      if (v) return 0xffd21f;
      return y === 0 || y === 15 || x === 0 || x === 9 ? 0xffd21f : 0x17130a;
    },
    'p-gece': (x, y) => ((x * 5 + y * 9) % 23 === 0 ? 0xfff8dc : karistir(0x0d1b4c, 0x000010, y / 16)),
    'p-kar': (x, y) => {
      const tane = (x === 4 && y % 5 === 2) || (y % 5 === 2 && Math.abs(x - 4) === 1) || (x % 5 === 2 && y % 6 === 4);
      return tane ? 0xffffff : karistir(0xdff3ff, 0x7fb8e6, y / 16);
    },
  };

  // ---- Hats: boxes on top of the head (y = 0 is the top of the head, which spans -4..4) ----
  const SAPKALAR = {
    's-ejder': (c) => {
      kutu(c, 0, -2.5, 0, 9, 5, 9, 0x2e7d32);
      kutu(c, 0, -3.5, 4.6, 9, 2, 0.6, 0x1b5e20);
      for (const x of [-3, 3]) kutu(c, x, 2, -1, 1.4, 4, 1.4, 0xf5f0d0, { rz: x > 0 ? -0.4 : 0.4 });
      for (let i = 0; i < 4; i++) kutu(c, 0, 0.6 + (i % 2) * 0.4, 3 - i * 2.2, 1, 1.6, 1.2, 0xffb300);
      kutu(c, 0, -2, 4.8, 3, 1, 0.6, 0xffb300);
    },
    's-buyucu': (c) => {
      kutu(c, 0, 0.5, 0, 12, 1, 12, 0x3f1d7a);
      kutu(c, 0, 2.5, 0, 7, 3, 7, 0x4a2390);
      kutu(c, 0, 1.4, 0, 7.2, 1, 7.2, 0xffd21f);
      kutu(c, 0.4, 5, -0.3, 5, 3, 5, 0x4a2390, { rz: -0.08 });
      kutu(c, 1.2, 7.4, -0.6, 3, 3, 3, 0x5b2db0, { rz: -0.2 });
      kutu(c, 2.4, 9.2, -0.8, 1.4, 2, 1.4, 0x5b2db0, { rz: -0.4 });
      kutu(c, -2, 3.2, 3.6, 1, 1, 0.4, 0xfff176);
    },
    's-cicek': (c) => {
      const renkler = [0xff5c8a, 0xfff176, 0x9c6bff, 0xffffff, 0xff9f43];
      for (let i = 0; i < 10; i++) {
        const a = (i / 10) * Math.PI * 2;
        kutu(c, Math.cos(a) * 4.3, 0.2, Math.sin(a) * 4.3, 1.2, 1, 1.2, 0x4caf50);
        kutu(c, Math.cos(a) * 4.4, 1, Math.sin(a) * 4.4, 1.8, 1.4, 1.8, renkler[i % 5]);
        kutu(c, Math.cos(a) * 4.4, 1.4, Math.sin(a) * 4.4, 0.8, 0.8, 0.8, 0xffe066);
      }
    },
    's-kabuto': (c) => {
      kutu(c, 0, -1.5, 0, 9.2, 4, 9.2, 0x1b1b1b);
      kutu(c, 0, -3.4, 0, 11, 1, 11, 0x8b0000);
      kutu(c, 0, 0.8, 0, 7, 1.4, 7, 0x262626);
      for (const x of [-1, 1]) kutu(c, x * 2.6, 3, 4.2, 1, 6, 0.6, 0xffd21f, { rz: x * -0.45 });
      kutu(c, 0, 0.2, 4.7, 2, 2, 0.6, 0xffd21f);
    },
    's-kulaklik': (c) => {
      kutu(c, 0, 0.6, 0, 10, 1.2, 2, 0x1a1a2e);
      for (const x of [-1, 1]) {
        kutu(c, x * 4.8, -3, 0, 1.6, 4, 4, 0x1a1a2e);
        kutu(c, x * 5.7, -3, 0, 0.4, 3, 3, 0xff2fd6);
        kutu(c, x * 2.8, 2.6, 0, 2.6, 3, 1, 0xff2fd6, { rz: x * -0.3 });
        kutu(c, x * 2.8, 2.4, 0.3, 1.4, 1.8, 0.8, 0x2ff7ff, { rz: x * -0.3 });
      }
    },
    's-buz': (c) => {
      kutu(c, 0, 0.4, 0, 9, 0.8, 9, 0xbfe9ff);
      for (let i = 0; i < 7; i++) {
        const x = -3.6 + i * 1.2;
        const boy = 2 + (3 - Math.abs(i - 3)) * 1.2;
        kutu(c, x, 0.8 + boy / 2, 4.3, 1, boy, 0.8, i % 2 ? 0xe0f7ff : 0x7fd4ff);
      }
      kutu(c, 0, 2.2, 4.8, 1.2, 1.2, 0.6, 0x3da5ff);
    },
    's-kral': (c) => {
      kutu(c, 0, 1, 0, 9, 2, 9, 0xffc400);
      kutu(c, 0, 0.8, 0, 7.6, 1.6, 7.6, 0x8b0000);
      for (let i = 0; i < 4; i++) {
        for (const z of [-4.2, 4.2]) kutu(c, -3.4 + i * 2.3, 2.8, z, 1, 2, 0.6, 0xffc400);
        for (const x of [-4.2, 4.2]) kutu(c, x, 2.8, -3.4 + i * 2.3, 0.6, 2, 1, 0xffc400);
      }
      kutu(c, 0, 1, 4.6, 1.4, 1.2, 0.4, 0xe53935);
      kutu(c, -2.5, 1, 4.6, 1, 1, 0.4, 0x1e88e5);
      kutu(c, 2.5, 1, 4.6, 1, 1, 0.4, 0x43a047);
    },
    's-korsan': (c) => {
      kutu(c, 0, 1.4, 0, 8.6, 2.8, 8.6, 0x1b1b1b);
      kutu(c, 0, 0.4, 0, 13, 1, 6, 0x1b1b1b);
      kutu(c, 0, 1.6, 3.1, 12, 2.6, 1, 0x212121, { rx: -0.3 });
      kutu(c, 0, 1.6, 4.7, 12.6, 0.5, 0.4, 0xffc400);
      kutu(c, 0, 2.2, 3.9, 2, 2, 0.4, 0xffffff);
    },
    's-yilbasi': (c) => {
      kutu(c, 0, 0.7, 0, 9.2, 1.6, 9.2, 0xffffff);
      kutu(c, 0, 2.6, -0.4, 7, 2.6, 7, 0xd32f2f);
      kutu(c, 0.8, 4.6, -1, 5, 2, 5, 0xd32f2f, { rz: -0.15 });
      kutu(c, 2.5, 5.6, -1.4, 3, 1.6, 3, 0xc62828, { rz: -0.6 });
      kutu(c, 4.2, 5, -1.6, 2, 2, 2, 0xffffff);
    },
  };

  // ---- Shoulder pets: boxes standing on the shoulder (y = 0 is the top of the shoulder) ----
  function dortAyakli(c, g, { govde, kafa, kulak, kuyruk, burun, boy = 1 }) {
    const s = boy;
    kutu(c, 0, 2.2 * s, -0.5 * s, 3 * s, 2.4 * s, 4.6 * s, govde);
    for (const [x, z] of [[-1, -1.8], [1, -1.8], [-1, 0.9], [1, 0.9]]) kutu(c, x * s, 0.6 * s, z * s, 1 * s, 1.4 * s, 1 * s, g ?? govde);
    kutu(c, 0, 4 * s, 2 * s, 3.2 * s, 3 * s, 3 * s, kafa);
    kutu(c, 0, 3.4 * s, 3.8 * s, 1.6 * s, 1.2 * s, 0.8 * s, burun ?? kafa);
    for (const x of [-1, 1]) kutu(c, x * 1.1 * s, 6 * s, 1.8 * s, 0.9 * s, 1.4 * s, 0.6 * s, kulak);
    kutu(c, 0, 3 * s, -3.4 * s, 1 * s, 1 * s, 2.4 * s, kuyruk, { rx: 0.5 });
    for (const x of [-0.7, 0.7]) kutu(c, x * s, 4.4 * s, 3.55 * s, 0.5 * s, 0.6 * s, 0.2 * s, 0x101010);
  }
  function kus(c, { govde, kanat, gaga, goz = 0x101010 }) {
    kutu(c, 0, 2.5, 0, 3.6, 4.4, 3.4, govde);
    for (const x of [-1, 1]) kutu(c, x * 2, 2.4, -0.3, 0.6, 3.2, 2.6, kanat);
    kutu(c, 0, 2.8, 1.9, 0.8, 0.8, 0.8, gaga);
    for (const x of [-0.8, 0.8]) kutu(c, x, 3.7, 1.75, 0.6, 0.6, 0.2, goz);
    for (const x of [-0.6, 0.6]) kutu(c, x, 0.2, 0.4, 0.5, 0.4, 1, gaga);
  }
  const OMUZLAR = {
    'o-ejder': (c) => {
      dortAyakli(c, null, { govde: 0x43a047, kafa: 0x4caf50, kulak: 0xfff176, kuyruk: 0x2e7d32, burun: 0x66bb6a });
      for (const x of [-1, 1]) kutu(c, x * 2.2, 4, -0.8, 2.6, 0.4, 2.2, 0x9ccc65, { rz: x * -0.5 });
    },
    'o-tilki': (c) => dortAyakli(c, 0x3e2723, { govde: 0xef6c00, kafa: 0xf57c00, kulak: 0x3e2723, kuyruk: 0xfff3e0, burun: 0xfff3e0 }),
    'o-baykus': (c) => kus(c, { govde: 0xfafafa, kanat: 0xe0e0e0, gaga: 0x424242, goz: 0xffc107 }),
    'o-kedi': (c) => {
      dortAyakli(c, null, { govde: 0xffffff, kafa: 0xfafafa, kulak: 0xffcdd2, kuyruk: 0xf5f5f5 });
      kutu(c, -0.7, 4.4, 3.58, 0.5, 0.6, 0.2, 0x42a5f5);
      kutu(c, 0.7, 4.4, 3.58, 0.5, 0.6, 0.2, 0xffc107);
    },
    'o-panda': (c) => {
      dortAyakli(c, 0x1b1b1b, { govde: 0xfafafa, kafa: 0xffffff, kulak: 0x1b1b1b, kuyruk: 0xfafafa, burun: 0xeeeeee });
      for (const x of [-0.7, 0.7]) kutu(c, x, 4.4, 3.52, 1.1, 1.1, 0.1, 0x1b1b1b);
    },
    'o-aksolotl': (c) => {
      dortAyakli(c, null, { govde: 0xf8bbd0, kafa: 0xf48fb1, kulak: 0xf48fb1, kuyruk: 0xf8bbd0, boy: 0.9 });
      for (const x of [-1, 1]) for (let i = 0; i < 3; i++) kutu(c, x * 1.9, 3.3 + i * 0.8, 1.8, 1.2, 0.4, 0.4, 0xe91e63);
    },
    'o-bukalemun': (c) => {
      dortAyakli(c, null, { govde: 0x7cb342, kafa: 0x9ccc65, kulak: 0x7cb342, kuyruk: 0x26a69a, burun: 0xaed581, boy: 0.9 });
      kutu(c, 0, 3.3, -0.5, 3.1, 0.4, 4.7, 0xffb300);
    },
    'o-anka': (c) => {
      kus(c, { govde: 0xff5722, kanat: 0xffb300, gaga: 0xfff176 });
      for (let i = 0; i < 3; i++) kutu(c, (i - 1) * 0.6, 5 + i * 0.2, 0, 0.5, 1.6, 0.5, 0xffeb3b);
      kutu(c, 0, 1, -2.4, 1.4, 0.6, 2.6, 0xffb300, { rx: 0.6 });
    },
    'o-yarasa': (c) => {
      kutu(c, 0, 3, 0, 2.6, 3, 2.4, 0x3e2723);
      for (const x of [-1, 1]) kutu(c, x * 3, 3.4, -0.3, 3.6, 2.2, 0.4, 0x4e342e, { rz: x * 0.3 });
      for (const x of [-0.8, 0.8]) kutu(c, x, 5, 0.4, 0.6, 1.2, 0.4, 0x3e2723);
      for (const x of [-0.6, 0.6]) kutu(c, x, 3.5, 1.25, 0.5, 0.5, 0.1, 0xff1744);
    },
    'o-kangal': (c) => dortAyakli(c, null, { govde: 0xd7b98e, kafa: 0xcfa97a, kulak: 0x3e2723, kuyruk: 0xd7b98e, burun: 0x3e2723 }),
    'o-penguen': (c) => {
      kus(c, { govde: 0x212121, kanat: 0x1b1b1b, gaga: 0xffa000 });
      kutu(c, 0, 2.2, 1.2, 2.6, 3.4, 1.2, 0xfafafa);
      kutu(c, 0, 5.2, 0, 3, 1, 3, 0xd32f2f);
      kutu(c, 0.6, 6, -0.2, 1, 1, 1, 0xffffff);
    },
    'o-tekboynuz': (c) => {
      dortAyakli(c, null, { govde: 0xffffff, kafa: 0xfafafa, kulak: 0xf8bbd0, kuyruk: 0xce93d8, burun: 0xf3e5f5 });
      kutu(c, 0, 6.5, 2.6, 0.7, 2.4, 0.7, 0xffd54f, { rx: 0.4 });
      kutu(c, 0, 5, 0.4, 0.8, 1.2, 2.4, 0xce93d8);
    },
  };

  // ---- One item ----
  function yap(id) {
    const parcalar = [];
    const ekle = (ad, c) => {
      parcalar.push({
        ad,
        p: new Float32Array(c.p),
        n: new Float32Array(c.n),
        r: new Float32Array(c.r),
      });
    };
    if (id === 'k-canta') {
      const c = yeniParca();
      canta(c, { renkler: [0xffd21f, 0x17130a, 0xffffff] });
      ekle('sirt', c);
    } else if (KANATLAR[id]) {
      const [tur, renkler, ek] = KANATLAR[id];
      const c = yeniParca();
      KANAT_TURLERI[tur](c, { renkler, ...ek });
      ekle('kanat', c);
    } else if (PELERINLER[id]) {
      const c = yeniParca();
      for (let y = 0; y < 16; y++) {
        for (let x = 0; x < 10; x++) kutu(c, x - 4.5, -y - 0.5, 0, 1, 1, 1, PELERINLER[id](x, y));
      }
      ekle('pelerin', c);
    } else if (SAPKALAR[id]) {
      const c = yeniParca();
      SAPKALAR[id](c);
      ekle('sapka', c);
    } else if (OMUZLAR[id]) {
      const c = yeniParca();
      OMUZLAR[id](c);
      ekle('omuz', c);
    } else {
      return null;
    }
    return { id, parcalar };
  }

  if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
    self.onmessage = (e) => {
      for (const id of e.data?.iste ?? []) {
        const oge = yap(id);
        if (!oge) {
          self.postMessage({ id, parcalar: null });
          continue;
        }
        const aktar = oge.parcalar.flatMap((p) => [p.p.buffer, p.n.buffer, p.r.buffer]);
        self.postMessage(oge, aktar);
      }
    };
  } else {
    window.veltoKupIsci = { yap };
  }
})();
