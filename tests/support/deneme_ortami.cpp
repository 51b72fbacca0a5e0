// Linked into every test program (as an object of its own, so the linker cannot drop it): before
// the first test the process gets the test-mode switch and throw-away data folders, so no test
// ever reaches the user's real folders, and trusts the local test servers' authority.
#include <gtest/gtest.h>

#include <memory>

#include "base/http.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto::deneme {

namespace {

std::unique_ptr<GeciciKlasor>& kok_klasoru() {
  static std::unique_ptr<GeciciKlasor> klasor;
  return klasor;
}

class DenemeOrtami : public ::testing::Environment {
 public:
  void SetUp() override {
    auto& kok = kok_klasoru();
    kok = std::make_unique<GeciciKlasor>("velto-deneme");
    const char* klasorler[][2] = {
        {"VELTO_VERI", "veri"},
        {"APPDATA", "appdata"},
        {"LOCALAPPDATA", "localappdata"},
        {"XDG_DATA_HOME", "xdg/data"},
        {"XDG_CONFIG_HOME", "xdg/config"},
        {"XDG_CACHE_HOME", "xdg/cache"},
        {"XDG_STATE_HOME", "xdg/state"},
    };
    for (const auto& [ad, alt] : klasorler) {
      std::filesystem::path yol = *kok / alt;
      std::filesystem::create_directories(yol);
      ortam_ayarla(ad, yol.string());
    }
    ortam_ayarla("VELTO_DENEME", "1");
    // Tests talk only to their own servers: the test authority stands in for the system's bundle,
    // which would otherwise be parsed again in every test process, in this process's clients and
    // (through the variable) in the programs the tests start.
    ortam_ayarla("SSL_CERT_FILE", deneme_ca_pem().string());
    http::guven_kaynaklarini_ayarla({.paket = deneme_ca_pem().string(), .klasor = {}});
  }

  void TearDown() override { kok_klasoru().reset(); }
};

[[maybe_unused]] ::testing::Environment* const kayit =
    ::testing::AddGlobalTestEnvironment(new DenemeOrtami);

}  // namespace

const std::filesystem::path& deneme_koku() {
  static const std::filesystem::path bos;
  const auto& kok = kok_klasoru();
  return kok ? kok->yol() : bos;
}

}  // namespace velto::deneme
