#include "tarayici_kipi.hpp"

#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <deque>
#include <future>
#include <iostream>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>
#include <sodium.h>

#include "base/hex.hpp"
#include "base/json.hpp"
#include "host/varliklar.hpp"
#include "shell/komutlar.hpp"

namespace velto {

namespace {

std::atomic<bool> durdur{false};

extern "C" void durdurma_sinyali(int) {
  durdur = true;
}

constexpr std::size_t en_fazla_bekleyen_olay = 1000;

// One page listening on the event stream.
struct Dinleyici {
  std::mutex kilit;
  std::condition_variable uyari;
  std::deque<std::string> olaylar;
  bool bitti = false;
};

// The running application as the commands see it: events go to every page listening on the
// stream; there is no window to act on.
class TarayiciUygulamasi : public Uygulama {
 public:
  void olay_gonder(std::string_view ad, const Json& veri) override {
    Json satir;
    satir["olay"] = ad;
    satir["veri"] = veri;
    std::string metin = "event: olay\ndata: " +
                        satir.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n\n";
    std::lock_guard kilitli(kilit_);
    if (dinleyiciler_.empty()) {
      if (bekleyen_.size() == en_fazla_bekleyen_olay) bekleyen_.pop_front();
      bekleyen_.push_back(std::move(metin));
      return;
    }
    for (auto& d : dinleyiciler_) {
      std::lock_guard k(d->kilit);
      d->olaylar.push_back(metin);
      d->uyari.notify_one();
    }
  }
  void pencereyi_kucult() override {}
  void pencereyi_geri_getir_ve_odakla() override {}
  void cik(int) override {}  // the commands that would ask for it do not act in browser mode

  std::shared_ptr<Dinleyici> dinle() {
    auto d = std::make_shared<Dinleyici>();
    std::lock_guard kilitli(kilit_);
    d->olaylar.swap(bekleyen_);
    dinleyiciler_.push_back(d);
    return d;
  }
  void birak(const std::shared_ptr<Dinleyici>& d) {
    std::lock_guard kilitli(kilit_);
    dinleyiciler_.remove(d);
  }
  void hepsini_bitir() {
    std::lock_guard kilitli(kilit_);
    for (auto& d : dinleyiciler_) {
      std::lock_guard k(d->kilit);
      d->bitti = true;
      d->uyari.notify_one();
    }
  }

