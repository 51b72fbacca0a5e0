#include "install/onarim.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/dosya.hpp"
#include "base/json.hpp"
#include "base/metin.hpp"
#include "base/ozet.hpp"
#include "indirme/denetim.hpp"
#include "indirme/indir.hpp"
#include "install/minecraft.hpp"
#include "install/mojang_belgeleri.hpp"
#include "install/paket.hpp"

namespace velto {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

inline constexpr std::string_view denetleniyor = "Oyun dosyaları denetleniyor";
inline constexpr std::string_view onariliyor = "Oyun dosyaları onarılıyor";

bool var_mi(const fs::path& yol) {
  std::error_code kod;
  return fs::exists(yol, kod);
}

std::string mb(std::uint64_t bayt) {
  return std::to_string(bayt / 1'000'000);
}

// (text · done / total MB) with the fraction from `bas` to `son` of the way.
void bayt_bildir(const IlerlemeAlici& alici, std::string_view yazi, std::uint64_t bitti,
                 std::uint64_t toplam, double bas, double son) {
  const double pay = toplam == 0 ? 1.0 : static_cast<double>(bitti) / static_cast<double>(toplam);
  bildir(alici, std::string(yazi) + " · " + mb(bitti) + " / " + mb(toplam) + " MB",
         bas + (son - bas) * std::min(1.0, pay));
}

// One run of the repair: what is listed, what the check found and what was replaced.
class Onarim {
 public:
  Onarim(const fs::path& yerel, const fs::path& veri, const IlerlemeAlici& alici,
         const KurulumOrtami& ortam)
      : g_(yerel), v_(veri), alici_(alici), ortam_(ortam), zip_(yerel / "indirme" / "oyun.zip") {}
  ~Onarim() {
    std::error_code yok_say;
    if (zip_indi_) fs::remove(zip_, yok_say);
  }

  Sonuc<OnarimOzeti> calistir();

 private:
  Bos paketi_listele(const Dosya& paket);
  Bos paketi_indir(const Dosya& paket, const std::function<void(std::uint64_t)>& ilerleme);
  Bos minecraft_listele();
  Sonuc<json> belge_al(const fs::path& yol, const std::string& adres, const std::string& sha1);
  void denetle(double bas);
  Bos minecraft_onar();
  Bos paketi_onar(const Dosya& paket);
  void onarim_bildir(std::uint64_t bitti);
  bool paket_bozuk_mu() const;
  bool durdu() const { return ortam_.durdurma.istendi_mi(); }
  // A step that failed while the stop was requested answers the stop.
  Beklenmeyen<std::string> durunca(std::string metin) const {
    return hata(durdu() ? std::string(kurulum_durduruldu) : std::move(metin));
  }

  const fs::path& g_;
  const fs::path& v_;
  const IlerlemeAlici& alici_;
  const KurulumOrtami& ortam_;
  const fs::path zip_;
  bool zip_indi_ = false;  // zip_ holds the manifest's package, verified

  std::vector<PaketDosyasi> paket_;  // from the verified zip when zip_indi_, else from its end
  std::vector<DenetimSonucu> paket_sonucu_;
  std::vector<IndirmeOgesi> minecraft_;  // Minecraft and Java files, each destination once
  std::vector<DenetimSonucu> minecraft_sonucu_;

