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

char kucuk(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool harfleri_esit(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (kucuk(a[i]) != kucuk(b[i])) return false;
  }
  return true;
}

// A name Windows opens as a device rather than a file, in any folder and with any extension:
// "CON", "con.txt", "COM1.log", "LPT9", "nul .x". Windows ignores what follows the first dot and
// the spaces before it.
bool aygit_adi_mi(std::string_view parca) {
  std::string_view kok = parca.substr(0, parca.find('.'));
  while (!kok.empty() && kok.back() == ' ') kok.remove_suffix(1);
  for (std::string_view ad : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
    if (harfleri_esit(kok, ad)) return true;
  }
  if (kok.size() < 4) return false;
  const std::string_view on = kok.substr(0, 3);
  if (!harfleri_esit(on, "com") && !harfleri_esit(on, "lpt")) return false;
  const std::string_view numara = kok.substr(3);
  // 1 to 9, and the superscript digits 1, 2 and 3 that Windows also maps.
  return (numara.size() == 1 && numara[0] >= '1' && numara[0] <= '9') || numara == "\xc2\xb9" ||
         numara == "\xc2\xb2" || numara == "\xc2\xb3";
}

// A part that would not name the file it spells on Windows: NUL ends the name early there,
// device names open a device, and a trailing dot or space is dropped, so "a." would write "a".
// Refused on every system, since packages and documents are made for Windows.
bool windows_adi_uygun(std::string_view parca) {
  if (parca.find('\0') != std::string_view::npos) return false;
  if (!parca.empty() && (parca.back() == '.' || parca.back() == ' ')) return false;
  return !aygit_adi_mi(parca);
}

// Joins plain names. A part that the system would read as a root of its own ("C:" in the middle
// on Windows) would make the join replace everything before it, so it refuses the whole path;
// so does a part that Windows would read as another name (windows_adi_uygun).
std::optional<std::filesystem::path> birlestir(const std::vector<std::string_view>& parcalar) {
  std::filesystem::path sonuc;
  for (std::string_view p : parcalar) {
    if (!windows_adi_uygun(p)) return std::nullopt;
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
