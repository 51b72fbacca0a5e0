// yerel-hizmetler [--ortam DOSYA] [--surum SÜRÜM] [--launcher SÜRÜM]
//
// Local stand-ins for the services a game installation talks to, on 127.0.0.1 over HTTPS with a
// certificate authority made for this run: Mojang's metadata, resources and runtime servers with
// a small Minecraft 26.3, and the maker's download server with a release manifest signed by the
// development release key (which a build of the test preset trusts), a client package built from
// the stand-in programs and a launcher file.
//
// It prints (or writes to DOSYA, whole, once everything serves) the environment that points a
// launcher in test mode at them, then serves until it is interrupted:
//   export VELTO_DENEME=1 SSL_CERT_FILE=... VELTO_DAGITIM=... VELTO_MOJANG=... VELTO_MOJANG_SHA1=...

#include <csignal>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/mojang_taklidi.hpp"
#include "fakes/sahte_paket.hpp"
#include "support/yerel_sunucu.hpp"

namespace {

namespace fs = std::filesystem;
using namespace velto::deneme;

struct Secenekler {
  std::optional<fs::path> ortam_dosyasi;
  std::string surum = "1.0.0";
  std::string launcher = "1.0.2";
};

std::optional<Secenekler> secenekleri_oku(const std::vector<std::string_view>& a) {
  Secenekler s;
  for (std::size_t i = 0; i < a.size(); i += 2) {
    if (i + 1 >= a.size()) return std::nullopt;
    if (a[i] == "--ortam") {
      s.ortam_dosyasi = fs::path(a[i + 1]);
    } else if (a[i] == "--surum") {
      s.surum = a[i + 1];
    } else if (a[i] == "--launcher") {
      s.launcher = a[i + 1];
    } else {
      return std::nullopt;
    }
  }
  return s;
}

std::string tirnakla(const std::string& deger) {
  std::string sonuc = "'";
  for (char c : deger) sonuc += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return sonuc + "'";
}

std::string ortam_metni(const YerelSunucu& sunucu, const MojangTaklidi& mojang,
                        const YayinTaklidi& yayin) {
  const std::pair<const char*, std::string> degiskenler[] = {
      {"VELTO_DENEME", "1"},
      {"SSL_CERT_FILE", deneme_ca_pem().string()},
      {"VELTO_DAGITIM", yayin.adres()},
      {"VELTO_MOJANG", sunucu.taban()},
      {"VELTO_MOJANG_SHA1", mojang.surum_sha1()},
  };
  // The public key the manifest is signed with, for a check against the build's release key.
  std::string metin = "# yayin anahtari: " + yayin.anahtar_base64() + "\n";
  for (const auto& [ad, deger] : degiskenler)
    metin += "export " + std::string(ad) + "=" + tirnakla(deger) + "\n";
  return metin;
}

bool yaz(const fs::path& yol, const std::string& metin) {
  const fs::path gecici = yol.string() + ".gecici";
  {
    std::ofstream cikti(gecici, std::ios::binary | std::ios::trunc);
    if (!(cikti << metin)) return false;
  }
  std::error_code kod;
  fs::rename(gecici, yol, kod);
  return !kod;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Secenekler> s =
      secenekleri_oku(std::vector<std::string_view>(argv + 1, argv + argc));
  if (!s) {
    std::cerr << "kullanım: yerel-hizmetler [--ortam DOSYA] [--surum SÜRÜM] [--launcher SÜRÜM]\n";
    return 2;
  }
  // The signals are taken by sigwait below; blocked before any server thread starts, so every
  // thread inherits the mask.
  sigset_t sinyaller;
  sigemptyset(&sinyaller);
  sigaddset(&sinyaller, SIGINT);
  sigaddset(&sinyaller, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sinyaller, nullptr);

  velto::Sonuc<std::string> paket = sahte_paket();
  if (!paket) {
    std::cerr << "yerel-hizmetler: paket yapılamadı: " << paket.error() << "\n";
    return 1;
  }
  YerelSunucu sunucu;
  MojangTaklidi mojang(sunucu);
  mojang.yayinla();
  YayinTaklidi yayin(sunucu, gelistirme_yayin_anahtari());
  yayin.yayinla({.oyun_surumu = s->surum, .paket = *paket, .launcher_surumu = s->launcher});

  const std::string ortam = ortam_metni(sunucu, mojang, yayin);
  if (s->ortam_dosyasi) {
    if (!yaz(*s->ortam_dosyasi, ortam)) {
      std::cerr << "yerel-hizmetler: yazılamadı: " << s->ortam_dosyasi->string() << "\n";
      return 1;
    }
  } else {
    std::cout << ortam << std::flush;
  }
  std::cerr << "yerel-hizmetler: " << sunucu.taban() << " hizmette; durdurmak için Ctrl+C\n";

  int gelen = 0;
  sigwait(&sinyaller, &gelen);
  return 0;
}
