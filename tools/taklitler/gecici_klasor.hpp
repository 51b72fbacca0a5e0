#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velto::deneme {

// A fresh, empty folder under the system's temporary folder, removed with everything in it when
// the object goes.
class GeciciKlasor {
 public:
  explicit GeciciKlasor(std::string_view onek = "velto-test");
  ~GeciciKlasor();
  GeciciKlasor(GeciciKlasor&& diger) noexcept;
  GeciciKlasor& operator=(GeciciKlasor&&) = delete;
  GeciciKlasor(const GeciciKlasor&) = delete;
  GeciciKlasor& operator=(const GeciciKlasor&) = delete;

  const std::filesystem::path& yol() const { return yol_; }
  std::filesystem::path operator/(const std::filesystem::path& alt) const { return yol_ / alt; }

 private:
  std::filesystem::path yol_;
};

// Sets (or, with no value, removes) an environment variable and restores the earlier state when
// the object goes.
class OrtamDegiskeni {
 public:
  OrtamDegiskeni(std::string ad, std::optional<std::string> deger);
  ~OrtamDegiskeni();
  OrtamDegiskeni(const OrtamDegiskeni&) = delete;
  OrtamDegiskeni& operator=(const OrtamDegiskeni&) = delete;

 private:
  std::string ad_;
  std::optional<std::string> eski_;
};

void ortam_ayarla(const std::string& ad, const std::optional<std::string>& deger);

// Writes a file whole (creating its missing parent folders); a failure fails the running test.
void dosya_yaz(const std::filesystem::path& yol, std::string_view icerik);

// The whole content of a file, or no value when it cannot be read.
std::optional<std::string> dosya_icerigi(const std::filesystem::path& yol);

// The per-process folder that the test environment made: VELTO_VERI is its "veri" folder, APPDATA
// and LOCALAPPDATA its "appdata" and "localappdata" folders, XDG_DATA_HOME, XDG_CONFIG_HOME,
// XDG_CACHE_HOME and XDG_STATE_HOME folders under "xdg". The environment also sets VELTO_DENEME=1
// and SSL_CERT_FILE to the test authority (deneme_ca_pem). Valid while tests run.
const std::filesystem::path& deneme_koku();

}  // namespace velto::deneme
