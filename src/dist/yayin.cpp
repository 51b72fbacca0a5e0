#include "dist/yayin.hpp"

#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>

#include "base/base64.hpp"
#include "base/dosya.hpp"
#include "base/http.hpp"
#include "base/imza.hpp"
#include "base/json.hpp"
#include "dist/indir.hpp"
#include "shell/ortam.hpp"
#include "velto/dagitim.hpp"

namespace velto {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

Sonuc<Zarf> zarf_oku(std::string_view govde) {
  // A member given twice could hide a second signature or payload from one reader but not
  // another, so the envelope refuses it.
  const auto belge = json_oku(govde, CiftUye::hata);
  if (!belge) return hata(belge.error());
  const auto veri = uye_metin(*belge, "veri");
  if (!veri) return hata(veri.error());
  const auto imza = uye_metin(*belge, "imza");
  if (!imza) return hata(imza.error());
  return Zarf{*veri, *imza};
}

Sonuc<Dosya> dosya_oku_json(const json& nesne) {
  auto surum = uye_metin(nesne, "surum");
  if (!surum) return hata(surum.error());
  auto adres = uye_metin(nesne, "adres");
  if (!adres) return hata(adres.error());
  auto sha256 = uye_metin(nesne, "sha256");
  if (!sha256) return hata(sha256.error());
  const auto boyut = uye_sayi(nesne, "boyut");
  if (!boyut) return hata(boyut.error());
  return Dosya{std::move(*surum), std::move(*adres), std::move(*sha256), *boyut};
}

Sonuc<Yayin> yayin_oku(std::string_view baytlar) {
  const auto belge = json_oku(baytlar);
  if (!belge) return hata(belge.error());
  const auto numara = uye_sayi(*belge, "yayin");
  if (!numara) return hata(numara.error());
  const auto launcher = uye_nesne(*belge, "launcher");
  if (!launcher) return hata(launcher.error());
  const auto oyun = uye_nesne(*belge, "oyun");
  if (!oyun) return hata(oyun.error());
  auto launcher_dosyasi = dosya_oku_json(**launcher);
  if (!launcher_dosyasi) return hata(launcher_dosyasi.error());
  auto oyun_dosyasi = dosya_oku_json(**oyun);
  if (!oyun_dosyasi) return hata(oyun_dosyasi.error());
  return Yayin{*numara, std::move(*launcher_dosyasi), std::move(*oyun_dosyasi)};
}

// Length of the UTF-8 sequence at `i` when it encodes a white-space character (the Unicode
// White_Space set), else 0.
std::size_t bosluk_uzunlugu(std::string_view metin, std::size_t i) {
  const auto bayt = [&](std::size_t k) {
    return k < metin.size() ? static_cast<unsigned char>(metin[k]) : 0u;
  };
  const unsigned c = bayt(i);
  if ((c >= 0x09 && c <= 0x0d) || c == 0x20) return 1;
  if (c == 0xc2 && (bayt(i + 1) == 0x85 || bayt(i + 1) == 0xa0)) return 2;
  if (c == 0xe1 && bayt(i + 1) == 0x9a && bayt(i + 2) == 0x80) return 3;  // U+1680
  if (c == 0xe3 && bayt(i + 1) == 0x80 && bayt(i + 2) == 0x80) return 3;  // U+3000
  if (c != 0xe2) return 0;
  const unsigned b1 = bayt(i + 1);
  const unsigned b2 = bayt(i + 2);
  if (b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8a) || b2 == 0xa8 || b2 == 0xa9 || b2 == 0xaf)) {
    return 3;  // U+2000..U+200A, U+2028, U+2029, U+202F
  }
  if (b1 == 0x81 && b2 == 0x9f) return 3;  // U+205F
  return 0;
}

