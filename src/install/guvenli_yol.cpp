#include "install/guvenli_yol.hpp"

#include <string>
#include <vector>

#include "platform/yollar.hpp"

namespace velto {

namespace {

bool ayirac_mi(char c) {
  return c == '/' || c == '\\';
}

// Splits at "/" and "\"; empty parts are kept so the caller can tell a leading separator.
std::vector<std::string_view> parcala(std::string_view yol) {
  std::vector<std::string_view> parcalar;
  std::size_t bas = 0;
  for (std::size_t i = 0; i <= yol.size(); ++i) {
    if (i == yol.size() || ayirac_mi(yol[i])) {
      parcalar.push_back(yol.substr(bas, i - bas));
      bas = i + 1;
    }
  }
  return parcalar;
}

// "C:" and the like at the start: a drive on Windows, whatever the rest says.
bool surucu_onekli_mi(std::string_view yol) {
  if (yol.size() < 2 || yol[1] != ':') return false;
  const char c = yol[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Joins plain names. A part that the system would read as a root of its own ("C:" in the middle
// on Windows) would make the join replace everything before it, so it refuses the whole path.
std::optional<std::filesystem::path> birlestir(const std::vector<std::string_view>& parcalar) {
  std::filesystem::path sonuc;
  for (std::string_view p : parcalar) {
    const std::filesystem::path parca = platform::utf8_yol(p);
    if (parca.has_root_name() || parca.has_root_directory()) return std::nullopt;
    sonuc /= parca;
  }
  return sonuc;
}

}  // namespace

Sonuc<std::filesystem::path> guvenli_goreli_yol(std::string_view yol) {
  auto gecersiz = [&] { return hata("Geçersiz dosya yolu: " + std::string(yol)); };
  if (yol.empty() || ayirac_mi(yol.front()) || surucu_onekli_mi(yol)) return gecersiz();

  const std::vector<std::string_view> parcalar = parcala(yol);
  if (parcalar.front() == ".") return gecersiz();
  std::vector<std::string_view> adlar;
  for (std::string_view p : parcalar) {
    if (p == "..") return gecersiz();
    if (p.empty() || p == ".") continue;
    adlar.push_back(p);
  }
  std::optional<std::filesystem::path> sonuc = birlestir(adlar);
  if (adlar.empty() || !sonuc) return gecersiz();
  return *sonuc;
}

std::optional<std::filesystem::path> paket_girdisi_yolu(std::string_view ad) {
  if (ad.find('\0') != std::string_view::npos) return std::nullopt;
  if (!ad.empty() && ayirac_mi(ad.front())) return std::nullopt;
  if (surucu_onekli_mi(ad)) return std::nullopt;

  std::vector<std::string_view> adlar;
  for (std::string_view p : parcala(ad)) {
    if (p.empty() || p == ".") continue;
    if (p != "..") {
      adlar.push_back(p);
      continue;
    }
    if (adlar.empty()) return std::nullopt;  // climbs above the folder
    adlar.pop_back();
  }
  return birlestir(adlar);
}

}  // namespace velto
