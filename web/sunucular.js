// Servers page: holds its place in the page registry and the side menu until the page is built.
(() => {
  const el = document.createElement('section');
  el.id = 'sunucular';
  el.className = 'sayfa sayfa-yer';
  const baslik = document.createElement('h1');
  baslik.textContent = 'Sunucular';
  el.append(baslik);
  $('#sayfalar').append(el);
  sayfaEkle(1, { el });
})();
