#include "install/kurulum.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <string_view>
#include <thread>
#include <utility>

#include "base/dosya.hpp"
#include "base/json.hpp"
#include "base/metin.hpp"
#include "indirme/indir.hpp"
#include "install/minecraft.hpp"
#include "install/paket.hpp"
#include "platform/baglanti.hpp"
#include "platform/disk.hpp"
#include "platform/dosya.hpp"
#include "platform/hata.hpp"
#include "platform/surec.hpp"

namespace velto {

namespace fs = std::filesystem;

namespace {

inline constexpr std::string_view hazirlaniyor = "Oyun hazırlanıyor, birkaç dakika sürer";
inline constexpr std::string_view hazirlik_hatasi =
    "Oyun dosyaları hazırlanamadı. Bilgisayarı yeniden başlatıp dene; sürerse Discord'dan "
    "kurulum.log dosyasını gönder.";
// Version markers are one short text, so reading is limited to 65,536 bytes.
inline constexpr std::uint64_t surum_siniri = 64 * 1024;

std::string sistem(const std::error_code& kod) {
  return platform::sistem_metni(kod);
}

// A missing file and a failed read both give none, so a marker that cannot be read counts as a
// stage not done.
std::optional<std::string> kirpilmis_oku(const fs::path& yol) {
  Sonuc<std::optional<std::string>> okunan = dosya_oku_varsa(yol, surum_siniri);
  if (!okunan || !*okunan) return std::nullopt;
  return std::string(kirp(**okunan));
}

// Writes a version marker exactly as the manifest gives it (no line end).
Bos surum_yaz(const fs::path& yol, std::string_view surum) {
  auto dosya = YazmaDosyasi::olustur(yol);
  // The first failure stays in `kod` and skips the later steps, so the reported error is the one
  // that started it.
  std::error_code kod = dosya ? dosya->yaz(surum) : dosya.error();
  // A later run trusts the marker, and the folder holding it is renamed into place next.
  if (!kod && dosya) kod = dosya->diske_isle();
  // Closed by hand, because an error on closing must also keep the marker from counting as
  // written.
  if (!kod && dosya) kod = dosya->kapat();
  if (kod) return hata(yazilamadi(kod));
  return {};
}

// Never enters a link or junction the player put in the folder.
void sil(const fs::path& yol) {
  (void)platform::agaci_sil(yol);
}

// Deletes `goreli` below the local folder unless a folder on the way there is a link: what a
// link leads to is not the installation's (a player may link mc to a shared .minecraft). The
// local folder itself may be a link (to another drive, say); it is ours all the same.
void baglantisiz_sil(const fs::path& yerel, const fs::path& goreli) {
  fs::path yol = yerel;
  for (const fs::path& parca : goreli) {
    if (yol != yerel && platform::baglanti_mi(yol)) return;
    yol /= parca;
  }
  sil(yol);
}

// Waits for a program's end, looking at the stop request every 50 ms; a request ends the program
// first. On this one thread, so the program is never ended after its exit was collected.
Sonuc<std::int32_t> sonuna_kadar_bekle(platform::Surec& surec, const DurdurmaIstegi& durdurma) {
  for (;;) {
    Sonuc<std::optional<std::int32_t>> bitti = surec.bitti_mi();
    if (!bitti) return hata(bitti.error());
    if (*bitti) return **bitti;
    if (durdurma.bekle(std::chrono::milliseconds(50))) {
      (void)surec.sonlandir();
      return surec.bekle();
    }
  }
}

// One run of the installation, stage by stage. `s_` is the manifest's package version.
class Kurulum {
 public:
  Kurulum(const fs::path& yerel, const fs::path& veri, const IlerlemeAlici& alici,
          const KurulumOrtami& ortam)
      : g_(yerel), v_(veri), alici_(alici), ortam_(ortam) {}

  Bos calistir();

 private:
  Bos disk_denetle();
  Bos paketi_indir(const Dosya& paket, std::string_view yazi, double pay);
  Bos paketi_ac_ve_yerlestir();
  bool kaynaklar_guncel_mi();
  Bos hazirla();
  Bos hazir_yaz();

  bool durdu() const { return ortam_.durdurma.istendi_mi(); }
  // A stage that failed because the stop was requested answers the stop, whatever it met on its
  // way out (a transfer cut short, a preparation that was ended).
  Bos durunca(Bos sonuc) const {
    if (!sonuc && durdu()) return hata(std::string(kurulum_durduruldu));
    return sonuc;
  }

