// The installer page's shell: window buttons and the progress of an installation.
(() => {
  const $ = (secici) => document.querySelector(secici);
  $('#kucult').addEventListener('click', () => veltoPencere.kucult());
  $('#kapat').addEventListener('click', () => veltoPencere.kapat());
  listen('kurulum', ({ payload }) => {
    $('#durum').textContent = `%${Math.floor(payload.oran * 100)} ${payload.yazi}`;
  });
  invoke('surum').then((s) => ($('#durum').textContent = `VeltoMC Launcher ${s}`));
})();
