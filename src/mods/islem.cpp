#include "mods/islem.hpp"

#include <system_error>
#include <utility>
#include <vector>

#include "base/dosya.hpp"
#include "base/http.hpp"
#include "base/json.hpp"
#include "base/ozet.hpp"
#include "mods/kayit.hpp"
#include "mods/paket.hpp"
#include "mods/yazar_imzasi.hpp"
#include "platform/hata.hpp"

namespace velto::mods {

namespace {

// What the index says to download for one mod.
struct Secilen {
  // Both pointers lead into the loaded index, as do the Metin values reached through them, so the
  // ModDizini must outlive this object; mod_kur keeps it as a local until it returns.
  const Proje* proje = nullptr;
  const Surum* surum = nullptr;
  Tur tur = Tur::istemci;
  std::string ad;
  std::string adres;
  std::string sha256;
  std::uint64_t boyut = 0;
};

// The file object's name, address, digest and size, checked before anything is downloaded.
HSonuc<> dosyayi_oku(const ModDizini& dizin, Secilen& s) {
  const DosyaBilgisi& dosya = s.surum->dosya;
  if (!dosya.ad.varsa() || !dosya.adres.varsa() || !dosya.sha256.varsa()) {
    return hata(HataTuru::bozuk, neden::kayit_eksik, "the file's name, url or sha256 is missing");
  }
  if (!dosya.boyut) return hata(HataTuru::bozuk, neden::boyut_gecersiz, "the file has no size");
  s.boyut = *dosya.boyut;
  if (s.boyut < 1 || s.boyut > en_buyuk_paket) {
    return hata(HataTuru::bozuk, neden::boyut_gecersiz,
                "size " + std::to_string(s.boyut) + " is out of range");
  }
  if (!guvenli_paket_adi(*dosya.ad, s.tur) ||
      !adres_izinli_mi(dizin.izinli_onekler, *dosya.adres)) {
    return hata(HataTuru::bozuk, neden::dosya_reddedildi,
                std::string(*dosya.ad) + " from " + std::string(*dosya.adres));
  }
  s.ad = *dosya.ad;
  s.adres = *dosya.adres;
  s.sha256 = *dosya.sha256;
  return {};
}

HSonuc<Secilen> paketi_sec(const ModDizini& dizin, std::string_view id) {
  Secilen s;
  s.proje = proje_bul(dizin, id);
  if (s.proje == nullptr) return hata(HataTuru::bulunamadi, neden::proje_yok, std::string(id));
  if (!gecerli_mod_id(id)) return hata(HataTuru::gecersiz, neden::kimlik_gecersiz, std::string(id));
  s.surum = surum_sec(dizin, *s.proje);
  if (s.surum == nullptr) {
    return hata(HataTuru::bulunamadi, neden::surum_yok,
                std::string(id) + " has no version for " + std::string(oyun_surumu));
  }
  const auto tur = proje_turu(*s.proje, *s.surum);
  if (!tur) return hata(HataTuru::gecersiz, neden::istemciye_uymuyor, std::string(id));
  s.tur = *tur;
  VELTO_DENE(dosyayi_oku(dizin, s));
  return s;
}

// Keeps an absent member apart from an empty one for the signature check; dereferencing an absent
// Metin would give "" for both.
std::optional<std::string_view> secenek(Metin m) {
  return m.varsa() ? std::optional(*m) : std::nullopt;
}

// Downloads the file and proves it against the index and its author's signature.
HSonuc<std::string> indir_ve_dogrula(const Secilen& s) {
  auto govde = http::fetch_bounded(s.adres, s.boyut);
  if (!govde) return hata(HataTuru::ag, neden::indirilemedi, govde.error());
  if (govde->size() != s.boyut || sha256_hex(*govde) != s.sha256) {
    return hata(
        HataTuru::bozuk, neden::indirilen_uyusmuyor,
        s.adres + " gave " + std::to_string(govde->size()) + " bytes not matching " + s.sha256);
  }
  VELTO_DENE(anahtarla_dogrula(secenek(s.proje->anahtar), secenek(s.surum->dosya.imza), *govde));
  return std::move(*govde);
}

ModSonucu oyun_kapali_mi(const std::atomic<bool>& oyun_acik) {
  if (oyun_acik.load()) return hata(HataTuru::oyun_acik, "the game runs");
  return {};
}

ModSonucu gerekenleri_kur(const fs::path& veri, const std::vector<std::string>& gerekenler,
                          YuklemeKumesi& ziyaret, const std::atomic<bool>& oyun_acik,
                          const DizinKaynagi& kaynak) {
  const fs::path oyun = veri / "oyun";
  for (const std::string& gereken : gerekenler) {
    // A records file that does not parse is the player's to look at.
    auto kayitlar = kayitlari_oku_kesin(oyun);
    VELTO_DENE(kayitlar);
    if (kayitlar->contains(gereken)) {
      VELTO_DENE(mod_satirini_yaz(oyun, gereken, Satir::acik));
      continue;
    }
    auto kuruldu = mod_kur(veri, gereken, ziyaret, oyun_acik, kaynak);
    if (kuruldu) continue;
    // These two say more than the dependency's name would: nothing about the dependency itself.
    if (kuruldu.error().neden == neden::kayitlar_okunamadi) return kuruldu;
    VELTO_DENE(oyun_kapali_mi(oyun_acik));
    return hata(kuruldu.error().tur, neden::gerekli_kurulamadi, gereken);
  }
  return {};
}

fs::path paket_yolu(const fs::path& oyun, Tur tur, std::string_view dosya) {
  return oyun / tur_klasoru(tur) / dosya;
}

// Puts the package file in place. A file of that path that the launcher did not install is the
// player's own and is never overwritten, unless it holds exactly these bytes: that is an install
// stopped before its record was written. The previous version's file goes when its path changed.
HSonuc<> paketi_yerlestir(const fs::path& oyun, const Secilen& s, const std::optional<Kayit>& eski,
                          std::string_view govde) {
  const fs::path klasor = oyun / tur_klasoru(s.tur);
  std::error_code kod;
  fs::create_directories(klasor, kod);
  if (kod) {
    return hata(platform::disk_dolu_mu(kod) ? HataTuru::disk_dolu : HataTuru::yazma,
                kod.message());
  }

  const fs::path hedef = klasor / s.ad;
  const std::optional<fs::path> eski_yol =
      eski ? std::optional(paket_yolu(oyun, eski->tur, eski->dosya)) : std::nullopt;
  if (fs::exists(hedef, kod) && eski_yol != hedef &&
      dosya_oku(hedef, govde.size() + 1).value_or("") != govde) {
    return hata(HataTuru::yazma, neden::elle_konmus, s.ad);
  }
  VELTO_DENE(atomik_yaz(hedef, govde));
  // Names in records passed this test at install time; a hand-edited record must not turn the
  // deletion into one outside the kind's folder.
  if (eski_yol && eski_yol != hedef && guvenli_paket_adi(eski->dosya, eski->tur)) {
    fs::remove(*eski_yol, kod);
  }
  return {};
}

}  // namespace

ModSonucu mod_kur(const fs::path& veri, std::string_view id, YuklemeKumesi& ziyaret,
                  const std::atomic<bool>& oyun_acik, const DizinKaynagi& kaynak) {
  if (!ziyaret.emplace(id).second || ziyaret.size() > en_fazla_yukleme) return {};
  auto dizin = mod_dizini_yukle(veri, false, kaynak);
  VELTO_DENE(dizin);
  auto secilen = paketi_sec(*dizin, id);
  VELTO_DENE(secilen);
  auto govde = indir_ve_dogrula(*secilen);
  VELTO_DENE(govde);
  // The download may have taken long: the game may have started meanwhile.
  VELTO_DENE(oyun_kapali_mi(oyun_acik));

  std::vector<std::string> gerekenler;
  if (mod_turu_mu(secilen->tur)) {
    auto okunan = paket_gereklerini_oku(*govde);
    VELTO_DENE(okunan);
    gerekenler = std::move(*okunan);
  }
  VELTO_DENE(gerekenleri_kur(veri, gerekenler, ziyaret, oyun_acik, kaynak));
  // So may the dependencies' downloads.
  VELTO_DENE(oyun_kapali_mi(oyun_acik));

  const fs::path oyun = veri / "oyun";
  auto okunan = kayitlari_oku_kesin(oyun);
  VELTO_DENE(okunan);
  Kayitlar kayitlar = std::move(*okunan);
  const auto bulunan = kayitlar.find(std::string(id));
  const auto eski = bulunan != kayitlar.end() ? std::optional(bulunan->second) : std::nullopt;
  VELTO_DENE(paketi_yerlestir(oyun, *secilen, eski, *govde));

  if (!secilen->surum->surum.varsa()) {
    return hata(HataTuru::bozuk, neden::kayit_eksik, "the version has no version text");
  }
  const Metin proje_adi = secilen->proje->ad;
  Kayit kayit;
  kayit.tur = secilen->tur;
  kayit.surum = *secilen->surum->surum;
  kayit.dosya = secilen->ad;
  kayit.sha256 = secilen->sha256;
  kayit.ad = proje_adi.varsa() ? *proje_adi : id;
  kayit.gerekli = std::move(gerekenler);
  kayitlar.insert_or_assign(std::string(id), std::move(kayit));
  VELTO_DENE(kayitlari_yaz(oyun, kayitlar));
  if (mod_turu_mu(secilen->tur)) return mod_satirini_yaz(oyun, id, Satir::acik);
  return {};
}

namespace {

// The start every command shares: refused while the game runs, then the lock (the command
// before may have run long, so the flag is read again), then the records as they are now.
HSonuc<std::pair<ModKilidi, Kayitlar>> komutu_baslat(const fs::path& oyun,
                                                     const std::atomic<bool>& oyun_acik) {
  VELTO_DENE(oyun_kapali_mi(oyun_acik));
  auto kilit = ModKilidi::al(oyun);
  VELTO_DENE(kilit);
  VELTO_DENE(oyun_kapali_mi(oyun_acik));
  auto kayitlar = kayitlari_oku_kesin(oyun);
  VELTO_DENE(kayitlar);
  return std::pair(std::move(*kilit), std::move(*kayitlar));
}

}  // namespace

ModSonucu mod_yukle(const fs::path& veri, const std::atomic<bool>& oyun_acik, std::string_view id,
                    const DizinKaynagi& kaynak) {
  // Held until the install ends: the lock is in the result.
  auto basladi = komutu_baslat(veri / "oyun", oyun_acik);
  VELTO_DENE(basladi);
  YuklemeKumesi ziyaret;
  return mod_kur(veri, id, ziyaret, oyun_acik, kaynak);
}

ModSonucu mod_kaldir(const fs::path& veri, const std::atomic<bool>& oyun_acik,
                     std::string_view id) {
  const fs::path oyun = veri / "oyun";
  auto basladi = komutu_baslat(oyun, oyun_acik);
  VELTO_DENE(basladi);
  Kayitlar& kayitlar = basladi->second;
  auto bulunan = kayitlar.find(std::string(id));
  if (bulunan == kayitlar.end()) {
    return hata(HataTuru::bulunamadi, neden::paket_yuklu_degil, std::string(id));
  }
  const Kayit kayit = bulunan->second;
  kayitlar.erase(bulunan);

  if (guvenli_paket_adi(kayit.dosya, kayit.tur)) {
    const fs::path dosya = paket_yolu(oyun, kayit.tur, kayit.dosya);
    std::error_code kod;
    if (fs::exists(dosya, kod) && !fs::remove(dosya, kod) && kod) {
      return hata(platform::disk_dolu_mu(kod) ? HataTuru::disk_dolu : HataTuru::yazma,
                  neden::silinemedi, kod.message());
    }
  }
  // The line goes before the record: a removal stopped in between still finds its record and
  // can be run again.
  if (mod_turu_mu(kayit.tur)) {
    VELTO_DENE(mod_satirini_yaz(oyun, id, Satir::kaldir));
  }
  return kayitlari_yaz(oyun, kayitlar);
}

ModSonucu mod_ac_kapat(const fs::path& veri, const std::atomic<bool>& oyun_acik,
                       std::string_view id, bool acik, const DizinKaynagi& kaynak) {
  const fs::path oyun = veri / "oyun";
  auto basladi = komutu_baslat(oyun, oyun_acik);
  VELTO_DENE(basladi);
  Kayitlar& kayitlar = basladi->second;
  auto bulunan = kayitlar.find(std::string(id));
  if (bulunan == kayitlar.end()) {
    return hata(HataTuru::bulunamadi, neden::mod_yuklu_degil, std::string(id));
  }
  if (!mod_turu_mu(bulunan->second.tur)) {
    return hata(HataTuru::gecersiz, neden::oyunda_secilir, std::string(id));
  }

  if (acik) {
    // An index that cannot be loaded does not keep the player from switching a mod on.
    if (auto dizin = mod_dizini_yukle(veri, false, kaynak)) {
      if (auto sebep = iptal_nedeni(*dizin, id, bulunan->second.sha256)) {
        return hata(HataTuru::gecersiz, neden::iptal_edilmis, std::move(*sebep));
      }
    }
    // Loading the index may have gone to the network.
    VELTO_DENE(oyun_kapali_mi(oyun_acik));
    bulunan->second.neden.reset();
    VELTO_DENE(kayitlari_yaz(oyun, kayitlar));
  }
  return mod_satirini_yaz(oyun, id, acik ? Satir::acik : Satir::kapali);
}

}  // namespace velto::mods
