// Keeps the launcher current from inside the main page: looks for a downloaded new version at
// start and every half hour, restarts into it when that is still harmless, shows the version in
// the settings panel, and reloads the page once Minecraft textures became available (when
// nothing is running or being typed).
(() => {
  'use strict';

  const YARIM_SAAT = 30 * 60 * 1000;
  const YENIDEN_ACMA_SURESI = 90000;
  const yuklenme = Date.now();

  const sonrakiAcilista = () =>
    mesaj('Yeni sürüm indi, launcher bir dahaki açılışta güncel olacak.', 8000);

  async function guncellemeBak() {
    let hazir = false;
    try {
      hazir = (await invoke('guncelleme_bak')) === true;
    } catch {
      hazir = false;
    }
    if (!hazir) {
      setTimeout(guncellemeBak, YARIM_SAAT);
      return;
    }
    // Restarting is only done shortly after the window opened, when the player has not begun
    // anything yet; later the new version simply waits for the next start.
    if (Date.now() - yuklenme > YENIDEN_ACMA_SURESI || oyun || kuruluyor) {
      sonrakiAcilista();
      return;
    }
    mesaj('Launcher güncellendi, yeniden açılıyor…', 8000);
    setTimeout(() => {
      if (oyun || kuruluyor) sonrakiAcilista();
      else invoke('yeniden_ac').catch(() => {});
    }, 1200);
  }
  guncellemeBak();

  invoke('surum').then(
    (surum) => ($('#ayar-surum').textContent = `Sürüm ${surum}`),
    () => {},
  );

  // Block textures in the map mean the live scenes already run. The reload waits until the game,
  // an OYNA call, a mod installation or the player's typing is over.
  const blokDokusuVar = () => Object.keys(window.veltoDokular ?? {}).some((ad) => ad.startsWith('block/'));
  invoke('jar_hazirla').then(
    (yeni) => {
      if (yeni === true && !blokDokusuVar()) sakinkenYenile();
    },
    () => {},
  );
})();
