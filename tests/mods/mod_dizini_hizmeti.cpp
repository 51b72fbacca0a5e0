// mod-dizini-hizmeti --ortam DOSYA --sahne SAHNE.json
//
// A signed mod directory for the page tests and development runs: a signed-distribution host of
// its own (root key, registry key, roles and registry list) on 127.0.0.1 over HTTPS, serving the
// index that SAHNE.json describes. The scene is a mod index document, except that a version may
// name its package instead of its file:
//
//   "paket": {"ad": "x.kmod", "gerekenler": ["y"], "bozuk": false, "gecikme_ms": 0}
//
// The host builds that package (a zip whose manifest requires the listed ids), serves it and
// fills in `file` with its address, SHA-256 and size; "bozuk" serves the body one byte short, so
// an install fails its check; "gecikme_ms" holds the answer back. A project's "ikon_base64" is
// served as its icon. Control routes on the same host (POST, no authentication: 127.0.0.1 only):
//   /sahne        the body is a new scene; it is published as the next registry list
//   /cevrimdisi   body "1" makes every distribution route answer 503, "0" brings them back
//
// Once everything serves it writes DOSYA, whole, with the environment for the command runner in
// test mode:
//   export VELTO_DENEME=1 SSL_CERT_FILE=... VELTO_DENEME_KOK_ANAHTARLAR=$'...'
//          VELTO_DENEME_DAGITIM_TABANI=... VELTO_MOD_SAHNESI=https://127.0.0.1:PORT
#include <csignal>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "base/base64.hpp"
#include "base/ozet.hpp"
#include "taklitler/dagitim_sahnesi.hpp"
#include "taklitler/ortam_dosyasi.hpp"

namespace {

namespace fs = std::filesystem;
using velto::deneme::Json;
using namespace velto::deneme;

// Serves a package or an icon, optionally late; the offline switch applies to it too.
void dosya_sun(DagitimSahnesi& sahne, const std::string& yol, std::string govde, int gecikme_ms,
               std::shared_ptr<std::atomic<bool>> kapali) {
  sahne.sunucu().isle(yol, [govde = std::move(govde), gecikme_ms, kapali](const AlinanIstek&) {
    if (gecikme_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gecikme_ms));
    if (kapali->load()) return Cevap{503, "unavailable", {}};
    return Cevap{200, govde, {}};
  });
}

// Turns a scene into the index document and publishes it with everything it names.
std::string sahne_yayinla(DagitimSahnesi& sahne, Json dizin,
                          const std::shared_ptr<std::atomic<bool>>& kapali) {
  if (!dizin.is_object()) return "sahne bir nesne değil";
  std::optional<std::string> tarih = "2026-12-01T10:00:00Z";
  if (dizin.contains("issued_at")) {
    tarih = dizin["issued_at"].is_string() ? std::optional(dizin["issued_at"].get<std::string>())
                                           : std::nullopt;
    dizin.erase("issued_at");
  }
  if (dizin.contains("projects") && dizin["projects"].is_array()) {
    for (Json& proje : dizin["projects"]) {
      if (!proje.is_object()) continue;
      const std::string id = proje.value("id", std::string("adsiz"));
      if (proje.contains("ikon_base64")) {
        auto png = velto::base64_coz(proje["ikon_base64"].get<std::string>());
        if (!png) return "ikon_base64 okunamadı: " + png.error();
        const std::string yol = "/files/ikon-" + id + ".png";
        dosya_sun(sahne, yol, *png, 0, kapali);
        proje["icon"] = sahne.adres(yol);
        proje.erase("ikon_base64");
      }
      if (!proje.contains("versions") || !proje["versions"].is_array()) continue;
      for (Json& surum : proje["versions"]) {
        if (!surum.is_object() || !surum.contains("paket")) continue;
        const Json paket = surum["paket"];
        surum.erase("paket");
        const std::string ad = paket.value("ad", id + ".kmod");
        std::vector<std::string> gerekenler = paket.value("gerekenler", std::vector<std::string>{});
        const std::string govde = mod_paketi(gerekenler, id + "-" + surum.value("version", ""));
        const std::string yol = "/files/" + id + "/" + surum.value("version", "0") + "/" + ad;
        std::string sunulan = govde;
        if (paket.value("bozuk", false)) sunulan.pop_back();
        dosya_sun(sahne, yol, sunulan, paket.value("gecikme_ms", 0), kapali);
        surum["file"] = {{"name", ad},
                         {"url", sahne.adres(yol)},
                         {"sha256", velto::sha256_hex(govde)},
                         {"size", govde.size()}};
      }
    }
  }
  sahne.dizin_yayinla(dizin, tarih);
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<fs::path> ortam_dosyasi;
  std::optional<fs::path> sahne_dosyasi;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view a = argv[i];
    if (a == "--ortam") ortam_dosyasi = argv[i + 1];
    else if (a == "--sahne") sahne_dosyasi = argv[i + 1];
  }
  if (!ortam_dosyasi || !sahne_dosyasi || argc != 5) {
    std::cerr << "kullanım: mod-dizini-hizmeti --ortam DOSYA --sahne SAHNE.json\n";
    return 2;
  }
  sigset_t sinyaller;
  sigemptyset(&sinyaller);
  sigaddset(&sinyaller, SIGINT);
  sigaddset(&sinyaller, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sinyaller, nullptr);

  std::ifstream girdi(*sahne_dosyasi, std::ios::binary);
  const Json ilk = Json::parse(girdi, nullptr, false);
  if (ilk.is_discarded()) {
    std::cerr << "mod-dizini-hizmeti: sahne okunamadı: " << sahne_dosyasi->string() << "\n";
    return 1;
  }

  DagitimSahnesi sahne;
  auto kapali = std::make_shared<std::atomic<bool>>(false);
  std::mutex kilit;
  if (std::string h = sahne_yayinla(sahne, ilk, kapali); !h.empty()) {
    std::cerr << "mod-dizini-hizmeti: " << h << "\n";
    return 1;
  }
  sahne.sunucu().isle("/sahne", [&](const AlinanIstek& istek) {
    const Json yeni = Json::parse(istek.govde, nullptr, false);
    if (yeni.is_discarded()) return Cevap{400, "bad json", {}};
    std::lock_guard k(kilit);
    std::string h = sahne_yayinla(sahne, yeni, kapali);
    return h.empty() ? Cevap{200, "ok", {}} : Cevap{400, h, {}};
  });
  sahne.sunucu().isle("/cevrimdisi", [&](const AlinanIstek& istek) {
    const bool deger = istek.govde == "1";
    sahne.cevrimdisi(deger);
    kapali->store(deger);
    return Cevap{200, "ok", {}};
  });

  const DisaAktarim degiskenler[] = {
      {"VELTO_DENEME", "1"},
      {"SSL_CERT_FILE", deneme_ca_pem().string()},
      {"VELTO_DENEME_KOK_ANAHTARLAR", sahne.kok_anahtarlar()},
      {"VELTO_DENEME_DAGITIM_TABANI", sahne.taban()},
      {"VELTO_MOD_SAHNESI", sahne.adres("")},
  };
  if (!ortam_dosyasi_yaz(*ortam_dosyasi, disa_aktarimlar(degiskenler))) {
    std::cerr << "mod-dizini-hizmeti: yazılamadı: " << ortam_dosyasi->string() << "\n";
    return 1;
  }
  std::cerr << "mod-dizini-hizmeti: " << sahne.adres("") << " hizmette\n";
  int gelen = 0;
  sigwait(&sinyaller, &gelen);
  return 0;
}
