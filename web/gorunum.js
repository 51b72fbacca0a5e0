// The appearance page bundle: the cosmetics catalogue, the "Görünüm" page with its 3D preview
// and cards, the one-time hand-over of the wing stored by older launchers, and the loading of the
// character renderer (karakter.js), which publishes `veltoKarakter` for every page.
(() => {
  'use strict';

  // ---- Catalogue ----
  const KATEGORILER = [
    { id: 'sirt', baslik: 'Kanatlar', aciklama: 'Sırtındaki kanatlar ve çantalar.', ikon: 'M12 6c-3-3-8-3-10 1 2 0 4 1 5 3-2 0-3 1-4 3 3-1 6 0 9 2 3-2 6-3 9-2-1-2-2-3-4-3 1-2 3-3 5-3-2-4-7-4-10-1z' },
    { id: 'sapka', baslik: 'Şapkalar', aciklama: 'Kafanda durur, başınla birlikte döner.', ikon: 'M4 17h16v2H4zM7 16l2-9 3 3 3-3 2 9z' },
    { id: 'omuz', baslik: 'Omuz hayvanı', aciklama: 'Omzunda seninle gezer.', ikon: 'M6 9l2-4 2 3h4l2-3 2 4v5a6 6 0 0 1-12 0zm3 4h2v2H9zm4 0h2v2h-2z' },
    { id: 'pelerin', baslik: 'Pelerinler', aciklama: 'Sırtından sarkar, yürürken dalgalanır.', ikon: 'M7 3h10l3 18c-3-1-5 0-8 0s-5-1-8 0z' },
    { id: 'etiket', baslik: 'İsim etiketi', aciklama: 'Adının yanındaki rozet ve altındaki çizgi.', ikon: 'M3 7h12l6 5-6 5H3zm4 4v2h6v-2z' },
    { id: 'emote', baslik: 'Emote', aciklama: 'Danslar, tepkiler, hareketler. Seçince karakterin yapar.', ikon: 'M12 3a2 2 0 1 1 0 4 2 2 0 0 1 0-4zM6 8l6 1 6-1 1 2-5 2v3l3 6-2 1-3-5-3 5-2-1 3-6v-3l-5-2z' },
  ];

  const yaz = (metin) => metin.split(', ').map((s) => {
    const i = s.indexOf(' ');
    return { id: s.slice(0, i), ad: s.slice(i + 1) };
  });
  const KANATLAR = yaz(
    'k-zumrut Zümrüdüanka Kanatları, k-peribahcesi Peri Bahçesi Kanatları, k-dantel Gotik Dantel Kanatları, ' +
      'k-opal Opal Şafak Kanatları, k-ronin Ronin Kanatları, k-firtina Fırtına Ejderi Kanatları, ' +
      'k-tutulma Kızıl Tutulma Kanatları, k-karadelik Kara Delik Kanatları, k-cark Bronz Çark Kanatları, ' +
      'k-kutup Kutup Işığı Kanatları, k-koi Koi Göleti Kanatları, k-orman Orman Ruhu Kanatları, ' +
      'k-hukumdar Yıldız Hükümdarı Kanatları, k-simsek Şimşek Kanatları, k-iskelet Hayalet İskelet Kanatları, ' +
      'k-lav Lav Kanatları, k-kilic Kılıç Kanatları, k-ender Ender Ejderhası Kanatları, k-mecha Mecha Jet Kanatları, ' +
      'k-ikiruh Melek & Şeytan Kanatları, k-neon Neon Siber Kanatlar, k-yusufcuk Mekanik Yusufçuk Kanatları, ' +
      'k-yelpaze Japon Yelpazesi Kanatları, k-misir Mısır Kraliçesi Kanatları, k-katedral Katedral Kanatları, ' +
      'k-orumcek Örümcek Ağı Kanatları, k-gotik Gotik Kanatlar, k-ejderha Minik Ejderha Kanatları, ' +
      'k-ejderha-sade Ejderha Kanatları, k-anka Anka Kuşu Kanatları, k-buz Kar Tanesi Kanatları, ' +
      'k-tavus Tavus Kuşu Kanatları, k-ask Aşk Kanatları, k-velto Velto Çiçeği Kanatları, k-gece Gece Gülü Kanatları, ' +
      'k-gun Gün Batımı Kanatları, k-cilek Çilek Şekeri Kanatları, k-deniz Denizkızı Kanatları, ' +
      'k-prenses Prenses Kanatları, k-gokkusagi Gökkuşağı Kanatları, k-sakura Sakura Kanatları, ' +
      'k-sakura-klasik Klasik Sakura Kanatları, k-peri Peri Kanatları, k-melek Melek Kanatları, k-ay Ay Işığı Kanatları, ' +
      'k-kristal Kristal Kanatlar, k-yaprak Yaprak Kanatlar, k-yildiz Yıldız Kanatlar, k-canta Velto Çantası',
  );
  // The nine wings with scripts of their own, by item id: the script's name under kanat/.
  const SAHNE_KANATLARI = {
    'k-zumrut': 'zumrut',
    'k-peribahcesi': 'peri',
    'k-dantel': 'dantel',
    'k-opal': 'opal',
    'k-ronin': 'ronin',
    'k-firtina': 'firtina',
    'k-tutulma': 'tutulma',
    'k-karadelik': 'karadelik',
    'k-cark': 'cark',
  };
  const PELERINLER = yaz('p-sakura Sakura Rüyası, p-velto Velto Pelerini, p-gece Gece Pelerini, p-kar Kar Pelerini');
  const SAPKALAR = yaz(
    's-ejder Ejderha Miğferi, s-buyucu Büyücü Şapkası, s-cicek Çiçek Tacı, s-kabuto Samuray Kabutosu, ' +
      's-kulaklik Neon Kedi Kulaklık, s-buz Buz Kraliçesi Tacı, s-kral Kral Tacı, s-korsan Korsan Kaptanı, s-yilbasi Yılbaşı Şapkası',
  );
  const OMUZLAR = yaz(
    'o-ejder Yavru Ejderha, o-tilki Tilki Yavrusu, o-baykus Kar Baykuşu, o-kedi Van Kedisi, o-panda Panda Yavrusu, ' +
      'o-aksolotl Aksolotl, o-bukalemun Bukalemun, o-anka Anka Yavrusu, o-yarasa Yavru Yarasa, o-kangal Kangal Yavrusu, ' +
      'o-penguen Yılbaşı Pengueni, o-tekboynuz Tek Boynuz',
  );
  const ETIKETLER = [
    { id: 'e-velto', ad: 'Velto', stil: 'velto' },
    { id: 'e-elmas', ad: 'Elmas', stil: 'elmas' },
    { id: 'e-alev', ad: 'Alev', stil: 'alev' },
  ];
  const EMOTE_GRUPLARI = [
    ['Danslar', 'm-dans Dans, m-halay Halay, m-zeybek Zeybek, m-horon Horon, m-kolbasti Kolbastı, m-kasik Kaşık Oyunu, m-savur Kol Savurma, m-robot Robot, m-ayyuruyusu Ay Yürüyüşü, m-disko Disko, m-breyk Breakdans, m-dab Dab'],
    ['Tepkiler', 'm-salla El Salla, m-selam Selam Dur, m-reverans Reverans, m-alkis Alkış, m-kahkaha Kahkaha, m-agla Ağla, m-omuzsilk Omuz Silk, m-eyvah Eyvah, m-dusun Düşün, m-kizgin Kızgın, m-opucuk Öpücük, m-kalp Kalp'],
    ['Hareketler', 'm-zipla Zıpla, m-takla Takla, m-sinav Şınav, m-otur Otur, m-meditasyon Meditasyon, m-dovus Dövüşçü, m-kahraman Süper Kahraman, m-kutlama Kutlama'],
    ['Eşyayla', 'm-gitar Gitar, m-velto Velto Sektir, m-cay Çay İç, m-davul Davul, m-kilic Kılıç Gösterisi, m-kartopu Kar Topu, m-selfie Özçekim, m-uyku Uyku'],
  ];
  const EMOTELER = EMOTE_GRUPLARI.flatMap(([grup, liste]) => yaz(liste).map((o) => ({ ...o, grup })));

  const OGELER = {
    sirt: KANATLAR.map((o) => ({ ...o, yalniz: SAHNE_KANATLARI[o.id] ?? null })),
    sapka: SAPKALAR,
    omuz: OMUZLAR,
    pelerin: PELERINLER,
    etiket: ETIKETLER,
    emote: EMOTELER,
  };
  const ogeHaritasi = new Map();
  for (const [kat, liste] of Object.entries(OGELER)) for (const o of liste) ogeHaritasi.set(o.id, { ...o, kat });

  window.veltoKatalog = {
    kategoriler: KATEGORILER,
    ogeler: OGELER,
    oge: (id) => ogeHaritasi.get(id) ?? null,
    // The items the geometry worker builds.
    kutuOgeleri: [...OGELER.sirt.filter((o) => !o.yalniz), ...OGELER.pelerin, ...OGELER.sapka, ...OGELER.omuz].map((o) => o.id),
    sirtVePelerin: () => [
      ...OGELER.sirt.map((o) => ({ id: o.id, ad: o.ad, tur: 'sirt', yalniz: !!o.yalniz })),
      ...OGELER.pelerin.map((o) => ({ id: o.id, ad: o.ad, tur: 'pelerin', yalniz: false })),
    ],
  };
  const katalog = window.veltoKatalog;
  const sirtOgesiMi = (id) => ['sirt', 'pelerin'].includes(katalog.oge(id)?.kat);

  // ---- The renderer ----
  import('./karakter.js').catch((e) => console.error('karakter çizici yüklenemedi', e));

  const kozmetikOku = () => invoke('kozmetik_oku').then((s) => (s && typeof s === 'object' ? s : null), () => null);

  // ---- One-time hand-over of the wing that older launchers kept only in the page ----
  (async () => {
    const kanat = localStorage.getItem('veltoKanat');
    if (kanat) {
      const dosya = await kozmetikOku();
      const sahne = !!katalog.oge(kanat)?.yalniz;
      if (!dosya || (!dosya.esya && sahne && localStorage.getItem('veltoOyunda') !== '1')) {
        const kip = dosya?.mod ?? localStorage.getItem('veltoMod') ?? 'normal';
        await invoke('kozmetik_sec', { esya: kanat, kip }).catch(() => {});
      }
    }
    localStorage.setItem('veltoOyunda', '1');
  })();

  // ---- The page ----
  const h = (etiket, sinif, metin) => {
    const e = document.createElement(etiket);
    if (sinif) e.className = sinif;
    if (metin !== undefined) e.textContent = metin;
    return e;
  };
  const svg = (yol) => `<svg viewBox="0 0 24 24"><path d="${yol}"/></svg>`;

  const el = h('section', 'sayfa gorunum-sayfa');
  el.id = 'gorunum';
  el.innerHTML = `
    <header class="gor-baslik">
      <div>
        <h1>Görünüm</h1>
        <p>Seçtiklerini oyunda VeltoMC Launcher kullanan herkes görür. Oyunda <b>K</b> gardırop, <b>B</b> emote.</p>
      </div>
      <div class="gor-kipler">
        <button data-kip="normal" title="Buradaki gibi: hâle, parıltılar, tanecikler">Normal</button>
        <button data-kip="performans" title="Hâlesiz ve taneciksiz">Performans</button>
      </div>
    </header>
    <nav class="gor-kategoriler"></nav>
    <div class="gor-onizleme">
      <canvas id="gor-tuval" width="620" height="786"></canvas>
      <div class="gor-etiket"><span class="gor-rozet"></span><b data-ad></b></div>
      <p class="gor-ipucu">Sürükleyerek döndür</p>
      <div class="gor-yonler">
        <button data-yon="on" class="ikincil">Önden</button>
        <button data-yon="arka" class="ikincil">Arkadan</button>
        <button data-yon="cikar" class="ikincil">Hepsini çıkar</button>
      </div>
    </div>
    <div class="gor-kartlar" id="gor-kartlar" role="tabpanel">
      <h2 class="gor-kat-baslik"></h2>
      <p class="gor-kat-aciklama"></p>
      <div class="gor-izgara"></div>
    </div>`;
  $('#sayfalar').append(el);
  el.querySelector('[data-ad]').textContent = ayar.ad;

  const secim = { sirt: null, pelerin: null, sapka: null, omuz: null, etiket: null, emote: null };
  let kip = localStorage.getItem('veltoMod') === 'performans' ? 'performans' : 'normal';
  let acikKat = 'sirt';
  let onizleme = null;

  const kategoriKutusu = el.querySelector('.gor-kategoriler');
  const izgara = el.querySelector('.gor-izgara');
  const etiketKutusu = el.querySelector('.gor-etiket');

  function kategorileriCiz() {
    kategoriKutusu.replaceChildren(
      ...KATEGORILER.map((k) => {
        const d = h('button', 'gor-kat');
        d.dataset.kat = k.id;
        d.innerHTML = `${svg(k.ikon)}<span></span>`;
        d.querySelector('span').textContent = k.baslik;
        d.classList.toggle('secili', k.id === acikKat);
        d.id = `gor-kat-${k.id}`;
        d.setAttribute('aria-controls', 'gor-kartlar');
        if (k.id !== 'emote' && secim[k.id]) d.append(h('i', 'gor-nokta'));
        d.addEventListener('click', () => {
          acikKat = k.id;
          ciz();
        });
        return d;
      }),
    );
  }

  // Card pictures: rendered in the background one at a time while the window is visible.
  const resimSirasi = [];
  let resimCalisiyor = false;
  async function resimleriIsle() {
    if (resimCalisiyor) return;
    resimCalisiyor = true;
    try {
      // The cards asking for pictures join the page after this call; wait for them.
      await new Promise((r) => setTimeout(r, 0));
      while (resimSirasi.length) {
        if (document.hidden || window.veltoGizli || !window.veltoKarakter) {
          await new Promise((r) => setTimeout(r, 500));
          continue;
        }
        const [id, img] = resimSirasi.shift();
        if (!img.isConnected) continue;
        try {
          const adres = await window.veltoKarakter.ogeResmi(id);
          if (adres) img.src = adres;
        } catch (e) {
          console.error(e);
        }
      }
    } finally {
      resimCalisiyor = false;
    }
  }
  const resimler = new Map(); // id → address once known
  function resimIste(id, img) {
    const oge = katalog.oge(id);
    if (oge.yalniz) {
      img.src = `img/kanat/${id}.png`;
      return;
    }
    if (resimler.has(id)) {
      img.src = resimler.get(id);
      return;
    }
    resimSirasi.push([id, img]);
    img.addEventListener('load', () => img.src.startsWith('data:') && resimler.set(id, img.src), { once: true });
    resimleriIsle();
  }

  function kartYap(oge, kat) {
    const takili = secim[kat] === oge.id;
    const k = h('button', 'gor-kart');
    k.dataset.id = oge.id;
    k.classList.toggle('takili', takili);
    k.setAttribute('aria-pressed', String(takili));
    if (kat === 'etiket') {
      const r = h('div', `gor-kart-etiket etiket-${oge.stil}`);
      r.append(h('span', 'gor-rozet'), h('b', '', ayar.ad));
      k.append(r);
    } else if (kat === 'emote') {
      k.insertAdjacentHTML('beforeend', `<span class="gor-kart-emote">${svg(KATEGORILER[5].ikon)}</span>`);
    } else {
      const img = h('img', 'gor-kart-resim');
      img.alt = '';
      k.append(img);
      resimIste(oge.id, img);
    }
    k.append(h('span', 'gor-kart-ad', oge.ad), h('span', 'gor-kart-dene', takili ? 'ÜSTÜNDE' : 'DENE'));
    k.addEventListener('click', () => giy(kat, oge.id));
    return k;
  }

  function kartlariCiz() {
    const kat = KATEGORILER.find((k) => k.id === acikKat);
    el.querySelector('.gor-kat-baslik').textContent = kat.baslik;
    el.querySelector('.gor-kat-aciklama').textContent = kat.aciklama;
    const liste = OGELER[acikKat];
    const kartlar = [];
    let grup = null;
    for (const o of liste) {
      if (o.grup && o.grup !== grup) {
        grup = o.grup;
        kartlar.push(h('h3', 'gor-grup', grup));
      }
      kartlar.push(kartYap(o, acikKat));
    }
    if (liste.length < 4 && liste.length % 2 === 1) kartlar.push(h('div', 'gor-kart gor-yolda', 'Daha fazlası yolda'));
    const kaydirma = izgara.scrollTop;
    izgara.replaceChildren(...kartlar);
    izgara.scrollTop = kaydirma;
  }

  function etiketCiz() {
    const oge = katalog.oge(secim.etiket);
    etiketKutusu.className = `gor-etiket ${oge ? `etiket-${oge.stil}` : ''}`;
  }

  function ciz() {
    veltoErisim.odakKoru(kategoriKutusu, kategorileriCiz);
    veltoErisim.sekmeler(kategoriKutusu, [...kategoriKutusu.children], (d) => d.dataset.kat === acikKat);
    el.querySelector('.gor-kartlar').setAttribute('aria-labelledby', `gor-kat-${acikKat}`);
    veltoErisim.odakKoru(el.querySelector('.gor-kartlar'), kartlariCiz);
    etiketCiz();
    for (const d of el.querySelectorAll('.gor-kipler button')) {
      d.classList.toggle('secili', d.dataset.kip === kip);
      d.setAttribute('aria-pressed', String(d.dataset.kip === kip));
    }
  }

  const sirtEsyasi = () => secim.sirt ?? secim.pelerin;

  // While the page reads the selection file on opening, what the player picks meanwhile is kept
  // (`elle`: the categories changed by hand since), and the saves wait for the answer: a save
  // made before it would write the other categories as empty over what the file holds.
  let okuma = null;
  const elle = new Set();
  const bekleyenKayit = new Set(); // 'sirt', 'ek'

  // Both commands read the file and write it whole, so one waits for the other: two at once
  // could each write over what the other just saved.
  let kayitSirasi = Promise.resolve();
  const sirayla = (ad, argumanlar) => {
    kayitSirasi = kayitSirasi.then(() => invoke(ad, argumanlar)).catch(() => {});
  };
  function kaydetYap(tur) {
    if (tur === 'sirt') {
      const esya = sirtEsyasi();
      localStorage.setItem('veltoKanat', esya ?? '');
      localStorage.setItem('veltoMod', kip);
      sirayla('kozmetik_sec', { esya, kip });
      window.dispatchEvent(new CustomEvent('velto-esya', { detail: esya }));
    } else {
      sirayla('kozmetik_ek', { sapka: secim.sapka, omuz: secim.omuz, etiket: secim.etiket });
    }
  }
  function kaydet(tur) {
    if (okuma) bekleyenKayit.add(tur);
    else kaydetYap(tur);
  }
  const sirtKaydet = () => kaydet('sirt');
  const ekKaydet = () => kaydet('ek');

  function onizlemeyiEsle() {
    if (!onizleme) return;
    onizleme.giy('sirt', sirtEsyasi());
    onizleme.giy('sapka', secim.sapka);
    onizleme.giy('omuz', secim.omuz);
    onizleme.kip(kip === 'normal');
  }

  // Wearing or taking off an item (clicking a worn one takes it off).
  function giy(kat, id) {
    const yeni = secim[kat] === id ? null : id;
    secim[kat] = yeni;
    elle.add(kat);
    if (kat === 'sirt' || kat === 'pelerin') elle.add('sirt').add('pelerin');
    if (kat === 'sirt' && yeni) secim.pelerin = null;
    if (kat === 'pelerin' && yeni) secim.sirt = null;
    if (kat === 'sirt' || kat === 'pelerin') {
      sirtKaydet();
      onizleme?.giy('sirt', sirtEsyasi());
      onizleme?.yon(Math.PI);
    } else if (kat === 'emote') {
      onizleme?.emote(yeni);
    } else {
      ekKaydet();
      // The name tag is the label over the canvas, not a part of the model.
      if (kat !== 'etiket') onizleme?.giy(kat, secim[kat]);
    }
    if (kat !== 'sirt' && kat !== 'pelerin' && onizleme?.arkadanMi()) onizleme.yon(0);
    ciz();
  }

  for (const d of el.querySelectorAll('.gor-kipler button')) {
    d.addEventListener('click', () => {
      kip = d.dataset.kip;
      elle.add('kip');
      sirtKaydet();
      onizleme?.kip(kip === 'normal');
      ciz();
    });
  }
  el.querySelector('[data-yon="on"]').addEventListener('click', () => onizleme?.yon(0));
  el.querySelector('[data-yon="arka"]').addEventListener('click', () => onizleme?.yon(Math.PI));
  el.querySelector('[data-yon="cikar"]').addEventListener('click', () => {
    const sirtVardi = !!sirtEsyasi();
    const ekVardi = !!(secim.sapka || secim.omuz || secim.etiket);
    for (const k of Object.keys(secim)) {
      secim[k] = null;
      elle.add(k);
    }
    if (sirtVardi) sirtKaydet();
    if (ekVardi) ekKaydet();
    onizleme?.emote(null);
    onizlemeyiEsle();
    ciz();
  });

  // Turning by dragging: one pixel turns by 0.011 radians.
  const tuval = el.querySelector('#gor-tuval');
  let surukleme = null;
  tuval.addEventListener('pointerdown', (e) => {
    surukleme = e.clientX;
    tuval.setPointerCapture(e.pointerId);
  });
  tuval.addEventListener('pointermove', (e) => {
    if (surukleme === null || !onizleme) return;
    const olcek = tuval.getBoundingClientRect().width / tuval.offsetWidth || 1;
    onizleme.dondur(((e.clientX - surukleme) / olcek) * 0.011);
    surukleme = e.clientX;
  });
  tuval.addEventListener('pointerup', () => (surukleme = null));
  tuval.addEventListener('pointercancel', () => (surukleme = null));

  // A preview that cannot be made (no drawing on this machine) leaves the page usable.
  function onizlemeKur() {
    if (onizleme || !window.veltoKarakter?.onizleme) return;
    try {
      onizleme = window.veltoKarakter.onizleme(tuval);
    } catch (e) {
      console.error(e);
      return;
    }
    onizlemeyiEsle();
  }
  window.addEventListener('velto-karakter', () => {
    onizlemeKur();
    if (!el.hidden) ciz();
  });

  async function acildi() {
    onizlemeKur();
    ciz();
    elle.clear();
    const bu = (okuma = kozmetikOku());
    const dosya = await bu;
    if (okuma !== bu) return;
    const esya = dosya ? dosya.esya : localStorage.getItem('veltoKanat') || null;
    if (!elle.has('sirt')) {
      secim.sirt = katalog.oge(esya)?.kat === 'sirt' ? esya : null;
      secim.pelerin = katalog.oge(esya)?.kat === 'pelerin' ? esya : null;
    }
    if (dosya) {
      if (!elle.has('kip') && (dosya.mod === 'normal' || dosya.mod === 'performans')) kip = dosya.mod;
      for (const k of ['sapka', 'omuz', 'etiket']) if (!elle.has(k)) secim[k] = dosya[k] ?? null;
    }
    okuma = null;
    for (const tur of bekleyenKayit) kaydetYap(tur);
    bekleyenKayit.clear();
    onizlemeyiEsle();
    ciz();
  }

  window.addEventListener('velto-hesap', (e) => {
    if (e.detail) el.querySelector('[data-ad]').textContent = e.detail;
  });

  sayfaEkle(2, { el, acildi });
  Object.assign(window, { veltoSirtOgesiMi: sirtOgesiMi });
})();
