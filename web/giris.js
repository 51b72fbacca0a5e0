// The login form: asks whether an account is stored, logs in with name, password and the
// optional two-step code, lets the player go on offline as a guest, and logs out.
(() => {
  'use strict';

  const form = $('#giris');
  const adKutusu = $('#giris-ad');
  const sifreKutusu = $('#giris-sifre');
  const kodSatiri = $('#kod-satir');
  const kodKutusu = $('#giris-kod');
  const hataSatiri = $('#giris-hata');
  const dugme = $('#giris-dugme');
  const cevrimdisi = $('#cevrimdisi');
  const goz = $('#goz');

  window.veltoMisafir = false;

  function formuTemizle() {
    adKutusu.value = '';
    sifreKutusu.value = '';
    kodKutusu.value = '';
    hataSatiri.textContent = '';
    kodSatiri.hidden = true;
    gozYaz(false);
  }

  function hesapYaz(ad, misafir = false) {
    window.veltoMisafir = misafir;
    cevrimdisi.hidden = true;
    document.body.classList.toggle('girissiz', !ad);
    document.body.classList.remove('bekliyor');
    if (ad) {
      adDegistir(ad);
      localStorage.setItem('veltoHesap', ad);
      formuTemizle();
    } else {
      sayfaGit(0);
      const son = localStorage.getItem('veltoHesap') ?? '';
      adKutusu.value = son;
      (son ? sifreKutusu : adKutusu).focus();
    }
    window.dispatchEvent(new CustomEvent('velto-hesap', { detail: misafir || !ad ? null : ad }));
  }

  function hataGoster(metin, kutu) {
    hataSatiri.textContent = metin;
    kutu?.focus();
  }

  form.addEventListener('submit', async (e) => {
    e.preventDefault();
    const ad = adKutusu.value.trim();
    if (!ad) return hataGoster('Oyun adını yaz', adKutusu);
    if (!sifreKutusu.value) return hataGoster('Şifreni yaz', sifreKutusu);
    hataSatiri.textContent = '';
    dugme.disabled = true;
    dugme.textContent = 'Giriş yapılıyor…';
    const kod = kodKutusu.value.trim();
    try {
      const donen = await invoke('ark_giris', { ad, sifre: sifreKutusu.value, kod: kod || null });
      hesapYaz(donen);
    } catch (h) {
      if (h?.kod === 'iki-adim') {
        kodSatiri.hidden = false;
        kodKutusu.focus();
        kodKutusu.select();
      } else if (h?.kod === 'yanlis') {
        sifreKutusu.focus();
        sifreKutusu.select();
      }
      hataSatiri.textContent = h?.hata ?? String(h);
      cevrimdisi.hidden = h?.kod !== 'ag';
    } finally {
      dugme.disabled = false;
      dugme.textContent = 'Giriş yap';
    }
  });

  cevrimdisi.addEventListener('click', () => {
    const ad = adKutusu.value.trim();
    if (!/^[A-Za-z0-9_]{3,16}$/.test(ad)) return hataGoster('Oyun adını tam yaz', adKutusu);
    hesapYaz(ad, true);
  });

  // The button says what a press does next.
  function gozYaz(acik) {
    sifreKutusu.type = acik ? 'text' : 'password';
    goz.classList.toggle('acik', acik);
    const yazi = acik ? 'Şifreyi gizle' : 'Şifreyi göster';
    goz.title = yazi;
    goz.setAttribute('aria-label', yazi);
    goz.setAttribute('aria-pressed', String(acik));
  }
  goz.addEventListener('click', () => {
    gozYaz(sifreKutusu.type === 'password');
    sifreKutusu.focus();
  });

  $('#sifremi-unuttum').addEventListener('click', () => ac('sifre'));
  $('#kayit-ol').addEventListener('click', () => ac('kayit'));

  // Typing in the form never reaches the page's own key handling.
  form.addEventListener('keydown', (e) => e.stopPropagation());

  $('#cikis').addEventListener('click', () => {
    panelAc(false);
    invoke('ark_ayril').catch(() => {});
    hesapYaz(null);
  });

  window.oturumKapandi = (metin) => {
    if (document.body.classList.contains('girissiz')) return;
    hesapYaz(null);
    hataSatiri.textContent = metin;
  };
  window.girisAc = () => hesapYaz(null);

  invoke('ark_hesap').then(
    (ad) => hesapYaz(typeof ad === 'string' ? ad : null),
    () => hesapYaz(null),
  );
})();
