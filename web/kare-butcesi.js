// The frame budget of one live drawing (a theme scene, a character canvas). Players leave the
// launcher open beside the game, often on machines without a graphics chip, where every frame is
// drawn by the processor. The budget measures what the frames really cost and keeps the drawing
// to a small share of one core: when frames are dear it first draws fewer pixels (the canvas keeps
// its size on the page and is scaled up), then fewer frames; when they are cheap again it climbs
// back, never above the cap the caller gives. On a machine with a graphics chip a frame costs a
// millisecond or two, and nothing is stepped down.
//
//   const b = kareButcesi({ enKisa: 15.5, genislik: 1600, yukseklik: 940, boyutla });
//   if (simdi - son >= b.aralik) b.ciz(gl, () => renderer.render(...));
//
// `boyutla(g, y)` gives the drawing buffer a new size in pixels (three.js: setSize(g, y, false));
// `yavaslayinca()` is called whenever slow frames make it step down; `saat` is the clock the
// costs are read from: the page's own, or `veltoButceSaati` where a test puts one on the page;
// `zamanlayici(f, ms)` runs `f` later (setTimeout, or a test's made-up timers); `enUzun` is the
// longest interval (250 ms unless given), `cekirdek` the number of cores a software renderer
// draws on.
// `b.aralik` is the shortest time between two frames now (ms), `b.olcek` the share of the width
// and height drawn.
//
// A frame's cost is read without stopping the page: with WebGL 2 a fence goes after the frame and
// is looked at again on short timers until the graphics work has passed it (a scene frame shares
// the holding page's thread, and with software rendering one frame may take most of a second, so
// waiting there in readPixels would leave every click and call of the page waiting as long). One
// measure is under way at a time. A context without fences (WebGL 1) is read with readPixels.

// Pixel scales in order: a step down draws about half the pixels of the one before.
const OLCEKLER = [1, 0.75, 0.5];
// The longest wait between two frames unless the caller gives another: a live drawing still
// moves.
const EN_UZUN = 250;
// How often a frame's true cost is measured: waiting for the graphics work to finish stalls the
// pipeline, so it is done on a few frames, not on every one.
const OLCUM_ARALIGI = 500;
// A frame that takes longer than this (ms) is slow: half of a frame at 60 a second.
const YAVAS = 8;
// When a fence is looked at after a measured frame (ms after the look before): soon at first, so
// a frame of a millisecond is read as one, then on the page's shortest timer.
const YOKLAMALAR = [0, 1, 2];
const YOKLAMA = 4;

