// The home page: the player's character and skin, the account button's head, the appearance
// card with its quick wing buttons, and the cards for mods, Discord and the game folder (the
// friends card is drawn by the friends script).
(() => {
  'use strict';

  const anaKarakterTuvali = $('#karakter');
  const karakterYeri = $('#karakter-yer');
  let karakter = null;
  let sonDeri = null;
  // The worn back item (see the appearance card below); declared before the character, which
  // may already be published when this script runs and dresses itself at once.
  let takili = null;

  // ---- Character ----
  // The 3D character replaces the still figure once the renderer has published itself.
  function karakterKur() {
    if (karakter || !window.veltoKarakter?.ana) return;
    try {
      karakter = window.veltoKarakter.ana(anaKarakterTuvali);
      anaKarakterTuvali.hidden = false;
      karakterYeri.hidden = true;
      if (sonDeri) window.veltoKarakter.benimDerim?.(sonDeri);
      karakter.giydir(takili);
    } catch (e) {
      console.error(e);
    }
  }
  window.addEventListener('velto-karakter', karakterKur);
  karakterKur();

  // ---- Skin ----
  // The head of a skin: the face square (8, 8) with the hat layer (40, 8) over it, scaled by
  // the skin's width over 64 so that larger skins work too.
  function kafaResmi(adres) {
    return new Promise((coz) => {
      const resim = new Image();
      resim.onload = () => {
        const k = resim.naturalWidth / 64;
        const tuval = document.createElement('canvas');
        tuval.width = 8;
        tuval.height = 8;
        const c = tuval.getContext('2d');
        c.imageSmoothingEnabled = false;
        c.drawImage(resim, 8 * k, 8 * k, 8 * k, 8 * k, 0, 0, 8, 8);
        c.drawImage(resim, 40 * k, 8 * k, 8 * k, 8 * k, 0, 0, 8, 8);
        coz(tuval.toDataURL('image/png'));
      };
      resim.onerror = () => coz(null);
      resim.src = adres;
    });
  }

  async function deriYaz(adres) {
    sonDeri = adres;
    try {
      window.veltoKarakter?.benimDerim?.(adres);
    } catch (e) {
      console.error(e);
    }
    const kafa = await kafaResmi(adres);
    if (!kafa || sonDeri !== adres) return;
    for (const img of document.querySelectorAll('#hesap-kafa, #ayar-kafa')) img.src = kafa;
  }

  async function derimiAl(ad) {
    let adres = null;
    try {
      adres = await invoke('deri', { ad });
    } catch {
      adres = null;
    }
    if (!adres || ayar.ad !== ad) return;
    localStorage.setItem('veltoDeri', JSON.stringify({ ad, url: adres }));
    deriYaz(adres);
  }

  try {
    const onceki = JSON.parse(localStorage.getItem('veltoDeri') ?? 'null');
    if (onceki && typeof onceki === 'object' && onceki.ad === ayar.ad && typeof onceki.url === 'string') {
      deriYaz(onceki.url);
    }
  } catch {
    // An unreadable stored skin is simply not shown.
  }

  window.addEventListener('velto-hesap', (e) => {
    if (e.detail) derimiAl(e.detail);
  });

  // ---- Appearance card ----
  // The worn back item: the selection file's, or the page's own record when there is no file;
  // an id outside the catalogue counts as none.
  const katalog = window.veltoKatalog;
  const HIZLI = ['k-anka', 'k-kutup', 'k-velto', 'k-buz', 'k-kristal'];
  const sirtMi = (id) => ['sirt', 'pelerin'].includes(katalog?.oge(id)?.kat);

  async function gorunumResmi(img, id) {
    try {
      const adres = await window.veltoKarakter?.esyaResmi(id);
      if (adres) img.src = adres;
    } catch (e) {
      console.error(e);
    }
  }

  function gorunumKartiCiz() {
    if (!katalog) return;
    const gosterilen = takili ?? 'k-anka';
    const kanat = katalog.ogeler.sirt.length;
    const pelerin = katalog.ogeler.pelerin.length;
    $('#gorunum-alt').textContent = `${kanat} kanat, ${pelerin} pelerin`;
    const resim = $('#kart-gorunum .gorunum-resim');
    resim.dataset.id = gosterilen;
    resim.title = katalog.oge(gosterilen).ad;
    gorunumResmi(resim, gosterilen);
    const dugmeler = [gosterilen, ...HIZLI.filter((id) => id !== gosterilen)].slice(0, 4);
    const satir = $('#gorunum-hizli');
    satir.replaceChildren(
      ...dugmeler.map((id) => {
        const d = document.createElement('button');
        d.className = 'hizli-kanat';
        d.dataset.id = id;
        d.title = katalog.oge(id).ad;
        d.setAttribute('aria-label', d.title);
        d.classList.toggle('takili', id === takili);
        const img = document.createElement('img');
        img.alt = '';
        d.append(img);
        gorunumResmi(img, id);
        d.addEventListener('click', (e) => {
          e.stopPropagation();
          kanatTak(id === takili ? null : id);
        });
        return d;
      }),
    );
  }

  // Wears a wing or cape (null takes it off) from outside the appearance page: stored for the
  // page, saved for the game, and shown on the large character at once.
  async function kanatTak(id) {
    takili = id && sirtMi(id) ? id : null;
    localStorage.setItem('veltoKanat', takili ?? '');
    karakter?.giydir(takili);
    gorunumKartiCiz();
    const kip = localStorage.getItem('veltoMod') || 'normal';
    try {
      await invoke('kozmetik_sec', { esya: takili, kip });
    } catch (h) {
      hataMesaji(typeof h === 'string' ? h : (h?.hata ?? String(h)));
    }
    window.dispatchEvent(new CustomEvent('velto-esya', { detail: takili }));
  }

  async function takiliOku() {
    let dosya = null;
    try {
      dosya = await invoke('kozmetik_oku');
    } catch {
      dosya = null;
    }
    const id = dosya && typeof dosya === 'object' ? dosya.esya : localStorage.getItem('veltoKanat') || null;
    takili = sirtMi(id) ? id : null;
    karakter?.giydir(takili);
    gorunumKartiCiz();
  }
  window.addEventListener('velto-esya', (e) => {
    takili = sirtMi(e.detail) ? e.detail : null;
    karakter?.giydir(takili);
    gorunumKartiCiz();
  });
  window.addEventListener('velto-karakter', gorunumKartiCiz);
  listen('oyun-kapandi', () => takiliOku());
  takiliOku();

  $('#kart-arkadas').addEventListener('click', () => sayfaGit(4));
  $('#kart-gorunum').addEventListener('click', () => sayfaGit(2));
  for (const k of ['#kart-arkadas', '#kart-gorunum', '#kart-mod']) veltoErisim.dugmeGibi($(k));

  // ---- Mods card ----
  const modAlt = $('#mod-alt');
  const modSatir = $('#mod-satir');
  let modCizimi = 0;
  let anahtarOdakta = false;

  async function modKartiCiz() {
    const bu = ++modCizimi;
    let liste = null;
    try {
      liste = await invoke('mod_listesi', { zorla: false });
    } catch {
      liste = null;
    }
    if (bu !== modCizimi) return;
    const kurulu = (liste?.modlar ?? []).filter((m) => m.yuklu);
    modAlt.textContent = kurulu.length ? `${kurulu.length} paket kurulu` : 'Topluluğun modları';
    const ilk = kurulu.find((m) => m.tur === 'istemci' || m.tur === 'dunya');
    modSatir.replaceChildren();
    if (!ilk) {
      const ekle = document.createElement('button');
      ekle.className = 'kart-dugme';
      ekle.textContent = '+ Mod ekle';
      modSatir.append(ekle);
      return;
    }
    const ad = document.createElement('span');
    ad.className = 'mod-ad';
    ad.textContent = ilk.ad;
    ad.title = ilk.ad;
    const anahtar = document.createElement('button');
    anahtar.className = 'anahtar';
    anahtar.classList.toggle('acik', ilk.acik);
    anahtar.title = ilk.acik ? 'Açık: kapatmak için tıkla' : 'Kapalı: açmak için tıkla';
    anahtar.setAttribute('aria-label', anahtar.title);
    veltoErisim.anahtarYaz(anahtar, ilk.acik);
    anahtar.addEventListener('click', async (e) => {
      e.stopPropagation();
      // Disabled, the switch loses the focus; the redrawn one takes it back.
      anahtarOdakta = document.activeElement === anahtar;
      anahtar.disabled = true;
      try {
        await invoke('mod_ac_kapat', { id: ilk.id, acik: !ilk.acik });
      } catch (h) {
        hataMesaji(typeof h === 'string' ? h : (h?.hata ?? String(h)));
      }
      modKartiCiz();
    });
    modSatir.append(ad, anahtar);
    if (anahtarOdakta) anahtar.focus();
    anahtarOdakta = false;
  }
  $('#kart-mod').addEventListener('click', () => sayfaGit(3));
  yan[0].addEventListener('click', modKartiCiz);
  modKartiCiz();

  // ---- Discord and folder ----
  $('#kart-discord').addEventListener('click', () => ac('discord'));
  $('#kart-klasor').addEventListener('click', () => ac('klasor'));
  $('#discord-dugme').addEventListener('click', () => ac('discord'));
  $('#klasor-dugme').addEventListener('click', () => ac('klasor'));

  // Block pictures for the mods and folder cards, once the renderer and the textures exist.
  async function kartResimleri() {
    if (!window.veltoKarakter?.esya3b || !window.veltoDokular) return;
    try {
      const masa = await window.veltoKarakter.esya3b('masa');
      const sandik = await window.veltoKarakter.esya3b('sandik');
      if (masa) $('#mod-resim').src = masa;
      if (sandik) $('#klasor-resim').src = sandik;
    } catch (e) {
      console.error(e);
    }
  }
  window.addEventListener('velto-dokular', kartResimleri);
  window.addEventListener('velto-karakter', kartResimleri);

  // The game may have switched mods off after a crash.
  listen('oyun-kapandi', () => modKartiCiz());

  Object.assign(window, { deriYaz, derimiAl, kanatTak });
})();
