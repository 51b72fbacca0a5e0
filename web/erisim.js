// Keyboard and assistive-technology helpers shared by the page scripts: dialogs and pop-ups
// that hold the focus, elements that act on Enter and Space like buttons, switches and tabs that
// tell their state. Published as `window.veltoErisim`.
(() => {
  'use strict';

  const ODAKLANABILIR =
    'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), ' +
    'textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';
  const gorunur = (el) => el.isConnected && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  const odaklanabilirler = (kap) => [...kap.querySelectorAll(ODAKLANABILIR)].filter(gorunur);
  // What a control is, across a redraw that makes it anew: the name of its row, its tag and class,
  // and its data attributes or else its text.
  const odakImi = (e) => {
    const veri = Object.keys(e.dataset).length ? JSON.stringify(e.dataset) : e.textContent.trim();
    return [e.closest('[data-ad]')?.dataset.ad ?? '', e.tagName, e.classList[0] ?? '', veri].join('|');
  };

  // Open dialogs, the newest last: {kap, kapat, donus, im, yedek}. Tab and Shift+Tab cycle inside
  // the newest; Escape calls its `kapat`. A dialog ends when it is hidden or taken out of the page,
  // however that happens (its own button, a page switch, a redraw); the focus then goes back to
  // what had it before, unless the player has put it somewhere else meanwhile.
  const acik = [];

  function bitir(kayit) {
    const i = acik.indexOf(kayit);
    if (i < 0) return;
    acik.splice(i, 1);
    if (!acik.length) gozcu.disconnect();
    const simdi = document.activeElement;
    const kayboldu = !simdi || simdi === document.body || kayit.kap.contains(simdi) || !gorunur(simdi);
    if (!kayboldu) return;
    // An opener that a redraw replaced meanwhile is found again by what it is.
    const yeniden = () => kayit.im && [...document.querySelectorAll(ODAKLANABILIR)].find((e) => gorunur(e) && odakImi(e) === kayit.im);
    const hedef = kayit.donus?.isConnected && gorunur(kayit.donus) ? kayit.donus : (yeniden() ?? kayit.yedek);
    if (hedef && gorunur(hedef)) hedef.focus();
  }
  const bitenleriBitir = () => {
    for (const k of [...acik]) if (!gorunur(k.kap)) bitir(k);
  };
  // Watches the page only while a dialog is open.
  const gozcu = new MutationObserver(bitenleriBitir);
  const izle = () =>
    gozcu.observe(document.documentElement, { subtree: true, childList: true, attributes: true, attributeFilter: ['hidden', 'class'] });

  // `kap` has just been shown: it takes the focus (`ilk`, else its first focusable element) and
  // keeps it until it ends. `kapat` is what Escape does; it must hide or remove `kap`. `yedek`
  // takes the focus back when what opened the dialog is gone by then (a redrawn list).
  function pencereTut(kap, { kapat, ilk = null, yedek = null }) {
    const eski = acik.find((k) => k.kap === kap);
    if (eski) acik.splice(acik.indexOf(eski), 1);
    const donus = eski?.donus ?? document.activeElement;
    const im = donus && donus !== document.body ? odakImi(donus) : null;
    if (!acik.length) izle();
    acik.push({ kap, kapat, donus, im, yedek });
    const hedef = ilk ?? odaklanabilirler(kap)[0] ?? kap;
    if (hedef === kap && !kap.hasAttribute('tabindex')) kap.tabIndex = -1;
    hedef.focus();
  }

  document.addEventListener(
    'keydown',
    (e) => {
      bitenleriBitir();
      const ust = acik.at(-1);
      if (!ust) return;
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        ust.kapat();
        bitenleriBitir();
        return;
      }
      if (e.key !== 'Tab') return;
      const liste = odaklanabilirler(ust.kap);
      const simdi = document.activeElement;
      const icinde = ust.kap.contains(simdi);
      if (!liste.length) {
        e.preventDefault();
        ust.kap.focus();
      } else if (e.shiftKey && (!icinde || simdi === liste[0] || simdi === ust.kap)) {
        e.preventDefault();
        liste.at(-1).focus();
      } else if (!e.shiftKey && (!icinde || simdi === liste.at(-1))) {
        e.preventDefault();
        liste[0].focus();
      }
    },
    true,
  );

  // A focusable element that is not a button (a card of the home page) acts on Enter and Space
  // as a click does. Keys pressed on the buttons inside it stay theirs.
  function dugmeGibi(el) {
    el.addEventListener('keydown', (e) => {
      if (e.target !== el || (e.key !== 'Enter' && e.key !== ' ')) return;
      e.preventDefault();
      el.click();
    });
  }

  // An on/off button: a switch to assistive technology, with its state.
  function anahtarYaz(d, acikMi) {
    d.setAttribute('role', 'switch');
    d.setAttribute('aria-checked', String(!!acikMi));
  }

  // A row of tab buttons: the row a tab list, each button a tab that tells whether it is the
  // chosen one (`secili(d)`); the arrow keys, Home and End move along the row and choose.
  function sekmeler(kap, dugmeler, secili) {
    kap.setAttribute('role', 'tablist');
    for (const d of dugmeler) {
      d.setAttribute('role', 'tab');
      d.setAttribute('aria-selected', String(!!secili(d)));
    }
    if (kap.dataset.sekmeTuslari) return;
    kap.dataset.sekmeTuslari = '1';
    kap.addEventListener('keydown', (e) => {
      const hepsi = [...kap.querySelectorAll('[role="tab"]')];
      const i = hepsi.indexOf(e.target);
      if (i < 0) return;
      const yeni = { ArrowRight: i + 1, ArrowDown: i + 1, ArrowLeft: i - 1, ArrowUp: i - 1, Home: 0, End: hepsi.length - 1 }[e.key];
      if (yeni === undefined) return;
      e.preventDefault();
      const hedef = hepsi[(yeni + hepsi.length) % hepsi.length];
      hedef.click();
      // The click may have drawn the row again.
      (kap.querySelectorAll('[role="tab"]')[hepsi.indexOf(hedef)] ?? hedef).focus();
    });
  }

  // A redraw that replaces the elements of `kap`: the one that had the focus is found again in the
  // new content by what it is, and takes it back.
  function odakKoru(kap, ciz) {
    const once = document.activeElement;
    const im = once && once !== kap && kap.contains(once) ? odakImi(once) : null;
    ciz();
    if (!im || once.isConnected) return;
    const simdi = document.activeElement;
    if (simdi && simdi !== document.body) return;
    [...kap.querySelectorAll(ODAKLANABILIR)].find((e) => odakImi(e) === im)?.focus();
  }

  window.veltoErisim = { pencereTut, dugmeGibi, anahtarYaz, sekmeler, odaklanabilirler, odakKoru };
})();