  OnarimOzeti ozet_;
  std::uint64_t onarim_toplami_ = 0;  // bytes to download for the repair
  std::uint64_t onarim_oncesi_ = 0;   // of them, bytes of downloads already finished
};

Sonuc<OnarimOzeti> Onarim::calistir() {
  bildir(alici_, std::string(denetleniyor), 0);
  // An installation and a repair never change the local folder at once; with no local folder
  // there is nothing to repair and nothing to lock.
  std::optional<platform::DosyaTutamaci> kilit;
  if (var_mi(g_)) {
    auto alinan = kurulumu_kilitle(g_, ortam_.durdurma);
    if (!alinan) return hata(alinan.error());
    kilit.emplace(std::move(*alinan));
  }
  std::optional<Yayin> m = ortam_.yayin(v_);
  if (durdu()) return hata(std::string(kurulum_durduruldu));
  if (!m) return hata(std::string(baglanti_mesaji));
  // A package of another version is replaced whole by the next installation.
  if (paket_surumu(g_) == std::string(kirp(m->oyun.surum))) {
    if (Bos listelendi = paketi_listele(m->oyun); !listelendi) return durunca(listelendi.error());
  }
  if (Bos listelendi = minecraft_listele(); !listelendi) return durunca(listelendi.error());

  if (durdu()) return hata(std::string(kurulum_durduruldu));
  denetle(zip_indi_ ? 0.2 : 0);
  for (std::size_t i = 0; i < minecraft_.size(); ++i) {
    if (minecraft_sonucu_[i] == DenetimSonucu::farkli) onarim_toplami_ += minecraft_[i].boyut;
  }
  if (paket_bozuk_mu() && !zip_indi_) onarim_toplami_ += m->oyun.boyut;
  if (durdu()) return hata(std::string(kurulum_durduruldu));
  if (Bos onarildi = minecraft_onar(); !onarildi) return durunca(onarildi.error());
  if (durdu()) return hata(std::string(kurulum_durduruldu));
  if (Bos onarildi = paketi_onar(m->oyun); !onarildi) return durunca(onarildi.error());
  bildir(alici_, "Hazır", 1);
  return ozet_;
}

// The package's files from the end of its zip on the server; when the server will not give a
// part of a file, the zip is downloaded whole and verified first.
Bos Onarim::paketi_listele(const Dosya& paket) {
  std::optional<std::vector<PaketDosyasi>> uzaktan =
      paket_dosyalari_uzaktan(paket.boyut, [&](std::uint64_t bas, std::uint64_t uzunluk) {
        return parca_indir(paket.adres, bas, uzunluk);
      });
  if (uzaktan) {
    paket_ = std::move(*uzaktan);
    return {};
  }
  Bos indi = paketi_indir(paket, [&](std::uint64_t bitti) {
    bayt_bildir(alici_, denetleniyor, bitti, paket.boyut, 0, 0.2);
  });
  if (!indi) return indi;
  Sonuc<std::vector<PaketDosyasi>> dosyalar = paket_dosyalari(zip_);
  if (!dosyalar) return hata(dosyalar.error());
  paket_ = std::move(*dosyalar);
  return {};
}

// The manifest's package to zip_, verified by its SHA-256; `ilerleme` gets the bytes so far.
Bos Onarim::paketi_indir(const Dosya& paket, const std::function<void(std::uint64_t)>& ilerleme) {
  IlerlemeSayaci sayac{0};
  IndirmeSonucu indi = dosya_indir_izle(
      paket, zip_, sayac, [&](double) { ilerleme(sayac.load()); }, ortam_.bekle, ortam_.durdurma);
  if (!indi) return hata(indirme_mesaji(indi.error()));
  zip_indi_ = true;
  return {};
}

// A document kept beside the files it names: the stored copy when its SHA-1 is `sha1`; otherwise
// fetched (verified when `sha1` is given) and written in its place when it differs. A stored copy
// counts as checked, a differing one as repaired; a missing one is stored without counting.
Sonuc<json> Onarim::belge_al(const fs::path& yol, const std::string& adres,
                             const std::string& sha1) {
  Sonuc<std::optional<std::string>> saklanan = dosya_oku_varsa(yol, kucuk_belge_siniri);
  const bool vardi = saklanan && *saklanan;
  if (vardi) ++ozet_.denetlenen;
  if (vardi && !sha1.empty() && sha1_hex(**saklanan) == sha1) return json_oku(**saklanan);

  HSonuc<std::string> baytlar =
      kucuk_indir(adres, sha1, ortam_.bekle, kucuk_belge_siniri, ortam_.durdurma);
  if (!baytlar) return hata(indirme_mesaji(baytlar.error()));
  if (!vardi || **saklanan != *baytlar) {
    if (Bos yazildi = belge_yaz(yol, *baytlar); !yazildi) return hata(yazildi.error());
    if (vardi) ++ozet_.onarilan;
  }
  return json_oku(*baytlar);
}

Bos Onarim::minecraft_listele() {
  const fs::path mc = mc_klasoru(g_);
  const fs::path java = java_klasoru(g_);
  if (!var_mi(mc) && !var_mi(java)) return {};  // the installation never fetched them
  const MojangKaynaklari& k = ortam_.mojang;

  Sonuc<json> belge = belge_al(surum_belgesi_yolu(g_), surum_belgesi_adresi(k), k.surum_sha1);
  if (!belge) return hata(belge.error());
  Sonuc<std::vector<IndirmeOgesi>> ogeler = surum_dosyalari(*belge, mc, k.minecraft);
  if (!ogeler) return hata(ogeler.error());

  Sonuc<VarlikDizini> dizin = varlik_dizini(*belge);
  if (!dizin) return hata(dizin.error());
  const fs::path nesneler = mc / "assets" / "objects";
  const fs::path dizin_yolu = mc / "assets" / "indexes" / dizin->dosya;
  if (var_mi(nesneler) || var_mi(dizin_yolu)) {
    Sonuc<json> dizin_belgesi = belge_al(dizin_yolu, dizin->adres, dizin->sha1);
    if (!dizin_belgesi) return hata(dizin_belgesi.error());
    Sonuc<std::vector<IndirmeOgesi>> varliklar =
        varlik_dosyalari(*dizin_belgesi, k.kaynak_sunucusu, mc, k.minecraft);
    if (!varliklar) return hata(varliklar.error());
    for (IndirmeOgesi& oge : *varliklar) ogeler->push_back(std::move(oge));
  }
  if (var_mi(java)) {
    ogeler = java_isleri(g_, *belge, std::move(*ogeler), k, ortam_.bekle, ortam_.durdurma);
    if (!ogeler) return hata(ogeler.error());
  }

  // A document may name one destination twice; it is one file to check and to replace.
  std::set<fs::path> gorulen;
  for (IndirmeOgesi& oge : *ogeler) {
    if (gorulen.insert(oge.hedef).second) minecraft_.push_back(std::move(oge));
  }
  return {};
}

// Every listed file read once, all of them side by side.
void Onarim::denetle(double bas) {
  std::vector<DenetimOgesi> ogeler;
  ogeler.reserve(paket_.size() + minecraft_.size());
  for (const PaketDosyasi& d : paket_) {
    ogeler.push_back({oyun_klasoru(g_) / d.goreli, OzetTuru::crc32, d.crc32, d.boyut});
  }
  for (const IndirmeOgesi& oge : minecraft_) {
    ogeler.push_back({oge.hedef, OzetTuru::sha1, oge.sha1, oge.boyut});
  }
  std::vector<DenetimSonucu> sonuclar = dosyalari_denetle(
      ogeler, ortam_.denetim_iscisi, [&](std::uint64_t bitti, std::uint64_t toplam) {
        bayt_bildir(alici_, denetleniyor, bitti, toplam, bas, 0.6);
      });
  paket_sonucu_.assign(sonuclar.begin(), sonuclar.begin() + paket_.size());
  minecraft_sonucu_.assign(sonuclar.begin() + paket_.size(), sonuclar.end());

  // A package file belongs there even when it is missing; a Minecraft file only when it is.
  ozet_.denetlenen += paket_.size();
  ozet_.denetlenen += std::count_if(minecraft_sonucu_.begin(), minecraft_sonucu_.end(),
                                    [](DenetimSonucu s) { return s != DenetimSonucu::yok; });
}

bool Onarim::paket_bozuk_mu() const {
  return std::any_of(paket_sonucu_.begin(), paket_sonucu_.end(),
                     [](DenetimSonucu s) { return s != DenetimSonucu::saglam; });
}

void Onarim::onarim_bildir(std::uint64_t bitti) {
  bayt_bildir(alici_, onariliyor, onarim_oncesi_ + bitti, onarim_toplami_, 0.6, 0.99);
}

Bos Onarim::minecraft_onar() {
  std::vector<IndirmeOgesi> bozuk;
  for (std::size_t i = 0; i < minecraft_.size(); ++i) {
    if (minecraft_sonucu_[i] == DenetimSonucu::farkli) bozuk.push_back(minecraft_[i]);
  }
  if (bozuk.empty()) return {};

  // The damaged file stays where it is until its verified copy takes its name.
  IndirmeSonucu indi = toplu_indir(
      bozuk, minecraft_isci_sayisi,
      [&](std::uint64_t bitti, std::uint64_t) { onarim_bildir(bitti); }, ortam_.bekle,
      VarOlanDosya::yeniden_indir, ortam_.durdurma);
  if (!indi) return hata(indirme_mesaji(indi.error()));
  ozet_.onarilan += bozuk.size();
  for (const IndirmeOgesi& oge : bozuk) onarim_oncesi_ += oge.boyut;
  return {};
}

Bos Onarim::paketi_onar(const Dosya& paket) {
  if (!paket_bozuk_mu()) return {};
  // What was read from the end of the zip on the server is not trusted: the files written come
  // from the whole zip, verified, and each is compared with its entry there.
  if (!zip_indi_) {
    Bos indi = paketi_indir(paket, [&](std::uint64_t bitti) { onarim_bildir(bitti); });
    if (!indi) return indi;
  }
  std::map<fs::path, std::size_t> bakilan;
  for (std::size_t i = 0; i < paket_.size(); ++i) bakilan.emplace(paket_[i].goreli, i);
  Sonuc<std::vector<PaketDosyasi>> dogru = paket_dosyalari(zip_);
  if (!dogru) return hata(dogru.error());

  std::vector<PaketDosyasi> yazilacak;
  std::vector<PaketDosyasi> yeniden_bakilacak;
  for (const PaketDosyasi& d : *dogru) {
    auto bulunan = bakilan.find(d.goreli);
    const bool ayni_kayit = bulunan != bakilan.end() && paket_[bulunan->second].crc32 == d.crc32 &&
                            paket_[bulunan->second].boyut == d.boyut;
    if (!ayni_kayit) {
      yeniden_bakilacak.push_back(d);
    } else if (paket_sonucu_[bulunan->second] != DenetimSonucu::saglam) {
      yazilacak.push_back(d);
    }
  }
  // Entries the end of the zip on the server told otherwise are read again against the truth.
  std::vector<DenetimOgesi> ogeler;
  for (const PaketDosyasi& d : yeniden_bakilacak) {
    ogeler.push_back({oyun_klasoru(g_) / d.goreli, OzetTuru::crc32, d.crc32, d.boyut});
  }
  const std::vector<DenetimSonucu> sonuclar = dosyalari_denetle(ogeler, ortam_.denetim_iscisi);
  for (std::size_t i = 0; i < yeniden_bakilacak.size(); ++i) {
    if (sonuclar[i] != DenetimSonucu::saglam) yazilacak.push_back(yeniden_bakilacak[i]);
  }

  if (Bos yazildi = paket_dosyalarini_yaz(zip_, yazilacak, oyun_klasoru(g_)); !yazildi) {
    return yazildi;
  }
  ozet_.onarilan += yazilacak.size();
  return {};
}

}  // namespace

Sonuc<OnarimOzeti> oyunu_onar(const fs::path& yerel, const fs::path& veri,
                              const IlerlemeAlici& alici, const KurulumOrtami& ortam) {
  return Onarim(yerel, veri, alici, ortam).calistir();
}

}  // namespace velto
