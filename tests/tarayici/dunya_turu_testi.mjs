// A tour of the whole product in the local world: the launcher's pages in Chromium through the
// browser mode, every service played by tools/yerel-hizmetler (Mojang, the download server, the
// signed mod index, the API, the Minecraft server behind the shared game port). The stages run in
// order on one page, as a player would: the game host answers both ways, log in, friends online,
// the mod list, a mod with its dependency, OYNA installs and starts the stand-in game, which ends.
// Screenshots of each stage go to the given folder.
//
//   node dunya_turu_testi.mjs VELTO_KOMUT YEREL_HIZMETLER EKRAN_KLASORU
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { atla, bekle, calistir, chromiumAc, denemeOrtami, geciciKlasor, komutlariIzle, komutSunucusu, tarayiciGerekleri, tekTema, yerelHizmet } from './ortak.mjs';

const kok = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const [komut, hizmetler, ekranKlasoru] = process.argv.slice(2);
const { playwright, chromium } = tarayiciGerekleri([['velto-komut', komut], ['yerel-hizmetler', hizmetler]]);
if (!fs.existsSync(path.join(kok, 'tests/npm/node_modules/minecraft-protocol'))) {
  atla('minecraft-protocol yok; scripts/npm-kur.sh kurar');
}
fs.mkdirSync(ekranKlasoru, { recursive: true });

const gecici = geciciKlasor('dunya-turu');
const tarayici = await chromiumAc(playwright, null, { chromium });
// Pages, installs and the game start are slow on a loaded two-core machine.
const UZUN = 120000;

// The world, the browser mode against it (test mode, a data root of its own) and one page; the
// stages below share them. The stand-in client stays open three seconds, so "running" shows.
const dunya = await yerelHizmet(hizmetler, ['--istemci-bekle', '3000'], gecici);
const oyunAdresi = dunya.ortam.VELTO_DUNYA_OYUN;
const kayit = path.join(gecici, 'istemci-kayit.json');
const ortam = denemeOrtami(
  { veri: path.join(gecici, 'veri'), appdata: path.join(gecici, 'appdata') },
  { ...dunya.ortam, SAHTE_ISTEMCI_KAYIT: kayit },
);
delete ortam.SAHTE_ISTEMCI_AYAR;
const s = await komutSunucusu(komut, ortam);
const veri = ortam.VELTO_VERI;

const baglam = await tarayici.newContext({ viewport: { width: 1600, height: 940 }, locale: 'tr-TR' });
await tekTema(baglam);
await baglam.route('**/*', (r) => {
  const u = new URL(r.request().url());
  if (u.origin !== s.koken) return r.abort();
  // This test build's game host is the real deployment's; the world's is on a port of its own.
  if (u.pathname === '/dagitim.js') {
    return r.fulfill({ contentType: 'text/javascript', body: `window.veltoOyunSunucusu = ${JSON.stringify(oyunAdresi)};` });
  }
  return r.continue();
});
const sayfa = await baglam.newPage();
const hatalar = [];
sayfa.on('pageerror', (h) => hatalar.push(String(h)));
const komutlar = komutlariIzle(sayfa);

const ekran = (ad) => sayfa.screenshot({ path: path.join(ekranKlasoru, `tur-${ad}.png`), animations: 'disabled', timeout: 90000 });
const tostBekle = (yazi) => sayfa.locator('#tost.acik', { hasText: yazi }).waitFor({ timeout: UZUN });
const kart = (id) => sayfa.locator(`#md-liste .md-kart[data-id="${id}"]`);

async function komutCagir(ad, argumanlar = {}) {
  return fetch(`${s.koken}/komut`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Velto-Anahtar': new URL(s.adres).searchParams.get('anahtar') },
    body: JSON.stringify({ ad, argumanlar }),
  }).then((y) => y.json());
}

