#pragma once

// Small helpers shared by the two stand-in programs of the client package. They are separate
// programs on purpose (the launcher sees them only from outside), so they use nothing of the
// launcher's own code.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace sahte {

namespace fs = std::filesystem;

inline std::optional<std::string> oku(const fs::path& yol) {
  std::ifstream girdi(yol, std::ios::binary);
  if (!girdi) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(girdi), {});
}

// Written to a sibling and moved into place, so a test polling the file never sees half of it.
inline void yaz(const fs::path& yol, const std::string& icerik) {
  std::error_code yok_say;
  fs::create_directories(yol.parent_path(), yok_say);
  const fs::path gecici = yol.string() + ".gecici";
  {
    std::ofstream cikti(gecici, std::ios::binary | std::ios::trunc);
    cikti << icerik;
  }
  fs::rename(gecici, yol, yok_say);
}

inline void ekle(const fs::path& yol, const std::string& satir) {
  std::ofstream cikti(yol, std::ios::binary | std::ios::app);
  cikti << satir << '\n';
}

// The control file, or an empty object when there is none or it is not JSON.
inline nlohmann::json ayar_oku(const fs::path& yol) {
  std::optional<std::string> metin = oku(yol);
  if (!metin) return nlohmann::json::object();
  nlohmann::json ayar = nlohmann::json::parse(*metin, nullptr, false);
  return ayar.is_object() ? ayar : nlohmann::json::object();
}

inline nlohmann::json ortam_degeri(const char* ad) {
  const char* deger = std::getenv(ad);
  return deger ? nlohmann::json(deger) : nlohmann::json(nullptr);
}

// Windows hands a program the full path it was started with; there "/proc/self/exe" would be a
// path on the current drive (under Wine, drive Z: is the Linux root and names Wine's own loader).
inline fs::path program_klasoru(const char* argv0) {
  std::error_code kod;
#ifdef _WIN32
  fs::path yol = fs::absolute(argv0, kod);
#else
  fs::path yol = fs::canonical("/proc/self/exe", kod);
  if (kod) yol = fs::absolute(argv0, kod);
#endif
  return yol.parent_path();
}

inline std::string calisma_klasoru() {
  std::error_code kod;
  return fs::current_path(kod).string();
}

}  // namespace sahte
