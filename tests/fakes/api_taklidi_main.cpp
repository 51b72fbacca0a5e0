// api-taklidi [--ortam DOSYA] [--hesap AD:ŞİFRE[:KOD]]...
//
// The maker's friends and account API and its web site's skin service on 127.0.0.1 over HTTPS,
// with a certificate authority made for this run and the given accounts. Writes (to DOSYA, whole,
// once it serves; otherwise to standard output) the environment that points a launcher in test
// mode at it, then serves until it is interrupted:
//   export VELTO_DENEME=1 SSL_CERT_FILE=... VELTO_ARKADAS=... VELTO_SITE=...

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "taklitler/api_taklidi.hpp"

namespace {

namespace fs = std::filesystem;
using namespace velto::deneme;

struct Hesap {
  std::string ad, sifre;
  std::optional<std::string> kod;
};

std::optional<Hesap> hesap_coz(const std::string& metin) {
  const auto ilk = metin.find(':');
  if (ilk == std::string::npos || ilk == 0) return std::nullopt;
  Hesap h;
  h.ad = metin.substr(0, ilk);
  const auto ikinci = metin.find(':', ilk + 1);
  h.sifre =
      metin.substr(ilk + 1, ikinci == std::string::npos ? std::string::npos : ikinci - ilk - 1);
  if (ikinci != std::string::npos) h.kod = metin.substr(ikinci + 1);
  return h;
}

std::string tirnakla(const std::string& deger) {
  std::string sonuc = "'";
  for (char c : deger) sonuc += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return sonuc + "'";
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

int kullanim() {
  std::cerr << "kullanım: api-taklidi [--ortam DOSYA] [--hesap AD:ŞİFRE[:KOD]]...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<fs::path> ortam_dosyasi;
  std::vector<Hesap> hesaplar;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return kullanim();
    const std::string secenek = argv[i], deger = argv[i + 1];
    if (secenek == "--ortam") {
      ortam_dosyasi = fs::path(deger);
    } else if (auto h = hesap_coz(deger); secenek == "--hesap" && h) {
      hesaplar.push_back(*h);
    } else {
      return kullanim();
    }
  }
  // Taken by sigwait below; blocked before any server thread starts, so every thread inherits it.
  sigset_t sinyaller;
  sigemptyset(&sinyaller);
  sigaddset(&sinyaller, SIGINT);
  sigaddset(&sinyaller, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sinyaller, nullptr);

  YerelSunucu sunucu;
  ApiTaklidi api(sunucu);
  for (const Hesap& h : hesaplar) api.hesap_ekle(h.ad, h.sifre, h.kod);

  std::string ortam;
  for (const auto& [ad, deger] : {std::pair<const char*, std::string>{"VELTO_DENEME", "1"},
                                  {"SSL_CERT_FILE", deneme_ca_pem().string()},
                                  {"VELTO_ARKADAS", api.api_tabani()},
                                  {"VELTO_SITE", api.site_tabani()}}) {
    ortam += "export " + std::string(ad) + "=" + tirnakla(deger) + "\n";
  }
  if (ortam_dosyasi) {
    if (!yaz(*ortam_dosyasi, ortam)) {
      std::cerr << "api-taklidi: yazılamadı: " << ortam_dosyasi->string() << "\n";
      return 1;
    }
  } else {
    std::cout << ortam << std::flush;
  }
  std::cerr << "api-taklidi: " << sunucu.taban() << " hizmette; durdurmak için Ctrl+C\n";
  int gelen = 0;
  sigwait(&sinyaller, &gelen);
  return 0;
}
