// The friends script: follows the friends state of the server by long polling through the
// command `ark`, and draws the friends card of the home page, the side-menu badge, the friends
// page with its 3D lobby and panels, a friend's profile and the chat.
(() => {
  'use strict';

  const VARSAYILAN_DERILER = ['ari', 'efe', 'noor', 'kai', 'zuri', 'sunny', 'makena', 'alex', 'steve'];
  const AD_KURALI = /^[.]?[A-Za-z0-9_]{3,16}$/;
  const AYLAR = ['Ocak', 'Şubat', 'Mart', 'Nisan', 'Mayıs', 'Haziran', 'Temmuz', 'Ağustos', 'Eylül', 'Ekim', 'Kasım', 'Aralık'];
  const SECIMLER = [['hazir', 'Oynamaya hazır'], ['mesgul', 'Meşgul'], ['gizli', 'Görünmez']];
  const SIKAYET_NEDENLERI = ['Küfür, hakaret', 'Rahatsız ediyor', 'Dolandırıyor'];
  const LOBI_SAYFASI = 4;

  // ---- Page state ----
  let hesap = null;
  let durum = null;
  let koptu = false;
  let profilAd = null;
  let sohbet = { ad: null, mesajlar: [], daha: false, yukleniyor: false };
  let lobiSayfa = 0;
  let nesil = 0;
  let sessiz = new Set();
  try {
    const okunan = JSON.parse(localStorage.getItem('veltoSessiz') ?? '[]');
    if (Array.isArray(okunan)) sessiz = new Set(okunan.filter((x) => typeof x === 'string'));
  } catch {
    sessiz = new Set();
  }
  const sessizKaydet = () => localStorage.setItem('veltoSessiz', JSON.stringify([...sessiz]));

  // The wait between failed polls; a test may put a shorter one in its place.
  const bekle = (ms) => (window.veltoArkBekle ?? ((m) => new Promise((r) => setTimeout(r, m))))(ms);

  // ---- Calls ----
  async function ark(yol, govde = null) {
    const n = nesil;
    try {
      return await invoke('ark', { yol, govde });
    } catch (h) {
      const hata = h && typeof h === 'object' && typeof h.hata === 'string' ? h : { kod: 'ag', hata: typeof h === 'string' ? h : String(h?.message ?? h) };
      if (hata.kod === 'jeton' && n === nesil) window.oturumKapandi?.(hata.hata);
      throw hata;
    }
  }

  async function dene(is, olunca) {
    try {
      const cevap = await is();
      if (olunca) mesaj(olunca);
      return cevap;
    } catch (h) {
      hataMesaji(h?.hata ?? String(h));
      return null;
    }
  }

  // One request at a time per action (named by `anahtar`): a press while the last one still
  // waits for its answer does nothing, and the given buttons stay disabled meanwhile.
  const suruyor = new Set();
  async function birKez(anahtar, is, dugmeler = []) {
    if (suruyor.has(anahtar)) return null;
    suruyor.add(anahtar);
    for (const d of dugmeler) d.disabled = true;
    try {
      return await is();
    } finally {
      suruyor.delete(anahtar);
      for (const d of dugmeler) d.disabled = false;
    }
  }

  // ---- Following the state ----
  async function yokla(n) {
    let gecikme = 2000;
    while (n === nesil) {
      const yol = durum ? `durum?surum=${encodeURIComponent(String(durum.surum))}` : 'durum';
      try {
        const yeni = await ark(yol);
        if (n !== nesil) return;
        gecikme = 2000;
        if (!yeni || typeof yeni !== 'object') throw { kod: 'ag', hata: 'Anlaşılmayan cevap' };
        if (!durum || koptu || yeni.surum !== durum.surum) {
          const eski = durum;
          durum = yeni;
          koptu = false;
          degisti(eski, yeni);
        }
      } catch {
        if (n !== nesil) return;
        if (!koptu) {
          koptu = true;
          ciz();
        }
        await bekle(gecikme);
        gecikme = Math.min(gecikme * 2, 60000);
      }
    }
  }

  const arkadaslar = () => durum?.arkadaslar ?? [];
  const arkadas = (ad) => arkadaslar().find((a) => a.ad === ad) ?? null;
  const cevrimici = (k) => k.durum === 'oyunda' || k.durum === 'launcher';
  // The page's own flag: set before its opening handler runs.
  const sayfaAcik = () => !el.hidden;

  function degisti(eski, yeni) {
    for (const a of yeni.arkadaslar ?? []) {
      const o = eski?.arkadaslar?.find((x) => x.ad === a.ad);
      if ((a.okunmamis ?? 0) <= (o?.okunmamis ?? 0)) continue;
      if (sayfaAcik() && profilAd === a.ad) sohbetYukle();
      else if (eski && !sessiz.has(a.ad)) mesaj(`${a.ad} sana yazdı`);
    }
    if (eski && eski.ben?.skin !== yeni.ben?.skin && hesap) {
      const ad = hesap;
      const n = nesil;
      window.derimiAl?.(ad);
      // The web site learns of a skin changed in the game within five minutes.
      setTimeout(() => n === nesil && window.derimiAl?.(ad), 6 * 60 * 1000);
    }
    if (eski && (yeni.istekler?.length ?? 0) > (eski.istekler?.length ?? 0)) mesaj('Yeni bir arkadaşlık isteğin var');
    if (profilAd && !arkadas(profilAd)) profilKapat();
    ciz();
  }

  // ---- People ----
  function durumYazisi(k) {
    if (k.durum === 'oyunda') return `${k.sunucu || 'Sunucu'}'de`;
    if (k.durum === 'launcher') return "Launcher'da";
    if (typeof k.son === 'number') {
      const dk = (Date.now() - k.son) / 60000;
      if (dk < 2) return 'Az önce';
      if (dk < 60) return `${Math.floor(dk)} dakika önce`;
      if (dk < 1440) return `${Math.floor(dk / 60)} saat önce`;
      if (dk < 2880) return 'Dün';
      return `${Math.floor(dk / 1440)} gün önce`;
    }
    return 'Çevrimdışı';
  }
  const isikSinifi = (k) => (k.durum === 'oyunda' ? 'oyunda' : k.durum === 'launcher' ? 'launcher' : 'kapali');

  function varsayilanDeri(ad) {
    let s = 0;
    for (let i = 0; i < ad.length; i++) s = (Math.imul(s, 31) + ad.charCodeAt(i)) >>> 0;
    const isim = VARSAYILAN_DERILER[s % 9];
    return window.veltoDokular?.[`entity/player/wide/${isim}`] ?? 'img/ponkari.png';
  }

  // Skins are fetched once per (name, skin) pair; a changed skin value fetches again.
  const deriler = new Map();
  function deriAdresi(k) {
    const anahtar = `${k.ad}\n${JSON.stringify(k.skin ?? null)}`;
    if (!deriler.has(anahtar)) {
      deriler.set(
        anahtar,
        invoke('deri', { ad: k.ad }).then(
          (a) => (typeof a === 'string' ? a : null),
          () => null,
        ),
      );
    }
    return deriler.get(anahtar).then((a) => a ?? varsayilanDeri(k.ad));
  }
  function benimDerim() {
    try {
      const d = JSON.parse(localStorage.getItem('veltoDeri') ?? 'null');
      if (d?.ad === hesap && typeof d.url === 'string') return d.url;
    } catch {
      // none stored
    }
    return varsayilanDeri(hesap ?? '');
  }

  // The head of a skin: face square with the hat layer over it, on an 8 × 8 canvas.
  const kafalar = new Map();
  function kafaResmi(adres) {
    if (!kafalar.has(adres)) {
      kafalar.set(
        adres,
        new Promise((coz) => {
          const r = new Image();
          r.onload = () => {
            const k = r.naturalWidth / 64;
            const t = document.createElement('canvas');
            t.width = 8;
            t.height = 8;
            const c = t.getContext('2d');
            c.imageSmoothingEnabled = false;
            c.drawImage(r, 8 * k, 8 * k, 8 * k, 8 * k, 0, 0, 8, 8);
            c.drawImage(r, 40 * k, 8 * k, 8 * k, 8 * k, 0, 0, 8, 8);
            coz(t.toDataURL('image/png'));
          };
          r.onerror = () => coz('img/kafa.svg');
          r.src = adres;
        }),
      );
    }
    return kafalar.get(adres);
  }

  // ---- Small builders ----
  const h = (etiket, sinif, metin) => {
    const e = document.createElement(etiket);
    if (sinif) e.className = sinif;
    if (metin !== undefined && metin !== null) e.textContent = metin;
    return e;
  };
  function dugme(metin, sinif, is) {
    const d = h('button', sinif, metin);
    d.type = 'button';
    d.addEventListener('click', (e) => {
      e.stopPropagation();
      is(e, d);
    });
    return d;
  }
  function kafa(k, sinif = 'kafa') {
    const img = h('img', sinif);
    img.alt = '';
    img.src = 'img/kafa.svg';
    const adres = k.deri ? Promise.resolve(k.deri) : deriAdresi(k);
    adres.then(kafaResmi).then((a) => (img.src = a));
    return img;
  }
  const isik = (k) => {
    const i = h('i', `isik ${isikSinifi(k)}`);
    i.title = durumYazisi(k);
    return i;
  };
  const rozet = (n, sinif = 'ark-rozet') => (n > 0 ? h('b', sinif, n > 9 ? '9+' : String(n)) : null);

  function istatistikler(bilgi, ben) {
    const d = window.veltoDokular ?? {};
    const kutular = [
      ['oldurme', 'Öldürme', 'item/netherite_sword'],
      ['olum', 'Ölüm', 'item/bone'],
      ['sure', 'Süre', 'item/clock_32'],
      ...(ben ? [['anahtar', 'Anahtar', 'item/trial_key']] : []),
      ['para', 'Para', 'item/gold_ingot'],
    ]
      .filter(([ad]) => bilgi?.[ad] !== undefined && bilgi?.[ad] !== null)
      .slice(0, 4);
    if (!kutular.length) return null;
    const kutu = h('div', 'ark-istatistik');
    for (const [ad, baslik, doku] of kutular) {
      const k = h('div', 'ark-sayi');
      if (d[doku]) {
        const img = h('img');
        img.alt = '';
        img.src = d[doku];
        k.append(img);
      }
      k.append(h('b', '', String(bilgi[ad])), h('span', '', baslik));
      kutu.append(k);
    }
    return kutu;
  }

  // ---- Home-page card and side badge ----
  const kart = $('#kart-arkadas');
  function kartCiz() {
    const alt = $('#arkadas-alt');
    const govde = $('#arkadas-govde');
    kart.querySelectorAll('.ark-kart-ek').forEach((e) => e.remove());
    govde.replaceChildren();
    if (!hesap || !durum) {
      alt.textContent = !hesap ? 'Çevrimdışı' : koptu ? 'Sunucuya ulaşılamadı' : 'Bağlanıyor…';
      govde.textContent = !hesap ? 'Görmek için giriş yap' : koptu ? 'Birazdan yeniden denenecek' : '…';
      if (hesap) bustlar([{ deri: benimDerim() }]);
      return;
    }
    const liste = arkadaslar();
    const acik = liste.filter(cevrimici);
    alt.replaceChildren();
    if (acik.length) {
      alt.append(h('i', 'isik oyunda'), document.createTextNode(` ${acik.length} çevrimiçi`));
    } else {
      alt.textContent = liste.length ? 'Şu an kimse yok' : 'İlk arkadaşını ekle';
    }
    bustlar(acik.slice(0, 2));
    const kisiler = h('div', 'ark-kart-kisiler');
    for (const k of [...acik, ...liste.filter((x) => !cevrimici(x))].slice(0, 4)) {
      const kisi = h('span', 'ark-kart-kisi');
      kisi.title = `${k.ad} · ${durumYazisi(k)}`;
      kisi.append(kafa(k), isik(k), h('small', '', k.ad));
      const r = rozet(k.okunmamis ?? 0);
      if (r) kisi.append(r);
      kisiler.append(kisi);
    }
    kisiler.append(
      dugme('Ekle', 'ark-kart-ekle', () => {
        sayfaGit(4);
        $('#ark-ekle-kutu')?.focus();
      }),
    );
    govde.append(kisiler);
    const istek = durum.istekler?.length ?? 0;
    if (istek) kart.append(h('b', 'ark-kart-istek ark-kart-ek', `${istek} istek`));
  }
  // Busts behind the card's text: the first two online friends, or the player alone.
  let bustSirasi = 0;
  function bustlar(kisiler) {
    const bu = ++bustSirasi;
    const kutu = h('div', 'ark-kart-bustlar ark-kart-ek');
    kart.append(kutu);
    if (!window.veltoKarakter) return;
    kisiler.forEach(async (k, i) => {
      const adres = k.deri ?? (await deriAdresi(k));
      const resim = await window.veltoKarakter.bust(adres, i === 1).catch(() => null);
      if (!resim || bu !== bustSirasi) return;
      const img = h('img');
      img.alt = '';
      img.src = resim;
      img.style.order = String(i);
      kutu.append(img);
    });
  }

  function rozetCiz() {
    const r = $('#arkadas-rozet');
    const n = durum ? (durum.istekler?.length ?? 0) + arkadaslar().reduce((t, a) => t + (a.okunmamis ?? 0), 0) : 0;
    r.hidden = n === 0;
    r.textContent = n > 9 ? '9+' : String(n);
  }

  // ---- The page ----
  const el = h('section', 'sayfa ark-sayfa');
  el.id = 'arkadas';
  el.innerHTML = `
    <canvas id="ark-lobi-tuval" width="1600" height="940"></canvas>
    <header class="ark-baslik"></header>
    <div class="ark-lobi-etiketler"></div>
    <div class="ark-oklar"></div>
    <div class="ark-paneller"></div>
    <div class="ark-profil" hidden></div>`;
  $('#sayfalar').append(el);
  const baslik = el.querySelector('.ark-baslik');
  const etiketler = el.querySelector('.ark-lobi-etiketler');
  const oklar = el.querySelector('.ark-oklar');
  const paneller = el.querySelector('.ark-paneller');
  const profilEl = el.querySelector('.ark-profil');
  const lobiTuvali = el.querySelector('#ark-lobi-tuval');

  // Menus close on any click outside them.
  document.addEventListener('click', (e) => {
    for (const m of document.querySelectorAll('.ark-acilir')) {
      if (!m.contains(e.target)) m.remove();
    }
  });
  // A pop-up is a small dialog: it takes the focus, Escape closes it and the focus goes back to
  // the button that opened it.
  function acilir(yer, icerik, etiket) {
    for (const m of document.querySelectorAll('.ark-acilir')) m.remove();
    const m = h('div', 'ark-acilir');
    m.setAttribute('role', 'dialog');
    m.setAttribute('aria-label', etiket);
    m.addEventListener('click', (e) => e.stopPropagation());
    m.append(...icerik);
    yer.append(m);
    veltoErisim.pencereTut(m, { kapat: () => m.remove() });
    return m;
  }
  // Pop-up headings sit under the page's title, whatever tag their style gave them.
  const araBaslik = (metin) => {
    const b = h('h4', '', metin);
    b.setAttribute('aria-level', '2');
    return b;
  };

  // The header is rebuilt only when the account changes, so typing and open menus survive.
  function baslikKur() {
    baslik.replaceChildren(h('h1', '', 'Arkadaşlar'));
    if (!hesap) return;
    const durumSatiri = h('span', 'ark-durum-satiri');
    const kutu = h('input', 'ark-ekle-kutu');
    kutu.id = 'ark-ekle-kutu';
    kutu.maxLength = 17;
    kutu.placeholder = 'Oyuncu adı yaz…';
    kutu.spellcheck = false;
    // The box is locked while the request is on its way: the same name cannot go twice.
    const ekle = () =>
      birKez(
        'istek',
        async () => {
          const ad = kutu.value.trim();
          if (!AD_KURALI.test(ad)) return hataMesaji('Oyuncu adını tam yaz');
          kutu.readOnly = true;
          try {
            const c = await dene(() => ark('istek', { ad }), `${ad} için istek gönderildi`);
            if (c && kutu.value.trim() === ad) kutu.value = '';
          } finally {
            kutu.readOnly = false;
          }
        },
        [ekleDugme],
      );
    const ekleDugme = dugme('+ Arkadaş ekle', 'ark-ekle', ekle);
    kutu.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') ekle();
    });
    const disli = dugme('', 'ark-disli', (e, d) => gizlilikMenusu(d.parentElement));
    disli.title = 'Gizlilik';
    disli.setAttribute('aria-label', 'Gizlilik');
    disli.innerHTML = '<svg viewBox="0 0 24 24"><path d="M12 8.5a3.5 3.5 0 1 0 0 7 3.5 3.5 0 0 0 0-7zm8.6 5l-1.8-.4a7 7 0 0 1-.7 1.7l1 1.6-1.9 1.9-1.6-1a7 7 0 0 1-1.7.7l-.4 1.8h-2.7l-.4-1.8a7 7 0 0 1-1.7-.7l-1.6 1-1.9-1.9 1-1.6a7 7 0 0 1-.7-1.7l-1.8-.4v-2.7l1.8-.4a7 7 0 0 1 .7-1.7l-1-1.6 1.9-1.9 1.6 1a7 7 0 0 1 1.7-.7l.4-1.8h2.7l.4 1.8a7 7 0 0 1 1.7.7l1.6-1 1.9 1.9-1 1.6a7 7 0 0 1 .7 1.7l1.8.4z" fill-rule="evenodd"/></svg>';
    const arac = h('div', 'ark-arac');
    arac.append(kutu, ekleDugme, disli);
    baslik.append(durumSatiri, arac);
  }
  function baslikGuncelle() {
    const satir = baslik.querySelector('.ark-durum-satiri');
    if (!satir) return;
    satir.textContent = koptu ? 'Bağlantı yok' : durum ? `${arkadaslar().filter(cevrimici).length} çevrimiçi` : 'Bağlanıyor…';
  }

  function gizlilikMenusu(yer) {
    if (!durum) return;
    const g = durum.ben?.gizlilik ?? {};
    const satirlar = [araBaslik('Gizlilik')];
    for (const [anahtar, yazi] of [['istek', 'Herkes istek atabilsin'], ['gorun', 'Çevrimiçi görüneyim'], ['davet', 'Davet alabileyim']]) {
      const s = h('label', 'ark-anahtar-satir');
      const a = h('button', 'anahtar');
      a.type = 'button';
      a.dataset.anahtar = anahtar;
      a.classList.toggle('acik', g[anahtar] !== false);
      veltoErisim.anahtarYaz(a, g[anahtar] !== false);
      a.addEventListener('click', async () => {
        const yeni = !a.classList.contains('acik');
        const c = await dene(() => ark('ayar', { gizlilik: { [anahtar]: yeni } }));
        if (c) {
          a.classList.toggle('acik', yeni);
          veltoErisim.anahtarYaz(a, yeni);
        }
      });
      s.append(h('span', '', yazi), a);
      satirlar.push(s);
    }
    if (durum.engelli?.length) {
      satirlar.push(araBaslik('Engellediklerin'));
      for (const ad of durum.engelli) {
        const s = h('div', 'ark-engel-satir');
        s.append(
          h('span', '', ad),
          dugme('Kaldır', 'ark-kucuk', async () => {
            if (await dene(() => ark('engel-kaldir', { ad }), `${ad} engeli kaldırıldı`)) s.remove();
          }),
        );
        satirlar.push(s);
      }
    }
    acilir(yer, satirlar, 'Gizlilik').classList.add('ark-gizlilik');
  }

  // ---- Lobby ----
  let lobiCiz = null;
  let lobiAnahtari = null;
  let lobiKonumlari = null;
  const YERLER = [
    { x: 0, z: 6, aci: 0, kaide: 1.15 },
    { x: -44, z: -8, aci: 0.3 },
    { x: 44, z: -8, aci: -0.3 },
    { x: -86, z: -26, aci: 0.45 },
    { x: 86, z: -26, aci: -0.45 },
  ];

  function lobiListesi() {
    const acik = arkadaslar().filter(cevrimici);
    const sayfalar = Math.max(1, Math.ceil(acik.length / LOBI_SAYFASI));
    lobiSayfa = ((lobiSayfa % sayfalar) + sayfalar) % sayfalar;
    return { bu: acik.slice(lobiSayfa * LOBI_SAYFASI, (lobiSayfa + 1) * LOBI_SAYFASI), sayfalar };
  }

  async function lobiyiCiz() {
    if (!window.veltoKarakter?.lobi) return;
    lobiCiz ??= window.veltoKarakter.lobi(lobiTuvali, { uzak: 235, egim: 0.1, yukari: 21 });
    const { bu, sayfalar } = lobiListesi();
    const ekle = bu.length < LOBI_SAYFASI;
    const benEsya = durum.ben?.esya ?? null;
    const anahtar = JSON.stringify([benEsya, durum.ben?.skin ?? null, lobiSayfa, ekle, bu.map((k) => [k.ad, k.skin ?? null, k.esya ?? null])]);
    oklarCiz(sayfalar);
    if (anahtar !== lobiAnahtari) {
      lobiAnahtari = anahtar;
      lobiKonumlari = null;
      etiketler.replaceChildren();
      const kisiler = [{ ...YERLER[0], durus: 'ana', deri: null, esya: benEsya }];
      const adresler = await Promise.all(bu.map(deriAdresi));
      bu.forEach((k, i) => kisiler.push({ ...YERLER[i + 1], durus: i % 2 ? 'solSalla' : 'dur', deri: adresler[i], esya: k.esya ?? null }));
      if (ekle) kisiler.push({ ...YERLER[bu.length + 1], bos: true });
      if (lobiAnahtari !== anahtar) return;
      const konumlar = await lobiCiz(kisiler);
      if (!konumlar || lobiAnahtari !== anahtar) return;
      lobiKonumlari = konumlar;
    }
    etiketleriCiz(bu, ekle);
  }

  function oklarCiz(sayfalar) {
    oklar.replaceChildren();
    if (sayfalar < 2) return;
    const git = (d) => () => {
      lobiSayfa = (lobiSayfa + d + sayfalar) % sayfalar;
      ciz();
    };
    oklar.append(
      dugme('‹', 'ark-ok ark-ok-sol', git(-1)),
      h('span', 'ark-sayfa-no', `${lobiSayfa + 1} / ${sayfalar}`),
      dugme('›', 'ark-ok ark-ok-sag', git(1)),
    );
    oklar.querySelector('.ark-ok-sol').setAttribute('aria-label', 'Önceki');
    oklar.querySelector('.ark-ok-sag').setAttribute('aria-label', 'Sonraki');
  }

  function etiketleriCiz(bu, ekle) {
    if (!lobiKonumlari) return;
    etiketler.replaceChildren();
    const konum = (e, p) => {
      e.style.left = `${p.x}px`;
      e.style.top = `${p.y}px`;
    };
    const ben = h('div', 'ark-lobi-etiket ark-ben-etiket');
    ben.append(h('b', '', hesap));
    konum(ben, lobiKonumlari[0].kafa);
    etiketler.append(ben);
    bu.forEach((k, i) => {
      const e = h('div', 'ark-lobi-etiket');
      e.dataset.ad = k.ad;
      const ad = h('b', '', k.ad);
      const satir = h('span', 'ark-lobi-durum');
      satir.append(isik(k), document.createTextNode(durumYazisi(k)));
      const bak = dugme('Profiline Bak', 'ark-profil-bak', () => profilAc(k.ad));
      const r = rozet(k.okunmamis ?? 0);
      if (r) bak.append(r);
      e.append(ad, satir, bak);
      konum(e, lobiKonumlari[i + 1].kafa);
      etiketler.append(e);
    });
    if (ekle && lobiKonumlari[bu.length + 1]) {
      const e = dugme('+ Arkadaş ekle', 'ark-lobi-ekle', () => $('#ark-ekle-kutu')?.focus());
      konum(e, lobiKonumlari[bu.length + 1].alt);
      etiketler.append(e);
    }
  }

  // ---- Panels ----
  function panel(baslikMetni, sayi) {
    const p = h('div', 'ark-panel');
    const b = h('h3', '', baslikMetni);
    b.setAttribute('aria-level', '2');
    const r = sayi !== undefined ? rozet(sayi, 'ark-panel-sayi') : null;
    if (r) b.append(r);
    p.append(b);
    return p;
  }

  function panelleriCiz() {
    paneller.replaceChildren();
    if (!hesap) {
      const p = h('div', 'ark-bos-panel');
      p.append(h('p', '', 'Çevrimdışısın. Arkadaşlarını görmek için giriş yap.'), dugme('Giriş yap', 'ark-birincil', () => window.girisAc?.()));
      paneller.append(p);
      return;
    }
    if (!durum) {
      const p = h('div', 'ark-bos-panel');
      p.append(h('p', '', koptu ? 'Arkadaş sunucusuna ulaşılamadı, birazdan yeniden denenecek.' : 'Bağlanıyor…'));
      paneller.append(p);
      return;
    }
    // The player.
    const ben = durum.ben ?? {};
    const p1 = h('div', 'ark-panel ark-ben');
    const ust = h('div', 'ark-ben-ust');
    const yazi = h('div', 'ark-kisi-yazi');
    yazi.append(h('b', '', ben.ad ?? hesap), h('span', '', ben.secim === 'gizli' ? 'Görünmüyorsun' : 'Çevrimiçi'));
    const sec = h('select', 'ark-secim');
    sec.setAttribute('aria-label', 'Müsaitlik');
    for (const [deger, metin] of SECIMLER) {
      const o = h('option', '', metin);
      o.value = deger;
      o.selected = ben.secim === deger;
      sec.append(o);
    }
    sec.addEventListener('change', async () => {
      const c = await dene(() => ark('ayar', { secim: sec.value }));
      if (!c) sec.value = ben.secim ?? 'hazir';
    });
    ust.append(kafa({ ad: hesap, deri: benimDerim() }, 'kafa ark-kafa-buyuk'), yazi, sec);
    p1.append(ust, istatistikler(ben.bilgi, true) ?? h('p', 'ark-soluk', 'Bilgilerin sunucuya girince görünür.'));

    // Requests.
    const gelen = durum.istekler ?? [];
    const giden = durum.gonderilen ?? [];
    const p2 = panel('İstekler', gelen.length);
    p2.classList.add('ark-istekler');
    const liste = h('div', 'ark-liste');
    for (const k of gelen) {
      const s = h('div', 'ark-satir');
      const y = h('div', 'ark-kisi-yazi');
      y.append(h('b', '', k.ad), h('span', '', 'Seni eklemek istiyor'));
      s.append(
        kafa(k),
        y,
        dugme('Kabul', 'ark-kucuk ark-evet', (e, d) =>
          birKez(`kabul\n${k.ad}`, () => dene(() => ark('kabul', { ad: k.ad }), `${k.ad} ile arkadaş oldunuz!`), [d]),
        ),
        dugme('Reddet', 'ark-kucuk', (e, d) => birKez(`ret\n${k.ad}`, () => dene(() => ark('ret', { ad: k.ad })), [d])),
      );
      liste.append(s);
    }
    for (const k of giden) {
      const s = h('div', 'ark-satir');
      const y = h('div', 'ark-kisi-yazi');
      y.append(h('b', '', k.ad), h('span', '', 'Cevap bekleniyor'));
      s.append(
        kafa(k),
        y,
        dugme('Geri al', 'ark-kucuk', (e, d) => birKez(`iptal\n${k.ad}`, () => dene(() => ark('iptal', { ad: k.ad }), 'İstek geri alındı'), [d])),
      );
      liste.append(s);
    }
    if (!gelen.length && !giden.length) liste.append(h('p', 'ark-soluk', 'Bekleyen istek yok.'));
    p2.append(liste);

    // Offline friends.
    const kapali = arkadaslar().filter((k) => !cevrimici(k));
    const p3 = panel('Çevrimdışı');
    const l3 = h('div', 'ark-liste');
    for (const k of kapali) {
      const s = h('button', 'ark-satir ark-satir-dugme');
      s.type = 'button';
      s.dataset.ad = k.ad;
      const y = h('div', 'ark-kisi-yazi');
      y.append(h('b', '', k.ad), h('span', '', durumYazisi(k)));
      s.append(kafa(k), y);
      const r = rozet(k.okunmamis ?? 0);
      if (r) s.append(r);
      s.addEventListener('click', () => profilAc(k.ad));
      l3.append(s);
    }
    if (!kapali.length) {
      l3.append(h('p', 'ark-soluk', arkadaslar().length ? 'Bütün arkadaşların çevrimiçi!' : 'Yukarıya oyuncu adı yazıp ilk arkadaşını ekle.'));
    }
    p3.append(l3);
    paneller.append(p1, p2, p3);
  }

  // ---- Profile ----
  let profilCiz = null;
  let profilSahneAnahtari = null;
  let profilIskeleti = null; // the name the skeleton was built for

  function profilAc(ad) {
    if (!sayfaAcik()) sayfaGit(4);
    profilAd = ad;
    sohbet = { ad, mesajlar: [], daha: false, yukleniyor: false };
    profilIskeleti = null;
    const odakVardi = document.activeElement && document.activeElement !== document.body;
    ciz();
    // What opened the profile is hidden with the lists now: the keyboard goes on from its back button.
    const simdi = document.activeElement;
    if (odakVardi && (!simdi || simdi === document.body || !simdi.checkVisibility())) profilEl.querySelector('.ark-geri')?.focus();
    const n = nesil;
    ark(`profil?ad=${encodeURIComponent(ad)}`).then(
      (p) => {
        if (n !== nesil || profilAd !== ad) return;
        ortaklar = Array.isArray(p?.ortak) ? p.ortak : [];
        ciz();
      },
      () => {},
    );
    sohbetYukle();
  }
  let ortaklar = [];
  // The profile's 3D scene is made for one friend's skeleton; it goes with it, GL context and all.
  function profilSahnesiBirak() {
    profilCiz?.birak?.();
    profilCiz = null;
  }

  function profilKapat() {
    profilSahnesiBirak();
    profilAd = null;
    ortaklar = [];
    profilIskeleti = null;
    profilSahneAnahtari = null;
    sohbet = { ad: null, mesajlar: [], daha: false, yukleniyor: false };
    for (const m of document.querySelectorAll('.ark-acilir')) m.remove();
  }

  function sessizDegistir(ad) {
    if (sessiz.has(ad)) sessiz.delete(ad);
    else sessiz.add(ad);
    sessizKaydet();
    ciz();
  }

  function profilIskeletiKur(k) {
    profilSahnesiBirak();
    profilEl.innerHTML = `
      <button type="button" class="ikincil ark-geri"><svg viewBox="0 0 24 24"><path d="M15 5l-7 7 7 7" fill="none" stroke-width="2.4"/></svg>Arkadaşlar</button>
      <div class="ark-p-sol">
        <canvas id="ark-profil-tuval" width="440" height="560"></canvas>
        <h2 class="ark-p-ad"></h2>
        <p class="ark-p-durum"></p>
        <p class="ark-p-gun"></p>
        <div class="ark-p-eylemler"></div>
      </div>
      <div class="ark-p-orta"></div>
      <div class="ark-sohbet">
        <div class="ark-s-ust"></div>
        <div class="ark-akis"></div>
        <div class="ark-hizli"></div>
        <form class="ark-yaz" autocomplete="off">
          <input class="ark-yaz-kutu" maxlength="300" spellcheck="false">
          <button type="submit" class="ark-gonder" aria-label="Gönder" title="Gönder"><svg viewBox="0 0 24 24"><path d="M3 20l18-8L3 4v6l12 2-12 2z"/></svg></button>
        </form>
      </div>`;
    profilEl.querySelector('.ark-geri').addEventListener('click', () => {
      const ad = profilAd;
      const odakta = profilEl.contains(document.activeElement);
      profilKapat();
      ciz();
      if (odakta) (paneller.querySelector(`.ark-satir-dugme[data-ad="${CSS.escape(ad ?? '')}"]`) ?? yan[4])?.focus();
    });
    const kutu = profilEl.querySelector('.ark-yaz-kutu');
    kutu.placeholder = `${k.ad} adlı arkadaşına yaz…`;
    kutu.addEventListener('keydown', (e) => e.stopPropagation());
    profilEl.querySelector('.ark-yaz').addEventListener('submit', (e) => {
      e.preventDefault();
      gonder(kutu.value);
    });
    const hizli = profilEl.querySelector('.ark-hizli');
    for (const m of ['Geliyorum!', 'Neredesin?', 'Biraz sonra']) hizli.append(dugme(m, 'ark-hizli-dugme', () => gonder(m)));
    const akis = profilEl.querySelector('.ark-akis');
    akis.addEventListener('scroll', () => {
      if (akis.scrollTop <= 40) eskileriYukle();
    });
    akisIdleri = null;
    profilCiz = window.veltoKarakter?.lobi ? window.veltoKarakter.lobi(profilEl.querySelector('#ark-profil-tuval'), { uzak: 96, egim: 0.08, yukari: 17, zemin: false }) : null;
    profilSahneAnahtari = null;
    profilIskeleti = k.ad;
  }

  function eylemleriCiz(k) {
    const kutu = profilEl.querySelector('.ark-p-eylemler');
    const anahtar = JSON.stringify([k.ad, k.durum === 'oyunda', sessiz.has(k.ad)]);
    if (kutu.dataset.anahtar === anahtar) return;
    kutu.dataset.anahtar = anahtar;
    kutu.replaceChildren();
    const n = nesil;
    const ad = k.ad;
    if (k.durum === 'oyunda') {
      kutu.append(dugme('Birlikte Oyna', 'ark-birincil', () => oyna(window.veltoOyunSunucusu ?? null)));
    } else {
      kutu.append(
        dugme('Oyuna Çağır', 'ark-birincil', (e, d) =>
          birKez(`davet\n${ad}\noyun`, async () => {
            if (await dene(() => ark('davet', { ad, tur: 'oyun' }), `${ad} oyuna çağrıldı`)) if (n === nesil) sohbetYukle();
          }, [d]),
        ),
      );
    }
    kutu.append(
      dugme('Takıma Al', 'ikincil', (e, d) =>
        birKez(`davet\n${ad}\ntakim`, async () => {
          if (await dene(() => ark('davet', { ad, tur: 'takim' }), `${ad} takımına davet edildi`)) if (n === nesil) sohbetYukle();
        }, [d]),
      ),
    );
    const uc = dugme('…', 'ikincil ark-uc', (e, d) => menuAc(d.parentElement, ad));
    uc.setAttribute('aria-label', 'Diğer');
    kutu.append(uc);
  }

  // The "…" menu; removing and blocking ask for a second click.
  function menuAc(yer, ad) {
    const onayli = (metin, is) => {
      const d = dugme(metin, 'ark-menu-satir ark-tehlike', async () => {
        if (!d.dataset.emin) {
          d.dataset.emin = '1';
          d.textContent = 'Emin misin? Bir daha tıkla';
          return;
        }
        for (const m of document.querySelectorAll('.ark-acilir')) m.remove();
        await is();
      });
      return d;
    };
    const m = acilir(yer, [
      dugme(sessiz.has(ad) ? 'Sesini aç' : 'Sessize al', 'ark-menu-satir', () => {
        m.remove();
        sessizDegistir(ad);
      }),
      dugme('Şikayet et', 'ark-menu-satir', () => {
        m.replaceChildren(
          araBaslik('Neden?'),
          ...SIKAYET_NEDENLERI.map((neden) =>
            dugme(neden, 'ark-menu-satir', () => {
              m.remove();
              dene(() => ark('sikayet', { ad, neden }), 'Şikayetin yetkililere iletildi');
            }),
          ),
        );
        veltoErisim.odaklanabilirler(m)[0]?.focus();
      }),
      onayli('Arkadaşlıktan çıkar', () => dene(() => ark('sil', { ad }), `${ad} arkadaşlıktan çıkarıldı`)),
      onayli('Engelle', () => dene(() => ark('engelle', { ad }), `${ad} engellendi`)),
    ], 'Diğer');
    m.classList.add('ark-menu');
  }

  function profilOrtaCiz(k) {
    const orta = profilEl.querySelector('.ark-p-orta');
    orta.replaceChildren();
    // The friend's wing.
    const b1 = h('div', 'ark-kutu');
    b1.append(h('h3', '', 'Takılı kanadı'));
    const oge = k.esya ? window.veltoKatalog?.oge(k.esya) : null;
    if (oge && ['sirt', 'pelerin'].includes(oge.kat)) {
      const satir = h('div', 'ark-kanat');
      const img = h('img', 'ark-kanat-resim');
      img.alt = '';
      window.veltoKarakter?.esyaResmi(oge.id).then((a) => a && (img.src = a), () => {});
      const benim = (localStorage.getItem('veltoKanat') || null) === oge.id;
      const d = benim
        ? h('span', 'ark-soluk', 'Sende de takılı')
        : dugme('Ben de takayım', 'ark-kucuk ark-evet', async () => {
            await window.kanatTak?.(oge.id);
            mesaj(`${oge.ad} takıldı`);
            ciz();
          });
      satir.append(img, h('b', '', oge.ad), d);
      b1.append(satir);
    } else {
      b1.append(h('p', 'ark-soluk', 'Kanat takmamış.'));
    }
    // Statistics.
    const b2 = h('div', 'ark-kutu');
    b2.append(h('h3', '', 'Bilgileri'), istatistikler(k.bilgi, false) ?? h('p', 'ark-soluk', 'Sunucuya girince görünür.'));
    // Mutual friends.
    const b3 = h('div', 'ark-kutu');
    const b3b = h('h3', '', 'Ortak arkadaşlar ');
    b3b.append(h('span', 'ark-soluk', String(ortaklar.length)));
    b3.append(b3b);
    const l = h('div', 'ark-ortaklar');
    for (const o of ortaklar.slice(0, 4)) {
      const d = dugme('', 'ark-ortak', () => arkadas(o.ad) && profilAc(o.ad));
      d.append(kafa(o), h('small', '', o.ad));
      l.append(d);
    }
    b3.append(l);
    orta.append(b1, b2, b3);
  }

  function sohbetUstCiz(k) {
    const ust = profilEl.querySelector('.ark-s-ust');
    ust.replaceChildren();
    const y = h('div', 'ark-kisi-yazi');
    y.append(h('b', '', k.ad), h('span', '', durumYazisi(k)));
    const zil = dugme('', `ark-zil ${sessiz.has(k.ad) ? 'sessiz' : ''}`, () => sessizDegistir(k.ad));
    zil.title = sessiz.has(k.ad) ? 'Sesini aç' : 'Sessize al';
    zil.setAttribute('aria-label', zil.title);
    zil.innerHTML = sessiz.has(k.ad)
      ? '<svg viewBox="0 0 24 24"><path d="M12 22a2 2 0 0 0 2-2h-4a2 2 0 0 0 2 2zm6-6V11c0-3-2-5.5-4.5-6V4a1.5 1.5 0 0 0-3 0v1C8 5.5 6 8 6 11v5l-2 2v1h16v-1zM3 3l18 18-1.4 1.4L1.6 4.4z"/></svg>'
      : '<svg viewBox="0 0 24 24"><path d="M12 22a2 2 0 0 0 2-2h-4a2 2 0 0 0 2 2zm6-6V11c0-3-2-5.5-4.5-6V4a1.5 1.5 0 0 0-3 0v1C8 5.5 6 8 6 11v5l-2 2v1h16v-1z"/></svg>';
    ust.append(kafa(k), isik(k), y, zil);
  }

  function profilDoldur() {
    const k = arkadas(profilAd);
    if (!k) return;
    if (profilIskeleti !== k.ad) profilIskeletiKur(k);
    profilEl.querySelector('.ark-p-ad').textContent = k.ad;
    profilEl.querySelector('.ark-p-durum').replaceChildren(isik(k), document.createTextNode(durumYazisi(k)));
    profilEl.querySelector('.ark-p-gun').textContent = k.gun ? `${k.gun} gündür arkadaşsınız` : 'Bugün arkadaş oldunuz';
    eylemleriCiz(k);
    profilOrtaCiz(k);
    sohbetUstCiz(k);
    akisCiz();
    const sahneAnahtari = JSON.stringify([k.ad, k.skin ?? null, k.esya ?? null]);
    if (profilCiz && sahneAnahtari !== profilSahneAnahtari) {
      profilSahneAnahtari = sahneAnahtari;
      deriAdresi(k).then((deri) => {
        if (profilSahneAnahtari === sahneAnahtari) profilCiz([{ x: 0, z: 0, aci: 0.25, durus: 'sagSalla', kaide: 1, deri, esya: k.esya ?? null }]);
      });
    }
  }

  // ---- Chat ----
  async function sohbetYukle() {
    const ad = sohbet.ad;
    const n = nesil;
    if (!ad) return;
    let c;
    try {
      c = await ark(`mesajlar?ad=${encodeURIComponent(ad)}`);
    } catch {
      return;
    }
    if (n !== nesil || sohbet.ad !== ad || !c) return;
    const gelen = Array.isArray(c.mesajlar) ? c.mesajlar : [];
    const ilk = gelen[0]?.id;
    const eskiler = ilk === undefined ? [] : sohbet.mesajlar.filter((m) => m.id < ilk);
    sohbet.daha = eskiler.length ? sohbet.daha : !!c.daha;
    sohbet.mesajlar = [...eskiler, ...gelen];
    akisCiz(true);
  }

  async function eskileriYukle() {
    if (!sohbet.daha || sohbet.yukleniyor || !sohbet.mesajlar.length) return;
    const ad = sohbet.ad;
    const n = nesil;
    const once = sohbet.mesajlar[0].id;
    sohbet.yukleniyor = true;
    let c = null;
    try {
      c = await ark(`mesajlar?ad=${encodeURIComponent(ad)}&once=${encodeURIComponent(String(once))}`);
    } catch {
      c = null;
    } finally {
      if (sohbet.ad === ad) sohbet.yukleniyor = false;
    }
    if (!c || n !== nesil || sohbet.ad !== ad) return;
    const akis = profilEl.querySelector('.ark-akis');
    const capa = akis?.querySelector(`[data-id="${CSS.escape(String(once))}"]`);
    const onceUst = capa ? capa.getBoundingClientRect().top : 0;
    sohbet.mesajlar = [...(c.mesajlar ?? []).filter((m) => m.id < once), ...sohbet.mesajlar];
    sohbet.daha = !!c.daha;
    akisCiz();
    // The view stays on the message that was at the top.
    const yeniCapa = akis?.querySelector(`[data-id="${CSS.escape(String(once))}"]`);
    if (capa && yeniCapa) {
      const olcek = akis.getBoundingClientRect().height / akis.offsetHeight || 1;
      akis.scrollTop += (yeniCapa.getBoundingClientRect().top - onceUst) / olcek;
    }
  }

  // The input empties at once, so a second Enter finds nothing to send; a failed message comes
  // back into it when nothing new was typed meanwhile. The same text is not sent twice at once
  // (a quick reply pressed twice).
  async function gonder(metin) {
    const yazi = metin.trim();
    const ad = sohbet.ad;
    if (!yazi || !ad) return;
    const kutu = profilEl.querySelector('.ark-yaz-kutu');
    await birKez(`mesaj\n${ad}\n${yazi}`, async () => {
      const kutudan = kutu?.value === metin;
      if (kutudan) kutu.value = '';
      const c = await dene(() => ark('mesaj', { ad, metin: yazi }));
      if (!c) {
        if (kutudan && kutu.isConnected && kutu.value === '') kutu.value = metin;
        return;
      }
      if (sohbet.ad === ad) sohbetYukle();
    });
  }

  const iki = (n) => String(n).padStart(2, '0');
  function gunBasligi(zaman) {
    const g = new Date(zaman);
    const bugun = new Date();
    const dun = new Date(bugun.getFullYear(), bugun.getMonth(), bugun.getDate() - 1);
    const ayni = (a, b) => a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
    if (ayni(g, bugun)) return 'Bugün';
    if (ayni(g, dun)) return 'Dün';
    return `${g.getDate()} ${AYLAR[g.getMonth()]}`;
  }

  let akisIdleri = null;
  function akisCiz(sonaKaydir = false) {
    const akis = profilEl.querySelector('.ark-akis');
    if (!akis) return;
    const idler = sohbet.mesajlar.map((m) => m.id).join(',');
    if (idler === akisIdleri) return;
    akisIdleri = idler;
    akis.replaceChildren();
    if (!sohbet.mesajlar.length) {
      akis.append(h('p', 'ark-bos-sohbet', 'Henüz mesaj yok, ilk yazan sen ol!'));
      return;
    }
    const d = window.veltoDokular ?? {};
    let gun = null;
    for (const m of sohbet.mesajlar) {
      const z = new Date(m.zaman);
      if (z.toDateString() !== gun) {
        gun = z.toDateString();
        akis.append(h('div', 'ark-gun', gunBasligi(m.zaman)));
      }
      const saat = `${iki(z.getHours())}:${iki(z.getMinutes())}`;
      if (m.tur === 'oyun' || m.tur === 'takim') {
        const takim = m.tur === 'takim';
        const kart = h('div', `ark-davet ${m.ben ? 'benim' : ''}`);
        kart.dataset.id = String(m.id);
        const ikon = d[takim ? 'item/diamond_sword' : 'item/compass_00'];
        if (ikon) {
          const img = h('img');
          img.alt = '';
          img.src = ikon;
          kart.append(img);
        }
        const y = h('div', 'ark-kisi-yazi');
        y.append(
          h('b', '', takim ? 'Takım daveti' : 'Oyuna çağrı'),
          h('span', '', m.ben ? `${saat} · sen gönderdin` : takim ? `${sohbet.ad} seni takımına çağırıyor` : `${sohbet.ad} seni oyuna çağırıyor`),
        );
        kart.append(y);
        if (!m.ben) {
          const ad = sohbet.ad;
          kart.append(
            takim
              ? dugme('Katıl', 'ark-kucuk ark-evet', () => dene(() => ark('davet-kabul', { ad, id: m.id }), 'Takıma katılma isteğin gönderildi'))
              : dugme('Oyna', 'ark-kucuk ark-evet', () => oyna(window.veltoOyunSunucusu ?? null)),
          );
        }
        akis.append(kart);
      } else {
        const b = h('div', `ark-balon ${m.ben ? 'benim' : ''}`);
        b.dataset.id = String(m.id);
        b.append(h('span', '', m.metin ?? ''), h('time', '', saat));
        akis.append(b);
      }
    }
    if (sonaKaydir) akis.scrollTop = akis.scrollHeight;
  }

  // ---- Drawing everything ----
  function ciz() {
    veltoErisim.odakKoru($('#kart-arkadas'), kartCiz);
    rozetCiz();
    if (!sayfaAcik()) return;
    baslikGuncelle();
    const profilVar = !!(profilAd && durum && arkadas(profilAd));
    profilEl.hidden = !profilVar;
    for (const e of [baslik, lobiTuvali, etiketler, oklar, paneller]) e.hidden = profilVar;
    if (profilVar) {
      veltoErisim.odakKoru(profilEl, profilDoldur);
      return;
    }
    veltoErisim.odakKoru(paneller, panelleriCiz);
    if (hesap && durum) {
      lobiyiCiz().catch((e) => console.error(e));
    } else {
      lobiTuvali.hidden = true;
      etiketler.replaceChildren();
      oklar.replaceChildren();
      lobiAnahtari = null;
    }
  }

  // ---- Events ----
  async function giyileniGonder() {
    let esya = null;
    try {
      const s = await invoke('kozmetik_oku');
      esya = s && typeof s === 'object' ? s.esya : localStorage.getItem('veltoKanat') || null;
    } catch {
      esya = localStorage.getItem('veltoKanat') || null;
    }
    if (hesap) ark('ayar', { esya }).catch(() => {});
  }

  window.addEventListener('velto-hesap', (e) => {
    const yeni = typeof e.detail === 'string' ? e.detail : null;
    hesap = yeni;
    durum = null;
    koptu = false;
    profilKapat();
    nesil++;
    lobiAnahtari = null;
    baslikKur();
    ciz();
    if (yeni) {
      yokla(nesil);
      giyileniGonder();
    }
  });
  window.addEventListener('velto-esya', (e) => {
    if (hesap) ark('ayar', { esya: e.detail ?? null }).catch(() => {});
    if (sayfaAcik()) ciz();
  });
  window.addEventListener('velto-dokular', () => {
    kafalar.clear();
    ciz();
  });
  window.addEventListener('velto-karakter', () => ciz());

  sayfaEkle(4, {
    el,
    kendiZemini: true,
    acildi: () => {
      profilKapat();
      ciz();
    },
    kapandi: () => {
      profilKapat();
    },
  });
  baslikKur();
  kartCiz();
})();
