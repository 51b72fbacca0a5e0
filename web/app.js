// The launcher page's shell: window buttons, the version line and the game events.
(() => {
  const $ = (secici) => document.querySelector(secici);

  $('#kucult').addEventListener('click', () => veltoPencere.kucult());
  $('#kapla').addEventListener('click', () => veltoPencere.ekraniKapla());
  $('#kapat').addEventListener('click', () => veltoPencere.kapat());

  invoke('surum').then(
    (s) => ($('#surum').textContent = `Sürüm ${s}`),
    (hata) => ($('#surum').textContent = String(hata)),
  );

  listen('kurulum', ({ payload }) => {
    $('#durum').textContent = `%${Math.floor(payload.oran * 100)} ${payload.yazi}`;
  });
  listen('oyun-acildi', () => ($('#durum').textContent = 'Oyun çalışıyor'));
  listen('oyun-kapandi', ({ payload }) => {
    $('#durum').textContent =
      payload === 0 ? '✔ Oyun güncel' : `Oyun hata ile kapandı (kod ${payload}). Günlük: oyun-cikti.log`;
  });
})();
