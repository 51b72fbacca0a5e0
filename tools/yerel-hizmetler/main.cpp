// yerel-hizmetler [--ortam DOSYA] [--klasor KLASÖR] [--mojang KLASÖR] [--port-tabani N]
//                 [--oyun-portu N] [--istemci-bekle MS] [--surum SÜRÜM] [--launcher SÜRÜM]
//
// The local world: every service the launcher talks to, on 127.0.0.1 over HTTPS with a
// certificate authority made for this run.
//
//   Mojang       metadata, resources and runtime servers with a small Minecraft 26.3: the file set
//                in --mojang (made when the development build is configured, served from disk),
//                else a small one made in memory (tools/taklitler/mojang_taklidi).
//   indirme      the maker's download server: a release manifest signed with the release key, a
//                client package built from the stand-in programs, a launcher file.
//   dağıtım      the signed distribution: root and registry keys, roles of epoch 1, the registry
//                list and the mod index made at build time (dunya-uret.mjs).
//   API ve site  accounts (one with a two-step code), friends online and offline, a friend
//                request, paged messages, an invitation, long polling, skins
//                (tools/taklitler/api_taklidi).
//   Minecraft    the npm minecraft-protocol server, on a port of its own.
//   oyun adresi  one port in front of both the API and the Minecraft server, told apart by the
//                connection's first two bytes (coklayici.hpp): the build's game host
//                "127.0.0.1:PORT" is the API at https://127.0.0.1:PORT/istemci and the game at
//                127.0.0.1 with the game's default port, when PORT is 25565.
//
// --klasor holds the keys (kok.pem, liste.pem, yayin.pem; missing ones are made): a development
// build compiles in their public halves. Without it the root and registry keys are fresh and the
// release key is the development key the test build trusts. --port-tabani N puts the services on
// N (Mojang), N+1 (download), N+2 (distribution), N+3 (API and site), N+4 (Minecraft); without it
// they take free ports. --oyun-portu is the game host's port (0 or absent: a free one).
// --istemci-bekle MS keeps the stand-in game client open that long (default: it ends at once).
//
// Once everything serves it writes the environment (to DOSYA, whole, or to standard output) that
// points a launcher in test mode at the world, then serves until SIGINT or SIGTERM:
//   export VELTO_DENEME=1 SSL_CERT_FILE=... VELTO_DAGITIM=... VELTO_MOJANG=...
//          VELTO_MOJANG_SHA1=... VELTO_ARKADAS=... VELTO_SITE=...
//          VELTO_DENEME_KOK_ANAHTARLAR=$'...' VELTO_DENEME_DAGITIM_TABANI=...
//          VELTO_DUNYA_OYUN=127.0.0.1:PORT (the game host)

#include <csignal>
#include <future>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/dosya.hpp"
#include "base/metin.hpp"
#include "coklayici.hpp"
#include "parcalar.hpp"
#include "taklitler/api_taklidi.hpp"
#include "taklitler/mojang_taklidi.hpp"
#include "taklitler/ortam_dosyasi.hpp"
#include "taklitler/sahte_paket.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace {

namespace fs = std::filesystem;
using namespace velto::deneme;
using velto::dunya::Coklayici;

struct Secenekler {
  std::optional<fs::path> ortam_dosyasi;
  std::optional<fs::path> klasor;
  std::optional<fs::path> mojang;
  int port_tabani = 0;
  int oyun_portu = 0;
  int istemci_bekle_ms = 0;
  std::string surum = "1.0.0";
  std::string launcher = "1.0.2";
};

std::optional<int> port_oku(std::string_view metin) {
  auto sayi = velto::isaretsiz_oku(metin);
  if (!sayi || *sayi > 65535) return std::nullopt;
  return static_cast<int>(*sayi);
}

