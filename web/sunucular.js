// Servers page: the showcase of our game server with its live status, the slideshow, the
// feature cards with their commands, and the player's own servers (kept in local storage) with
// the add dialog. Status comes only from `sunucu_durumu`; the page asks again every 30 seconds
// while it is open and the window is not hidden.
(() => {
  'use strict';

  const VITRIN = { ad: 'VeltoMC SMP', adres: window.veltoOyunSunucusu ?? '' };
  const ANAHTAR = 'velto-sunucular';
  const YENILEME = 30000;
  const SLAYT_SURESI = 5000;
  const SLAYTLAR = ['lobi', 'koy', 'meydan', 'kiraz', 'gundogumu'];
  const ORNEK = 'oyun.ornek.com ya da 192.168.1.20:25565';
  const ADRES_KURALI = /^[A-Za-z0-9_][A-Za-z0-9._-]{0,252}(?::(\d{1,5}))?$/;

  const kucuk = (s) => String(s ?? '').toLocaleLowerCase('tr');
  const hataMetni = (h) => (typeof h === 'string' ? h : (h?.hata ?? String(h)));
  const el = (etiket, sinif, metin) => {
    const e = document.createElement(etiket);
    if (sinif) e.className = sinif;
    if (metin !== undefined) e.textContent = metin;
    return e;
  };

  // ---- Pure rules (also used by the tests through window.veltoSunucuKurallari) ----

  // Signal bars from the response time; no answer, no bars.
  function cubukSayisi(ms) {
    if (typeof ms !== 'number' || !Number.isFinite(ms)) return 0;
    if (ms < 60) return 5;
    if (ms < 110) return 4;
    if (ms < 190) return 3;
    if (ms < 320) return 2;
    return 1;
  }

  const KUCUK_HARFLER = {
    ᴀ: 'a', ʙ: 'b', ᴄ: 'c', ᴅ: 'd', ᴇ: 'e', ꜰ: 'f', ɢ: 'g', ʜ: 'h', ɪ: 'ı', ᴊ: 'j', ᴋ: 'k', ʟ: 'l',
    ᴍ: 'm', ɴ: 'n', ᴏ: 'o', ᴘ: 'p', ǫ: 'q', ʀ: 'r', ꜱ: 's', ᴛ: 't', ᴜ: 'u', ᴠ: 'v', ᴡ: 'w', ʏ: 'y',
    ᴢ: 'z',
  };
  // The announcement is the description's second line in plain letters: server lists write it in
  // small capitals with decorations, and only the part after the last "•" is the news itself.
  function duyuru(motd) {
    const satirlar = String(motd ?? '').split('\n');
    if (satirlar.length < 2) return '';
    let t = [...satirlar[1]].map((h) => KUCUK_HARFLER[h] ?? h).join('');
    t = t.replace(/[『』↳↲»«]/g, '').replace(/\s+/g, ' ').trim();
    const nokta = t.lastIndexOf('•');
    if (nokta >= 0) t = t.slice(nokta + 1).trim();
    if (!t) return '';
    const [ilk, ...kalan] = [...t];
    return ilk.toLocaleUpperCase('tr') + kalan.join('');
  }

  // The add dialog's address rule: the text must look like host[:port] with a port 1-65535.
  function adresGecerli(adres) {
    const m = ADRES_KURALI.exec(adres);
    if (!m) return false;
    if (m[1] === undefined) return true;
    const port = Number(m[1]);
    return port >= 1 && port <= 65535;
  }

  function doluluk(d) {
    if (!d) return 0;
    return Math.min(100, Math.max(4, (100 * d.cevrimici) / Math.max(1, d.en_fazla)));
  }

  window.veltoSunucuKurallari = { cubukSayisi, duyuru, adresGecerli, doluluk };

  // ---- Stored servers ----
  function listeOku() {
    try {
      const l = JSON.parse(localStorage.getItem(ANAHTAR) ?? '[]');
      if (!Array.isArray(l)) return [];
      return l.filter((s) => s && typeof s.ad === 'string' && typeof s.adres === 'string');
    } catch {
      return [];
    }
  }
  let sunucular = listeOku();
  const listeKaydet = () => localStorage.setItem(ANAHTAR, JSON.stringify(sunucular));

  // address -> status object, or null after a failed query; no entry while the first one runs
  const durumlar = new Map();

  // ---- Page skeleton ----
  const sayfa = el('section', 'sayfa sunucular-sayfa');
  sayfa.id = 'sunucular';
  sayfa.innerHTML = `
    <div class="sn-zemin"><i></i><i></i></div>
    <header class="sn-ust">
      <div><h1>Sunucular</h1><p>Sunucumuzun durumu, komutlar ve kendi sunucuların</p></div>
      <label class="sn-ara"><svg viewBox="0 0 24 24"><path d="M10 3a7 7 0 1 0 4.2 12.6l4.6 4.6 1.4-1.4-4.6-4.6A7 7 0 0 0 10 3zm0 2a5 5 0 1 1 0 10 5 5 0 0 1 0-10z"/></svg><input id="sn-ara" placeholder="Sunucu ya da komut ara…" spellcheck="false" maxlength="60"></label>
      <button id="sn-yenile" class="sn-yenile ikincil" title="Yenile" aria-label="Yenile"><svg viewBox="0 0 24 24"><path d="M12 4a8 8 0 0 1 7.4 5H22l-3.5 4L15 9h2.2A6 6 0 1 0 18 14h2.1A8 8 0 1 1 12 4z"/></svg></button>
    </header>
    <div class="vitrin">
      <div class="slayt">
        <img class="slayt-resim" alt=""><img class="slayt-resim" alt="">
        <div class="slayt-kucukler"></div>
      </div>
      <div class="vitrin-bilgi">
        <div class="vitrin-baslik">
          <img id="vitrin-simge" class="vitrin-simge" src="img/sunucu/simge.png" alt="">
          <div><h2>${VITRIN.ad}</h2><span class="vitrin-adres"></span></div>
          <span id="vitrin-rozet" class="canli-rozet bekliyor">BAĞLANIYOR</span>
        </div>
        <p id="vitrin-duyuru" class="vitrin-duyuru" hidden></p>
        <p class="vitrin-yazi">Takımını topla, baskın at, pazarda zengin ol. Premium gerekmez, telefondan da girilir.</p>
        <div class="vitrin-olcumler">
          <div class="olcum oyuncu-olcum">
            <div id="vitrin-halka" class="halka"><div><b id="vitrin-oyuncu">—</b><small id="vitrin-en-fazla">oyuncu</small></div></div>
          </div>
          <div class="olcum"><b id="vitrin-ms">—</b><span id="vitrin-cubuk" class="sinyal buyuk"></span><small>gecikme</small></div>
          <div class="olcum"><b>1.19 – 26.3</b><small>sürüm</small></div>
          <div class="olcum"><b>Java + Bedrock</b><small>telefon da girer</small></div>
        </div>
        <div class="vitrin-dugmeler">
          <button id="vitrin-katil" class="sn-katil">SUNUCUYA KATIL</button>
          <button id="vitrin-kopyala" class="ikincil">Adresi kopyala</button>
        </div>
      </div>
    </div>
    <div class="sn-alt">
      <section class="ozellikler">
        <h3>Sunucuda neler var <small>komuta tıkla, kopyalansın</small></h3>
        <div id="ozellik-kartlari" class="ozellik-kartlari"></div>
      </section>
      <section class="sunucularim">
        <h3>Sunucularım <button id="sn-ekle" class="sn-ekle">+ Sunucu ekle</button></h3>
        <div id="sn-liste" class="sn-liste"></div>
      </section>
    </div>
    <div id="sn-pencere" class="sn-pencere" role="dialog" aria-modal="true" aria-labelledby="sn-pencere-baslik" hidden>
      <form id="sn-form" class="sn-form" autocomplete="off" novalidate>
        <h2 id="sn-pencere-baslik">Sunucu ekle</h2>
        <label class="alan"><span>Sunucu adı</span><input id="sn-ad" maxlength="40" placeholder="Arkadaşımın sunucusu" spellcheck="false"></label>
        <label class="alan"><span>Adres</span><input id="sn-adres" maxlength="260" placeholder="${ORNEK}" spellcheck="false"></label>
        <p id="sn-hata" class="sn-hata" role="alert"></p>
        <div class="sn-form-dugmeler"><button type="button" id="sn-vazgec" class="ikincil">Vazgeç</button><button type="submit" class="sn-katil">Ekle</button></div>
      </form>
    </div>`;
  $('#sayfalar').append(sayfa);
  const q = (s) => sayfa.querySelector(s);
  q('.vitrin-adres').textContent = VITRIN.adres;

  // ---- Clipboard ----
  async function kopyala(metin) {
    try {
      if (navigator.clipboard?.writeText) {
        await navigator.clipboard.writeText(metin);
        return true;
      }
    } catch {
      // fall through to the older way
    }
    const alan = document.createElement('textarea');
    alan.value = metin;
    alan.style.position = 'fixed';
    alan.style.opacity = '0';
    document.body.append(alan);
    alan.select();
    let tamam = false;
    try {
      tamam = document.execCommand('copy');
    } catch {
      tamam = false;
    }
    alan.remove();
    return tamam;
  }

  // ---- Signal bars ----
  function sinyalCiz(kutu, durum) {
    const n = durum ? cubukSayisi(durum.ms) : 0;
    kutu.replaceChildren(...Array.from({ length: 5 }, (_, i) => el('i', i < n ? 'dolu' : '')));
    kutu.dataset.cubuk = String(n);
    kutu.setAttribute('role', 'img');
    kutu.setAttribute('aria-label', `${n} çubuk`);
  }

  // ---- Showcase ----
  function vitrinCiz() {
    const d = durumlar.get(VITRIN.adres);
    const rozet = q('#vitrin-rozet');
    rozet.textContent = d ? 'CANLI' : d === null ? 'ULAŞILAMADI' : 'BAĞLANIYOR';
    rozet.className = `canli-rozet ${d ? 'canli' : d === null ? 'gri' : 'bekliyor'}`;
    const yazi = d ? duyuru(d.motd) : '';
    q('#vitrin-duyuru').hidden = !yazi;
    q('#vitrin-duyuru').textContent = yazi ? `★ ${yazi}` : '';
    q('#vitrin-simge').src = d?.simge || 'img/sunucu/simge.png';
    q('#vitrin-oyuncu').textContent = d ? String(d.cevrimici) : '—';
    q('#vitrin-en-fazla').textContent = d ? `oyuncu / ${d.en_fazla}` : 'oyuncu';
    q('#vitrin-halka').style.setProperty('--doluluk', `${doluluk(d)}`);
    q('#vitrin-ms').innerHTML = '';
    if (d) q('#vitrin-ms').append(String(d.ms), el('small', 'birim', ' ms'));
    else q('#vitrin-ms').textContent = '—';
    sinyalCiz(q('#vitrin-cubuk'), d);
  }

  // ---- Feature cards ----
  // Each card has a small block drawing of its own (a house, crossed swords, coins, a chest),
  // written as rows of a 12 by 12 grid.
  const RESIMLER = {
    ev: ['.....##.....', '....####....', '...######...', '..########..', '.##########.', '############', '.#........#.', '.#.##..##.#.', '.#.##..##.#.', '.#........#.', '.#...##...#.', '.#...##...#.'],
    kilic: ['#..........#', '##........##', '.##......##.', '..##....##..', '...##..##...', '....####....', '....####....', '...##..##...', '.###....###.', '.##......##.', '##........##', '#..........#'],
    para: ['...####.....', '..#....#....', '..#.##.#....', '..#....#....', '...####.....', '.....####...', '....#....#..', '....#.##.#..', '....#....#..', '.....####...', '............', '############'],
    sandik: ['............', '.##########.', '#..........#', '#..........#', '############', '#....##....#', '#....##....#', '#..........#', '#..........#', '#..........#', '############', '............'],
  };
  const resimSvg = (satirlar) =>
    `<svg viewBox="0 0 12 12" shape-rendering="crispEdges">${satirlar
      .flatMap((satir, y) => [...satir].map((h, x) => (h === '#' ? `<rect x="${x}" y="${y}" width="1" height="1"/>` : '')))
      .join('')}</svg>`;
  const OZELLIKLER = [
    { ad: 'Survival ve Takım', yazi: 'Evini kur, takımını topla.', komutlar: ['/rtp', '/takım'], kelimeler: 'survival takım ev klan rtp ışınlan arsa', renk: 'yesil', resim: 'ev' },
    { ad: 'Düello', yazi: 'Kendi eşyalarınla meydan oku.', komutlar: ['/duello'], kelimeler: 'düello duello pvp kapışma dövüş', renk: 'kirmizi', resim: 'kilic' },
    { ad: 'Pazar ve İhale', yazi: 'Sat, ihaleye koy, sipariş doldur.', komutlar: ['/ah', '/orders'], kelimeler: 'pazar ihale ah sipariş orders ticaret para market', renk: 'sari', resim: 'para' },
    { ad: 'Hazine Sandıkları', yazi: 'Oynadıkça anahtar birikir.', komutlar: ['/anahtar'], kelimeler: 'hazine sandık anahtar kasa ödül', renk: 'mor', resim: 'sandik' },
  ];
  const ozellikKutusu = q('#ozellik-kartlari');
  const ozellikKartlari = OZELLIKLER.map((o) => {
    const kart = el('div', `ozellik ${o.renk}`);
    const resim = el('span', 'ozellik-resim');
    resim.innerHTML = resimSvg(RESIMLER[o.resim]);
    kart.append(resim, el('h4', '', o.ad), el('p', '', o.yazi));
    const satir = el('div', 'komutlar');
    for (const k of o.komutlar) {
      const d = el('button', 'komut', k);
      d.title = 'Kopyala';
      d.addEventListener('click', async () => {
        if (await kopyala(k)) mesaj(`${k} kopyalandı; oyunda sohbete yapıştır.`);
        else mesaj('Kopyalanamadı.');
      });
      satir.append(d);
    }
    kart.append(satir);
    kart.dataset.arama = kucuk([o.kelimeler, o.ad, o.yazi, ...o.komutlar].join(' '));
    ozellikKutusu.append(kart);
    return kart;
  });

  // ---- Player's servers ----
  const aramaKutusu = q('#sn-ara');
  function listeCiz() {
    const aranan = kucuk(aramaKutusu.value.trim());
    for (const k of ozellikKartlari) k.classList.toggle('soluk', aranan !== '' && !k.dataset.arama.includes(aranan));
    const liste = q('#sn-liste');
    const gorunen = sunucular.filter((s) => !aranan || kucuk(s.ad).includes(aranan) || kucuk(s.adres).includes(aranan));
    if (gorunen.length === 0) {
      const serit = el('button', 'sn-bos');
      serit.append(el('b', '', 'Kendi sunucunu ekle'), el('span', '', 'Adresini yaz; arkadaşının sunucusuna da buradan gir.'));
      serit.addEventListener('click', pencereAc);
      liste.replaceChildren(serit);
      return;
    }
    liste.replaceChildren(
      ...gorunen.map((s, sira) => {
        const d = durumlar.get(s.adres);
        const satir = el('div', 'sn-satir');
        satir.dataset.adres = s.adres;
        let simge;
        if (d?.simge) {
          simge = el('img', 'sn-simge');
          simge.src = d.simge;
          simge.alt = '';
        } else {
          simge = el('span', 'sn-simge harf', [...s.ad][0]?.toLocaleUpperCase('tr') ?? '?');
        }
        const yazi = el('div', 'sn-yazi');
        yazi.append(el('b', 'sn-ad', s.ad), el('span', 'sn-adres', s.adres + (d === null ? ' · ulaşılamadı' : '')));
        yazi.title = `${s.ad}\n${s.adres}`;
        const sinyal = el('span', 'sinyal');
        sinyalCiz(sinyal, d);
        const sayi = el('span', 'sn-sayi', d ? `${d.cevrimici} / ${d.en_fazla}` : '—');
        const katil = el('button', 'sn-katil kucuk', 'Katıl');
        katil.addEventListener('click', () => oyna(s.adres));
        const sil = el('button', 'sn-sil', '✕');
        sil.title = 'Listeden sil';
        sil.setAttribute('aria-label', 'Listeden sil');
        sil.addEventListener('click', () => {
          sunucular = sunucular.filter((x) => x !== s);
          listeKaydet();
          durumlar.delete(s.adres);
          listeCiz();
          // The row with the focus is gone: the next row's delete button, else the add button.
          const sonraki = q(`#sn-liste .sn-satir:nth-child(${Math.min(sira + 1, sunucular.length)}) .sn-sil`);
          (sonraki ?? q('#sn-liste .sn-bos') ?? q('#sn-ekle')).focus();
        });
        satir.append(simge, yazi, sinyal, sayi, katil, sil);
        return satir;
      }),
    );
  }
  aramaKutusu.addEventListener('input', listeCiz);

  // ---- Status queries ----
  const yenileDugme = q('#sn-yenile');
  let yenilemeSirasi = 0;
  async function sorgula(adres) {
    let d = null;
    try {
      const c = await invoke('sunucu_durumu', { adres });
      d = c && typeof c === 'object' ? c : null;
    } catch {
      d = null;
    }
    // A server removed meanwhile stays removed.
    if (adres !== VITRIN.adres && !sunucular.some((s) => s.adres === adres)) return;
    durumlar.set(adres, d);
    vitrinCiz();
    listeCiz();
  }
  async function hepsiniSorgula() {
    const bu = ++yenilemeSirasi;
    yenileDugme.classList.add('donuyor');
    const adresler = [VITRIN.adres, ...sunucular.map((s) => s.adres)];
    await Promise.all([...new Set(adresler)].map(sorgula));
    setTimeout(() => {
      if (bu === yenilemeSirasi) yenileDugme.classList.remove('donuyor');
    }, 500);
  }
  yenileDugme.addEventListener('click', hepsiniSorgula);

  // ---- Slideshow ----
  const slaytResimleri = [...sayfa.querySelectorAll('.slayt-resim')];
  const zeminler = [...sayfa.querySelectorAll('.sn-zemin i')];
  const kucukler = q('.slayt-kucukler');
  let slayt = 0;
  let ust = 0;
  let slaytZamanlayici = 0;
  const slaytAdresi = (ad) => `img/sunucu/${ad}.webp`;
  // The blurred background of each slide, made once and small (the blur hides the pixels):
  // otherwise a page-sized layer is blurred again at every frame of its fade, which without a
  // graphics chip costs more than all the rest of the page. Answers the picture's address, or
  // null where the canvas cannot filter (the layer then keeps its own blur).
  const ZEMIN_OLCEGI = 4;
  const bulaniklar = new Map(); // slide address → Promise<address | null>
  function bulanikZemin(adres) {
    if (!bulaniklar.has(adres)) {
      bulaniklar.set(adres, new Promise((coz) => {
        const r = new Image();
        r.onerror = () => coz(null);
        r.onload = () => {
          const t = document.createElement('canvas');
          t.width = Math.round(1680 / ZEMIN_OLCEGI);
          t.height = Math.round(1020 / ZEMIN_OLCEGI);
          const c = t.getContext('2d');
          const suzgec = `blur(${30 / ZEMIN_OLCEGI}px) brightness(0.45) saturate(1.2)`;
          if (!c || !('filter' in c)) return coz(null);
          c.filter = suzgec;
          if (c.filter === 'none') return coz(null);
          // Covering the canvas, and past its edges by the blur's reach, so the edges blur into
          // picture rather than into nothing.
          const kenar = 2 * (30 / ZEMIN_OLCEGI);
          const olcek = Math.max((t.width + 2 * kenar) / r.naturalWidth, (t.height + 2 * kenar) / r.naturalHeight);
          const g = r.naturalWidth * olcek;
          const y = r.naturalHeight * olcek;
          c.drawImage(r, (t.width - g) / 2, (t.height - y) / 2, g, y);
          t.toBlob((b) => coz(b ? URL.createObjectURL(b) : null), 'image/png');
        };
        r.src = adres;
      }));
    }
    return bulaniklar.get(adres);
  }
  function zeminKoy(zemin, adres) {
    zemin.dataset.adres = adres;
    zemin.classList.remove('onceden');
    zemin.style.backgroundImage = `url("${adres}")`;
    bulanikZemin(adres).then((bulanik) => {
      if (!bulanik || zemin.dataset.adres !== adres) return;
      zemin.style.backgroundImage = `url("${bulanik}")`;
      zemin.classList.add('onceden');
    });
  }
  const kucukDugmeler = SLAYTLAR.map((ad, i) => {
    const d = el('button', 'slayt-kucuk');
    d.style.backgroundImage = `url("${slaytAdresi(ad)}")`;
    d.setAttribute('aria-label', `Resim ${i + 1}`);
    d.append(el('i'));
    d.addEventListener('click', () => slaytGoster(i));
    kucukler.append(d);
    return d;
  });
  function slaytGoster(i) {
    slayt = (i + SLAYTLAR.length) % SLAYTLAR.length;
    ust = 1 - ust;
    const adres = slaytAdresi(SLAYTLAR[slayt]);
    slaytResimleri[ust].src = adres;
    zeminKoy(zeminler[ust], adres);
    slaytResimleri[ust].classList.add('ustte');
    zeminler[ust].classList.add('ustte');
    slaytResimleri[1 - ust].classList.remove('ustte');
    zeminler[1 - ust].classList.remove('ustte');
    kucukDugmeler.forEach((d, k) => {
      d.classList.remove('secili');
      if (k === slayt) {
        void d.offsetWidth; // restarts the fill animation
        d.classList.add('secili');
      }
    });
    clearTimeout(slaytZamanlayici);
    if (!sayfa.hidden) slaytZamanlayici = setTimeout(() => slaytGoster(slayt + 1), SLAYT_SURESI);
  }

  // ---- Add dialog ----
  const pencere = q('#sn-pencere');
  const adKutusu = q('#sn-ad');
  const adresKutusu = q('#sn-adres');
  const hataYeri = q('#sn-hata');
  function pencereAc() {
    adKutusu.value = '';
    adresKutusu.value = '';
    hataYeri.textContent = '';
    pencere.hidden = false;
    veltoErisim.pencereTut(pencere, { kapat: pencereKapat, ilk: adKutusu, yedek: q('#sn-ekle') });
  }
  const pencereKapat = () => {
    pencere.hidden = true;
  };
  q('#sn-ekle').addEventListener('click', pencereAc);
  q('#sn-vazgec').addEventListener('click', pencereKapat);
  pencere.addEventListener('mousedown', (e) => {
    if (e.target === pencere) pencereKapat();
  });
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && !pencere.hidden) pencereKapat();
  });
  q('#sn-form').addEventListener('submit', (e) => {
    e.preventDefault();
    const adres = adresKutusu.value.trim();
    const ad = adKutusu.value.trim() || adres;
    if (!adresGecerli(adres)) {
      hataYeri.textContent = `Adres geçersiz. Örnek: ${ORNEK}`;
      adresKutusu.focus();
      return;
    }
    const kucukAdres = adres.toLowerCase();
    if (VITRIN.adres.toLowerCase() === kucukAdres || sunucular.some((s) => s.adres.toLowerCase() === kucukAdres)) {
      hataYeri.textContent = 'Bu adres listede zaten var.';
      adresKutusu.focus();
      return;
    }
    sunucular.push({ ad, adres });
    listeKaydet();
    pencereKapat();
    aramaKutusu.value = '';
    listeCiz();
    sorgula(adres);
  });

  // ---- Showcase buttons ----
  q('#vitrin-katil').addEventListener('click', () => oyna(VITRIN.adres));
  q('#vitrin-kopyala').addEventListener('click', async () => {
    if (await kopyala(VITRIN.adres)) mesaj(`Adres kopyalandı: ${VITRIN.adres}`);
    else mesaj('Kopyalanamadı.');
  });

  // ---- Page life ----
  let yenilemeZamanlayici = 0;
  function acildi() {
    slaytGoster(slayt);
    vitrinCiz();
    listeCiz();
    hepsiniSorgula();
    clearInterval(yenilemeZamanlayici);
    yenilemeZamanlayici = setInterval(() => {
      if (!sayfa.hidden && !window.veltoGizli && !document.hidden) hepsiniSorgula();
    }, YENILEME);
  }
  function kapandi() {
    clearTimeout(slaytZamanlayici);
    clearInterval(yenilemeZamanlayici);
    pencereKapat();
  }
  vitrinCiz();
  listeCiz();
  sayfaEkle(1, { el: sayfa, acildi, kapandi, kendiZemini: true });
})();
