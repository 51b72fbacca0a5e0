#include "indirme/indir.hpp"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <iostream>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "base/dosya.hpp"
#include "base/http.hpp"
#include "platform/hata.hpp"

namespace velto {

namespace {

namespace neden = indirme::neden;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::array<milliseconds, 5> dosya_beklemeleri{milliseconds(0), milliseconds(1'000),
                                                        milliseconds(3'000), milliseconds(8'000),
                                                        milliseconds(15'000)};
constexpr std::array<milliseconds, 4> kucuk_beklemeleri{milliseconds(0), milliseconds(1'000),
                                                        milliseconds(3'000), milliseconds(8'000)};
constexpr milliseconds ilerleme_araligi(150);
constexpr std::size_t yazma_parcasi = 65'536;

std::atomic<std::uint64_t> yarim_sayaci{0};

// Waits a pause; true when a stop was requested (the wait then ends at once).
bool bekle(const Bekleme& islev, milliseconds sure, const DurdurmaIstegi& durdurma) {
  if (durdurma.istendi_mi()) return true;
  if (islev) {
    islev(sure);
    return durdurma.istendi_mi();
  }
  if (sure.count() > 0) return durdurma.bekle(sure);
  return false;
}

Hata durduruldu() {
  return {HataTuru::iptal, "stopped", neden::durduruldu};
}

// The last attempt's error of kucuk_indir as the diagnostic line writes it.
std::string sunucu_dedi(long durum) {
  return "sunucu " + std::to_string(durum) + " dedi";
}

std::string govde_uzun(std::uint64_t sinir) {
  return "body longer than " + std::to_string(sinir) + " bytes";
}

// A full disk has its own kind: retrying cannot help, and the player must free space.
Hata dosya_hatasi(const std::error_code& kod) {
  if (platform::disk_dolu_mu(kod)) {
    return {HataTuru::disk_dolu, platform::sistem_metni(kod), neden::yer_kalmadi};
  }
  return {HataTuru::yazma, platform::sistem_metni(kod), neden::yazilamadi};
}

// One attempt of dosya_indir: the partial file, the digest and the bytes it added to the counter.
class Deneme {
 public:
  Deneme(const fs::path& hedef, OzetTuru tur, IlerlemeSayaci& sayac, std::uint64_t boyut,
         const DurdurmaIstegi& durdurma)
      : hedef_(hedef), ozet_(tur), sayac_(sayac), boyut_(boyut), durdurma_(durdurma) {}

  IndirmeSonucu calistir(const std::string& adres, const std::string& beklenen) {
    http::AkisDinleyici dinleyici;
    dinleyici.durum = [this](long durum) { return basla(durum); };
    dinleyici.parca = [this](std::string_view parca) { return yaz(parca); };
    dinleyici.durdurma = durdurma_;
    const auto sonuc = http::indir_akis(adres, dinleyici);
    if (!sonuc && durdurma_.istendi_mi()) return Beklenmeyen(durduruldu());
    if (!sonuc) {
      // A callback's own error (status, folder, file) is already the attempt's error.
      if (sonuc.error().tur == http::HataTuru::iptal && hata_) return Beklenmeyen(*hata_);
      return Beklenmeyen(Hata{HataTuru::ag, sonuc.error().metin, neden::indirilemedi});
    }
    // An empty body may end the transfer before the status was handed over.
    if (!dosya_) {
      if (auto b = basla(*sonuc); !b) return Beklenmeyen(*hata_);
    }
    return bitir(beklenen);
  }

  // After a failed attempt: its bytes leave the counter and its partial file the disk. A stopped
  // attempt leaves its partial file as a kill would.
  void geri_al(bool yarim_kalsin = false) {
    sayac_.fetch_sub(yazilan_);
    yazilan_ = 0;
    if (yarim_kalsin) (void)tamponu_yaz();
    dosya_.reset();
    hata_.reset();
    if (yarim_.empty() || yarim_kalsin) return;
    std::error_code kod;
    fs::remove(yarim_, kod);
  }

 private:
  // Keeps the typed error for calistir and stops the transfer with its detail.
  Bos reddet(Hata h) {
    std::string ayrinti = h.ayrinti;
    hata_ = std::move(h);
    return velto::hata(std::move(ayrinti));
  }

  Bos basla(long durum) {
    if (durum >= 400) {
      return reddet({HataTuru::ag, std::to_string(durum), neden::sunucu_reddetti});
    }
    std::error_code kod;
    fs::create_directories(hedef_.parent_path(), kod);
    if (kod) {
      return reddet({HataTuru::yazma, platform::sistem_metni(kod), neden::klasor_acilamadi});
    }
    yarim_ = yarim_yolu(hedef_);
    auto dosya = YazmaDosyasi::olustur(yarim_);
    if (!dosya) return reddet(dosya_hatasi(dosya.error()));
    dosya_.emplace(std::move(*dosya));
    return {};
  }

  // Counted and hashed as the bytes arrive (so that a slow download still shows progress),
  // written in pieces of at least 64 KiB.
  Bos yaz(std::string_view parca) {
    // A body longer than the known size can never be the file: stop before the disk fills.
    if (boyut_ > 0 && parca.size() > boyut_ - std::min(boyut_, yazilan_)) {
      return reddet({HataTuru::ag, govde_uzun(boyut_), neden::indirilemedi});
    }
    ozet_.guncelle(parca);
    yazilan_ += parca.size();
    sayac_.fetch_add(parca.size());
    tampon_.append(parca);
    if (tampon_.size() < yazma_parcasi) return {};
    return tamponu_yaz();
  }

  Bos tamponu_yaz() {
    if (tampon_.empty()) return {};
    if (const auto kod = dosya_->yaz(tampon_)) return reddet(dosya_hatasi(kod));
    tampon_.clear();
    return {};
  }

  IndirmeSonucu bitir(const std::string& beklenen) {
    if (auto yazildi = tamponu_yaz(); !yazildi) return Beklenmeyen(*hata_);
    // On the disk before it gets its name: a later run trusts a file of the right size unread.
    auto kod = dosya_->diske_isle();
    const auto kapatma = dosya_->kapat();
    if (!kod) kod = kapatma;
    dosya_.reset();
    if (kod) return Beklenmeyen(dosya_hatasi(kod));
    // Compared as text: the expected digest is lowercase hexadecimal, anything else never matches.
    if (std::string gelen = ozet_.bitir(); gelen != beklenen) {
      return Beklenmeyen(
          Hata{HataTuru::bozuk, "digest " + gelen + ", expected " + beklenen, neden::bozuk_cikti});
    }
    if (const auto ad = yeniden_adlandir(yarim_, hedef_)) return Beklenmeyen(dosya_hatasi(ad));
    return {};
  }

  const fs::path& hedef_;
  Ozet ozet_;
  IlerlemeSayaci& sayac_;
  fs::path yarim_;
  std::optional<YazmaDosyasi> dosya_;
  std::string tampon_;
  std::uint64_t yazilan_ = 0;
  std::optional<Hata> hata_;  // the error a callback stopped the transfer with
  std::uint64_t boyut_;       // 0: not known
  const DurdurmaIstegi& durdurma_;
};

// Calls `bildir` every 150 ms on a thread of its own until the object goes away.
class Raportor {
 public:
  explicit Raportor(std::function<void()> bildir)
      : is_([this, bildir = std::move(bildir)] {
          std::unique_lock kilit(kilit_);
          while (!cv_.wait_for(kilit, ilerleme_araligi, [this] { return dur_; })) {
            kilit.unlock();
            bildir();
            kilit.lock();
          }
        }) {}
  ~Raportor() {
    {
      std::lock_guard kilit(kilit_);
      dur_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex kilit_;
  std::condition_variable cv_;
  bool dur_ = false;
  std::jthread is_;  // last member: started after, and joined before, the state it uses
};

std::uint64_t dosya_boyutu(const fs::path& yol) {
  std::error_code kod;
  const auto boyut = fs::file_size(yol, kod);
  return kod ? std::numeric_limits<std::uint64_t>::max() : boyut;
}

std::error_code diske_isle(const fs::path& yol) {
  auto dosya = platform::DosyaTutamaci::varsa_ac(yol);
  if (!dosya) return dosya.error();
  if (!*dosya) return std::make_error_code(std::errc::no_such_file_or_directory);
  auto islendi = (*dosya)->diske_yaz();
  auto kapandi = (*dosya)->kapat();
  if (!islendi) return islendi.error();
  return kapandi ? std::error_code() : kapandi.error();
}

// Copies a candidate to `hedef` through a partial file. False when anything failed; the partial
// file is then removed and `hedef` is untouched.
bool adayi_kopyala(const fs::path& aday, const fs::path& hedef) {
  std::error_code kod;
  fs::create_directories(hedef.parent_path(), kod);
  if (kod) return false;
  const fs::path yarim = yarim_yolu(hedef);
  fs::copy_file(aday, yarim, fs::copy_options::overwrite_existing, kod);
  // Flushed before the rename, like a download: later runs trust it by its size.
  if (!kod) kod = diske_isle(yarim);
  if (!kod) kod = yeniden_adlandir(yarim, hedef);
  if (!kod) return true;
  fs::remove(yarim, kod);
  return false;
}

// An item is settled without the network when its destination has the right size (trusted as
// it is) or a candidate of the right size and SHA-1 can be copied there.
bool yerelde_var(const IndirmeOgesi& oge, VarOlanDosya var_olan) {
  if (var_olan == VarOlanDosya::boyutu_tutarsa_guven && dosya_boyutu(oge.hedef) == oge.boyut) {
    return true;
  }
  for (const fs::path& aday : oge.adaylar) {
    if (dosya_boyutu(aday) != oge.boyut) continue;
    const auto ozet = dosya_ozeti(OzetTuru::sha1, aday);
    if (!ozet || *ozet != oge.sha1) continue;
    // A candidate that cannot be copied is given up for the download, not for the next one.
    return adayi_kopyala(aday, oge.hedef);
  }
  return false;
}

struct TopluDurum {
  TopluDurum(const std::vector<IndirmeOgesi>& o, const Bekleme& b, VarOlanDosya v,
             const DurdurmaIstegi& d)
      : ogeler(o), bekle(b), var_olan(v), durdurma(d) {}

  const std::vector<IndirmeOgesi>& ogeler;
  const Bekleme& bekle;
  VarOlanDosya var_olan;
  const DurdurmaIstegi& durdurma;
  std::atomic<std::size_t> siradaki{0};
  std::atomic<bool> dur{false};
  IlerlemeSayaci sayac{0};
  std::mutex kilit;
  std::condition_variable cv;
  std::optional<Hata> ilk_hata;
  std::size_t biten_isci = 0;
};

void isci(TopluDurum& d) {
  while (!d.dur.load()) {
    const std::size_t i = d.siradaki.fetch_add(1);
    if (i >= d.ogeler.size()) break;
    const IndirmeOgesi& oge = d.ogeler[i];
    IndirmeSonucu sonuc;
    if (d.durdurma.istendi_mi()) {
      sonuc = Beklenmeyen(durduruldu());  // an item taken after the request stays undone
    } else if (yerelde_var(oge, d.var_olan)) {
      d.sayac.fetch_add(oge.boyut);
      continue;
    } else {
      sonuc = dosya_indir(oge.adres, oge.hedef, oge.sha1, OzetTuru::sha1, d.sayac, oge.boyut,
                          d.bekle, d.durdurma);
    }
    if (sonuc) continue;
    d.dur.store(true);
    std::lock_guard kilit(d.kilit);
    if (!d.ilk_hata) d.ilk_hata = std::move(sonuc.error());
    break;
  }
  {
    std::lock_guard kilit(d.kilit);
    ++d.biten_isci;
  }
  d.cv.notify_all();
}

}  // namespace

fs::path yarim_yolu(const fs::path& hedef) {
  fs::path yol = hedef;
  yol.replace_extension("yarim-" + std::to_string(yarim_sayaci.fetch_add(1)));
  return yol;
}

IndirmeSonucu dosya_indir(const std::string& adres, const fs::path& hedef, const std::string& ozet,
                          OzetTuru tur, IlerlemeSayaci& sayac, std::uint64_t boyut,
                          const Bekleme& bekleme, const DurdurmaIstegi& durdurma) {
  Hata son_hata{HataTuru::ag};
  for (const milliseconds pause : dosya_beklemeleri) {
    if (bekle(bekleme, pause, durdurma)) return Beklenmeyen(durduruldu());
    Deneme deneme(hedef, tur, sayac, boyut, durdurma);
    auto sonuc = deneme.calistir(adres, ozet);
    if (sonuc) return {};
    const bool durdu = sonuc.error().tur == HataTuru::iptal;
    deneme.geri_al(durdu);
    son_hata = std::move(sonuc.error());
    if (durdu || son_hata.tur == HataTuru::disk_dolu) break;
  }
  return Beklenmeyen(std::move(son_hata));
}

IndirmeSonucu dosya_indir_izle(const Dosya& dosya, const fs::path& hedef, IlerlemeSayaci& sayac,
                               const std::function<void(double)>& ilerleme, const Bekleme& bekle,
                               const DurdurmaIstegi& durdurma) {
  const double bolen = dosya.boyut == 0 ? 1.0 : static_cast<double>(dosya.boyut);
  std::optional<Raportor> raportor;
  try {
    raportor.emplace([&] {
      if (ilerleme) ilerleme(static_cast<double>(sayac.load()) / bolen);
    });
  } catch (const std::system_error&) {
    // No thread for the reporter: the download itself matters more than its progress.
  }
  return dosya_indir(dosya.adres, hedef, dosya.sha256, OzetTuru::sha256, sayac, dosya.boyut, bekle,
                     durdurma);
}

IndirmeSonucu toplu_indir(const std::vector<IndirmeOgesi>& ogeler, std::size_t isci_sayisi,
                          const std::function<void(std::uint64_t, std::uint64_t)>& ilerleme,
                          const Bekleme& bekle, VarOlanDosya var_olan,
                          const DurdurmaIstegi& durdurma) {
  std::uint64_t toplam = 0;
  for (const IndirmeOgesi& oge : ogeler) toplam += oge.boyut;

  TopluDurum d(ogeler, bekle, var_olan, durdurma);
  // No worker would do no work and still report success; at least one always runs.
  const std::size_t n = std::max<std::size_t>(1, std::min(isci_sayisi, ogeler.size()));
  {
    std::vector<std::jthread> isciler;
    isciler.reserve(n);
    try {
      for (std::size_t i = 0; i < n; ++i) isciler.emplace_back([&d] { isci(d); });
    } catch (const std::system_error&) {
      // The system refused more threads: those that started share the work.
    }
    const std::size_t baslayan = isciler.size();
    if (baslayan == 0) isci(d);

    std::unique_lock kilit(d.kilit);
    while (!d.cv.wait_for(kilit, ilerleme_araligi, [&] { return d.biten_isci >= baslayan; })) {
      kilit.unlock();
      if (ilerleme) ilerleme(std::min(d.sayac.load(), toplam), toplam);
      kilit.lock();
    }
  }
  if (ilerleme) ilerleme(toplam, toplam);
  if (d.ilk_hata) return Beklenmeyen(std::move(*d.ilk_hata));
  return {};
}

std::optional<std::string> parca_indir(const std::string& adres, std::uint64_t bas,
                                       std::uint64_t uzunluk) {
  if (uzunluk == 0 || bas > std::numeric_limits<std::uint64_t>::max() - uzunluk)
    return std::nullopt;
  const http::Basliklar aralik = {"Range: bytes=" + std::to_string(bas) + "-" +
                                  std::to_string(bas + uzunluk - 1)};
  auto yanit = http::indir_bellege(adres, aralik, uzunluk);
  if (!yanit || yanit->durum != 206 || yanit->kesildi || yanit->govde.size() != uzunluk) {
    return std::nullopt;
  }
  return std::move(yanit->govde);
}

HSonuc<std::string> kucuk_indir(const std::string& adres, const std::string& sha1,
                                const Bekleme& bekleme, std::uint64_t sinir,
                                const DurdurmaIstegi& durdurma) {
  std::string son_hata;
  for (const milliseconds pause : kucuk_beklemeleri) {
    if (bekle(bekleme, pause, durdurma)) return Beklenmeyen(durduruldu());
    auto yanit = http::indir_bellege(adres, {}, sinir, http::indirme_okuma_suresi, durdurma);
    if (!yanit && durdurma.istendi_mi()) return Beklenmeyen(durduruldu());
    if (!yanit) {
      son_hata = yanit.error().metin;
      continue;
    }
    if (yanit->kesildi) {
      son_hata = govde_uzun(sinir);
      continue;
    }
    if (yanit->durum >= 400) {
      son_hata = sunucu_dedi(yanit->durum);
      continue;
    }
    if (!sha1.empty() && sha1_hex(yanit->govde) != sha1) {
      son_hata = "dosya bozuk";
      continue;
    }
    return std::move(yanit->govde);
  }
  std::string ayrinti = adres + ": " + son_hata;
  std::cerr << "indirilemedi: " + ayrinti + "\n" << std::flush;
  return hata(HataTuru::ag, neden::baglanilamadi, std::move(ayrinti));
}

}  // namespace velto
