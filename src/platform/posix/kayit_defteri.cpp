#include "platform/kayit_defteri.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/dosya.hpp"
#include "platform/hata.hpp"
#include "platform/klasorler.hpp"
#include "platform/yollar.hpp"

// The registry stand-in: <root>/<key\path as folders>/degerler.json holding
// [{"ad": name, "tur": "REG_SZ" | "REG_DWORD", "veri": text | number}, ...] in the order written.
namespace velto::platform {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

constexpr const char* degerler_dosyasi = "degerler.json";

Sonuc<fs::path> kok() {
  auto yapilandirma = dolasan_uygulama_verisi_klasoru();
  if (!yapilandirma) return hata("Kayıt deposunun klasörü bulunamadı");
  return *yapilandirma / "velto-kayit";
}

// The key's folder. Every part of the key path must be a plain folder name.
Sonuc<fs::path> anahtar_klasoru(std::string_view anahtar) {
  auto yol = kok();
  if (!yol) return yol;
  std::size_t bas = 0;
  for (;;) {
    const auto son = anahtar.find('\\', bas);
    // For the last part son is npos, which substr takes as "to the end".
    const auto parca = anahtar.substr(bas, son == std::string_view::npos ? son : son - bas);
    // "Software\Velto" becomes Software/Velto under the root. An empty key, a doubled or trailing
    // backslash and ".." are refused, so the result always lies below the root and is never the
    // root itself. The view is given its length 2 because the zero byte would otherwise end the
    // literal.
    if (parca.empty() || parca == "." || parca == ".." ||
        parca.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
      return hata("Geçersiz kayıt anahtarı: " + std::string(anahtar));
    }
    *yol /= std::string(parca);
    if (son == std::string_view::npos) return yol;
    bas = son + 1;
  }
}

Sonuc<std::vector<DefterDegeri>> cozumle(const std::string& metin, const fs::path& dosya) {
  const std::string bozuk = utf8_metin(dosya) + ": bozuk kayıt dosyası";
  // With exceptions turned off, a syntax error comes back as a discarded value.
  json belge = json::parse(metin, nullptr, false);
  if (belge.is_discarded() || !belge.is_array()) return hata(bozuk);
  std::vector<DefterDegeri> degerler;
  for (const auto& oge : belge) {
    if (!oge.is_object() || !oge.contains("ad") || !oge["ad"].is_string()) return hata(bozuk);
    // A missing field becomes JSON null, which fits neither type below and so ends in the error
    // branch.
    const auto& tur = oge.value("tur", json());
    const auto& veri = oge.value("veri", json());
    DefterDegeri deger{oge["ad"].get<std::string>(), std::string()};
    if (tur == "REG_SZ" && veri.is_string()) {
      deger.veri = veri.get<std::string>();
    } else if (tur == "REG_DWORD" && veri.is_number_unsigned() &&
               veri.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
      deger.veri = static_cast<std::uint32_t>(veri.get<std::uint64_t>());
    } else {
      return hata(bozuk);
    }
    degerler.push_back(std::move(deger));
  }
  return degerler;
}

// The values of an existing key folder; a key without a values file has none.
Sonuc<std::vector<DefterDegeri>> degerleri_oku(const fs::path& klasor) {
  std::error_code kod;
  // When the path exists but is not a folder, kod stays clear, and the key is reported as missing.
  if (!fs::is_directory(klasor, kod)) {
    return hata(
        sistem_metni(kod ? kod : std::make_error_code(std::errc::no_such_file_or_directory)));
  }
  const fs::path dosya = klasor / degerler_dosyasi;
  std::ifstream okuyucu(dosya, std::ios::binary);
  if (!okuyucu) {
    // Only a file that is absent means an empty key; one that exists but does not open is an
    // error.
    if (!fs::exists(dosya, kod)) return std::vector<DefterDegeri>();
    return hata(utf8_metin(dosya) + ": okunamadı");
  }
  std::ostringstream icerik;
  icerik << okuyucu.rdbuf();
  return cozumle(icerik.str(), dosya);
}

Bos degerleri_yaz(const fs::path& klasor, const std::vector<DefterDegeri>& degerler) {
  json belge = json::array();
  for (const auto& d : degerler) {
    json oge = {{"ad", d.ad}};
    if (const auto* metin = std::get_if<std::string>(&d.veri)) {
      oge["tur"] = "REG_SZ";
      oge["veri"] = *metin;
    } else {
      oge["tur"] = "REG_DWORD";
      oge["veri"] = std::get<std::uint32_t>(d.veri);
    }
    belge.push_back(std::move(oge));
  }
  std::string metin;
  try {
    metin = belge.dump(2) + "\n";
  } catch (const json::exception& e) {  // a name or text that is not UTF-8
    return hata(e.what());
  }
  // Written whole beside the file and moved over it, so a reader never sees half a key.
  const fs::path dosya = klasor / degerler_dosyasi;
  // The new file lies in the same folder because a rename cannot cross file systems. Opening it
  // with bosalt clears whatever an interrupted write left there.
  const fs::path yeni = klasor / "degerler.json.yeni";
  auto sonuc = [&]() -> SistemSonucu<void> {
    auto d = DosyaTutamaci::ac(yeni, Acilis::bosalt);
    if (!d) return Beklenmeyen(d.error());
    if (auto y = d->yaz(metin); !y) return y;
    d->kapat();
    return yerine_tasi(yeni, dosya);
  }();
  if (!sonuc) return hata(sistem_metni(sonuc.error()));
  return {};
}

}  // namespace