std::string_view kirp(std::string_view metin) {
  while (!metin.empty()) {
    const std::size_t n = bosluk_uzunlugu(metin, 0);
    if (n == 0) break;
    metin.remove_prefix(n);
  }
  // From the end: a white-space character is at most 3 bytes long.
  for (bool kirpildi = true; kirpildi && !metin.empty();) {
    kirpildi = false;
    for (std::size_t n = 1; n <= 3 && n <= metin.size(); ++n) {
      if (bosluk_uzunlugu(metin, metin.size() - n) == n) {
        metin.remove_suffix(n);
        kirpildi = true;
        break;
      }
    }
  }
  return metin;
}

// The rollback record's number; anything that is not an unsigned decimal number counts as 0.
std::uint64_t kayitli_yayin(const fs::path& yol) {
  const auto icerik = dosya_oku(yol, 1 << 20);
  if (!icerik) return 0;
  std::string_view metin = kirp(*icerik);
  if (metin.starts_with('+')) metin.remove_prefix(1);
  if (metin.empty()) return 0;
  std::uint64_t sayi = 0;
  const auto [son, kod] = std::from_chars(metin.data(), metin.data() + metin.size(), sayi);
  if (kod != std::errc{} || son != metin.data() + metin.size()) return 0;
  return sayi;
}

// Written whole to a partial file of its own and moved over the record, so that two writers at
// once leave one of their numbers and never a mix of both.
void yayin_kaydet(const fs::path& yol, std::uint64_t numara) {
  std::error_code kod;
  fs::create_directories(yol.parent_path(), kod);
  const fs::path yarim = yarim_yolu(yol);
  auto dosya = YazmaDosyasi::olustur(yarim);
  if (!dosya) return;
  const std::string metin = std::to_string(numara);
  // Flushed before the rename: a later run trusts the number to refuse older manifests.
  if (dosya->yaz(metin) || dosya->diske_isle() || dosya->kapat() || yeniden_adlandir(yarim, yol)) {
    fs::remove(yarim, kod);
  }
}

}  // namespace

std::string yayin_adresi_sec(bool deneme, const std::optional<std::string>& velto_dagitim) {
  if (deneme && velto_dagitim) return *velto_dagitim;
  return "https://" + std::string(dagitim::indirme_sunucusu) + "/launcher/surum.json";
}

std::string yayin_adresi() {
  return yayin_adresi_sec(deneme_mi(), ortam_degiskeni("VELTO_DAGITIM"));
}

fs::path yayin_kaydi_yolu(const fs::path& veri_dizini) {
  return veri_dizini / "velto" / "yayin.txt";
}

std::optional<Yayin> yayin_al(const fs::path& veri_dizini) {
  return yayin_al(veri_dizini, dagitim::yayin_anahtari, yayin_adresi());
}

std::optional<Yayin> yayin_al(const fs::path& veri_dizini, std::string_view anahtar_base64,
                              const std::string& adres) {
  const auto yanit = http::indir_bellege(adres, {"Cache-Control: no-cache"}, yayin_govde_siniri);
  if (!yanit || yanit->durum >= 400 || yanit->kesildi) return std::nullopt;

  const auto zarf = zarf_oku(yanit->govde);
  if (!zarf) return std::nullopt;
  const auto veri = base64_coz(zarf->veri);
  const auto imza = base64_coz(zarf->imza);
  const auto anahtar = base64_coz(anahtar_base64);
  if (!veri || !imza || !anahtar) return std::nullopt;
  // The signature covers the bytes as published, not the JSON value they spell.
  if (!ed25519_dogrula(*anahtar, *imza, *veri)) return std::nullopt;

  auto yayin = yayin_oku(*veri);
  if (!yayin) return std::nullopt;

  const fs::path kayit = yayin_kaydi_yolu(veri_dizini);
  const std::uint64_t onceki = kayitli_yayin(kayit);
  if (yayin->yayin < onceki) return std::nullopt;
  if (yayin->yayin > onceki) yayin_kaydet(kayit, yayin->yayin);
  return std::move(*yayin);
}

}  // namespace velto
