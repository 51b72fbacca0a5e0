// The launcher's real start sequence with a window that only reports: the end-to-end tests run
// copies of this program as downloaded, installed and build-output launchers. Everything it does
// is printed as one JSON line on the standard output (one write per line, so the lines of
// several copies sharing the stream never mix):
//   {"olay":"soru"|"bilgi","metin":...}         a message box; the answer to a question is Yes
//                                               when VELTO_DENEY_CEVAP is "evet"
//   {"olay":"pencere","kurulum_sayfasi":b,"calisan":path}
//   {"olay":"cevap","komut":name,"cevap":answer} the installer page ran one of the commands of
//                                               VELTO_DENEY_KOMUTLAR ([[name, arguments], ...])
//   {"olay":"hazir"} / {"olay":"one-geldi"}      with VELTO_DENEY_ONE_GEL the launcher window
//                                               waits (at most 10 s) to be brought forward
// VELTO_DENEY_WEBVIEW: unset means the web-view runtime is present, "yok" that it is missing,
// any other value is a file whose existence means present. VELTO_DENEY_WEBVIEW2_ADRESI replaces
// Microsoft's bootstrapper link; VELTO_DENEY_WEBVIEW2_IMZALI makes the bootstrapper's signature
// check accept the downloaded file (otherwise the system's check, which refuses the test's
// unsigned stand-in).
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/klasorler.hpp"
#include "platform/tek_kopya.hpp"
#include "platform/yollar.hpp"
#include "shell/baslangic_kancalari.hpp"
#include "shell/isci_havuzu.hpp"
#include "shell/komutlar.hpp"
#include "shell/sabitler.hpp"

namespace {

using namespace velto;
using Json = nlohmann::ordered_json;

void yaz(Json satir) {
  const std::string metin = satir.dump() + "\n";
  [[maybe_unused]] auto n = ::write(STDOUT_FILENO, metin.data(), metin.size());
}

class DeneyKutusu : public platform::IletiKutusu {
 public:
  bool soru(std::string_view metin) override {
    yaz({{"olay", "soru"}, {"metin", metin}});
    return platform::ortam_degiskeni("VELTO_DENEY_CEVAP") == "evet";
  }
  void bilgi(std::string_view metin) override { yaz({{"olay", "bilgi"}, {"metin", metin}}); }
};

class DeneyUygulamasi : public Uygulama {
 public:
  void olay_gonder(std::string_view ad, const Json& veri) override {
    yaz({{"olay", "uygulama-olayi"}, {"ad", ad}, {"veri", veri}});
  }
  void pencereyi_kucult() override {}
  void pencereyi_geri_getir_ve_odakla() override {}
  void cik(int kod) override { cikis = kod; }
  std::optional<int> cikis;
};

// Runs the listed commands in order through the real command surface; stops after one that
// ended the application.
std::optional<int> komutlari_calistir(const Json& komutlar) {
  DeneyUygulamasi uygulama;
  IsciHavuzu havuz;
  Baglam baglam = surecin_baglami();
  KomutYuzeyi yuzey(baglam, uygulama, havuz);
  for (const Json& komut : komutlar) {
    std::promise<Cevap> bitti;
    const std::string ad = komut.at(0).get<std::string>();
    yuzey.cagir(ad, komut.at(1), [&bitti](Cevap c) { bitti.set_value(std::move(c)); });
    Cevap cevap = bitti.get_future().get();
    yaz({{"olay", "cevap"},
         {"komut", ad},
         {"cevap", cevap ? cevap->json() : Json{{"hata", cevap.error()}}}});
    if (uygulama.cikis) return uygulama.cikis;
  }
  return std::nullopt;
}

Sonuc<int> pencere(bool kurulum_sayfasi) {
  auto calisan = platform::calisan_program();
  yaz({{"olay", "pencere"},
       {"kurulum_sayfasi", kurulum_sayfasi},
       {"calisan", calisan ? calisan->string() : std::string()}});
  // Only the installer page runs them: the copy that `kur_bitir` starts inherits the list.
  auto komutlar = platform::ortam_degiskeni("VELTO_DENEY_KOMUTLAR");
  if (kurulum_sayfasi && komutlar) {
    if (auto kod = komutlari_calistir(Json::parse(*komutlar))) return *kod;
  }
  if (kurulum_sayfasi || !platform::ortam_var_mi("VELTO_DENEY_ONE_GEL")) return 0;

  // The launcher window makes itself findable by its title, as the window host does.
  std::mutex kilit;
  std::condition_variable uyari;
  bool geldi = false;
  auto ilan = platform::PencereIlani::ilan_et(urun_adi, [&] {
    std::lock_guard<std::mutex> k(kilit);
    geldi = true;
    uyari.notify_all();
  });
  if (!ilan) return hata(ilan.error());
  yaz({{"olay", "hazir"}});
  std::unique_lock<std::mutex> k(kilit);
  if (uyari.wait_for(k, std::chrono::seconds(10), [&] { return geldi; })) {
    yaz({{"olay", "one-geldi"}});
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  DeneyKutusu kutu;
  const Baglam baglam = surecin_baglami();
  setup::WebView2Ortami webview = baglam.webview2_ortami();
  const auto calisma_zamani = platform::ortam_yolu("VELTO_DENEY_WEBVIEW");
  webview.yokla = [calisma_zamani]() -> std::optional<std::string> {
    if (!calisma_zamani) return "1.0";
    std::error_code kod;
    if (*calisma_zamani == "yok" || !fs::exists(*calisma_zamani, kod)) return std::nullopt;
    return "1.0";
  };
  if (auto adres = platform::ortam_degiskeni("VELTO_DENEY_WEBVIEW2_ADRESI")) webview.adres = *adres;
  if (platform::ortam_var_mi("VELTO_DENEY_WEBVIEW2_IMZALI")) {
    webview.dogrula = [](const fs::path&) -> Bos { return {}; };
  }

  SistemKancalari kancalar(baglam.yerlestirme_ortami(), webview, kutu);
  return baslat(baslangic_girdisi(std::vector<std::string>(argv, argv + argc)), kancalar, pencere);
}
