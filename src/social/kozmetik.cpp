/*
 * Keeps the player's cosmetics selection as JSON on disk and installs the two data files beside
 * it. Both setters take one path: load the stored selection, replace their own members, then pass
 * the whole to secim_kaydet, which validates, prepares the folder and writes. Loading checks types
 * only and saving checks values too, so a stored selection can load and still be refused when it
 * is saved again. Nothing is cached here; each call goes back to the disk.
 */
#include "social/kozmetik.hpp"

#include <algorithm>

#include "base/dosya.hpp"
#include "base/json.hpp"
#include "platform/hata.hpp"
#include "social/hesap.hpp"
#include "social/klasor.hpp"

namespace velto::sosyal {

namespace {

constexpr std::uint64_t secim_siniri = 1'000'000;
constexpr std::size_t en_uzun_kimlik = 40;

Beklenmeyen<std::string> sistem_hatasi(std::string_view metin, const std::error_code& kod) {
  return hata(std::string(metin) + " " + platform::sistem_metni(kod));
}

// A folder or file of the selection that could not be made or written, with the system's text.
Beklenmeyen<Hata> yazma_hatasi(std::string_view neden, const std::error_code& kod) {
  // A full disk gets a kind of its own so that callers can tell it from other write trouble; the
  // named reason is the same either way.
  return hata(platform::disk_dolu_mu(kod) ? HataTuru::disk_dolu : HataTuru::yazma, neden,
              platform::sistem_metni(kod));
}

// A member that is a string, null or absent; false for any other type.
bool secimli_metin_oku(const nlohmann::json& nesne, std::string_view ad,
                       std::optional<std::string>& hedef) {
  auto uye = nesne.find(ad);
  // Null and absent leave `hedef` as it was, so the caller must pass an empty optional, as
  // secim_oku does with its fresh Secim.
  if (uye == nesne.end() || uye->is_null()) return true;
  if (!uye->is_string()) return false;
  hedef = uye->get<std::string>();
  return true;
}

// No id at all passes, and so does an empty one, as all_of over nothing is true. The test runs
// byte by byte: "kara-kedi" passes, "Kedi2" fails at its first letter, and a non-ASCII letter
// fails on its UTF-8 bytes.
bool kimlik_gecerli_mi(const std::optional<std::string>& kimlik) {
  if (!kimlik) return true;
  return kimlik->size() <= en_uzun_kimlik &&
         std::all_of(kimlik->begin(), kimlik->end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

Json secimli(const std::optional<std::string>& deger) {
  return deger ? Json(*deger) : Json(nullptr);
}

}  // namespace

fs::path secim_yolu(const fs::path& veri_dizini) {
  return velto_klasoru(veri_dizini) / "secim.json";
}

std::optional<Secim> secim_oku(const fs::path& veri_dizini) {
  auto metin = dosya_oku(secim_yolu(veri_dizini), secim_siniri);
  if (!metin) return std::nullopt;
  auto nesne = json_oku(*metin);
  if (!nesne || !nesne->is_object()) return std::nullopt;
  auto mod = uye_metin(*nesne, "mod");
  if (!mod) return std::nullopt;
  Secim secim;
  secim.mod = std::move(*mod);
  // One member of the wrong type rejects the whole selection: {"mod":"normal","sapka":5} reads as
  // none, and the setters then start from their defaults.
  if (!secimli_metin_oku(*nesne, "esya", secim.esya) ||
      !secimli_metin_oku(*nesne, "sapka", secim.sapka) ||
      !secimli_metin_oku(*nesne, "omuz", secim.omuz) ||
      !secimli_metin_oku(*nesne, "etiket", secim.etiket)) {
    return std::nullopt;
  }
  return secim;
}

Json secim_json(const Secim& secim) {
  Json nesne = Json::object();
  nesne["esya"] = secimli(secim.esya);
  nesne["mod"] = secim.mod;
  nesne["sapka"] = secimli(secim.sapka);
  nesne["omuz"] = secimli(secim.omuz);
  nesne["etiket"] = secimli(secim.etiket);
  return nesne;
}

bool secim_gecerli_mi(const Secim& secim) {
  return (secim.mod == "normal" || secim.mod == "performans") && kimlik_gecerli_mi(secim.esya) &&
         kimlik_gecerli_mi(secim.sapka) && kimlik_gecerli_mi(secim.omuz) &&
         kimlik_gecerli_mi(secim.etiket);
}

HSonuc<> secim_kaydet(const fs::path& veri_dizini, const Secim& secim) {
  if (!secim_gecerli_mi(secim)) {
    return hata(HataTuru::gecersiz, neden::secim_gecersiz, secim_json(secim).dump());
  }
  // An error code converts to true when it holds a failure, so this branch is the failing one. The
  // folder comes first because the file and its sibling are written into it.
  if (auto sorun = klasoru_hazirla(velto_klasoru(veri_dizini))) {
    return yazma_hatasi(neden::klasor_acilamadi, sorun);
  }
  const std::string metin = secim_json(secim).dump();
  if (auto sorun = atomik_yaz_yeni_kodlu(secim_yolu(veri_dizini), metin)) {
    return yazma_hatasi(neden::secim_yazilamadi, sorun);
  }
  return {};
}

Json kozmetik_oku(const fs::path& veri_dizini) {
  auto secim = secim_oku(veri_dizini);
  return secim ? secim_json(*secim) : Json(nullptr);
}

HSonuc<> kozmetik_sec(const fs::path& veri_dizini, const std::optional<std::string>& esya,
                      const std::string& kip) {
  // Without a stored selection `mod` starts out empty, which could not be saved; that does no harm
  // here because the next line sets it.
  Secim secim = secim_oku(veri_dizini).value_or(Secim{});
  secim.mod = kip;
  secim.esya = esya;
  return secim_kaydet(veri_dizini, secim);
}

HSonuc<> kozmetik_ek(const fs::path& veri_dizini, const std::optional<std::string>& sapka,
                     const std::optional<std::string>& omuz,
                     const std::optional<std::string>& etiket) {
  // `mod` is not replaced below, so the fallback must already hold a valid one, or the first save
  // without a file would be refused.
  Secim secim = secim_oku(veri_dizini).value_or(Secim{.mod = "normal"});
  // An absent argument clears its member; it does not mean "keep the stored one".
  secim.sapka = sapka;
  secim.omuz = omuz;
  secim.etiket = etiket;
  return secim_kaydet(veri_dizini, secim);
}

Bos kozmetik_kur(const fs::path& veri_dizini) {
  return kozmetik_kur(veri_dizini, yerlesik_kozmetik_verisi());
}

Bos kozmetik_kur(const fs::path& veri_dizini, const KozmetikVerisi& veri) {
  const fs::path klasor = velto_klasoru(veri_dizini);
  if (auto sorun = klasoru_hazirla(klasor)) return sistem_hatasi("Klasör açılamadı:", sorun);
  if (auto sorun = atomik_yaz_yeni_kodlu(klasor / "kozmetik.json", veri.kozmetik_json)) {
    return sistem_hatasi("Kozmetikler yazılamadı:", sorun);
  }
  const fs::path esyalar = klasor / "esyalar.bin";
  // One byte past the package's length is enough to tell a longer file apart.
  auto mevcut = dosya_oku_varsa(esyalar, veri.esyalar_bin.size() + 1);
  // Three layers: the read worked, the file exists, the bytes are equal. A failed read or a
  // missing file is no error here and simply leads to the write below.
  if (mevcut && *mevcut && **mevcut == veri.esyalar_bin) return {};
  if (auto sorun = atomik_yaz_yeni_kodlu(esyalar, veri.esyalar_bin)) {
    return sistem_hatasi("Eşyalar yazılamadı:", sorun);
  }
  return {};
}

}  // namespace velto::sosyal
