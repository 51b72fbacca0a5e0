// The installer page: installs the launcher, then the game, then opens the launcher; shows the
// progress of the game installation with its steps, and a retry when something failed.
(() => {
  'use strict';

  const $ = (secici) => document.querySelector(secici);
  const ADIMLAR = ['launcher', 'oyun', 'minecraft', 'hazirlik'];

  function olcekle() {
    const olcek = Math.min(window.innerWidth / 960, window.innerHeight / 600);
    $('#sahne').style.setProperty('--olcek', String(olcek));
  }
  olcekle();
  window.addEventListener('resize', olcekle);

  // The button that was pressed goes with its section; the focus moves to the first button of the
  // new one (the installing section has none and keeps it on the page).
  function hal(ad) {
    document.body.dataset.hal = ad;
    document.querySelector(`.hal[data-icin="${ad}"] button`)?.focus();
  }

  function adimIsaretle(simdiki) {
    const sira = ADIMLAR.indexOf(simdiki);
    const hepsi = document.body.dataset.hal === 'bitti';
    for (const li of document.querySelectorAll('.adimlar li')) {
      const i = ADIMLAR.indexOf(li.dataset.adim);
      li.classList.toggle('bitti', hepsi || i < sira);
      li.classList.toggle('simdiki', !hepsi && i === sira);
    }
  }

  function ilerlemeGoster(oran, yazi) {
    const yuzde = Math.floor(Math.min(1, Math.max(0, Number(oran) || 0)) * 100);
    $('#yuzde').textContent = `%${yuzde}`;
    $('#dolgu').style.width = `${yuzde}%`;
    $('#cubuk').setAttribute('aria-valuenow', String(yuzde));
    $('#cubuk-ikon').style.left = `${yuzde}%`;
    $('#gorev').textContent = yazi;
  }

  async function kur() {
    hal('kuruluyor');
    adimIsaretle('launcher');
    ilerlemeGoster(0, 'Launcher kuruluyor…');
    try {
      await invoke('kur_launcher', { kisayol: $('#kisayol').checked });
      adimIsaretle('oyun');
      await invoke('kur_oyun');
      hal('bitti');
      adimIsaretle('hazirlik');
      ilerlemeGoster(1, 'Hazır');
    } catch (h) {
      $('#neden').textContent = typeof h === 'string' ? h : (h?.hata ?? String(h));
      hal('olmadi');
    }
  }

  listen('kurulum', ({ payload }) => {
    if (!payload) return;
    const oran = Number(payload.oran) || 0;
    ilerlemeGoster(oran, String(payload.yazi ?? ''));
    adimIsaretle(oran >= 0.7 ? 'hazirlik' : oran >= 0.1 ? 'minecraft' : 'oyun');
  });

  $('#kur').addEventListener('click', kur);
  $('#yeniden').addEventListener('click', kur);
  $('#baslat').addEventListener('click', () => invoke('kur_bitir').catch(() => {}));
  $('#yine-de').addEventListener('click', () => invoke('kur_bitir').catch(() => {}));
  $('#kucult').addEventListener('click', () => veltoPencere.kucult());
  $('#kapat').addEventListener('click', () => veltoPencere.kapat());
})();
