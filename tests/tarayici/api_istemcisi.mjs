// The API stand-in spoken to directly, as the other players of a test: log in, send requests,
// accept them, write messages. Uses the stand-in's own certificate authority.
import fs from 'node:fs';
import https from 'node:https';

export function apiIstemcisi(ortam) {
  const ca = fs.readFileSync(ortam.SSL_CERT_FILE);
  const taban = new URL(ortam.VELTO_ARKADAS);
  const istek = (uc, govde, jeton) =>
    new Promise((coz, reddet) => {
      const veri = govde === undefined ? null : JSON.stringify(govde);
      const r = https.request(
        {
          host: taban.hostname,
          port: taban.port,
          path: `${taban.pathname}/v1/${uc}`,
          method: veri === null ? 'GET' : 'POST',
          ca,
          headers: {
            ...(jeton ? { Authorization: `Bearer ${jeton}` } : {}),
            ...(veri !== null ? { 'Content-Type': 'application/json' } : {}),
          },
          timeout: 10000,
        },
        (y) => {
          let metin = '';
          y.setEncoding('utf8');
          y.on('data', (d) => (metin += d));
          y.on('end', () => {
            const json = metin ? JSON.parse(metin) : null;
            if (y.statusCode >= 400) reddet(new Error(`${uc}: ${y.statusCode} ${metin}`));
            else coz(json);
          });
        },
      );
      r.on('timeout', () => r.destroy(new Error(`${uc}: zaman aşımı`)));
      r.on('error', reddet);
      r.end(veri ?? undefined);
    });
  return {
    // A logged-in player: `yap(endpoint, body)` as that player.
    async giris(ad, sifre) {
      const { jeton } = await istek('giris', { ad, sifre });
      return { jeton, yap: (uc, govde) => istek(uc, govde, jeton) };
    },
    // Two players become friends through a request and its acceptance.
    async arkadasYap(a, b) {
      await a.yap('istek', { ad: b.ad });
      await b.yap('kabul', { ad: a.ad });
    },
    istek,
  };
}