const durumlar = [
  [
    'the game host: one address answers a Minecraft ping and the API over HTTPS',
    async () => {
      // The Minecraft server may still be starting (node is slow on a loaded machine); the
      // game port holds a game connection until it is up.
      let durum;
      await bekle('a ping through the game host', async () => {
        durum = await komutCagir('sunucu_durumu', { adres: oyunAdresi });
        return durum.sonuc;
      }, { sure: UZUN, aralik: 1000 });
      assert.equal(durum.sonuc.motd, 'VeltoMC yerel dünya', JSON.stringify(durum));
      assert.equal(durum.sonuc.cevrimici, 3);
      assert.equal(durum.sonuc.en_fazla, 100);
      assert.equal(ortam.VELTO_ARKADAS, `https://${oyunAdresi}/istemci`);
      // The two-step account through the same address: the code is asked for, then accepted.
      assert.equal((await komutCagir('ark_giris', { ad: 'kartal', sifre: 'kartal123', kod: null })).hata?.kod, 'iki-adim');
      assert.deepEqual(await komutCagir('ark_giris', { ad: 'kartal', sifre: 'kartal123', kod: '246810' }), { sonuc: 'Kartal' });
      assert.deepEqual(await komutCagir('ark_ayril'), { sonuc: null });
    },
  ],
  [
    'login: the player logs in on the form and the home page greets the account',
    async () => {
      // The first start fetches the game's jar from the world (for the textures of the scenes)
      // and reloads the page once it arrived; the form is used after that reload, not during it.
      let yuklemeler = 0;
      sayfa.on('load', () => yuklemeler++);
      await sayfa.goto(s.sayfa('index.html'));
      await bekle('the page reloads once the jar arrived', () => yuklemeler >= 2, { sure: UZUN });
      await sayfa.waitForFunction(() => document.body && !document.body.classList.contains('bekliyor'), null, { timeout: UZUN });
      assert.ok(await sayfa.evaluate(() => document.body.classList.contains('girissiz')));
      await sayfa.fill('#giris-ad', 'oyuncu');
      await sayfa.fill('#giris-sifre', 'velto123');
      await ekran('giris');
      await sayfa.click('#giris-dugme');
      await sayfa.waitForFunction(() => !document.body.classList.contains('girissiz'), null, { timeout: UZUN });
      // The server's spelling of the name is kept.
      const hesap = JSON.parse(fs.readFileSync(path.join(veri, 'velto', 'hesap.json'), 'utf8'));
      assert.equal(hesap.ad, 'Oyuncu');
      await ekran('ana');
    },
  ],
  [
    'friends: three friends online in the lobby, the waiting request and a chat of several pages',
    async () => {
      await sayfa.click('#yan .yan-dugme[data-no="4"]');
      await sayfa.locator('.ark-durum-satiri', { hasText: '3 çevrimiçi' }).waitFor({ timeout: UZUN });
      for (const ad of ['Ayla', 'Deniz', 'Mert']) {
        await sayfa.locator(`.ark-lobi-etiket[data-ad="${ad}"]`).waitFor({ timeout: UZUN });
      }
      assert.equal(await sayfa.locator('.ark-lobi-etiket[data-ad="Efe"]').count(), 0);
      const durum = await komutCagir('ark', { yol: 'durum', govde: null });
      assert.deepEqual(durum.sonuc.istekler.map((i) => i.ad), ['Zeynep']);
      // The newest page of the chat with Ayla, and the older one before it.
      const ilk = await komutCagir('ark', { yol: 'mesajlar?ad=Ayla', govde: null });
      assert.equal(ilk.sonuc?.mesajlar?.length, 20, JSON.stringify(ilk).slice(0, 300));
      assert.equal(ilk.sonuc.daha, true);
      await ekran('arkadaslar');
    },
  ],
  [
    'mods: the world\'s signed index lists its projects; Waypoint Stones installs with Stone Lib',
    async () => {
      await sayfa.click('#yan .yan-dugme[data-no="3"]');
      await kart('clumps').waitFor({ timeout: UZUN });
      await kart('velto_hud').waitFor({ timeout: UZUN });
      // Icons come from the index's own addresses, fetched and checked by the launcher.
      await kart('clumps').locator('img.md-ikon').waitFor({ timeout: UZUN });
      await ekran('modlar');
      await sayfa.click('.md-sekme[data-sekme="dunya"]');
      await kart('waypoint_stones').locator('.md-yukle').click();
      await tostBekle('Waypoint Stones yüklendi ve açıldı.');
      const modlar = path.join(veri, 'oyun', 'kestrel-mods');
      assert.deepEqual(fs.readdirSync(modlar).sort(), ['stone_lib-3.2.1.kmod', 'waypoint_stones-1.0.0.kmod']);
      // A package its author signed with minisign: checked against the index's key on install.
      await sayfa.click('.md-sekme[data-sekme="istemci"]');
      await kart('velto_hud').locator('.md-yukle').click();
      await tostBekle('Velto HUD yüklendi ve açıldı.');
      assert.ok(fs.existsSync(path.join(modlar, 'velto_hud-2.1.0.kmod')));
      await ekran('mod-yuklendi');
    },
  ],
  [
    'OYNA: installs the game from the world, starts the stand-in client on the game host, it ends',
    async () => {
      await sayfa.click('#yan .yan-dugme[data-no="0"]');
      await sayfa.click('#oyna');
      await sayfa.locator('#durum', { hasText: 'Oyun çalışıyor' }).waitFor({ timeout: UZUN });
      await ekran('oyun-acik');
      const oyna = komutlar.filter((k) => k.ad === 'oyna');
      assert.equal(oyna.length, 1);
      assert.deepEqual(oyna[0].argumanlar, { ad: 'Oyuncu', sunucu: oyunAdresi });
      const basladi = await bekle('the client\'s record', () => {
        try {
          return JSON.parse(fs.readFileSync(kayit, 'utf8'));
        } catch {
          return null;
        }
      });
      assert.ok(basladi.argv.includes(oyunAdresi), JSON.stringify(basladi.argv));
      assert.equal(basladi.ortam.VELTO_API, `https://${oyunAdresi}/istemci`);
      await sayfa.locator('#durum', { hasText: '✔ Oyun güncel' }).waitFor({ timeout: UZUN });
      assert.equal(await sayfa.getAttribute('.oyna-yazi', 'aria-label'), 'OYNA');
      assert.deepEqual(hatalar, []);
      await ekran('oyun-bitti');
    },
  ],
];

// The stages share the page, so everything is closed once, after the last; a failed stage does
// not stop the others (they report their own failures).
let kod = 1;
try {
  kod = await calistir(durumlar);
} finally {
  await baglam.close().catch(() => {});
  s.bitir();
  dunya.bitir();
  await tarayici.close().catch(() => {});
  fs.rmSync(gecici, { recursive: true, force: true });
}
process.exit(kod);
