#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mods/dizin.hpp"
#include "taklitler/ed25519.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/minisign_araci.hpp"
#include "taklitler/yerel_sunucu.hpp"

// A local signed-distribution host made at test time: a root key and a registry key of its own,
// the roles document of epoch 1, a registry list pinning the mod index, the index itself,
// packages and icons — all on an HTTPS server on 127.0.0.1.
namespace velto::deneme {

using Json = nlohmann::json;

class DagitimSahnesi {
 public:
  DagitimSahnesi();
  // With the given root and registry keys, on a fixed port (0: a free one): a development
  // world whose root key is compiled into the launcher.
  DagitimSahnesi(AnahtarCifti kok, AnahtarCifti liste, int port = 0);

  YerelSunucu& sunucu() { return *sunucu_; }
  std::string taban() const;                      // "https://127.0.0.1:PORT/{tag}/{file}"
  std::string adres(std::string_view yol) const;  // "https://127.0.0.1:PORT" + yol
  std::string kok_anahtarlar() const;             // the root-keys text of this host's root
  // The source for the code under test, aged by this scene's clock; without a cache, so every
  // load reads the stored state afresh.
  mods::DizinKaynagi kaynak();

  // Publishes `dizin` as the index: the object under its digest and a registry list with the next
  // sequence number pinning it. Gives the index's SHA-256.
  std::string dizin_yayinla(const Json& dizin,
                            std::optional<std::string> issued_at = "2026-12-01T10:00:00Z");
  // Publishes a registry list pinning whatever digest and size the test names.
  void liste_yayinla(std::string_view sha256, std::uint64_t boyut,
                     std::optional<std::string> issued_at = "2026-12-01T10:00:00Z");
  // Serves bytes under "/files/{ad}" and gives the address.
  std::string dosya_yayinla(std::string_view ad, std::string govde);

  // While set, every route answers 503: the hosts are unreachable.
  void cevrimdisi(bool deger) { cevrimdisi_bayragi_->store(deger); }
  int liste_istekleri() const { return sunucu_->istek_sayisi("/dist/registry.json"); }

  // The scene's clock, moved by the test.
  std::chrono::steady_clock::time_point an =
      std::chrono::steady_clock::time_point{} + std::chrono::hours(1000);

 private:
  void yayinla(const std::string& yol, std::string govde);

  std::unique_ptr<YerelSunucu> sunucu_;
  AnahtarCifti kok_;
  AnahtarCifti liste_;
  std::uint64_t sira_ = 0;
  std::shared_ptr<std::atomic<bool>> cevrimdisi_bayragi_ = std::make_shared<std::atomic<bool>>();
};

// A mod package: a zip with "kestrel-mod.toml" naming the required ids.
std::string mod_paketi(const std::vector<std::string>& gerekenler, std::string_view dolgu = "");

// One version of a project, its file described by the package bytes.
Json surum_nesnesi(std::string_view surum, std::string_view dosya_adi, std::string_view adres,
                   std::string_view govde, std::string_view oyun = "26.3");

}  // namespace velto::deneme
