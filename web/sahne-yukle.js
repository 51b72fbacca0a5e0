// The loader of one theme scene in its frame (sahne.html?ad=THEME). It takes the textures from
// the page that holds the frame, tells the scene to leave out its own character (the main page
// draws the player on top), keeps the 1600 by 940 stage scaled to the frame, and loads the
// theme's script. `veltoDur` is set by the holding page; setting it back to false wakes the
// scene's drawing loop, which stops entirely while paused.
(() => {
  'use strict';

  const SAHNELER = ['deniz', 'yilbasi', 'sakura', 'vadi'];
  const ad = new URLSearchParams(location.search).get('ad');

  if (window.parent !== window) {
    try {
      window.veltoDokular = window.parent.veltoDokular;
    } catch {
      // A holding page of another origin gives nothing; the scene waits for textures.
    }
  }
  window.veltoKaraktersiz = true;
  window.veltoHazir = false;

  let dur = false;
  const uyandiricilar = new Set();
  Object.defineProperty(window, 'veltoDur', {
    configurable: true,
    get: () => dur,
    set: (deger) => {
      dur = Boolean(deger);
      if (!dur) for (const f of uyandiricilar) f();
    },
  });
  // For the scene's loop: `f` runs whenever drawing is allowed again.
  window.veltoUyaninca = (f) => uyandiricilar.add(f);

  function olcekle() {
    const olcek = Math.min(window.innerWidth / 1600, window.innerHeight / 940);
    document.documentElement.style.setProperty('--olcek', String(olcek));
  }
  olcekle();
  window.addEventListener('resize', olcekle);

  if (!SAHNELER.includes(ad)) return;
  const betik = document.createElement('script');
  betik.type = 'module';
  betik.src = `${ad}.js`;
  document.head.append(betik);
})();
