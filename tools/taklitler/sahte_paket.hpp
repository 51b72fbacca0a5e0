#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/sonuc.hpp"
#include "indirme/yayin.hpp"
#include "install/yayin_kaynagi.hpp"
#include "taklitler/ed25519.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto::deneme {

// The two stand-in programs as built for this test run.
std::filesystem::path sahte_hazirlik_programi();  // kestrel-prepare.exe
std::filesystem::path sahte_istemci_programi();   // VeltoMC.exe

struct PaketGirdisi {
  std::string ad;
  std::string icerik;
  std::optional<std::uint32_t> kip;
};

// A client package zip: "kestrel-prepare.exe" and "target/fast/VeltoMC.exe" (mode 0755) from
// the stand-ins, a "target/" folder entry, and `ekler` after them.
Sonuc<std::string> sahte_paket(const std::vector<PaketGirdisi>& ekler = {});

// The development release key: the test build's VELTO_RELEASE_KEY is its public half (see
// CMakePresets.json), so manifests signed with it are accepted by the whole program, not only by
// code that is handed the key.
AnahtarCifti gelistirme_yayin_anahtari();

// The maker's download server: a release manifest signed with a key made for the test, the
// package and a launcher file. Each `yayinla` replaces what was served.
class YayinTaklidi {
 public:
  YayinTaklidi(YerelSunucu& sunucu, AnahtarCifti anahtar);
  explicit YayinTaklidi(YerelSunucu& sunucu);  // with a fresh key

  struct Yayinlanan {
    std::uint64_t yayin = 1;
    std::string oyun_surumu = "2.0.0";
    std::string paket{};  // zip bytes
    std::string launcher_surumu = "1.0.2";
    std::string launcher = "yeni launcher";
    std::optional<std::string> paket_sha256{};  // instead of the package's real digest
    std::optional<std::string> launcher_sha256{};
    // Whether the package is served in parts when a request names a range (status 206), as
    // static file servers do. Otherwise such a request gets status 200, the answer of a server
    // that gives no parts (the server library still cuts the body to the range).
    bool parcali = true;
  };
  Yayin yayinla(const Yayinlanan& y);

  std::string adres() const;  // of the manifest
  std::string anahtar_base64() const { return anahtar_.acik_base64(); }
  YayinKaynagi kaynak() const;      // yayin_al with the test key and address
  int paket_istekleri() const;      // every request for the package, parts included
  int tam_paket_istekleri() const;  // requests for the whole package (no Range header)
  int launcher_istekleri() const;
  int manifest_istekleri() const;

 private:
  YerelSunucu& sunucu_;
  AnahtarCifti anahtar_;
};

}  // namespace velto::deneme