export function kareButcesi({
  enKisa,
  genislik,
  yukseklik,
  boyutla,
  yavaslayinca = () => {},
  pay = 0.25,
  saat = window.veltoButceSaati ?? (() => performance.now()),
  zamanlayici = (f, ms) => setTimeout(f, ms),
  enUzun = EN_UZUN,
  cekirdek = navigator.hardwareConcurrency || 1,
}) {
  let olcekNo = 0;
  let maliyet = null; // ms per frame at the current scale: the median of the last three measures
  let olcumler = [];
  let sonOlcum = -Infinity;
  let isinma = 2; // the first frames compile the shaders: no measure of what frames cost
  let ilkKareler = 3; // the first frames after a change are all measured
  let aralik = enKisa;
  let bekleyen = null; // the fence of the measure under way
  let kusak = 0; // a measure of an earlier scale counts for nothing
  let carpan = null; // processor time per ms of a frame's drawing: 1, or every core for software

  function olcekAyarla(no) {
    olcekNo = no;
    kusak++;
    const s = OLCEKLER[no];
    boyutla(Math.round(genislik * s), Math.round(yukseklik * s));
    maliyet = null;
    olcumler = [];
    ilkKareler = 3;
  }

  // Slow frames draw fewer pixels first; what they still cost sets the interval that keeps the
  // drawing within its share. Frames that are not slow run at the cap.
  function ayarla() {
    if (maliyet > YAVAS && olcekNo < OLCEKLER.length - 1) {
      olcekAyarla(olcekNo + 1);
      yavaslayinca();
      return;
    }
    const oran = olcekNo > 0 ? (OLCEKLER[olcekNo - 1] / OLCEKLER[olcekNo]) ** 2 : Infinity;
    if (maliyet * oran < YAVAS / 2) {
      olcekAyarla(olcekNo - 1);
      return;
    }
    // A software renderer's frame that is quick by the clock may still be dear on the processor.
    const islemci = maliyet * carpan;
    aralik = islemci <= YAVAS ? enKisa : Math.min(enUzun, Math.max(enKisa, islemci / pay));
  }

  return {
    get aralik() {
      return aralik;
    },
    get olcek() {
      return OLCEKLER[olcekNo];
    },
    // Draws one frame with `ciz`; now and then learns what the frame cost from when the graphics
    // work of `gl` got past it.
    ciz(gl, ciz) {
      if (isinma > 0) {
        isinma--;
        ciz();
        return;
      }
      const simdi = saat();
      const olc = !bekleyen && (ilkKareler > 0 || simdi - sonOlcum >= OLCUM_ARALIGI);
      ciz();
      if (!olc) return;
      carpan ??= yazilimMi(gl) ? cekirdek : 1;
      sonOlcum = simdi;
      if (ilkKareler > 0) ilkKareler--;
      if (typeof gl.fenceSync !== 'function') {
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, piksel);
        kaydet(saat() - simdi);
        return;
      }
      const cit = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
      if (!cit) return;
      gl.flush();
      const benim = kusak;
      bekleyen = cit;
      // The work ended between the last look that found it running and the first that found it
      // done: the middle of the two is the estimate, so a frame of a millisecond or two does not
      // read as the timer's few milliseconds.
      let sonBakis = simdi;
      let bakis = 0;
      const sonraki = () => zamanlayici(bak, YOKLAMALAR[bakis++] ?? YOKLAMA);
      const bak = () => {
        if (gl.isContextLost?.()) {
          bekleyen = null;
          return;
        }
        const an = saat();
        if (gl.getSyncParameter(cit, gl.SYNC_STATUS) !== gl.SIGNALED) {
          sonBakis = an;
          sonraki();
          return;
        }
        const gecen = (sonBakis + an) / 2 - simdi;
        gl.deleteSync(cit);
        bekleyen = null;
        if (benim === kusak) kaydet(gecen);
      };
      sonraki();
    },
  };

  // One measured frame: a single slow one (a texture arriving, a shader compiled) moves nothing,
  // the median of the last three does.
  function kaydet(gecen) {
    olcumler = [...olcumler.slice(-2), gecen];
    if (olcumler.length < 3) return;
    maliyet = [...olcumler].sort((a, b) => a - b)[1];
    ayarla();
  }
}

const piksel = new Uint8Array(4);

// Whether `gl` is drawn by a software renderer (SwiftShader in Chromium, llvmpipe in Mesa, WARP
// on Windows). These spread each frame over every core and keep their threads busy meanwhile,
// so a frame that takes 25 ms of the clock takes many times that of processor time: the share
// of a core is counted with every core. WebKit hides the renderer's name from pages; the
// launcher's GTK window then says so itself (`veltoYazilimCizici`, set in every frame).
function yazilimMi(gl) {
  if (window.veltoYazilimCizici === true) return true;
  try {
    const bilgi = gl.getExtension?.('WEBGL_debug_renderer_info');
    const ad = bilgi ? gl.getParameter(bilgi.UNMASKED_RENDERER_WEBGL) : gl.getParameter?.(gl.RENDERER);
    return /swiftshader|llvmpipe|softpipe|software|basic render/i.test(String(ad ?? ''));
  } catch {
    return false;
  }
}