  // These are references, so the caller's objects must outlive the run; `oyunu_kur` uses the
  // object within a single statement.
  const fs::path& g_;
  const fs::path& v_;
  const IlerlemeAlici& alici_;
  const KurulumOrtami& ortam_;
  // Kept untrimmed; `calistir` sets it before any stage writes a marker.
  std::string s_;
};

Bos Kurulum::calistir() {
  std::optional<Yayin> m = ortam_.yayin(v_);
  // A fetch cut short by the stop is no missing network.
  if (durdu()) return hata(std::string(kurulum_durduruldu));
  if (!m) {
    if (oyun_hazir_mi(g_)) return {};  // the installed game is played as it is
    return hata(std::string(baglanti_mesaji));
  }
  s_ = m->oyun.surum;
  // Markers are compared trimmed; so is the manifest's text, or a version with spaces around it
  // would never count as installed.
  const std::string s(kirp(s_));
  // The folder first, for the lock file in it; creating a folder that exists changes nothing.
  std::error_code kod;
  fs::create_directories(g_, kod);
  if (kod) return hata("Klasör açılamadı: " + sistem(kod));
  // Another installation may be under way: the state is read only once it has ended.
  auto kilit = kurulumu_kilitle(g_, ortam_.durdurma);
  if (!kilit) return hata(kilit.error());
  if (oyun_hazir_mi(g_) && kurulu_surum(g_) == s) return {};

  const bool r = oyun_hazir_mi(g_);
  if (!r) {
    if (Bos yer = disk_denetle(); !yer) return yer;
  }
  if (kurulu_surum(g_) != s) {
    const std::string_view yazi = r ? "Oyun güncelleniyor" : "Oyun indiriliyor";
    bildir(alici_, std::string(yazi), 0);
    if (Bos indi = durunca(paketi_indir(m->oyun, yazi, r ? 0.95 : 0.1)); !indi) return indi;
    if (Bos yerlesti = durunca(paketi_ac_ve_yerlestir()); !yerlesti) return yerlesti;
  }
  if (durdu()) return hata(std::string(kurulum_durduruldu));
  if (!kaynaklar_guncel_mi()) {
    Bos indi = durunca(minecraft_indir(g_, alici_, ortam_.mojang, ortam_.bekle, ortam_.durdurma));
    if (!indi) return indi;
    if (Bos hazir = durunca(hazirla()); !hazir) return hazir;
  }
  if (durdu()) return hata(std::string(kurulum_durduruldu));
  return hazir_yaz();
}

Bos Kurulum::disk_denetle() {
  std::optional<std::uint64_t> bos = ortam_.bos_alan(g_);
  // The limit is in decimal bytes: 3,500,000,000 free passes, one byte less does not.
  if (bos && *bos < en_az_bos_alan) {
    return hata("Diskte yer az: oyun için en az 3,5 GB boş yer aç, sonra yeniden dene.");
  }
  return {};  // a failing query lets the installation go on
}

Bos Kurulum::paketi_indir(const Dosya& paket, std::string_view yazi, double pay) {
  IlerlemeSayaci sayac{0};
  IndirmeSonucu indi = dosya_indir_izle(
      paket, g_ / "indirme" / "oyun.zip", sayac,
      [&](double oran) { bildir(alici_, std::string(yazi), pay * std::clamp(oran, 0.0, 1.0)); },
      ortam_.bekle, ortam_.durdurma);
  if (!indi) return hata(indirme_mesaji(indi.error()));
  return {};
}

Bos Kurulum::paketi_ac_ve_yerlestir() {
  const fs::path yeni = g_ / "oyun-yeni";
  const fs::path eski = g_ / "oyun-eski";
  const fs::path oyun = oyun_klasoru(g_);
  const fs::path zip = g_ / "indirme" / "oyun.zip";
  sil(yeni);
  sil(eski);
  if (Bos acildi = paketi_ac(zip, yeni, paket_acma_siniri, ortam_.durdurma); !acildi) return acildi;
  if (Bos yazildi = surum_yaz(yeni / "surum.txt", s_); !yazildi) return yazildi;
  // The last moment to stop before the swap; the two renames are not parted.
  if (durdu()) return hata(std::string(kurulum_durduruldu));

  std::error_code kod;
  // A client started while the package downloaded holds the folder on Windows; elsewhere it
  // would lose its files under it. Either way the swap waits for the next run.
  const bool oyun_acik = ortam_.oyun_acik_mi && ortam_.oyun_acik_mi();
  if (fs::exists(oyun, kod) && (oyun_acik || ortam_.klasor_tasi(oyun, eski))) {
    return hata("Oyun açık görünüyor. Oyunu kapatıp yeniden dene.");
  }
  // The previous package is not moved back: it waits in oyun-eski until the next run.
  if (std::error_code tasindi = ortam_.klasor_tasi(yeni, oyun)) {
    return hata("Oyun yerine konamadı: " + sistem(tasindi));
  }
  sil(eski);
  std::error_code yok_say;
  fs::remove(zip, yok_say);
  return {};
}

// The package's own check whether G/kaynak already fits it; a check that cannot run says no.
bool Kurulum::kaynaklar_guncel_mi() {
  platform::Komut komut{
      .program = hazirlik_programi(g_),
      .argumanlar = {"--check", "--root", oyun_klasoru(g_), "--output", kaynak_klasoru(g_)},
      .calisma_klasoru = std::nullopt,
      .ortam = {},
      .pencere = platform::Pencere::yok,
      .girdi = platform::GirdiYonu::bos_aygit,
      .cikti = platform::BosAygit{},
      .hata = platform::BosAygit{},
  };
  Sonuc<platform::Surec> surec = platform::baslat(komut);
  if (!surec) return false;
  // A check ended by the stop says no; the run then answers the stop.
  Sonuc<std::int32_t> cikis = sonuna_kadar_bekle(*surec, ortam_.durdurma);
  return cikis && *cikis == 0;
}

Bos Kurulum::hazirla() {
  bildir(alici_, std::string(hazirlaniyor), 0.7);
  if (Bos hazir = hazirlik_calistir(g_, v_, alici_, ortam_.durdurma); !hazir) return hazir;
  // Only the preparation needed these; the version document, game jar and asset index stay.
  for (const char* goreli : {"oyun/.local", "mc/assets/objects", "mc/libraries", "mc/server.jar"}) {
    baglantisiz_sil(g_, goreli);
  }
  return {};
}

Bos Kurulum::hazir_yaz() {
  std::error_code yok_say;
  // A failure here is not lost: writing the marker into the missing folder then fails and is
  // reported.
  fs::create_directories(kaynak_klasoru(g_), yok_say);
  if (Bos yazildi = surum_yaz(kaynak_klasoru(g_) / "hazir.txt", s_); !yazildi) return yazildi;
  bildir(alici_, "Hazır", 1);
  return {};
}

// One line of the preparation's output: a JSON object may carry progress or an error. White
// space around the object still makes a JSON object; any other first character cannot.
void satiri_isle(std::string_view satir, const IlerlemeAlici& alici,
                 std::optional<std::string>& son_hata) {
  const std::string_view govde = kirp(satir, " \t\r\n");
  if (govde.empty() || govde.front() != '{') return;
  Sonuc<nlohmann::json> json = json_oku(satir);
  if (!json || !json->is_object()) return;
  // The type is checked before `get`, which would throw on a value of another kind.
  if (auto f = json->find("fraction"); f != json->end() && f->is_number()) {
    // Maps the program's own 0 to 1 onto 0.7 to 0.99: a fraction of 0.5 shows as 0.845. The full 1
    // is left to `hazir_yaz`.
    bildir(alici, std::string(hazirlaniyor), 0.7 + 0.29 * f->get<double>());
  }
  if (auto e = json->find("error"); e != json->end() && e->is_string()) {
    // A later error line replaces an earlier one.
    son_hata = e->get<std::string>();
  }
}

}  // namespace

Sonuc<platform::DosyaTutamaci> kurulumu_kilitle(const fs::path& yerel,
                                                const DurdurmaIstegi& durdurma) {
  auto dosya = platform::DosyaTutamaci::ac(yerel / kurulum_kilidi_adi, platform::Acilis::olustur);
  if (!dosya) return hata(yazilamadi(dosya.error()));
  // Tried every 100 ms rather than waited for, so that a stop request ends the wait.
  for (;;) {
    auto alindi = dosya->kilitlemeyi_dene(platform::KilitTuru::ozel);
    if (!alindi) return hata(yazilamadi(alindi.error()));
    if (*alindi) return std::move(*dosya);
    if (durdurma.bekle(std::chrono::milliseconds(100))) {
      return hata(std::string(kurulum_durduruldu));
    }
  }
}

std::optional<std::uint64_t> KurulumOrtami::varsayilan_bos_alan(const fs::path& yol) {
  platform::SistemSonucu<std::uint64_t> bos = platform::bos_alan(yol);
  if (!bos) return std::nullopt;
  return *bos;
}

std::size_t KurulumOrtami::varsayilan_denetim_iscisi() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// A rename cannot cross volumes; the installation passes only sibling folders inside G.
std::error_code KurulumOrtami::varsayilan_klasor_tasi(const fs::path& eski, const fs::path& yeni) {
  std::error_code kod;
  fs::rename(eski, yeni, kod);
  return kod;
}

fs::path oyun_klasoru(const fs::path& yerel) {
  return yerel / "oyun";
}

fs::path kaynak_klasoru(const fs::path& yerel) {
  return yerel / "kaynak";
}

fs::path hazirlik_programi(const fs::path& yerel) {
  return oyun_klasoru(yerel) / "kestrel-prepare.exe";
}

fs::path istemci_programi(const fs::path& yerel) {
  return oyun_klasoru(yerel) / "target" / "fast" / "VeltoMC.exe";
}

std::optional<std::string> paket_surumu(const fs::path& yerel) {
  return kirpilmis_oku(oyun_klasoru(yerel) / "surum.txt");
}

std::optional<std::string> kurulu_surum(const fs::path& yerel) {
  std::optional<std::string> surum = paket_surumu(yerel);
  if (!surum) return std::nullopt;
  std::error_code kod;
  if (!fs::is_regular_file(istemci_programi(yerel), kod)) return std::nullopt;
  return surum;
}

bool oyun_hazir_mi(const fs::path& yerel) {
  std::optional<std::string> surum = kurulu_surum(yerel);
  // `surum` holds a value here, so a missing hazir.txt, read as none, never compares equal.
  return surum && kirpilmis_oku(kaynak_klasoru(yerel) / "hazir.txt") == surum;
}

Bos oyunu_kur(const fs::path& yerel, const fs::path& veri, const IlerlemeAlici& alici,
              const KurulumOrtami& ortam) {
  return Kurulum(yerel, veri, alici, ortam).calistir();
}

Bos hazirlik_calistir(const fs::path& yerel, const fs::path& veri, const IlerlemeAlici& alici,
                      const DurdurmaIstegi& durdurma) {
  std::error_code yok_say;
  fs::create_directories(veri, yok_say);
  const fs::path log_yolu = veri / "kurulum.log";
  platform::SistemSonucu<platform::DosyaTutamaci> log =
      platform::DosyaTutamaci::ac(log_yolu, platform::Acilis::bosalt);
  if (!log) return hata("Günlük açılamadı: " + sistem(log.error()));

  const fs::path mc = mc_klasoru(yerel);
  platform::Komut komut{
      .program = hazirlik_programi(yerel),
      .argumanlar = {"--prepare", "--complete", "--progress", "json", "--root", oyun_klasoru(yerel),
                     "--output", kaynak_klasoru(yerel), "--minecraft-dir", mc, "--server-jar",
                     mc / "server.jar", "--java-home", java_klasoru(yerel)},
      .calisma_klasoru = oyun_klasoru(yerel),
      .ortam = {{"JAVA_HOME", platform::SistemMetni(java_klasoru(yerel))},
                {"KESTREL_MINECRAFT_DIR", std::nullopt},
                {"KESTREL_SERVER_JAR", std::nullopt}},
      .pencere = platform::Pencere::yok,
      .girdi = platform::GirdiYonu::bos_aygit,
      .cikti = platform::Boru{},
      .hata = platform::AcikDosya{&*log},
  };
  if (durdurma.istendi_mi()) return hata(std::string(kurulum_durduruldu));
  Sonuc<platform::Surec> surec = platform::baslat(komut);
  if (!surec) return hata("Hazırlık başlatılamadı: " + surec.error());

  std::optional<std::string> son_hata;
  {
    // Ending the program closes its end of the pipe, which ends the reading below. (A program of
    // its own that it left running would hold the pipe open until it ends.)
    DurdurmaKancasi kanca(durdurma, [&surec] { (void)surec->sonlandir(); });
    for (;;) {
      Sonuc<std::optional<std::string>> satir = surec->satir_oku();
      if (!satir || !*satir) break;  // a broken pipe ends the output like its end does
      (void)log->yaz(**satir + "\n");
      satiri_isle(**satir, alici, son_hata);
    }
  }
  Sonuc<std::int32_t> cikis = surec->bekle();
  if (durdurma.istendi_mi()) return hata(std::string(kurulum_durduruldu));
  if (!cikis) return hata(cikis.error());
  if (*cikis == 0) return {};
  std::cerr << "hazırlık hatası: " << son_hata.value_or("(hata satırı gelmedi)") << "\n";
  return hata(std::string(hazirlik_hatasi));
}

}  // namespace velto
