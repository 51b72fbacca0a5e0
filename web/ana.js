// The home page: the player's character and skin, the account button's head, and the cards
// (mods, Discord, game folder; friends and appearance show their states until their pages
// fill them).
(() => {
  'use strict';

  const anaKarakterTuvali = $('#karakter');
  const karakterYeri = $('#karakter-yer');
  let karakter = null;
  let sonDeri = null;

  // ---- Character ----
  // The 3D character replaces the still figure once the renderer has published itself.
  function karakterKur() {
    if (karakter || !window.veltoKarakter?.ana) return;
    try {
      karakter = window.veltoKarakter.ana(anaKarakterTuvali);
      anaKarakterTuvali.hidden = false;
      karakterYeri.hidden = true;
      if (sonDeri) window.veltoKarakter.benimDerim?.(sonDeri);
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

  // ---- Friends card: its states without the friends page ----
  function arkadasKartiCiz(ad) {
    $('#arkadas-alt').textContent = ad ? 'Bağlanıyor…' : 'Çevrimdışı';
    $('#arkadas-govde').textContent = ad ? '…' : 'Görmek için giriş yap';
  }

  window.addEventListener('velto-hesap', (e) => {
    arkadasKartiCiz(e.detail);
    if (e.detail) derimiAl(e.detail);
  });
  $('#kart-arkadas').addEventListener('click', () => sayfaGit(4));
  $('#kart-gorunum').addEventListener('click', () => sayfaGit(2));

  // ---- Mods card ----
  const modAlt = $('#mod-alt');
  const modSatir = $('#mod-satir');
  let modCizimi = 0;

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
    anahtar.addEventListener('click', async (e) => {
      e.stopPropagation();
      anahtar.disabled = true;
      try {
        await invoke('mod_ac_kapat', { id: ilk.id, acik: !ilk.acik });
      } catch (h) {
        mesaj(typeof h === 'string' ? h : (h?.hata ?? String(h)));
      }
      modKartiCiz();
    });
    modSatir.append(ad, anahtar);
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

  Object.assign(window, { deriYaz, derimiAl });
})();
