#include "indirme/yayin.hpp"

#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>

#include "base/base64.hpp"
#include "base/dosya.hpp"
#include "base/http.hpp"
#include "base/imza.hpp"
#include "base/json.hpp"
#include "base/metin.hpp"
#include "indirme/indir.hpp"
#include "velto/dagitim.hpp"

namespace velto {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

}  // namespace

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

namespace {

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

}  // namespace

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

namespace {

// The rollback record's number; anything that is not an unsigned decimal number counts as 0.
std::uint64_t kayitli_yayin(const fs::path& yol) {
  const auto icerik = dosya_oku(yol, 1 << 20);
  if (!icerik) return 0;
  return isaretsiz_oku(unicode_kirp(*icerik)).value_or(0);
}

// Written whole to a partial file of its own and moved over the record, so that two writers at
// once leave one of their numbers and never a mix of both.
void yayin_kaydet(const fs::path& yol, std::uint64_t numara) {
  std::error_code kod;
  fs::create_directories(yol.parent_path(), kod);
  const fs::path yarim = yarim_yolu(yol);
  // Flushed before the rename: a later run trusts the number to refuse older manifests.
  if (yerine_yaz(yarim, yol, std::to_string(numara), Isleme::diske)) fs::remove(yarim, kod);
}

}  // namespace

std::string yayin_adresi_sec(bool deneme, const std::optional<std::string>& velto_dagitim) {
  if (deneme && velto_dagitim) return *velto_dagitim;
  return "https://" + std::string(dagitim::indirme_sunucusu) + "/launcher/surum.json";
}

fs::path yayin_kaydi_yolu(const fs::path& veri_dizini) {
  return veri_dizini / "velto" / "yayin.txt";
}

std::optional<Yayin> yayin_al(const fs::path& veri_dizini, std::string_view anahtar_base64,
                              const std::string& adres, const DurdurmaIstegi& durdurma) {
  const auto yanit = http::indir_bellege(adres, {"Cache-Control: no-cache"}, yayin_govde_siniri,
                                         http::indirme_okuma_suresi, durdurma);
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
