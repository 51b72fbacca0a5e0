#include "platform/gecici.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "platform/hata.hpp"
#include "platform/klasorler.hpp"

namespace velto::platform {

namespace fs = std::filesystem;

Sonuc<fs::path> gecici_klasoru() {
  fs::path klasor = ortam_yolu("TMPDIR").value_or(fs::path());
  if (klasor.empty()) klasor = "/tmp";
  if (!klasor.is_absolute()) return hata("geçici klasör tam bir yol değil: " + klasor.string());
  return klasor;
}

Sonuc<fs::path> yeni_klasor_olustur(const fs::path& ust, std::string_view onek) {
  if (!ust.is_absolute()) return hata("klasör tam bir yol değil: " + ust.string());
  std::random_device kaynak;
  std::error_code son;
  for (int deneme = 0; deneme < 8; ++deneme) {
    char ek[20];
    std::snprintf(ek, sizeof(ek), "-%08x%08x", kaynak(), kaynak());
    const fs::path yol = ust / (std::string(onek) + ek);
    // Only this user may look in: the parent is often shared by every user.
    if (::mkdir(yol.c_str(), 0700) == 0) return yol;
    son = son_hata();
    if (son.value() != EEXIST) break;
  }
  return hata("klasör açılamadı (" + ust.string() + "): " + sistem_metni(son));
}

}  // namespace velto::platform