 private:
  std::mutex kilit_;
  std::list<std::shared_ptr<Dinleyici>> dinleyiciler_;
  std::deque<std::string> bekleyen_;
};

std::vector<KomutTanimi> tarayici_komutlari() {
  std::vector<KomutTanimi> tablo = komut_tablosu();
  for (KomutTanimi& t : tablo) {
    if (t.ad == "yeniden_ac" || t.ad == "kur_bitir" || t.ad == "kur_launcher") {
      t.isleyici = [](const Argumanlar&, Baglam&, Uygulama&) -> Cevap { return Json(nullptr); };
    }
  }
  return tablo;
}

std::string gizli_anahtar() {
  unsigned char bayt[24];
  if (sodium_init() < 0) return {};
  randombytes_buf(bayt, sizeof bayt);
  return hex_yaz(std::string_view(reinterpret_cast<const char*>(bayt), sizeof bayt));
}

bool anahtar_dogru_mu(const std::string& verilen, const std::string& anahtar) {
  return verilen.size() == anahtar.size() &&
         sodium_memcmp(verilen.data(), anahtar.data(), anahtar.size()) == 0;
}

void reddet(httplib::Response& yanit, int durum) {
  yanit.status = durum;
  yanit.set_content("", "text/plain");
}

}  // namespace

int tarayici_kipi(std::uint16_t istenen_port, Baglam& baglam) {
  const std::string anahtar = gizli_anahtar();
  if (anahtar.empty()) {
    std::cerr << "velto-komut: rastgele anahtar üretilemedi\n";
    return 1;
  }

  TarayiciUygulamasi uygulama;
  IsciHavuzu havuz;
  KomutYuzeyi komutlar(tarayici_komutlari(), baglam, uygulama, havuz);
  httplib::Server sunucu;

  int port = istenen_port;
  if (port == 0) {
    port = sunucu.bind_to_any_port("127.0.0.1");
  } else if (!sunucu.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) {
    std::cerr << "velto-komut: 127.0.0.1:" << istenen_port << " dinlenemiyor\n";
    return 1;
  }
  const std::string konak = "127.0.0.1:" + std::to_string(port);
  const std::string koken = "http://" + konak;
  const std::string politika = icerik_guvenlik_politikasi(koken);

  // DNS rebinding and other sites: only requests addressed to this server by its own name, and
  // from its own pages when the browser says where they come from.
  sunucu.set_pre_routing_handler([&](const httplib::Request& istek, httplib::Response& yanit) {
    const bool konak_dogru = istek.get_header_value("Host") == konak;
    const bool koken_dogru =
        !istek.has_header("Origin") || istek.get_header_value("Origin") == koken;
    if (!konak_dogru || !koken_dogru) {
      reddet(yanit, 403);
      return httplib::Server::HandlerResponse::Handled;
    }
    // The pages travel over the loopback: compressed they would cost far more than they save.
    // The library compresses whatever the browser accepts (Brotli at its slowest setting, some
    // seconds of processor per page load for three.js alone), so the browser's offer is taken
    // back before the answer is written. The request object is the server's own, not const.
    const_cast<httplib::Request&>(istek).headers.erase("Accept-Encoding");
    return httplib::Server::HandlerResponse::Unhandled;
  });

  sunucu.Post("/komut", [&](const httplib::Request& istek, httplib::Response& yanit) {
    if (!anahtar_dogru_mu(istek.get_header_value("X-Velto-Anahtar"), anahtar)) {
      return reddet(yanit, 403);
    }
    auto okunan = sirali_json_oku(istek.body);
    if (!okunan || !okunan->is_object() || !okunan->contains("ad") ||
        !(*okunan)["ad"].is_string()) {
      return reddet(yanit, 400);
    }
    const Json& govde = *okunan;
    const Json argumanlar = govde.contains("argumanlar") ? govde["argumanlar"] : Json::object();
    std::promise<Cevap> soz;
    auto gelecek = soz.get_future();
    komutlar.cagir(govde["ad"].get<std::string>(), argumanlar,
                   [&soz](Cevap c) { soz.set_value(std::move(c)); });
    const Cevap cevap = gelecek.get();
    yanit.set_header("Cache-Control", "no-store");
    yanit.set_content(cevap_metni(cevap), "application/json");
  });

  sunucu.Post("/olay", [&](const httplib::Request& istek, httplib::Response& yanit) {
    if (!anahtar_dogru_mu(istek.get_header_value("X-Velto-Anahtar"), anahtar)) {
      return reddet(yanit, 403);
    }
    auto okunan = sirali_json_oku(istek.body);
    if (!okunan || !okunan->is_object() || !okunan->contains("olay") ||
        !(*okunan)["olay"].is_string()) {
      return reddet(yanit, 400);
    }
    const Json& govde = *okunan;
    uygulama.olay_gonder(govde["olay"].get<std::string>(),
                         govde.contains("veri") ? govde["veri"] : Json(nullptr));
    yanit.set_content("{}", "application/json");
  });

  sunucu.Get("/olaylar", [&](const httplib::Request& istek, httplib::Response& yanit) {
    if (!anahtar_dogru_mu(istek.get_param_value("anahtar"), anahtar)) return reddet(yanit, 403);
    auto dinleyici = uygulama.dinle();
    yanit.set_header("Cache-Control", "no-store");
    yanit.set_chunked_content_provider(
        "text/event-stream",
        [dinleyici](std::size_t, httplib::DataSink& akis) {
          std::unique_lock kilit(dinleyici->kilit);
          dinleyici->uyari.wait_for(kilit, std::chrono::seconds(15), [&] {
            return dinleyici->bitti || !dinleyici->olaylar.empty();
          });
          if (dinleyici->bitti) return false;
          // A comment line keeps an idle stream open and tells a closed page apart.
          if (dinleyici->olaylar.empty()) return akis.write(":\n\n", 3);
          while (!dinleyici->olaylar.empty()) {
            const std::string& olay = dinleyici->olaylar.front();
            if (!akis.write(olay.data(), olay.size())) return false;
            dinleyici->olaylar.pop_front();
          }
          return true;
        },
        [&uygulama, dinleyici](bool) { uygulama.birak(dinleyici); });
  });

  sunucu.Get(R"(/.*)", [&](const httplib::Request& istek, httplib::Response& yanit) {
    const Varlik* varlik = varlik_bul(istek.path);
    if (!varlik) return reddet(yanit, 404);
    yanit.set_header("Content-Security-Policy", politika);
    yanit.set_header("X-Content-Type-Options", "nosniff");
    yanit.set_header("Cache-Control", "no-store");
    yanit.set_content(reinterpret_cast<const char*>(varlik->veri.data()), varlik->veri.size(),
                      std::string(varlik->tur));
  });

  std::signal(SIGINT, durdurma_sinyali);
  std::signal(SIGTERM, durdurma_sinyali);
  std::thread bekci([&sunucu, &uygulama] {
    while (!durdur) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    uygulama.hepsini_bitir();  // the streams end first, or stopping would wait for them
    sunucu.stop();
  });

  std::cout << koken << "/index.html?anahtar=" << anahtar << std::endl;
  const bool dinlendi = sunucu.listen_after_bind();
  durdur = true;
  bekci.join();
  return dinlendi ? 0 : 1;
}

}  // namespace velto
