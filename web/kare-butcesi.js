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
// costs are read from: the page's own, or `veltoButceSaati` where a test puts one on the page.
// `b.aralik` is the shortest time between two frames now (ms), `b.olcek` the share of the width
// and height drawn.

// Pixel scales in order: a step down draws about half the pixels of the one before.
const OLCEKLER = [1, 0.75, 0.5];
// The longest wait between two frames: a live drawing still moves.
const EN_UZUN = 250;
// How often a frame's true cost is measured: waiting for the graphics work to finish stalls the
// pipeline, so it is done on a few frames, not on every one.
const OLCUM_ARALIGI = 500;
// A frame that takes longer than this (ms) is slow: half of a frame at 60 a second.
const YAVAS = 8;

export function kareButcesi({
  enKisa,
  genislik,
  yukseklik,
  boyutla,
  yavaslayinca = () => {},
  pay = 0.25,
  saat = window.veltoButceSaati ?? (() => performance.now()),
}) {
  let olcekNo = 0;
  let maliyet = null; // ms per frame at the current scale: the median of the last three measures
  let olcumler = []; // a single slow frame (a texture arriving, a shader compiled) moves nothing
  let sonOlcum = -Infinity;
  let isinma = 2; // the first frames compile the shaders: no measure of what frames cost
  let ilkKareler = 3; // the first frames after a change are all measured
  let aralik = enKisa;

  function olcekAyarla(no) {
    olcekNo = no;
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
    aralik = maliyet <= YAVAS ? enKisa : Math.min(EN_UZUN, Math.max(enKisa, maliyet / pay));
  }

  return {
    get aralik() {
      return aralik;
    },
    get olcek() {
      return OLCEKLER[olcekNo];
    },
    // Draws one frame with `ciz`; now and then waits for the graphics work of `gl` to finish to
    // learn what the frame cost.
    ciz(gl, ciz) {
      if (isinma > 0) {
        isinma--;
        ciz();
        return;
      }
      const simdi = saat();
      const olc = ilkKareler > 0 || simdi - sonOlcum >= OLCUM_ARALIGI;
      ciz();
      if (!olc) return;
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, piksel);
      const gecen = saat() - simdi;
      sonOlcum = simdi;
      if (ilkKareler > 0) ilkKareler--;
      olcumler = [...olcumler.slice(-2), gecen];
      if (olcumler.length < 3) return;
      maliyet = [...olcumler].sort((a, b) => a - b)[1];
      ayarla();
    },
  };
}

const piksel = new Uint8Array(4);
