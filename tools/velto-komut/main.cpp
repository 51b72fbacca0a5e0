// velto-komut NAME [JSON]: runs one command of the launcher's command surface in this process.
// Events go to standard error as JSON lines, the answer to standard output as one JSON line.
// Exit code: 0 result, 1 error answer, 2 misuse of the tool. A command that started the game
// ("oyun-acildi") keeps the runner until the game has ended ("oyun-kapandi"), so the game watch
// is followed to its end. SIGINT and SIGTERM stop the command's long work as closing the window
// does: it answers as a stopped command does and the runner exits with that answer's code; the
// game watch ends without "oyun-kapandi" (the game keeps running). A command that has no stop of
// its own is waited for 2 s more, then the runner ends with exit code 1 and no answer.
//
// velto-komut --serve PORT: the browser mode (tarayici_kipi.hpp).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/metin.hpp"
#include "core/durdurma.hpp"
#include "core/olaylar.hpp"
#include "platform/sinyal.hpp"
#include "shell/baglam.hpp"
#include "shell/komutlar.hpp"
#include "shell/sabitler.hpp"
#include "tarayici_kipi.hpp"

namespace {

using velto::Json;

// The command runner has no window: events are printed, window operations do nothing, and a
// command that ends the application ends this process once its answer is printed.
class KomutUygulamasi : public velto::Uygulama {
 public:
  void olay_gonder(std::string_view ad, const Json& veri) override {
    Json satir;
    satir["olay"] = ad;
    satir["veri"] = veri;
    {
      std::lock_guard kilit(yazma_kilidi_);
      std::cerr << satir.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n'
                << std::flush;
    }
    std::lock_guard kilit(oyun_kilidi_);
    if (ad == velto::oyun_acildi_olayi) oyun_acik_ = true;
    if (ad == velto::oyun_kapandi_olayi) oyun_acik_ = false;
    oyun_degisti_.notify_all();
  }
  void pencereyi_kucult() override {}
  void pencereyi_geri_getir_ve_odakla() override {}
  void cik(int kod) override {
    cikis_kodu_ = kod;
    cikis_istendi_ = true;
  }

  // Returns once no game started by this run is still running, or once the stop was requested
  // (the watch then ends without a word).
  void oyunun_bitmesini_bekle(const velto::DurdurmaIstegi& durdurma) {
    velto::DurdurmaKancasi kanca(durdurma, [this] {
      std::lock_guard kilit(oyun_kilidi_);
      durduruldu_ = true;
      oyun_degisti_.notify_all();
    });
    std::unique_lock kilit(oyun_kilidi_);
    oyun_degisti_.wait(kilit, [this] { return !oyun_acik_ || durduruldu_; });
  }

  std::optional<int> cikis_kodu() const {
    if (!cikis_istendi_) return std::nullopt;
    return cikis_kodu_.load();
  }

 private:
  std::mutex yazma_kilidi_;
  std::mutex oyun_kilidi_;
  std::condition_variable oyun_degisti_;
  bool oyun_acik_ = false;
  bool durduruldu_ = false;
  std::atomic<int> cikis_kodu_{0};
  std::atomic<bool> cikis_istendi_{false};
};

// How long the runner waits, after a stop, for work that does not end by itself.
constexpr std::chrono::milliseconds bekleme_siniri{2'000};

// Waits for the answer; after a stop request at most bekleme_siniri more. False: none came.
bool cevabi_bekle(std::future<velto::Cevap>& gelecek, const velto::DurdurmaIstegi& durdurma) {
  using namespace std::chrono_literals;
  while (gelecek.wait_for(100ms) != std::future_status::ready) {
    if (durdurma.istendi_mi()) return gelecek.wait_for(bekleme_siniri) == std::future_status::ready;
  }
  return true;
}

// Ends the runner while some work still runs, which joining would wait for.
[[noreturn]] void terk_et(int kod = 1) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(kod);
}

int kullanim(const char* neden) {
  std::cerr << "velto-komut: " << neden
            << "\nkullanım: velto-komut KOMUT [JSON-ARGÜMANLAR]\n"
               "          velto-komut --serve PORT\n";
  return 2;
}

// PORT of --serve: a decimal number from 0 to 65535.
std::optional<std::uint16_t> port_oku(std::string_view metin) {
  const auto deger = velto::isaretsiz_oku(metin);
  if (!deger || *deger > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(*deger);
}

}  // namespace

int main(int argc, char** argv) {
  velto::Baglam baglam = velto::surecin_baglami();
  // Without the user's folders no command may run: every answer is the same refusal.
  if (baglam.klasor_hatasi) {
    std::cerr << "velto-komut: " << *baglam.klasor_hatasi << '\n';
    std::cout << velto::cevap_metni(velto::Beklenmeyen(Json(std::string(velto::klasor_bulunamadi))))
              << '\n';
    return 1;
  }
  if (argc >= 2 && std::string_view(argv[1]) == "--serve") {
    auto port = argc == 3 ? port_oku(argv[2]) : std::nullopt;
    if (!port) return kullanim("--serve bir port numarası ister (0: boş bir port)");
    return velto::tarayici_kipi(*port, baglam);
  }
  if (argc < 2 || argc > 3) return kullanim("bir komut adı ve en fazla bir JSON argümanı gerekir");

  Json argumanlar = Json::object();
  if (argc == 3) {
    auto okunan = velto::sirali_json_oku(argv[2]);
    if (!okunan) return kullanim("argümanlar geçerli JSON değil");
    argumanlar = std::move(*okunan);
  }
  // JSON that is not an object is misuse of the tool (exit 2), but it still goes to the command
  // layer, so the answer line shows the refusal a page would get.
  const bool nesne_degil = !argumanlar.is_object();

  KomutUygulamasi uygulama;
  const velto::DurdurmaIstegi durdurma = baglam.durdurma.istek();
  auto sinyal = velto::platform::DurdurmaSinyali::dinle([&baglam] { baglam.durdurma.durdur(); });
  int kod = 1;
  {
    // Heap-held: left behind when a command does not end in time after a stop.
    auto* havuz = new velto::IsciHavuzu();
    std::optional<velto::KomutYuzeyi> yuzey(std::in_place, baglam, uygulama, *havuz);
    // Shared with the worker: after a stop the runner may end before a late answer arrives.
    auto cevap_sozu = std::make_shared<std::promise<velto::Cevap>>();
    auto cevap_gelecegi = cevap_sozu->get_future();
    yuzey->cagir(argv[1], argumanlar,
                 [cevap_sozu](velto::Cevap c) { cevap_sozu->set_value(std::move(c)); });
    if (!cevabi_bekle(cevap_gelecegi, durdurma)) terk_et();
    velto::Cevap cevap = cevap_gelecegi.get();

    if (cevap) kod = 0;
    std::cout << velto::cevap_metni(cevap) << '\n' << std::flush;
    uygulama.oyunun_bitmesini_bekle(durdurma);
    if (auto istenen = uygulama.cikis_kodu()) kod = *istenen;
    if (durdurma.istendi_mi() && !havuz->bitmesini_bekle(bekleme_siniri)) terk_et(kod);
    yuzey.reset();
    delete havuz;
  }
  return nesne_degil ? 2 : kod;
}
