// Writes the wordmark picture web/img/yazi.svg: "VELTOMC" in block letters of our own 5 by 7
// font, accent yellow with a dark depth edge. The picture is committed; run this only to change it.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const harfler = {
  V: ['10001', '10001', '10001', '10001', '01010', '01010', '00100'],
  E: ['11111', '10000', '10000', '11110', '10000', '10000', '11111'],
  L: ['10000', '10000', '10000', '10000', '10000', '10000', '11111'],
  T: ['11111', '00100', '00100', '00100', '00100', '00100', '00100'],
  O: ['01110', '10001', '10001', '10001', '10001', '10001', '01110'],
  M: ['10001', '11011', '10101', '10101', '10001', '10001', '10001'],
  C: ['01110', '10001', '10000', '10000', '10000', '10001', '01110'],
};
const b = 12;
const derinlik = 4;
let kareler = '';
let golgeler = '';
[...'VELTOMC'].forEach((h, i) => {
  harfler[h].forEach((satir, y) =>
    [...satir].forEach((bit, x) => {
      if (bit !== '1') return;
      const px = (i * 6 + x) * b;
      const py = y * b;
      golgeler += `<rect x="${px + derinlik}" y="${py + derinlik}" width="${b}" height="${b}"/>`;
      kareler += `<rect x="${px}" y="${py}" width="${b}" height="${b}"/>`;
    }),
  );
});
const genislik = (7 * 6 - 1) * b + derinlik;
const yukseklik = 7 * b + derinlik;
const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${genislik} ${yukseklik}" width="${genislik}" height="${yukseklik}" shape-rendering="crispEdges">
<g fill="#7a5a00">${golgeler}</g>
<g fill="#ffd21f">${kareler}</g>
</svg>
`;
const hedef = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'web', 'img', 'yazi.svg');
fs.writeFileSync(hedef, svg);
console.log(hedef, svg.length);
