// The launcher bridge, the same file in every host. It gives the pages
//   invoke(name, args)       -> Promise of the command's result; rejects with its error value
//   listen(event, handler)   -> Promise of a function that stops listening; handler({event, payload})
//   veltoPencere             -> the window functions: kapat, kucult, ekraniKapla, kucukMu,
//                               boyutDegisince(handler); dragging starts from any element marked
//                               with the attribute data-surukle (a double click toggles maximise)
// and picks the channel it finds: the WebKit message handler "velto", the WebView2 message port,
// or, in a plain browser, the command runner's browser mode over HTTP with events as a
// server-sent stream.
(() => {
  'use strict';
  if (window.__veltoKopru) return;

  const olayDinleyicileri = new Map();
  const boyutDinleyicileri = new Set();

  function olayDagit(ad, veri) {
    for (const dinleyici of [...(olayDinleyicileri.get(ad) ?? [])]) {
      try {
        dinleyici({ event: ad, payload: veri });
      } catch (hata) {
        console.error(hata);
      }
    }
  }

  function boyutDagit() {
    for (const dinleyici of [...boyutDinleyicileri]) {
      try {
        dinleyici();
      } catch (hata) {
        console.error(hata);
      }
    }
  }

  // A channel sends one message and gives a Promise of the answer {sonuc} or {hata}; `hazir`
  // tells the host that the page listens, so the events it held back can come.
  function webkitKanali(isleyici) {
    return {
      gonder: async (mesaj) => JSON.parse(await isleyici.postMessage(JSON.stringify(mesaj))),
      hazir: () => isleyici.postMessage(JSON.stringify({ tur: 'hazir' })),
    };
  }

  // WebView2: a message carries a number, and the host posts back {no, cevap} with the same one.
  // Events and resizes come as calls of window.__veltoKopru, as with WebKit.
  function webview2Kanali(webview) {
    let sonNo = 0;
    const bekleyenler = new Map();
    webview.addEventListener('message', (e) => {
      const m = e.data;
      if (!m || typeof m.no !== 'number' || !bekleyenler.has(m.no)) return;
      bekleyenler.get(m.no)(m.cevap);
      bekleyenler.delete(m.no);
    });
    return {
      gonder: (mesaj) =>
        new Promise((coz) => {
          const no = ++sonNo;
          bekleyenler.set(no, coz);
          webview.postMessage(JSON.stringify({ ...mesaj, no }));
        }),
      hazir: () => webview.postMessage(JSON.stringify({ tur: 'hazir', no: 0 })),
    };
  }

  // Browser mode: the secret of this run comes in the printed address (?anahtar=...) and is kept
  // for the tab, so reloads and the other pages of the launcher keep working. It leaves the
  // address at once, so that neither the address bar nor the history keeps it.
  function tarayiciKanali() {
    const adres = new URL(location.href);
    const adresteki = adres.searchParams.get('anahtar');
    if (adresteki) {
      sessionStorage.setItem('veltoAnahtar', adresteki);
      adres.searchParams.delete('anahtar');
      history.replaceState(history.state, '', adres.pathname + adres.search + adres.hash);
    }
    const anahtar = adresteki ?? sessionStorage.getItem('veltoAnahtar') ?? '';
    const pencere = {
      kapat: null,
      kucult: null,
      ekrani_kapla: null,
      surukle: null,
      kucuk_mu: () => document.hidden,
    };
    window.addEventListener('resize', boyutDagit);
    document.addEventListener('visibilitychange', boyutDagit);
    return {
      gonder: async (mesaj) => {
        if (mesaj.tur === 'pencere') return { sonuc: pencere[mesaj.islem]?.() ?? null };
        const yanit = await fetch('/komut', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'X-Velto-Anahtar': anahtar },
          body: JSON.stringify({ ad: mesaj.ad, argumanlar: mesaj.argumanlar }),
        });
        if (!yanit.ok) return { hata: `Tarayıcı kipi komutu geri çevirdi (${yanit.status})` };
        return yanit.json();
      },
      hazir: () => {
        const akis = new EventSource('/olaylar?anahtar=' + encodeURIComponent(anahtar));
        akis.addEventListener('olay', (e) => {
          const m = JSON.parse(e.data);
          olayDagit(m.olay, m.veri);
        });
      },
    };
  }

  const kanal = window.webkit?.messageHandlers?.velto
    ? webkitKanali(window.webkit.messageHandlers.velto)
    : window.chrome?.webview
      ? webview2Kanali(window.chrome.webview)
      : tarayiciKanali();

  async function invoke(ad, argumanlar = {}) {
    const cevap = await kanal.gonder({ tur: 'komut', ad, argumanlar: argumanlar ?? {} });
    if ('hata' in cevap) throw cevap.hata;
    return cevap.sonuc;
  }

  async function listen(ad, dinleyici) {
    if (!olayDinleyicileri.has(ad)) olayDinleyicileri.set(ad, new Set());
    olayDinleyicileri.get(ad).add(dinleyici);
    return () => olayDinleyicileri.get(ad)?.delete(dinleyici);
  }

  async function pencereIslemi(islem) {
    const cevap = await kanal.gonder({ tur: 'pencere', islem });
    return cevap.sonuc ?? null;
  }

  const veltoPencere = Object.freeze({
    kapat: () => pencereIslemi('kapat'),
    kucult: () => pencereIslemi('kucult'),
    ekraniKapla: () => pencereIslemi('ekrani_kapla'),
    kucukMu: async () => (await pencereIslemi('kucuk_mu')) === true,
    boyutDegisince: (dinleyici) => {
      boyutDinleyicileri.add(dinleyici);
      return () => boyutDinleyicileri.delete(dinleyici);
    },
  });

  // Dragging starts on the press itself: the host moves the window with the pressed button's
  // event. Controls inside a drag region keep their clicks.
  const etkilesimli = 'button, a, input, select, textarea, label, [data-surukleme]';
  document.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || !(e.target instanceof Element)) return;
    if (!e.target.closest('[data-surukle]') || e.target.closest(etkilesimli)) return;
    e.preventDefault();
    pencereIslemi(e.detail === 2 ? 'ekrani_kapla' : 'surukle');
  });

  // Called by the host.
  Object.defineProperty(window, '__veltoKopru', {
    value: Object.freeze({ olay: olayDagit, boyut: boyutDagit }),
  });
  Object.assign(window, { invoke, listen, veltoPencere });

  // The host holds events back until every script of the page has run and could listen.
  if (document.readyState === 'complete') kanal.hazir();
  else window.addEventListener('load', () => kanal.hazir(), { once: true });
})();