std::optional<std::string> defter_metni_oku(std::string_view anahtar, std::string_view ad) {
  auto degerler = defter_degerleri(anahtar);
  if (!degerler) return std::nullopt;
  for (const auto& d : *degerler) {
    // The first entry with the name decides: if it holds a number, the answer is none.
    if (d.ad != ad) continue;
    if (const auto* metin = std::get_if<std::string>(&d.veri)) return *metin;
    return std::nullopt;
  }
  return std::nullopt;
}

Sonuc<std::vector<DefterDegeri>> defter_degerleri(std::string_view anahtar) {
  auto klasor = anahtar_klasoru(anahtar);
  if (!klasor) return hata(klasor.error());
  return degerleri_oku(*klasor);
}

Bos defter_yaz(std::string_view anahtar, const std::vector<DefterDegeri>& yeniler) {
  auto klasor = anahtar_klasoru(anahtar);
  if (!klasor) return hata(klasor.error());
  std::error_code kod;
  fs::create_directories(*klasor, kod);
  if (kod) return hata(sistem_metni(kod));
  // A folder created just now has no values file and reads as an empty list, so new and existing
  // keys share the path below.
  auto degerler = degerleri_oku(*klasor);
  if (!degerler) return hata(degerler.error());
  // A replaced value keeps its place and a new one goes to the end: A=1, B=2 written with B=5, C=3
  // gives A=1, B=5, C=3. If yeniler repeats a name, the last one wins. All changes are made in
  // memory and stored by one write.
  for (const auto& yeni : yeniler) {
    auto var = std::find_if(degerler->begin(), degerler->end(),
                            [&](const DefterDegeri& d) { return d.ad == yeni.ad; });
    if (var != degerler->end()) {
      var->veri = yeni.veri;
    } else {
      degerler->push_back(yeni);
    }
  }
  return degerleri_yaz(*klasor, *degerler);
}

Bos defter_agaci_sil(std::string_view anahtar) {
  auto klasor = anahtar_klasoru(anahtar);
  if (!klasor) return hata(klasor.error());
  std::error_code kod;
  // Subkeys are subfolders, so they go too. remove_all does not treat a missing folder as an
  // error.
  fs::remove_all(*klasor, kod);
  if (kod) return hata(sistem_metni(kod));
  return {};
}

}  // namespace velto::platform
