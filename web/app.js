// The launcher page's shell: the stage and its scale, window buttons, settings, toast, page
// registry, the theme layers with their rotation and pauses, and the OYNA flow. The other page
// scripts use what it publishes on `window`.
(() => {
  'use strict';

  const $ = (secici, kok = document) => kok.querySelector(secici);
  const TEMALAR = { deniz: 'Su altı', yilbasi: 'Yılbaşı', sakura: 'Sakura', vadi: 'Velto vadisi' };
  const DONEN_TEMALAR = ['deniz', 'yilbasi', 'sakura'];
  const SURE = 5000;
  const GECIS = 1400;
  const OYUN_SUNUCUSU = window.veltoOyunSunucusu ?? '';

  // ---- Settings ----
  const VARSAYILAN = { tema: 'oto', hareketsiz: false, ad: 'Ponkari', baglan: true };
  let kayitli = {};
  try {
    const okunan = JSON.parse(localStorage.getItem('velto') ?? '{}');
    if (okunan && typeof okunan === 'object' && !Array.isArray(okunan)) kayitli = okunan;
  } catch {
    kayitli = {};
  }
  const ayar = { ...VARSAYILAN, ...kayitli };
  const kaydet = () => localStorage.setItem('velto', JSON.stringify(ayar));

  const hataMetni = (h) => (typeof h === 'string' ? h : (h?.hata ?? String(h)));

  // ---- Stage scale ----
  const sahne = $('#sahne');
  function olcekle() {
    const olcek = Math.min(window.innerWidth / 1600, window.innerHeight / 940);
    sahne.style.setProperty('--olcek', String(olcek));
  }
  olcekle();
  window.addEventListener('resize', olcekle);

  // ---- Toast ----
  // One line at a time. The others wait their turn, errors ahead of the rest, so a later toast
  // never hides an earlier one (an OYNA error under "X sana yazdı"). A text that is shown or
  // waiting already is not queued again: it takes the newer duration and button instead.
  const tost = $('#tost');
  const TOST_ARASI = 250; // the closing of one toast is seen before the next opens
  // How long toasts stay, as a share of their duration: page tests that only follow what the
  // toasts say shorten it, so a run of toasts does not hold them for seconds each.
  const tostOlcegi = window.veltoTostOlcegi ?? 1;
  const TOST_SIRASI_EN_COK = 8;
  let tostZamanlayici = 0;
  let gosterilen = null; // {metin, sure, eylem, hata}
  let tostArasi = false;
  const tostSirasi = [];

  function tostGoster(t) {
    gosterilen = t;
    tostArasi = false;
    tost.textContent = t.metin;
    tost.title = t.metin;
    const eylemler = [t.eylem ?? []].flat();
    tost.classList.toggle('eylemli', eylemler.length > 0);
    tost.classList.toggle('hata', t.hata);
    for (const eylem of eylemler) {
      const dugme = document.createElement('button');
      dugme.className = 'tost-eylem';
      dugme.textContent = eylem.yazi;
      dugme.addEventListener('click', () => {
        tostBitti();
        eylem.islev();
      });
      tost.append(dugme);
    }
    tost.classList.add('acik');
    clearTimeout(tostZamanlayici);
    tostZamanlayici = setTimeout(tostBitti, t.sure * tostOlcegi);
  }

  function tostBitti() {
    clearTimeout(tostZamanlayici);
    gosterilen = null;
    tost.classList.remove('acik');
    const sonraki = tostSirasi.shift();
    if (!sonraki) return;
    tostArasi = true;
    tostZamanlayici = setTimeout(() => tostGoster(sonraki), TOST_ARASI * tostOlcegi);
  }

  function tostEkle(t) {
    if (gosterilen?.metin === t.metin) return tostGoster({ ...t, hata: t.hata || gosterilen.hata });
    const ayni = tostSirasi.findIndex((x) => x.metin === t.metin);
    if (ayni >= 0) t.hata ||= tostSirasi.splice(ayni, 1)[0].hata;
    if (!gosterilen && !tostArasi) return tostGoster(t);
    const yer = t.hata ? tostSirasi.findIndex((x) => !x.hata) : -1;
    if (yer < 0) tostSirasi.push(t);
    else tostSirasi.splice(yer, 0, t);
    // A flood (many friends writing at once) keeps the errors and the newest of the rest.
    while (tostSirasi.length > TOST_SIRASI_EN_COK) {
      const eski = tostSirasi.findIndex((x) => !x.hata);
      tostSirasi.splice(eski < 0 ? 0 : eski, 1);
    }
  }

  // `eylem` ({yazi, islev}, or a list of them) adds a button after the text for each, which
  // closes the toast and runs `islev`.
  function mesaj(metin, sure = 4200, eylem = null) {
    tostEkle({ metin, sure, eylem, hata: false });
  }
  // The same for something that failed: it goes ahead of the waiting toasts that are not errors.
  function hataMesaji(metin, sure = 4200, eylem = null) {
    tostEkle({ metin, sure, eylem, hata: true });
  }

  // ---- Window buttons ----
  $('#kucult').addEventListener('click', () => veltoPencere.kucult());
  $('#kapla').addEventListener('click', () => veltoPencere.ekraniKapla());
  $('#kapat').addEventListener('click', () => veltoPencere.kapat());

  // ---- Player name ----
  function adDegistir(ad) {
    ayar.ad = ad;
    kaydet();
    for (const el of document.querySelectorAll('[data-ad]')) el.textContent = ad;
  }
  for (const el of document.querySelectorAll('[data-ad]')) el.textContent = ayar.ad;

  function ac(hedef) {
    return invoke('ac', { hedef }).catch((h) => hataMesaji(hataMetni(h)));
  }
  // The data root holds the game's output log (oyun-cikti.log) and the preparation's log.
  const klasorEylemi = { yazi: 'Oyun klasörünü aç', islev: () => ac('klasor') };

  // ---- Work that a reload would break ----
  // Commands whose work a reload of the page would cut short or lose from sight. The bridge's
  // `invoke` is wrapped once here (app.js runs right after the bridge, before every other page
  // script), so the mods page and the others are counted without knowing of it.
  const UZUN_ISLER = new Set(['oyna', 'onar', 'mod_yukle', 'mod_kaldir', 'mod_ac_kapat', 'ark_giris']);
  let surenIs = 0;
  const kopruInvoke = window.invoke;
  window.invoke = async (ad, argumanlar) => {
    if (!UZUN_ISLER.has(ad)) return kopruInvoke(ad, argumanlar);
    surenIs++;
    try {
      return await kopruInvoke(ad, argumanlar);
    } finally {
      surenIs--;
    }
  };

  // Text the player is writing: a password, or any shown field with text in it that has the
  // focus or was typed into during the last half minute (a chat line, a friend's name).
  const YAZMA_SURESI = 30000;
  const yazilanlar = new WeakMap(); // field → time of the last key
  document.addEventListener('input', (e) => yazilanlar.set(e.target, Date.now()), true);
  function yaziliyor() {
    for (const el of document.querySelectorAll('input, textarea')) {
      if (el.type === 'checkbox' || el.type === 'radio' || el.type === 'hidden') continue;
      if (!el.value || el.offsetParent === null) continue;
      if (el.type === 'password' || el === document.activeElement) return true;
      if (Date.now() - (yazilanlar.get(el) ?? -Infinity) < YAZMA_SURESI) return true;
    }
    return false;
  }

  // Reloads the page once nothing runs and nothing is being typed; until then a toast says so
  // and the page looks again every second.
  let yenilemeBekliyor = false;
  const sakin = () => !oyun && !kuruluyor && surenIs === 0 && !yaziliyor();
  function sakinkenYenile() {
    if (sakin()) {
      location.reload();
      return;
    }
    if (yenilemeBekliyor) return;
    yenilemeBekliyor = true;
    mesaj('Sayfa, işin bitince yenilenecek.', 6000);
    const bak = () => (sakin() ? location.reload() : setTimeout(bak, 1000));
    setTimeout(bak, 1000);
  }

  // ---- Pause flags ----
  let kucuk = false;
  let oyun = false;
  let kuruluyor = false;
  const katmanlar = []; // {tema, el, cerceve, hazir()}
  let simdiki = -1;

  window.veltoGizli = false;
  window.veltoHareketsiz = ayar.hareketsiz;
  window.veltoSayfa = false;
  // The system's setting for less motion counts like the still background: the scenes stand on
  // their first frame, the characters stand still, and decoration does not move (body.durgun).
  const azHareket = window.matchMedia('(prefers-reduced-motion: reduce)');
  const durgunMu = () => ayar.hareketsiz || azHareket.matches;

  function duraklat() {
    window.veltoGizli = kucuk || oyun;
    window.veltoHareketsiz = ayar.hareketsiz;
    document.body.classList.toggle('durgun', durgunMu());
    katmanlar.forEach((k, i) => {
      if (!k.cerceve?.contentWindow) return;
      k.cerceve.contentWindow.veltoDur =
        window.veltoGizli || window.veltoSayfa || durgunMu() || i !== simdiki;
    });
    donmeyiAyarla();
    // The character renderer sleeps while nothing of it is shown; what is shown may have changed.
    window.veltoKarakterUyandir?.();
  }
  azHareket.addEventListener?.('change', duraklat);
  document.body.classList.toggle('durgun', durgunMu());
  veltoPencere.boyutDegisince(async () => {
    kucuk = await veltoPencere.kucukMu();
    duraklat();
  });

  // ---- Settings panel ----
  const panel = $('#ayarlar');
  function panelAc(acik = panel.hidden) {
    const acilir = acik && panel.hidden;
    panel.hidden = !acik;
    if (acilir) veltoErisim.pencereTut(panel, { kapat: () => panelAc(false) });
  }
  $('#ayar-kapat').addEventListener('click', () => panelAc(false));
  const temaDugmeleri = [...document.querySelectorAll('#tema-secim button')];
  for (const d of temaDugmeleri) {
    d.classList.toggle('secili', d.dataset.tema === ayar.tema);
    d.setAttribute('aria-pressed', String(d.dataset.tema === ayar.tema));
    d.addEventListener('click', () => {
      ayar.tema = d.dataset.tema;
      kaydet();
      for (const x of temaDugmeleri) {
        x.classList.toggle('secili', x === d);
        x.setAttribute('aria-pressed', String(x === d));
      }
      sakinkenYenile();
    });
  }
  const baglan = $('#baglan');
  const hareketsiz = $('#hareketsiz');
  $('#baglan-yazi').textContent = `OYNA sunucuya bağlansın (${OYUN_SUNUCUSU})`;
  baglan.checked = ayar.baglan;
  hareketsiz.checked = ayar.hareketsiz;
  baglan.addEventListener('change', () => {
    ayar.baglan = baglan.checked;
    kaydet();
  });
  hareketsiz.addEventListener('change', () => {
    ayar.hareketsiz = hareketsiz.checked;
    kaydet();
    duraklat();
  });
  $('#surum-dugme').addEventListener('click', () => mesaj('VeltoMC, Minecraft 26.3 ile açılır.'));

  // ---- Pages ----
  const yan = [...document.querySelectorAll('#yan .yan-dugme')];
  const sayfalar = new Map();
  let acikSayfa = 0;

  function sayfaGit(no) {
    const hedef = sayfalar.get(no);
    if (!hedef) return;
    // A card or button of the page being left that had the focus hands it to the new page's
    // side button, so the keyboard goes on from there and not from the top of the window.
    const odakGidecek = [...sayfalar].some(([k, kayit]) => k !== no && kayit.el.contains(document.activeElement));
    for (const [k, kayit] of sayfalar) {
      const gorunur = k === no;
      const onceGorunur = !kayit.el.hidden;
      kayit.el.hidden = !gorunur;
      // A page whose own handler fails still leaves the switch whole.
      try {
        if (gorunur && !onceGorunur) kayit.acildi?.();
        if (!gorunur && onceGorunur) kayit.kapandi?.();
      } catch (e) {
        console.error(e);
      }
    }
    acikSayfa = no;
    document.body.dataset.sayfa = String(no);
    document.body.classList.toggle('arka-bulanik', no !== 0 && !hedef.kendiZemini);
    window.veltoSayfa = no !== 0;
    duraklat();
    yan.forEach((d, i) => {
      d.classList.toggle('secili', i === no);
      if (i === no) d.setAttribute('aria-current', 'page');
      else d.removeAttribute('aria-current');
    });
    panelAc(false);
    if (odakGidecek) yan[no]?.focus();
  }

  function sayfaEkle(no, kayit) {
    kayit.el.hidden = no !== acikSayfa;
    sayfalar.set(no, kayit);
    yan[no]?.addEventListener('click', () => sayfaGit(no));
  }

  sayfaEkle(0, { el: $('#ana') });
  document.body.dataset.sayfa = '0';
  yan[0].classList.add('secili');
  yan[0].setAttribute('aria-current', 'page');
  yan[5].addEventListener('click', () => panelAc());
  $('#hesap-dugme').addEventListener('click', () => panelAc(true));

  // ---- Theme layers ----
  const temaListesi = TEMALAR[ayar.tema] ? [ayar.tema] : DONEN_TEMALAR;
  const sabitResim = (tema) => `img/${tema}-sabit.jpg`;
  const katmanKutusu = $('#katmanlar');
  const oynaResim = $('.oyna-resim');
  let ustSira = 1;
  let gecen = 0; // ms of the rotation period counted so far
  let sayimBasi = null; // since when the period is being counted (null: it stands still)
  let donmeZamanlayici = 0;
  let sonGecis = -Infinity;

  function katmanKur(tema, canli) {
    let el;
    let hazir;
    if (canli) {
      el = document.createElement('iframe');
      el.src = `sahne.html?ad=${tema}`;
      el.tabIndex = -1;
      el.setAttribute('aria-hidden', 'true');
      el.addEventListener('load', () => {
        el.contentWindow.veltoDur = true;
        duraklat();
      });
      hazir = () => el.contentWindow?.veltoHazir === true;
    } else {
      el = document.createElement('img');
      el.alt = '';
      el.src = sabitResim(tema);
      hazir = () => el.complete && el.naturalWidth > 0;
    }
    el.className = 'katman';
    el.dataset.tema = tema;
    katmanKutusu.append(el);
    return { tema, el, cerceve: canli ? el : null, hazir };
  }

  function hazirOlunca(katman) {
    return new Promise((coz) => {
      const bak = () => (katman.hazir() ? coz() : setTimeout(bak, 120));
      bak();
    });
  }

  function temaAyarla(tema) {
    document.body.dataset.tema = tema;
    $('#bulanik').style.backgroundImage = `url("${sabitResim(tema)}")`;
    oynaResim.classList.add('soluk');
    setTimeout(() => {
      oynaResim.style.backgroundImage = `url("${sabitResim(tema)}")`;
      oynaResim.classList.remove('soluk');
    }, 300);
  }

  function katmaniGoster(i) {
    const k = katmanlar[i];
    k.el.style.zIndex = String(++ustSira);
    k.el.classList.add('gosterilen');
    simdiki = i;
  }

  function noktalariCiz() {
    const kutu = $('#tema-noktalar');
    kutu.replaceChildren();
    kutu.hidden = temaListesi.length < 2;
    temaListesi.forEach((tema, i) => {
      const d = document.createElement('button');
      d.className = 'tema-nokta';
      d.title = TEMALAR[tema];
      d.setAttribute('aria-label', TEMALAR[tema]);
      d.style.backgroundImage = `url("${sabitResim(tema)}")`;
      d.classList.toggle('secili', i === simdiki);
      d.setAttribute('aria-pressed', String(i === simdiki));
      d.addEventListener('click', () => temaGec(i));
      kutu.append(d);
    });
  }

  function temaGec(i) {
    const yeni = katmanlar[i];
    if (i === simdiki || !yeni || !yeni.hazir()) return;
    if (performance.now() - sonGecis < GECIS) return;
    sonGecis = performance.now();
    gecen = 0;
    if (sayimBasi !== null) sayimBasi = performance.now();
    const eski = simdiki;
    katmaniGoster(i);
    temaAyarla(yeni.tema);
    duraklat();
    try {
      yeni.cerceve?.contentWindow?.veltoGosterildi?.();
    } catch (e) {
      console.error(e);
    }
    taneciklerOynat(yeni.tema);
    noktalariCiz();
    setTimeout(() => {
      if (simdiki !== eski) katmanlar[eski]?.el.classList.remove('gosterilen');
    }, GECIS);
  }

  // Rotation: the period is counted unless there are fewer than two themes, the window is hidden
  // or a page is open. One timer waits for what is left of it, and none runs while the count
  // stands still, so a launcher at rest is not woken four times a second for nothing. A move that
  // cannot be made yet (the next layer not ready, a transition under way) is tried again a
  // quarter of a second later.
  function donmeyiAyarla() {
    if (sayimBasi !== null) gecen += performance.now() - sayimBasi;
    sayimBasi = null;
    clearTimeout(donmeZamanlayici);
    donmeZamanlayici = 0;
    if (temaListesi.length < 2 || window.veltoGizli || window.veltoSayfa || simdiki < 0) return;
    sayimBasi = performance.now();
    const kalan = SURE - gecen;
    donmeZamanlayici = setTimeout(() => {
      donmeZamanlayici = 0;
      gecen += performance.now() - sayimBasi;
      sayimBasi = null;
      temaGec((simdiki + 1) % temaListesi.length);
      donmeyiAyarla();
    }, kalan > 0 ? kalan : 250);
  }

  // Transition particles: bubbles for the sea, petals for sakura, falling dots otherwise.
  const tuval = $('#gecis');
  const cizim = tuval.getContext('2d');
  // Out of the page while no particles fly: an empty canvas over the whole stage is still blended
  // into every frame the page shows, which without a graphics chip is a pass of the processor.
  tuval.hidden = true;
  // Decoration only: left out for players who asked for less motion (the still background or the
  // system's setting) and on machines that draw slowly (body.hafif, set by the frame budget).
  function taneciklerOynat(tema) {
    if (durgunMu() || document.body.classList.contains('hafif')) return;
    const parcalar = Array.from({ length: 170 }, () => ({
      x: Math.random() * 1600,
      y: Math.random() * 940,
      r: 2 + 22 * Math.random() ** 3,
      h: 0.5 + Math.random(),
      a: Math.random() * Math.PI * 2,
    }));
    const bas = performance.now();
    tuval.hidden = false;
    const kare = (simdi) => {
      const t = Math.min(1, (simdi - bas) / GECIS);
      cizim.clearRect(0, 0, 1600, 940);
      if (t >= 1) {
        tuval.hidden = true;
        return;
      }
      cizim.globalAlpha = Math.sin(Math.PI * t);
      for (const p of parcalar) {
        if (tema === 'deniz') {
          const x = p.x + 14 * Math.sin(9 * t + 7 * p.h);
          const y = p.y - 520 * p.h * t;
          cizim.strokeStyle = 'rgba(220,245,255,0.9)';
          cizim.lineWidth = 2;
          cizim.beginPath();
          cizim.arc(x, y, p.r, 0, Math.PI * 2);
          cizim.stroke();
          cizim.fillStyle = '#fff';
          const b = Math.max(2, p.r / 3);
          cizim.fillRect(x - p.r / 2, y - p.r / 2, b, b);
        } else if (tema === 'sakura') {
          cizim.fillStyle = p.h > 1.1 ? '#ff8fbf' : p.h > 0.8 ? '#ffb3d1' : '#ffd6e6';
          cizim.save();
          cizim.translate(p.x + 180 * p.h * t, p.y + 240 * p.h * t);
          cizim.rotate(p.a + 6 * p.h * t);
          cizim.beginPath();
          cizim.ellipse(0, 0, p.r, p.r * 0.6, 0, 0, Math.PI * 2);
          cizim.fill();
          cizim.globalCompositeOperation = 'destination-out';
          cizim.beginPath();
          cizim.arc(p.r, 0, p.r * 0.3, 0, Math.PI * 2);
          cizim.fill();
          cizim.restore();
        } else {
          cizim.fillStyle = tema === 'vadi' ? '#ffb3d1' : '#ffffff';
          cizim.beginPath();
          cizim.arc(p.x + 260 * p.h * t, p.y + 330 * p.h * t, p.r / 2, 0, Math.PI * 2);
          cizim.fill();
        }
      }
      cizim.globalAlpha = 1;
      requestAnimationFrame(kare);
    };
    requestAnimationFrame(kare);
  }

  async function katmanlariKur(canli) {
    katmanlar.push(katmanKur(temaListesi[0], canli));
    katmaniGoster(0);
    temaAyarla(temaListesi[0]);
    noktalariCiz();
    duraklat();
    await hazirOlunca(katmanlar[0]);
    for (const tema of temaListesi.slice(1)) {
      const k = katmanKur(tema, canli);
      katmanlar.push(k);
      await hazirOlunca(k);
      duraklat();
    }
  }

  async function dokulariAl() {
    let dokular = null;
    try {
      dokular = await invoke('dokular', { liste: window.veltoListe ?? [] });
    } catch {
      dokular = null;
    }
    if (dokular && typeof dokular === 'object') {
      window.veltoDokular = dokular;
      for (const img of document.querySelectorAll('img[data-doku]')) {
        const adres = dokular[img.dataset.doku];
        if (adres) img.src = adres;
      }
      window.dispatchEvent(new CustomEvent('velto-dokular'));
      return true;
    }
    for (const img of document.querySelectorAll('img[data-doku]')) img.hidden = true;
    mesaj('Hareketli arka plan için bu bilgisayarda Minecraft Java kurulu olmalı.');
    return false;
  }
  dokulariAl().then(katmanlariKur);

  // ---- OYNA ----
  const oynaDugme = $('#oyna');
  const durum = $('#durum');
  const yuzde = $('.oyna-yuzde');
  const gorev = $('.oyna-gorev');
  const cubuk = $('.oyna-cubuk i');

  // The word on the button in block letters of a 5 by 7 grid (Ç has a tail below).
  const HARFLER = {
    O: ['01110', '10001', '10001', '10001', '10001', '10001', '01110'],
    Y: ['10001', '10001', '01010', '00100', '00100', '00100', '00100'],
    N: ['10001', '11001', '10101', '10011', '10001', '10001', '10001'],
    A: ['01110', '10001', '10001', '11111', '10001', '10001', '10001'],
    Ç: ['01110', '10001', '10000', '10000', '10000', '10001', '01110', '00100', '01100'],
    I: ['01110', '00100', '00100', '00100', '00100', '00100', '01110'],
    K: ['10001', '10010', '10100', '11000', '10100', '10010', '10001'],
  };
  function blokYazi(kelime) {
    const b = 8;
    let kareler = '';
    [...kelime].forEach((h, i) =>
      HARFLER[h].forEach((satir, y) =>
        [...satir].forEach((bit, x) => {
          if (bit === '1') kareler += `<rect x="${(i * 6 + x) * b}" y="${y * b}" width="${b}" height="${b}"/>`;
        }),
      ),
    );
    const genislik = (kelime.length * 6 - 1) * b;
    return `<svg viewBox="0 0 ${genislik} ${9 * b}" width="${genislik}" height="${9 * b}" shape-rendering="crispEdges">${kareler}</svg>`;
  }
  const oynaYazi = $('.oyna-yazi');
  function oynaGorunumu() {
    const kelime = oyun ? 'AÇIK' : 'OYNA';
    if (oynaYazi.dataset.kelime !== kelime) {
      oynaYazi.dataset.kelime = kelime;
      oynaYazi.innerHTML = blokYazi(kelime);
      oynaYazi.setAttribute('aria-label', kelime);
    }
    oynaDugme.classList.toggle('acik', oyun);
  }
  oynaGorunumu();

  function oyunIsaretle(acik, metin) {
    oyun = acik;
    durum.textContent = metin;
    oynaGorunumu();
    duraklat();
  }

  // Set when the game closes while the OYNA call still waits for its answer: the answer must
  // then not mark a game running that has already ended.
  let kapandiCagriSirasinda = false;

  // Refusals of the launch before it started anything: no log tells more about them, so their
  // toast offers no game folder.
  const OYNA_RETLERI = new Set(['Sunucu adresi geçersiz', 'Oyuncu adı 3-16 harf, rakam ya da _ olmalı', 'Oyun zaten açık']);

  async function oyna(hedef) {
    if (oyun) {
      mesaj('Oyun zaten açık.');
      return;
    }
    if (kuruluyor) return;
    const sunucu = hedef === undefined ? (ayar.baglan ? OYUN_SUNUCUSU : null) : hedef;
    kuruluyor = true;
    kapandiCagriSirasinda = false;
    durum.textContent = 'Oyun açılıyor…';
    try {
      await invoke('oyna', { ad: ayar.ad, sunucu });
      if (kapandiCagriSirasinda) oyunIsaretle(false, '✔ Oyun güncel');
      else oyunIsaretle(true, 'Oyun çalışıyor');
    } catch (h) {
      oyunIsaretle(false, '');
      const metin = hataMetni(h);
      hataMesaji(metin, 9000, OYNA_RETLERI.has(metin) ? null : klasorEylemi);
    } finally {
      kuruluyor = false;
      oynaDugme.classList.remove('kuruluyor');
    }
  }
  oynaDugme.addEventListener('click', () => oyna());

  listen('kurulum', ({ payload }) => {
    if (!kuruluyor || !payload) return;
    if (acikSayfa !== 0) sayfaGit(0);
    oynaDugme.classList.add('kuruluyor');
    const oran = Math.min(1, Math.max(0, Number(payload.oran) || 0));
    const yuzdeDegeri = Math.floor(oran * 100);
    yuzde.textContent = `%${yuzdeDegeri}`;
    cubuk.style.width = `${yuzdeDegeri}%`;
    const yazi = String(payload.yazi ?? '');
    const ayrac = yazi.indexOf(' · ');
    gorev.textContent = ayrac < 0 ? yazi : yazi.slice(0, ayrac);
    durum.textContent = ayrac < 0 ? '' : yazi.slice(ayrac + 3);
  });

  // ---- Repair of the game files ----
  // Progress comes as "kurulum" events and shows on the OYNA button, as an installation's does.
  const onarDugme = $('#onar-dugme');
  async function onar() {
    if (kuruluyor) return;
    if (oyun) {
      // The launcher refuses while the game runs; its sentence is shown as it comes.
      invoke('onar').catch((h) => hataMesaji(hataMetni(h), 9000));
      return;
    }
    kuruluyor = true;
    onarDugme.disabled = true;
    sayfaGit(0);
    const oncekiDurum = durum.textContent;
    durum.textContent = 'Oyun dosyaları denetleniyor…';
    try {
      const { denetlenen, onarilan } = await invoke('onar');
      mesaj(
        onarilan > 0
          ? `${onarilan} bozuk dosya onarıldı (${denetlenen} dosya denetlendi).`
          : `Oyun dosyaları sağlam (${denetlenen} dosya denetlendi).`,
        6000,
      );
    } catch (h) {
      hataMesaji(hataMetni(h), 9000);
    } finally {
      durum.textContent = oncekiDurum;
      kuruluyor = false;
      onarDugme.disabled = false;
      oynaDugme.classList.remove('kuruluyor');
    }
  }
  onarDugme.addEventListener('click', onar);

  // A crash that the last game's log blames on no mod (so no mod will be switched off for it)
  // may come from damaged game files: the toast then offers the repair.
  async function cokmeBildir(kod) {
    const metin = `Oyun hata ile kapandı (kod ${kod}). Günlük: oyun-cikti.log`;
    hataMesaji(metin, 4200, klasorEylemi);
    let modSuclu = false;
    try {
      const liste = await invoke('mod_listesi', { zorla: false });
      modSuclu = (liste?.modlar ?? []).some((m) => String(m.uyari ?? '').startsWith('Son oyunda sorun: '));
    } catch {
      modSuclu = false;
    }
    if (!modSuclu && !oyun) hataMesaji(metin, 9000, [klasorEylemi, { yazi: 'Oyun dosyalarını onar', islev: onar }]);
  }

  listen('oyun-kapandi', ({ payload }) => {
    if (kuruluyor) kapandiCagriSirasinda = true;
    oyunIsaretle(false, '✔ Oyun güncel');
    if (payload !== 0) cokmeBildir(payload);
  });

  invoke('oyun_kurulu').then(
    (kurulu) => {
      if (kurulu === false && !oyun && !kuruluyor) durum.textContent = 'OYNA deyince oyun kurulur';
    },
    () => {},
  );
  invoke('oyun_acik_mi').then(
    (acik) => {
      if (acik === true) oyunIsaretle(true, 'Oyun çalışıyor');
    },
    () => {},
  );

  // ---- Published for the other page scripts ----
  Object.assign(window, { $, mesaj, hataMesaji, sakinkenYenile, sayfaGit, sayfaEkle, oyna, adDegistir, panelAc, ac, ayar, kaydet, yan });
  Object.defineProperty(window, 'oyun', { get: () => oyun, configurable: true });
  Object.defineProperty(window, 'kuruluyor', { get: () => kuruluyor, configurable: true });
})();