std::optional<Secenekler> secenekleri_oku(const std::vector<std::string_view>& a) {
  Secenekler s;
  for (std::size_t i = 0; i < a.size(); i += 2) {
    if (i + 1 >= a.size()) return std::nullopt;
    const std::string_view deger = a[i + 1];
    if (a[i] == "--ortam") {
      s.ortam_dosyasi = fs::path(deger);
    } else if (a[i] == "--klasor") {
      s.klasor = fs::path(deger);
    } else if (a[i] == "--mojang") {
      s.mojang = fs::path(deger);
    } else if (a[i] == "--port-tabani" || a[i] == "--oyun-portu") {
      auto port = port_oku(deger);
      if (!port || (a[i] == "--port-tabani" && *port + 4 > 65535)) return std::nullopt;
      (a[i] == "--port-tabani" ? s.port_tabani : s.oyun_portu) = *port;
    } else if (a[i] == "--istemci-bekle") {
      auto ms = velto::isaretsiz_oku(deger);
      if (!ms || *ms > 600'000) return std::nullopt;
      s.istemci_bekle_ms = static_cast<int>(*ms);
    } else if (a[i] == "--surum") {
      s.surum = deger;
    } else if (a[i] == "--launcher") {
      s.launcher = deger;
    } else {
      return std::nullopt;
    }
  }
  return s;
}

int port(const Secenekler& s, int sira) {
  return s.port_tabani == 0 ? 0 : s.port_tabani + sira;
}

// The people of the world. The player's own account and one with a two-step code; the player's
// friends, some of them online (their launchers logged in), one with a long chat to page
// through, one who invites, and a stranger whose friend request waits.
struct Hesap {
  const char* ad;
  const char* sifre;
  std::optional<std::string> kod;
};
constexpr const char* oyuncu = "Oyuncu";
const Hesap hesaplar[] = {
    {"Oyuncu", "velto123", std::nullopt}, {"Kartal", "kartal123", "246810"},
    {"Ayla", "ayla123", std::nullopt},    {"Deniz", "deniz123", std::nullopt},
    {"Mert", "mert123", std::nullopt},    {"Zeynep", "zeynep123", std::nullopt},
    {"Efe", "efe123", std::nullopt},
};

void insanlari_yerlestir(ApiTaklidi& api, const fs::path& deriler) {
  for (const Hesap& h : hesaplar) {
    api.hesap_ekle(h.ad, h.sifre, h.kod);
    std::string kucuk = h.ad;
    for (char& c : kucuk) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (auto png = velto::dosya_oku(deriler / (kucuk + ".png"))) api.deri_koy(h.ad, *png);
  }
  for (const char* arkadas : {"Kartal", "Ayla", "Deniz", "Mert", "Efe"}) {
    api.arkadas_yap(oyuncu, arkadas);
  }
  api.arkadas_yap("Ayla", "Deniz");
  for (const char* cevrimici : {"Ayla", "Deniz", "Mert"}) api.oturum_ac(cevrimici);
  api.istek_koy("Zeynep", oyuncu);
  // More than one page (20 a page) of chat with Ayla, oldest first.
  for (int i = 1; i <= 45; ++i) {
    const bool aylanin = i % 3 != 0;
    api.mesaj_koy(aylanin ? "Ayla" : oyuncu, aylanin ? oyuncu : "Ayla",
                  "Mesaj " + std::to_string(i) + (aylanin ? ": bu akşam sunucuda mısın?" : ": olur!"));
  }
  api.mesaj_koy("Deniz", oyuncu, "Yeni harita açıldı, gel bak.");
  api.davet_koy("Deniz", oyuncu, "oyun");
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Secenekler> s =
      secenekleri_oku(std::vector<std::string_view>(argv + 1, argv + argc));
  if (!s) {
    std::cerr << "kullanım: yerel-hizmetler [--ortam DOSYA] [--klasor KLASÖR] [--mojang KLASÖR]\n"
                 "                        [--port-tabani N] [--oyun-portu N] [--surum SÜRÜM]\n"
                 "                        [--istemci-bekle MS] [--launcher SÜRÜM]\n";
    return 2;
  }
  // The signals are taken by sigwait below; blocked before any server thread starts, so every
  // thread inherits the mask.
  sigset_t sinyaller;
  sigemptyset(&sinyaller);
  sigaddset(&sinyaller, SIGINT);
  sigaddset(&sinyaller, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sinyaller, nullptr);
  auto dur = [](const std::string& neden) {
    std::cerr << "yerel-hizmetler: " << neden << "\n";
    return 1;
  };

  // Keys: the world's own folder, or made for this run.
  AnahtarCifti kok = anahtar_cifti_uret(), liste = anahtar_cifti_uret();
  AnahtarCifti yayin_anahtari = gelistirme_yayin_anahtari();
  if (s->klasor) {
    std::error_code kod;
    fs::create_directories(*s->klasor, kod);
    for (auto [ad, anahtar] : {std::pair{"kok.pem", &kok}, std::pair{"liste.pem", &liste},
                               std::pair{"yayin.pem", &yayin_anahtari}}) {
      auto okunan = velto::dunya::pem_anahtari(*s->klasor / ad);
      if (!okunan) return dur(okunan.error());
      *anahtar = std::move(*okunan);
    }
  }

  // The Minecraft server starts beside the rest: node takes seconds on a busy machine, and the
  // environment is written without waiting for it.
  auto minecraft_hazir = std::async(std::launch::async, velto::dunya::durum_sunucusu_baslat,
                                    port(*s, 4));

  // With --istemci-bekle the stand-in client stays open that long, so the launcher shows the
  // game running; its control file travels beside it in the package.
  std::vector<PaketGirdisi> ekler;
  if (s->istemci_bekle_ms > 0) {
    ekler.push_back({.ad = "target/fast/sahte-istemci.json",
                     .icerik = R"({"cikti": ["VeltoMC yerel dünyada açıldı"], "bekle_ms": )" +
                               std::to_string(s->istemci_bekle_ms) + "}",
                     .kip = std::nullopt});
  }
  velto::Sonuc<std::string> paket = sahte_paket(ekler);
  if (!paket) return dur("paket yapılamadı: " + paket.error());

  YerelSunucu mojang_sunucusu(YerelSunucu::Tur::https, YerelSunucu::Baglanti::kapat, port(*s, 0));
  std::unique_ptr<MojangTaklidi> mojang;
  std::string mojang_sha1;
  if (s->mojang) {
    velto::dunya::klasoru_sun(mojang_sunucusu, *s->mojang);
    auto sha1 = velto::dosya_oku(*s->mojang / "surum-sha1.txt");
    if (!sha1) return dur(sha1.error());
    mojang_sha1 = std::string(velto::kirp(*sha1));
  } else {
    mojang = std::make_unique<MojangTaklidi>(mojang_sunucusu);
    mojang->yayinla();
    mojang_sha1 = mojang->surum_sha1();
  }

  YerelSunucu indirme_sunucusu(YerelSunucu::Tur::https, YerelSunucu::Baglanti::kapat,
                               port(*s, 1));
  YayinTaklidi yayin(indirme_sunucusu, yayin_anahtari);
  yayin.yayinla({.oyun_surumu = s->surum, .paket = *paket, .launcher_surumu = s->launcher});

  DagitimSahnesi dagitim(kok, liste, port(*s, 2));
  auto proje_sayisi = velto::dunya::modlari_yayinla(dagitim, fs::path(DUNYA_URETILEN) / "modlar");
  if (!proje_sayisi) return dur(proje_sayisi.error());

  YerelSunucu api_sunucusu(YerelSunucu::Tur::https, YerelSunucu::Baglanti::kapat, port(*s, 3));
  ApiTaklidi api(api_sunucusu);
  insanlari_yerlestir(api, fs::path(DUNYA_URETILEN) / "deriler");

  // The game port serves the API at once; a game connection waits for the Minecraft server if
  // it is still starting. Without it (npm packages missing) the rest of the world still serves
  // and a game connection is closed at once.
  std::shared_future<velto::Sonuc<int>> minecraft = minecraft_hazir.share();
  std::unique_ptr<Coklayici> oyun;
  try {
    oyun = std::make_unique<Coklayici>(s->oyun_portu, api_sunucusu.port(),
                                       [minecraft] { return minecraft.get().value_or(0); });
  } catch (const std::exception& h) {
    return dur(h.what());
  }
  const std::string oyun_adresi = "127.0.0.1:" + std::to_string(oyun->port());

  const velto::deneme::DisaAktarim degiskenler[] = {
      {"VELTO_DENEME", "1"},
      {"SSL_CERT_FILE", deneme_ca_pem().string()},
      {"VELTO_DAGITIM", yayin.adres()},
      {"VELTO_MOJANG", mojang_sunucusu.taban()},
      {"VELTO_MOJANG_SHA1", mojang_sha1},
      {"VELTO_ARKADAS", "https://" + oyun_adresi + "/istemci"},
      {"VELTO_SITE", api.site_tabani()},
      {"VELTO_DENEME_KOK_ANAHTARLAR", dagitim.kok_anahtarlar()},
      {"VELTO_DENEME_DAGITIM_TABANI", dagitim.taban()},
      {"VELTO_DUNYA_OYUN", oyun_adresi},
  };
  // The public keys, for a check against what a build compiled in.
  std::string ortam = "# kok anahtari: " + kok.acik_base64() +
                      "\n# yayin anahtari: " + yayin_anahtari.acik_base64() + "\n";
  ortam += velto::deneme::disa_aktarimlar(degiskenler);
  if (s->ortam_dosyasi) {
    if (!velto::deneme::ortam_dosyasi_yaz(*s->ortam_dosyasi, ortam)) return dur("yazılamadı: " + s->ortam_dosyasi->string());
  } else {
    std::cout << ortam << std::flush;
  }
  if (!minecraft.get()) std::cerr << "yerel-hizmetler: " << minecraft.get().error() << "\n";
  std::cerr << "yerel-hizmetler: dünya hizmette (Mojang " << mojang_sunucusu.taban()
            << ", indirme " << indirme_sunucusu.taban() << ", dağıtım " << dagitim.adres("")
            << " ile " << *proje_sayisi << " proje, API ve Minecraft " << oyun_adresi << ")\n"
            << "yerel-hizmetler: hesap Oyuncu / velto123; iki adımlı Kartal / kartal123, kod "
               "246810; durdurmak için Ctrl+C\n";

  int gelen = 0;
  sigwait(&sinyaller, &gelen);
  return 0;
}
