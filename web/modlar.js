// Mods page: the community mod index by tabs, with search, cards, icons loaded as they come near
// the view, and the install, update, remove and on/off actions. The list and every file
// operation come from the launcher's mod commands; the page only shows what they answer.
(() => {
  'use strict';

  const SEKMELER = [
    { id: 'istemci', ad: 'Oyun modları', bilgi: 'Yalnız senin ekranında çalışır; VeltoMC sunucusunda da kullanılır.' },
    { id: 'dunya', ad: 'Dünya modları', bilgi: 'Blok, eşya ya da oynanış ekler; yalnız kendi dünyanda çalışır, sunucuda değil.' },
    { id: 'golge', ad: 'Shader’lar', bilgi: 'Yükledikten sonra oyunda Ayarlar › Shader Paketleri’nden seç.' },
    { id: 'doku', ad: 'Doku paketleri', bilgi: 'Yükledikten sonra oyunda Ayarlar › Kaynak Paketleri’nden aç.' },
    { id: 'yuklu', ad: 'Yüklü', bilgi: 'Bilgisayarında olanlar. Değişiklikler oyunu sonraki açışında geçerli olur.' },
  ];
  const AYLAR = ['Ocak', 'Şubat', 'Mart', 'Nisan', 'Mayıs', 'Haziran', 'Temmuz', 'Ağustos', 'Eylül', 'Ekim', 'Kasım', 'Aralık'];
  const IKON_PAYI = 200; // px around the visible part of the list within which icons are asked
  const IKON_AYNI_ANDA = 4;

  const kucuk = (s) => String(s ?? '').toLocaleLowerCase('tr');
  const hataMetni = (h) => (typeof h === 'string' ? h : (h?.hata ?? String(h)));
  const ceviri = (m) => window.modCevirileri?.[m.ozet] ?? m.ozet;
  const el = (etiket, sinif, metin) => {
    const e = document.createElement(etiket);
    if (sinif) e.className = sinif;
    if (metin !== undefined) e.textContent = metin;
    return e;
  };

  // ---- Pure rules ----
  function boyutYazisi(bayt) {
    const b = Number(bayt) || 0;
    if (b >= 1048576) return `${(b / 1048576).toLocaleString('tr-TR', { maximumFractionDigits: 1 })} MB`;
    return `${Math.max(1, Math.round(b / 1024)).toLocaleString('tr-TR')} KB`;
  }
  function tarihYazisi(t) {
    const d = new Date(t);
    if (!t || Number.isNaN(d.getTime())) return '?';
    const iki = (n) => String(n).padStart(2, '0');
    return `${d.getDate()} ${AYLAR[d.getMonth()]} ${iki(d.getHours())}:${iki(d.getMinutes())}`;
  }
  function basariYazisi(islem, m) {
    if (islem === 'guncelle') return `${m.ad} güncellendi.`;
    if (islem !== 'yukle') return '';
    if (m.tur === 'golge') return `${m.ad} yüklendi. Oyunda Ayarlar › Shader Paketleri’nden seç.`;
    if (m.tur === 'doku') return `${m.ad} yüklendi. Oyunda Ayarlar › Kaynak Paketleri’nden aç.`;
    return `${m.ad} yüklendi ve açıldı.`;
  }
  window.veltoModKurallari = { boyutYazisi, tarihYazisi, basariYazisi };

  // ---- State ----
  let liste = null; // the last mod list object
  let hata = ''; // the error of the last request while no list was shown
  let sekme = 'istemci';
  const ikonlar = new Map(); // id -> picture address or null
  const calisan = new Set(); // ids with an action in progress
  let istekSirasi = 0;

  // ---- Skeleton ----
  const sayfa = el('section', 'sayfa modlar-sayfa');
  sayfa.id = 'modlar';
  sayfa.innerHTML = `
    <div class="md-zemin"></div>
    <header class="md-ust">
      <div><h1>Modlar</h1><p>Topluluğun modları, shader’lar ve doku paketleri</p></div>
      <label class="sn-ara"><svg viewBox="0 0 24 24"><path d="M10 3a7 7 0 1 0 4.2 12.6l4.6 4.6 1.4-1.4-4.6-4.6A7 7 0 0 0 10 3zm0 2a5 5 0 1 1 0 10 5 5 0 0 1 0-10z"/></svg><input id="md-ara" placeholder="Mod ara…" spellcheck="false" maxlength="60"></label>
      <button id="md-yenile" class="sn-yenile ikincil" title="Yenile" aria-label="Yenile"><svg viewBox="0 0 24 24"><path d="M12 4a8 8 0 0 1 7.4 5H22l-3.5 4L15 9h2.2A6 6 0 1 0 18 14h2.1A8 8 0 1 1 12 4z"/></svg></button>
    </header>
    <nav id="md-sekmeler" class="md-sekmeler"></nav>
    <p id="md-bilgi" class="md-bilgi"></p>
    <div id="md-liste" class="md-liste" role="tabpanel"></div>
    <footer class="md-alt"><span id="md-gizli"></span><span id="md-tarih"></span></footer>`;
  $('#sayfalar').append(sayfa);
  const q = (s) => sayfa.querySelector(s);
  const listeKutusu = q('#md-liste');
  const aramaKutusu = q('#md-ara');
  const yenileDugme = q('#md-yenile');

  const sekmeDugmeleri = SEKMELER.map((s) => {
    const d = el('button', 'md-sekme');
    d.dataset.sekme = s.id;
    d.id = `md-sekme-${s.id}`;
    d.setAttribute('aria-controls', 'md-liste');
    d.append(el('span', '', s.ad), el('b', 'md-sayi', '…'));
    d.addEventListener('click', () => {
      sekme = s.id;
      ciz();
      listeKutusu.scrollTop = 0;
    });
    q('#md-sekmeler').append(d);
    return d;
  });

  // ---- Icons: asked only near the view, four at a time ----
  let kuyruk = [];
  let ikonCalisan = 0;
  let gozcu = null;
  function ikonYaz(id) {
    const adres = ikonlar.get(id);
    if (!adres) return;
    for (const k of listeKutusu.querySelectorAll('.md-kart')) {
      if (k.dataset.id !== id) continue;
      const yer = k.querySelector('.md-ikon');
      const img = el('img', 'md-ikon');
      img.src = adres;
      img.alt = '';
      yer.replaceWith(img);
    }
  }
  function ikonSirasi() {
    while (ikonCalisan < IKON_AYNI_ANDA && kuyruk.length) {
      const id = kuyruk.shift();
      if (ikonlar.has(id)) continue;
      ikonCalisan++;
      invoke('mod_ikon', { id })
        .then(
          (a) => ikonlar.set(id, typeof a === 'string' ? a : null),
          () => ikonlar.set(id, null),
        )
        .finally(() => {
          ikonCalisan--;
          ikonYaz(id);
          ikonSirasi();
        });
    }
  }
  function ikonIste(id) {
    if (ikonlar.has(id) || kuyruk.includes(id)) return;
    kuyruk.push(id);
    ikonSirasi();
  }

  // ---- Drawing ----
  function gorunenModlar() {
    const modlar = liste?.modlar ?? [];
    const aranan = kucuk(aramaKutusu.value.trim());
    if (aranan) {
      return modlar.filter((m) => [m.ad, ceviri(m), m.ozet, m.yazarlar].some((t) => kucuk(t).includes(aranan)));
    }
    return modlar.filter((m) => (sekme === 'yuklu' ? m.yuklu : m.tur === sekme));
  }

  function kartYap(m) {
    const kart = el('article', 'md-kart');
    kart.dataset.id = m.id;
    const ikon = ikonlar.get(m.id);
    if (ikon) {
      const img = el('img', 'md-ikon');
      img.src = ikon;
      img.alt = '';
      kart.append(img);
    } else {
      kart.append(el('span', 'md-ikon harf', [...(m.ad || m.id)][0]?.toLocaleUpperCase('tr') ?? '?'));
    }
    const govde = el('div', 'md-govde');
    const baslik = el('h4', 'md-ad');
    baslik.setAttribute('aria-level', '2');
    baslik.append(el('span', '', m.ad));
    if (m.resmi) baslik.append(el('b', 'resmi', 'RESMİ'));
    govde.append(baslik);
    govde.append(el('p', 'md-yazar', [m.yazarlar, m.surum, m.lisans].filter(Boolean).join(' · ')));
    const aciklama = m.uyari ? m.uyari : ceviri(m);
    const ozet = el('p', m.uyari ? 'md-ozet uyari' : 'md-ozet', aciklama);
    ozet.title = aciklama;
    govde.append(ozet);
    govde.append(el('p', 'md-sayilar', `${(Number(m.indirme) || 0).toLocaleString('tr-TR')} indirme · ${boyutYazisi(m.boyut)}`));
    kart.append(govde);

    const dugmeler = el('div', 'md-dugmeler');
    const mesgul = calisan.has(m.id);
    if (!m.yuklu) {
      const d = el('button', 'md-yukle', mesgul ? 'İniyor…' : 'Yükle');
      d.disabled = mesgul;
      d.addEventListener('click', () => islem(m, 'yukle'));
      dugmeler.append(d);
    } else {
      if (m.guncelleme) {
        const d = el('button', 'md-yukle', mesgul ? 'İniyor…' : 'Güncelle');
        d.disabled = mesgul;
        d.addEventListener('click', () => islem(m, 'guncelle'));
        dugmeler.append(d);
      }
      const kaldir = el('button', 'md-kaldir ikincil', 'Kaldır');
      kaldir.disabled = mesgul;
      kaldir.addEventListener('click', () => islem(m, 'kaldir'));
      dugmeler.append(kaldir);
      if (m.tur === 'istemci' || m.tur === 'dunya') {
        const anahtar = el('button', 'anahtar');
        anahtar.classList.toggle('acik', !!m.acik);
        anahtar.title = m.acik ? 'Açık: kapatmak için tıkla' : 'Kapalı: açmak için tıkla';
        anahtar.setAttribute('aria-label', anahtar.title);
        veltoErisim.anahtarYaz(anahtar, m.acik);
        anahtar.disabled = mesgul;
        anahtar.addEventListener('click', () => islem(m, 'ac_kapat'));
        dugmeler.append(anahtar);
      }
    }
    kart.append(dugmeler);
    return kart;
  }

  // A redraw replaces the cards: the button that had the focus hands it to the same button of
  // the new card (or its first one that can take it). While every button of that card is busy the
  // focus waits, and the next redraw gives it.
  let bekleyenOdak = null; // {id, sinif}
  function odakAl() {
    const a = document.activeElement;
    if (a && listeKutusu.contains(a)) return { id: a.closest('.md-kart')?.dataset.id, sinif: a.classList[0] };
    return !a || a === document.body ? bekleyenOdak : null;
  }
  function odakVer(o) {
    bekleyenOdak = null;
    if (!o?.id) return;
    const kart = [...listeKutusu.querySelectorAll('.md-kart')].find((k) => k.dataset.id === o.id);
    if (!kart) return;
    const adaylar = [...kart.querySelectorAll('button')];
    const hedef = adaylar.find((d) => d.classList[0] === o.sinif && !d.disabled) ?? adaylar.find((d) => !d.disabled);
    if (hedef) hedef.focus();
    else bekleyenOdak = o;
  }

  function ciz() {
    const kaydirma = listeKutusu.scrollTop;
    const sayilar = {};
    for (const s of SEKMELER) {
      sayilar[s.id] = liste ? liste.modlar.filter((m) => (s.id === 'yuklu' ? m.yuklu : m.tur === s.id)).length : null;
    }
    sekmeDugmeleri.forEach((d, i) => {
      const s = SEKMELER[i];
      d.classList.toggle('secili', s.id === sekme);
      d.querySelector('.md-sayi').textContent = sayilar[s.id] === null ? '…' : String(sayilar[s.id]);
    });
    veltoErisim.sekmeler(q('#md-sekmeler'), sekmeDugmeleri, (d) => d.dataset.sekme === sekme);
    listeKutusu.setAttribute('aria-labelledby', `md-sekme-${sekme}`);
    const odak = odakAl();
    const aranan = aramaKutusu.value.trim() !== '';
    q('#md-bilgi').textContent = SEKMELER.find((s) => s.id === sekme).bilgi;

    // Pending icon requests belong to the old cards.
    kuyruk = [];
    gozcu?.disconnect();

    if (!liste) {
      const durum = el('div', 'md-durum');
      if (hata) {
        durum.append(el('p', '', hata));
        const tekrar = el('button', 'sn-katil kucuk', 'Tekrar dene');
        tekrar.addEventListener('click', () => listeAl(true));
        durum.append(tekrar);
      } else {
        durum.append(el('p', '', 'Mod listesi alınıyor…'));
      }
      listeKutusu.replaceChildren(durum);
      q('#md-gizli').textContent = '';
      q('#md-tarih').textContent = '';
      return;
    }

    const modlar = gorunenModlar();
    if (modlar.length === 0) {
      const bos = aranan ? 'Aramanla eşleşen paket yok.' : sekme === 'yuklu' ? 'Henüz bir şey yüklemedin.' : 'Bu bölümde paket yok.';
      listeKutusu.replaceChildren(el('div', 'md-durum bos', bos));
    } else {
      const kartlar = modlar.map(kartYap);
      listeKutusu.replaceChildren(...kartlar);
      gozcu = new IntersectionObserver(
        (girisler) => {
          for (const g of girisler) {
            if (!g.isIntersecting) continue;
            gozcu.unobserve(g.target);
            ikonIste(g.target.dataset.id);
          }
        },
        { root: listeKutusu, rootMargin: `${IKON_PAYI}px 0px` },
      );
      for (const k of kartlar) if (!ikonlar.has(k.dataset.id)) gozcu.observe(k);
    }
    listeKutusu.scrollTop = kaydirma;
    odakVer(odak);

    const gizli = Number(liste.gosterilmeyen) || 0;
    q('#md-gizli').textContent = gizli > 0 ? `${gizli} paket daha var; bu istemcide henüz çalışmadıkları için gösterilmiyor.` : '';
    q('#md-tarih').textContent = `${liste.cevrimdisi ? 'Bağlantı yok, son kayıtlı liste · ' : ''}Liste: ${tarihYazisi(liste.tarih)}`;
  }

  // ---- List ----
  async function listeAl(zorla) {
    const bu = ++istekSirasi;
    if (!liste) {
      hata = '';
      ciz();
    }
    yenileDugme.classList.add('donuyor');
    try {
      const yeni = await invoke('mod_listesi', { zorla });
      if (bu !== istekSirasi) return;
      liste = yeni && Array.isArray(yeni.modlar) ? yeni : { ...yeni, modlar: [] };
      hata = '';
    } catch (h) {
      if (bu !== istekSirasi) return;
      if (liste) mesaj(hataMetni(h));
      else hata = hataMetni(h);
    } finally {
      if (bu === istekSirasi) yenileDugme.classList.remove('donuyor');
    }
    ciz();
  }
  yenileDugme.addEventListener('click', () => listeAl(true));
  aramaKutusu.addEventListener('input', ciz);

  // ---- Actions ----
  async function islem(m, tur) {
    if (calisan.has(m.id)) return;
    calisan.add(m.id);
    ciz();
    try {
      if (tur === 'yukle' || tur === 'guncelle') await invoke('mod_yukle', { id: m.id });
      else if (tur === 'kaldir') await invoke('mod_kaldir', { id: m.id });
      else await invoke('mod_ac_kapat', { id: m.id, acik: !m.acik });
      const yazi = basariYazisi(tur, m);
      if (yazi) mesaj(yazi);
    } catch (h) {
      mesaj(hataMetni(h), 6000);
    }
    calisan.delete(m.id);
    await listeAl(false);
  }

  // ---- Page life ----
  const zemin = q('.md-zemin');
  function acildi() {
    const tema = document.body.dataset.tema || 'deniz';
    zemin.style.backgroundImage = `url("img/${tema}-sabit.jpg")`;
    ciz();
    listeAl(false);
  }
  // The launcher learns from the game's log which mods failed; the list shows it.
  listen('oyun-kapandi', () => {
    if (!sayfa.hidden) listeAl(false);
  });
  ciz();
  sayfaEkle(3, { el: sayfa, acildi, kendiZemini: true });
})();
