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

namespace velto::mods {

namespace {

// What the index says to download for one mod.
struct Secilen {
  const Proje* proje = nullptr;
  const Surum* surum = nullptr;
  Tur tur = Tur::istemci;
  std::string ad;
  std::string adres;
  std::string sha256;
  std::uint64_t boyut = 0;
};

// The file object's name, address, digest and size, checked before anything is downloaded.
Bos dosyayi_oku(const ModDizini& dizin, Secilen& s) {
  const DosyaBilgisi& dosya = s.surum->dosya;
  if (!dosya.ad.varsa() || !dosya.adres.varsa() || !dosya.sha256.varsa()) {
    return hata("Dizindeki kayıt eksik");
  }
  if (!dosya.boyut) return hata("Dosya boyutu geçersiz");
  s.boyut = *dosya.boyut;
  if (s.boyut < 1 || s.boyut > en_buyuk_paket) return hata("Dosya boyutu geçersiz");
  if (!guvenli_paket_adi(*dosya.ad, s.tur) || !adres_izinli_mi(dizin.izinli_onekler, *dosya.adres)) {
    return hata("Dizindeki dosya adı ya da adresi kabul edilmedi");
  }
  s.ad = *dosya.ad;
  s.adres = *dosya.adres;
  s.sha256 = *dosya.sha256;
  return {};
}

Sonuc<Secilen> paketi_sec(const ModDizini& dizin, std::string_view id) {
  Secilen s;
  s.proje = proje_bul(dizin, id);
  if (s.proje == nullptr) return hata("Bu paket dizinde yok");
  if (!gecerli_mod_id(id)) return hata("Paket kimliği geçersiz");
  s.surum = surum_sec(dizin, *s.proje);
  if (s.surum == nullptr) return hata("Bu oyun sürümü için dosyası yok");
  const auto tur = proje_turu(*s.proje, *s.surum);
  if (!tur) return hata("Bu paket bu istemcide çalışmıyor");
  s.tur = *tur;
  if (auto dosya = dosyayi_oku(dizin, s); !dosya) return hata(dosya.error());
  return s;
}

std::optional<std::string_view> secenek(Metin m) {
  return m.varsa() ? std::optional(*m) : std::nullopt;
}

// Downloads the file and proves it against the index and its author's signature.
Sonuc<std::string> indir_ve_dogrula(const Secilen& s) {
  auto govde = http::fetch_bounded(s.adres, s.boyut);
  if (!govde) return hata("İndirilemedi: " + govde.error());
  if (govde->size() != s.boyut || sha256_hex(*govde) != s.sha256) {
    return hata("İndirilen dosya dizindekiyle uyuşmuyor");
  }
  if (auto imza = anahtarla_dogrula(secenek(s.proje->anahtar), secenek(s.surum->dosya.imza), *govde);
      !imza) {
    return hata(imza.error());
  }
  return govde;
}

// A text error of a step as the action's error.
ModSonucu aktar(const Bos& sonuc) {
  if (!sonuc) return hata(sonuc.error());
  return {};
}

ModSonucu oyun_kapali_mi(const std::atomic<bool>& oyun_acik) {
  if (oyun_acik.load()) return hata(std::string(oyun_acik_mesaji));
  return {};
}

// The records a writer may build on; a file that does not parse is the player's to look at.
Sonuc<Kayitlar, ModHatasi> yazilacak_kayitlar(const fs::path& oyun) {
  auto kayitlar = kayitlari_oku_kesin(oyun);
  if (!kayitlar) {
    return Beklenmeyen(ModHatasi(ModHatasiTuru::kayitlar_okunamadi, std::move(kayitlar).error()));
  }
  return std::move(*kayitlar);
}

ModSonucu gerekenleri_kur(const fs::path& veri, const std::vector<std::string>& gerekenler,
                          YuklemeKumesi& ziyaret, const std::atomic<bool>& oyun_acik,
                          const DizinKaynagi& kaynak) {
  const fs::path oyun = veri / "oyun";
  for (const std::string& gereken : gerekenler) {
    auto kayitlar = yazilacak_kayitlar(oyun);
    if (!kayitlar) return Beklenmeyen(std::move(kayitlar).error());
    if (kayitlar->contains(gereken)) {
      if (auto yazildi = mod_satirini_yaz(oyun, gereken, Satir::acik); !yazildi) {
        return aktar(yazildi);
      }
      continue;
    }
    auto kuruldu = mod_kur(veri, gereken, ziyaret, oyun_acik, kaynak);
    if (kuruldu) continue;
    // These two say more than the dependency's name would: nothing about the dependency itself.
    if (kuruldu.error().tur == ModHatasiTuru::kayitlar_okunamadi) return kuruldu;
    if (oyun_acik.load()) return hata(std::string(oyun_acik_mesaji));
    return hata("Bu mod " + gereken + " modunu istiyor; o bu istemcide çalışmıyor.");
  }
  return {};
}

fs::path paket_yolu(const fs::path& oyun, Tur tur, std::string_view dosya) {
  return oyun / tur_klasoru(tur) / dosya;
}

// Puts the package file in place. A file of that path that the launcher did not install is the
// player's own and is never overwritten, unless it holds exactly these bytes: that is an install
// stopped before its record was written. The previous version's file goes when its path changed.
Bos paketi_yerlestir(const fs::path& oyun, const Secilen& s, const std::optional<Kayit>& eski,
                     std::string_view govde) {
  const fs::path klasor = oyun / tur_klasoru(s.tur);
  std::error_code kod;
  fs::create_directories(klasor, kod);
  if (kod) return hata(kod.message());

  const fs::path hedef = klasor / s.ad;
  const std::optional<fs::path> eski_yol =
      eski ? std::optional(paket_yolu(oyun, eski->tur, eski->dosya)) : std::nullopt;
  if (fs::exists(hedef, kod) && eski_yol != hedef &&
      dosya_oku(hedef, govde.size() + 1).value_or("") != govde) {
    return hata(s.ad + " klasörde zaten var (elle konmuş); önce onu kaldır");
  }
  if (auto yazildi = atomik_yaz(hedef, govde); !yazildi) return yazildi;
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
  if (!dizin) return hata(dizin.error());
  auto secilen = paketi_sec(*dizin, id);
  if (!secilen) return hata(secilen.error());
  auto govde = indir_ve_dogrula(*secilen);
  if (!govde) return hata(govde.error());
  // The download may have taken long: the game may have started meanwhile.
  if (auto kapali = oyun_kapali_mi(oyun_acik); !kapali) return kapali;

  std::vector<std::string> gerekenler;
  if (mod_turu_mu(secilen->tur)) {
    auto okunan = paket_gereklerini_oku(*govde);
    if (!okunan) return hata(okunan.error());
    gerekenler = std::move(*okunan);
  }
  if (auto kuruldu = gerekenleri_kur(veri, gerekenler, ziyaret, oyun_acik, kaynak); !kuruldu) {
    return kuruldu;
  }
  // So may the dependencies' downloads.
  if (auto kapali = oyun_kapali_mi(oyun_acik); !kapali) return kapali;

  const fs::path oyun = veri / "oyun";
  auto okunan = yazilacak_kayitlar(oyun);
  if (!okunan) return Beklenmeyen(std::move(okunan).error());
  Kayitlar kayitlar = std::move(*okunan);
  const auto bulunan = kayitlar.find(std::string(id));
  const auto eski = bulunan != kayitlar.end() ? std::optional(bulunan->second) : std::nullopt;
  if (auto yerlesti = paketi_yerlestir(oyun, *secilen, eski, *govde); !yerlesti) {
    return aktar(yerlesti);
  }

  if (!secilen->surum->surum.varsa()) return hata("Dizindeki kayıt eksik");
  const Metin proje_adi = secilen->proje->ad;
  Kayit kayit;
  kayit.tur = secilen->tur;
  kayit.surum = *secilen->surum->surum;
  kayit.dosya = secilen->ad;
  kayit.sha256 = secilen->sha256;
  kayit.ad = proje_adi.varsa() ? *proje_adi : id;
  kayit.gerekli = std::move(gerekenler);
  kayitlar.insert_or_assign(std::string(id), std::move(kayit));
  if (auto yazildi = kayitlari_yaz(oyun, kayitlar); !yazildi) return aktar(yazildi);
  if (mod_turu_mu(secilen->tur)) return aktar(mod_satirini_yaz(oyun, id, Satir::acik));
  return {};
}

namespace {

// The start every command shares: refused while the game runs, then the lock (the command
// before may have run long, so the flag is read again), then the records as they are now.
Sonuc<std::pair<ModKilidi, Kayitlar>, ModHatasi> komutu_baslat(const fs::path& oyun,
                                                               const std::atomic<bool>& oyun_acik) {
  if (auto kapali = oyun_kapali_mi(oyun_acik); !kapali) return Beklenmeyen(kapali.error());
  auto kilit = ModKilidi::al(oyun);
  if (!kilit) return hata(kilit.error());
  if (auto kapali = oyun_kapali_mi(oyun_acik); !kapali) return Beklenmeyen(kapali.error());
  auto kayitlar = yazilacak_kayitlar(oyun);
  if (!kayitlar) return Beklenmeyen(std::move(kayitlar).error());
  return std::pair(std::move(*kilit), std::move(*kayitlar));
}

}  // namespace

ModSonucu mod_yukle(const fs::path& veri, const std::atomic<bool>& oyun_acik, std::string_view id,
                    const DizinKaynagi& kaynak) {
  auto basladi = komutu_baslat(veri / "oyun", oyun_acik);
  if (!basladi) return Beklenmeyen(std::move(basladi).error());
  YuklemeKumesi ziyaret;
  return mod_kur(veri, id, ziyaret, oyun_acik, kaynak);
}

ModSonucu mod_kaldir(const fs::path& veri, const std::atomic<bool>& oyun_acik,
                     std::string_view id) {
  const fs::path oyun = veri / "oyun";
  auto basladi = komutu_baslat(oyun, oyun_acik);
  if (!basladi) return Beklenmeyen(std::move(basladi).error());
  Kayitlar& kayitlar = basladi->second;
  auto bulunan = kayitlar.find(std::string(id));
  if (bulunan == kayitlar.end()) return hata("Bu paket yüklü değil");
  const Kayit kayit = bulunan->second;
  kayitlar.erase(bulunan);

  if (guvenli_paket_adi(kayit.dosya, kayit.tur)) {
    const fs::path dosya = paket_yolu(oyun, kayit.tur, kayit.dosya);
    std::error_code kod;
    if (fs::exists(dosya, kod) && !fs::remove(dosya, kod) && kod) {
      return hata("Silinemedi: " + kod.message());
    }
  }
  // The line goes before the record: a removal stopped in between still finds its record and
  // can be run again.
  if (mod_turu_mu(kayit.tur)) {
    if (auto yazildi = mod_satirini_yaz(oyun, id, Satir::kaldir); !yazildi) return aktar(yazildi);
  }
  return aktar(kayitlari_yaz(oyun, kayitlar));
}

ModSonucu mod_ac_kapat(const fs::path& veri, const std::atomic<bool>& oyun_acik,
                       std::string_view id, bool acik, const DizinKaynagi& kaynak) {
  const fs::path oyun = veri / "oyun";
  auto basladi = komutu_baslat(oyun, oyun_acik);
  if (!basladi) return Beklenmeyen(std::move(basladi).error());
  Kayitlar& kayitlar = basladi->second;
  auto bulunan = kayitlar.find(std::string(id));
  if (bulunan == kayitlar.end()) return hata("Bu mod yüklü değil");
  if (!mod_turu_mu(bulunan->second.tur)) return hata("Bu paket oyunun içinden seçilir");

  if (acik) {
    // An index that cannot be loaded does not keep the player from switching a mod on.
    if (auto dizin = mod_dizini_yukle(veri, false, kaynak)) {
      if (auto neden = iptal_nedeni(*dizin, id, bulunan->second.sha256)) {
        return hata("Dizinden kaldırıldı: " + *neden);
      }
    }
    // Loading the index may have gone to the network.
    if (auto kapali = oyun_kapali_mi(oyun_acik); !kapali) return kapali;
    bulunan->second.neden.reset();
    if (auto yazildi = kayitlari_yaz(oyun, kayitlar); !yazildi) return aktar(yazildi);
  }
  return aktar(mod_satirini_yaz(oyun, id, acik ? Satir::acik : Satir::kapali));
}

}  // namespace velto::mods
