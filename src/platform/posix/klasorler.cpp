#include "platform/klasorler.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/utf8.hpp"
#include "platform/hata.hpp"

namespace velto::platform {

namespace fs = std::filesystem;

namespace {

// A value of the environment that names a folder: XDG ignores empty and relative values.
std::optional<fs::path> mutlak_ortam_yolu(std::string_view ad) {
  auto deger = ortam_yolu(ad);
  // A variable set to nothing gives an empty path, which is not absolute, so it counts as unset
  // here.
  if (!deger || !deger->is_absolute()) return std::nullopt;
  return deger;
}

std::optional<fs::path> ev_klasoru() {
  if (auto ev = mutlak_ortam_yolu("HOME")) return ev;
  std::vector<char> tampon(16384);
  passwd kayit{};
  passwd* sonuc = nullptr;
  // A user without an entry gives 0 with a null sonuc, so both are tested. pw_dir points into
  // tampon, which must live until the path is copied.
  if (getpwuid_r(getuid(), &kayit, tampon.data(), tampon.size(), &sonuc) != 0 || !sonuc ||
      !sonuc->pw_dir || sonuc->pw_dir[0] != '/') {
    return std::nullopt;
  }
  return fs::path(sonuc->pw_dir);
}

std::optional<fs::path> xdg_klasoru(std::string_view degisken, const char* ev_alti) {
  if (auto yol = mutlak_ortam_yolu(degisken)) return yol;
  auto ev = ev_klasoru();
  if (!ev) return std::nullopt;
  return *ev / ev_alti;
}

// The value of XDG_DESKTOP_DIR in user-dirs.dirs: "$HOME/..." or an absolute path in quotes.
std::optional<fs::path> kullanici_klasorleri_masaustu(const fs::path& ev) {
  auto yapilandirma = xdg_klasoru("XDG_CONFIG_HOME", ".config");
  if (!yapilandirma) return std::nullopt;
  std::ifstream dosya(*yapilandirma / "user-dirs.dirs");
  const std::string onek = "XDG_DESKTOP_DIR=\"";
  std::string satir;
  while (std::getline(dosya, satir)) {
    if (!satir.starts_with(onek) || !satir.ends_with('"')) continue;
    std::string deger = satir.substr(onek.size(), satir.size() - onek.size() - 1);
    // For XDG_DESKTOP_DIR="$HOME/Masa" deger is $HOME/Masa and substr(5) is /Masa; relative_path
    // drops the slash, because joining an absolute path would discard ev.
    if (deger.starts_with("$HOME")) return ev / fs::path(deger.substr(5)).relative_path();
    if (deger.starts_with('/')) return fs::path(deger);
  }
  return std::nullopt;
}

}  // namespace

bool ortam_var_mi(std::string_view ad) {
  return ortam_yolu(ad).has_value();
}

std::optional<std::string> ortam_degiskeni(std::string_view ad) {
  auto deger = ortam_yolu(ad);
  if (!deger || !utf8_gecerli_mi(deger->native())) return std::nullopt;
  return deger->native();
}

std::optional<fs::path> ortam_yolu(std::string_view ad) {
  const char* deger = std::getenv(std::string(ad).c_str());
  if (!deger) return std::nullopt;
  return fs::path(deger);
}

Bos ortam_ayarla(std::string_view ad, const std::optional<std::string>& deger) {
  const std::string isim(ad);
  // No value removes the variable, while an empty string leaves it set but empty; the 1 lets
  // setenv replace an existing value.
  const int sonuc = deger ? setenv(isim.c_str(), deger->c_str(), 1) : unsetenv(isim.c_str());
  if (sonuc != 0) return hata(sistem_metni(son_hata()));
  return {};
}

std::optional<fs::path> appdata_klasoru() {
  if (auto deger = mutlak_ortam_yolu("APPDATA")) return deger;
  return dolasan_uygulama_verisi_klasoru();
}

std::optional<fs::path> localappdata_klasoru() {
  if (auto deger = mutlak_ortam_yolu("LOCALAPPDATA")) return deger;
  return xdg_klasoru("XDG_DATA_HOME", ".local/share");
}

std::optional<fs::path> dolasan_uygulama_verisi_klasoru() {
  return xdg_klasoru("XDG_CONFIG_HOME", ".config");
}

std::optional<fs::path> masaustu_klasoru() {
  if (auto yol = mutlak_ortam_yolu("XDG_DESKTOP_DIR")) return yol;
  auto ev = ev_klasoru();
  if (!ev) return std::nullopt;
  if (auto yol = kullanici_klasorleri_masaustu(*ev)) return yol;
  return *ev / "Desktop";
}

std::optional<fs::path> baslat_menusu_programlari() {
  auto veri = xdg_klasoru("XDG_DATA_HOME", ".local/share");
  if (!veri) return std::nullopt;
  return *veri / "applications";
}

}  // namespace velto::platform
