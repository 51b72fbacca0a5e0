#include "tarayici_kipi.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <iostream>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <sodium.h>

// Waiting on one socket: poll() where the system has <poll.h>; Winsock has the same call and
// structure as WSAPoll.
#if __has_include(<poll.h>)
#include <poll.h>
#define VELTO_SOKET_BEKLE ::poll
#else
#define VELTO_SOKET_BEKLE ::WSAPoll
#endif

#include "base/hex.hpp"
#include "base/json.hpp"
#include "base/metin.hpp"
#include "host/varliklar.hpp"
#include "shell/komutlar.hpp"

namespace velto {

namespace {

using namespace std::chrono_literals;
using Saat = std::chrono::steady_clock;

// Polled rather than waited on, because a signal handler may not lock a mutex or notify a
// condition variable.
std::atomic<bool> durdur{false};

extern "C" void durdurma_sinyali(int) {
  durdur = true;
}

constexpr std::size_t en_fazla_bekleyen_olay = 1000;

// What one client may hold. A browser sends a request's head and body at once, so these bounds
// only ever meet a client that trickles, floods or keeps streams open.
constexpr std::uint64_t en_fazla_govde = 1 << 20;  // the body of a command or an event
constexpr auto istek_suresi = 5s;     // reading one request, head and body, from its first byte
constexpr int bosta_saniye = 5;       // an open connection waiting for its next request
constexpr auto yazma_suresi = 5s;     // each write of an answer
constexpr std::size_t en_fazla_istek = 100;      // requests over one connection
constexpr std::size_t en_fazla_baglanti = 64;    // connections served at once, one thread each
constexpr std::size_t en_fazla_olay_akisi = 16;  // event streams open at once

// A connection's socket read through its own buffer, with a deadline for reading the request in
// progress: a read after it fails, however slowly the bytes came. Waits block in poll, never
// spin.
class SureliAkis final : public httplib::Stream {
 public:
  explicit SureliAkis(socket_t soket) : soket_(soket) {}

  // Waits at most `sure` for the first byte of the next request.
  bool istek_bekle(Saat::duration sure) { return bas_ < son_ || bekle(POLLIN, sure); }
  // From now on reads fail once `son_an` has passed.
  void sure_koy(Saat::time_point son_an) {
    son_an_ = son_an;
    suresi_doldu_ = false;
  }
  bool suresi_doldu() const { return suresi_doldu_; }
  // Bytes handed to the reader so far.
  std::uint64_t okunan() const { return okunan_; }

  bool is_readable() const override { return bas_ < son_ || bekle(POLLIN, kalan()); }
  bool is_writable() const override { return bekle(POLLOUT, yazma_suresi); }

  ssize_t read(char* hedef, size_t boy) override {
    if (bas_ == son_) {
      if (!bekle(POLLIN, kalan())) {
        if (Saat::now() >= son_an_) suresi_doldu_ = true;
        return -1;
      }
      const ssize_t n =
          httplib::detail::read_socket(soket_, tampon_.data(), tampon_.size(), 0);
      if (n <= 0) return n;
      bas_ = 0;
      son_ = static_cast<std::size_t>(n);
    }
    const std::size_t n = std::min(boy, son_ - bas_);
    std::memcpy(hedef, tampon_.data() + bas_, n);
    bas_ += n;
    okunan_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* kaynak, size_t boy) override {
    if (!bekle(POLLOUT, yazma_suresi)) return -1;
    return httplib::detail::send_socket(soket_, kaynak, boy, 0);
  }

  // Ends a connection whose request body was refused unread: our side stops sending, and what
  // the client still sends is taken and dropped for a short while, so that the answer reaches it
  // before the close (a close with unread bytes resets the connection, which can destroy the
  // answer in flight). Bounded in time and bytes: the body is never read whole.
  void ayrilirken_bosalt() {
    constexpr int gondermeyi_kapat = 1;  // SHUT_WR; SD_SEND on Winsock
    ::shutdown(soket_, gondermeyi_kapat);
    sure_koy(Saat::now() + 500ms);
    bas_ = son_;
    char cop[16 * 1024];
    for (std::size_t atilan = 0; atilan < 256 * 1024;) {
      const ssize_t n = read(cop, sizeof cop);
      if (n <= 0) return;
      atilan += static_cast<std::size_t>(n);
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    adres_oku(false, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    adres_oku(true, ip, port);
  }
  socket_t socket() const override { return soket_; }

 private:
  Saat::duration kalan() const { return std::max(Saat::duration::zero(), son_an_ - Saat::now()); }

  bool bekle(short olay, Saat::duration sure) const {
    const auto son = Saat::now() + sure;
    for (;;) {
      pollfd p{};
      p.fd = soket_;
      p.events = olay;
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(
          std::max(Saat::duration::zero(), son - Saat::now()));
      errno = 0;  // Winsock reports through WSAGetLastError and leaves errno alone
      const int r = VELTO_SOKET_BEKLE(&p, 1, static_cast<int>(ms.count()));
      if (r > 0) return true;
      if (r == 0 || errno != EINTR) return false;
    }
  }

  void adres_oku(bool yerel, std::string& ip, int& port) const {
    sockaddr_storage adres{};
    socklen_t boy = sizeof adres;
    auto* a = reinterpret_cast<sockaddr*>(&adres);
    if ((yerel ? getsockname(soket_, a, &boy) : getpeername(soket_, a, &boy)) != 0) return;
    char ana[64] = {};
    char hizmet[16] = {};
    if (getnameinfo(a, boy, ana, sizeof ana, hizmet, sizeof hizmet,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
      return;
    }
    ip = ana;
    port = std::atoi(hizmet);
  }

  socket_t soket_;
  std::vector<char> tampon_ = std::vector<char>(16 * 1024);
  std::size_t bas_ = 0;
  std::size_t son_ = 0;
  std::uint64_t okunan_ = 0;
  Saat::time_point son_an_ = Saat::now() + istek_suresi;
  bool suresi_doldu_ = false;
};

// The library's server with connections served by SureliAkis: each request is read within its
// deadline, an idle connection is closed after a while, and a connection whose request body was
// left unread (a refusal before the body) is closed rather than read on.
class SinirliSunucu final : public httplib::Server {
 private:
  bool process_and_close_socket(socket_t soket) override {
    bool sonuc = false;
    {
      SureliAkis akis(soket);
      const std::size_t en_fazla = keep_alive_max_count_;
      const auto bosta = std::chrono::seconds(keep_alive_timeout_sec_);
      for (std::size_t i = 0; i < en_fazla && svr_sock_ != INVALID_SOCKET; ++i) {
        if (!akis.istek_bekle(bosta)) break;
        akis.sure_koy(Saat::now() + istek_suresi);
        bool kapandi = false;
        bool okundu = false;
        std::uint64_t govde_basi = 0;
        std::uint64_t govde_boyu = 0;
        sonuc = process_request(akis, i + 1 == en_fazla, kapandi,
                                [&](httplib::Request& istek) {
                                  okundu = true;
                                  govde_basi = akis.okunan();
                                  govde_boyu = beklenen_govde(istek);
                                  if (sonra_kapanir(istek, govde_boyu)) kapanacak_de(istek);
                                });
        if (!sonuc || kapandi || !okundu || akis.suresi_doldu()) break;
        if (akis.okunan() - govde_basi < govde_boyu) {
          akis.ayrilirken_bosalt();
          break;
        }
      }
    }
    httplib::detail::close_socket(soket);
    return sonuc;
  }

  // A chunked body, and any body of a request that takes none (left unread), end the connection
  // after the answer.
  static bool sonra_kapanir(const httplib::Request& istek, std::uint64_t govde_boyu) {
    return govde_boyu == std::numeric_limits<std::uint64_t>::max() ||
           (govde_boyu > 0 && istek.method != "POST");
  }
  // The library then says so in the answer ("Connection: close"), as the client must know.
  static void kapanacak_de(httplib::Request& istek) {
    istek.headers.erase("Connection");
    istek.set_header("Connection", "close");
  }

  // The body the head announces; a chunked one counts as unbounded, so its connection ends with
  // the request.
  static std::uint64_t beklenen_govde(const httplib::Request& istek) {
    if (istek.has_header("Transfer-Encoding")) return std::numeric_limits<std::uint64_t>::max();
    if (!istek.has_header("Content-Length")) return 0;
    return isaretsiz_oku(istek.get_header_value("Content-Length"))
        .value_or(std::numeric_limits<std::uint64_t>::max());
  }
};

// Connections are served on threads of their own, up to en_fazla_baglanti at once; a thread
// that waits (on a command, an event stream) costs no processor time.
class BaglantiHavuzu final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> is) override { havuz_->gonder(std::move(is)); }
  void shutdown() override { havuz_.reset(); }  // the connections in progress finish first

 private:
  std::unique_ptr<IsciHavuzu> havuz_ = std::make_unique<IsciHavuzu>(en_fazla_baglanti);
};

// One page listening on the event stream.
struct Dinleyici {
  // Guards olaylar and bitti. Code that needs both locks takes the application's kilit_ first and
  // this one second; the reverse order could deadlock.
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
    // The blank line ends one server-sent event. dump escapes line breaks inside strings, so the
    // JSON stays on its single data line, and invalid UTF-8 is replaced instead of throwing.
    std::string metin = "event: olay\ndata: " +
                        satir.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n\n";
    std::lock_guard kilitli(kilit_);
    if (dinleyiciler_.empty()) {
      // With 1000 events held, the next one pushes out the oldest, so the newest 1000 remain.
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
    // The first page takes the whole backlog and leaves it empty for later ones. Swapping and
    // joining the list under the one lock means that no event is lost or sent twice in between,
    // and older events stay ahead of new ones.
    d->olaylar.swap(bekleyen_);
    dinleyiciler_.push_back(d);
    return d;
  }
  void birak(const std::shared_ptr<Dinleyici>& d) {
    std::lock_guard kilitli(kilit_);
    // Once the last listener is gone, olay_gonder goes back to holding events for the next page.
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
    if (t.programa_dokunur) {
      t.isleyici = [](const Argumanlar&, Baglam&, Uygulama&) -> Cevap { return Json(nullptr); };
    }
  }
  return tablo;
}

std::string gizli_anahtar() {
  unsigned char bayt[24];
  // sodium_init answers 1 when the library is already initialised, so only a negative result is a
  // failure. The caller takes an empty key as a reason not to start.
  if (sodium_init() < 0) return {};
  randombytes_buf(bayt, sizeof bayt);
  return hex_yaz(std::string_view(reinterpret_cast<const char*>(bayt), sizeof bayt));
}

bool anahtar_dogru_mu(const std::string& verilen, const std::string& anahtar) {
  // The sizes must match first, since sodium_memcmp reads anahtar.size() bytes from both sides.
  // Its running time does not show where the bytes differ.
  return verilen.size() == anahtar.size() &&
         sodium_memcmp(verilen.data(), anahtar.data(), anahtar.size()) == 0;
}

void reddet(httplib::Response& yanit, int durum) {
  yanit.status = durum;
  yanit.set_content("", "text/plain");
}

// A refusal before the request's body was read: the connection ends with it.
httplib::Server::HandlerResponse govdeden_once_reddet(httplib::Response& yanit, int durum) {
  reddet(yanit, durum);
  yanit.set_header("Connection", "close");
  return httplib::Server::HandlerResponse::Handled;
}

// The body of a command or an event, at most en_fazla_govde bytes (the head's length was checked
// before): 413 when a body without a length grows past it, 400 when it does not come whole.
Sonuc<std::string, int> govde_oku(const httplib::ContentReader& okuyucu) {
  std::string govde;
  bool fazla = false;
  const bool tamam = okuyucu([&](const char* veri, std::size_t boy) {
    if (govde.size() + boy > en_fazla_govde) {
      fazla = true;
      return false;
    }
    govde.append(veri, boy);
    return true;
  });
  if (fazla) return Beklenmeyen(413);
  if (!tamam) return Beklenmeyen(400);
  return govde;
}

// Inline commands run here one at a time, as on the window's thread; background commands go on
// to the worker pool from here. The connection's thread only waits for the answer.
class KomutKosucusu {
 public:
  explicit KomutKosucusu(KomutYuzeyi& komutlar) : komutlar_(komutlar) {}

  Cevap calistir(std::string ad, Json argumanlar) {
    auto soz = std::make_shared<std::promise<Cevap>>();
    auto gelecek = soz->get_future();
    sira_.gonder([this, ad = std::move(ad), argumanlar = std::move(argumanlar), soz] {
      komutlar_.cagir(ad, argumanlar, [soz](Cevap c) { soz->set_value(std::move(c)); });
    });
    return gelecek.get();
  }

 private:
  KomutYuzeyi& komutlar_;
  IsciHavuzu sira_{1};
};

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
  KomutKosucusu kosucu(komutlar);
  std::atomic<std::size_t> olay_akislari{0};
  SinirliSunucu sunucu;
  sunucu.new_task_queue = [] { return new BaglantiHavuzu; };
  sunucu.set_payload_max_length(en_fazla_govde);
  // Also what the answers' Keep-Alive header announces.
  sunucu.set_keep_alive_max_count(en_fazla_istek);
  sunucu.set_keep_alive_timeout(bosta_saniye);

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
  const std::vector<YanitBasligi> basliklar = sayfa_basliklari(koken);

  // What the head of a request alone decides, before a byte of its body is read: 0 to go on, or
  // the refusal's status.
  auto bastan_karar = [&](const httplib::Request& istek) -> int {
    // DNS rebinding and other sites: only requests addressed to this server by its own name, and
    // from its own pages when the browser says where they come from.
    const bool konak_dogru = istek.get_header_value("Host") == konak;
    const bool koken_dogru =
        !istek.has_header("Origin") || istek.get_header_value("Origin") == koken;
    if (!konak_dogru || !koken_dogru) return 403;
    if (istek.method == "GET" || istek.method == "HEAD") return 0;
    // Only the command and the event take a body, only with the secret, at most 1 MiB, as it
    // is (no form data, no compressed body).
    if (istek.method != "POST") return 405;
    if (istek.path != "/komut" && istek.path != "/olay") return 404;
    if (!anahtar_dogru_mu(istek.get_header_value("X-Velto-Anahtar"), anahtar)) return 403;
    if (istek.has_header("Content-Encoding") || istek.is_multipart_form_data()) return 415;
    if (istek.has_header("Content-Length")) {
      const auto boy = isaretsiz_oku(istek.get_header_value("Content-Length"));
      if (!boy) return 400;
      if (*boy > en_fazla_govde) return 413;
    }
    return 0;
  };

  // A client that asks before sending its body hears the refusal instead of "100 Continue".
  sunucu.set_expect_100_continue_handler(
      [&](const httplib::Request& istek, httplib::Response& yanit) {
        const int karar = bastan_karar(istek);
        if (karar == 0) return 100;
        govdeden_once_reddet(yanit, karar);
        return karar;
      });

  sunucu.set_pre_routing_handler([&](const httplib::Request& istek, httplib::Response& yanit) {
    if (const int karar = bastan_karar(istek)) return govdeden_once_reddet(yanit, karar);
    auto& degisen = const_cast<httplib::Request&>(istek);  // the server's own, not const
    // Neither length nor chunks: the body is empty (the library would read to the end).
    if (istek.method == "POST" && !istek.has_header("Content-Length") &&
        !istek.has_header("Transfer-Encoding")) {
      degisen.set_header("Content-Length", "0");
    }
    // The pages travel over the loopback: compressed they would cost far more than they save.
    // The library compresses whatever the browser accepts (Brotli at its slowest setting, some
    // seconds of processor per page load for three.js alone), so the browser's offer is taken
    // back before the answer is written.
    degisen.headers.erase("Accept-Encoding");
    return httplib::Server::HandlerResponse::Unhandled;
  });

  sunucu.Post("/komut", [&](const httplib::Request&, httplib::Response& yanit,
                            const httplib::ContentReader& okuyucu) {
    auto govde = govde_oku(okuyucu);
    if (!govde) return reddet(yanit, govde.error());
    auto okunan = sirali_json_oku(*govde);
    if (!okunan || !okunan->is_object() || !okunan->contains("ad") ||
        !(*okunan)["ad"].is_string()) {
      return reddet(yanit, 400);
    }
    Json argumanlar = okunan->contains("argumanlar") ? (*okunan)["argumanlar"] : Json::object();
    const Cevap cevap = kosucu.calistir((*okunan)["ad"].get<std::string>(), std::move(argumanlar));
    yanit.set_header("Cache-Control", "no-store");
    yanit.set_content(cevap_metni(cevap), "application/json");
  });

  sunucu.Post("/olay", [&](const httplib::Request&, httplib::Response& yanit,
                           const httplib::ContentReader& okuyucu) {
    auto govde = govde_oku(okuyucu);
    if (!govde) return reddet(yanit, govde.error());
    auto okunan = sirali_json_oku(*govde);
    if (!okunan || !okunan->is_object() || !okunan->contains("olay") ||
        !(*okunan)["olay"].is_string()) {
      return reddet(yanit, 400);
    }
    const Json& olay = *okunan;
    uygulama.olay_gonder(olay["olay"].get<std::string>(),
                         olay.contains("veri") ? olay["veri"] : Json(nullptr));
    yanit.set_content("{}", "application/json");
  });

  sunucu.Get("/olaylar", [&](const httplib::Request& istek, httplib::Response& yanit) {
    if (!anahtar_dogru_mu(istek.get_param_value("anahtar"), anahtar)) return reddet(yanit, 403);
    // A stream without a body would take the events held back for the first page.
    if (istek.method == "HEAD") return reddet(yanit, 405);
    // Each open stream holds a connection's thread: a bounded share of them, so that commands
    // always find one.
    if (olay_akislari.fetch_add(1) >= en_fazla_olay_akisi) {
      olay_akislari.fetch_sub(1);
      return reddet(yanit, 503);
    }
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
        [&uygulama, &olay_akislari, dinleyici](bool) {
          uygulama.birak(dinleyici);
          olay_akislari.fetch_sub(1);
        });
  });

  sunucu.Get(R"(/.*)", [&](const httplib::Request& istek, httplib::Response& yanit) {
    const Varlik* varlik = varlik_bul(istek.path);
    if (!varlik) return reddet(yanit, 404);
    for (const YanitBasligi& b : basliklar) yanit.set_header(std::string(b.ad), b.deger);
    yanit.set_header("Cache-Control", "no-store");
    yanit.set_content(reinterpret_cast<const char*>(varlik->veri.data()), varlik->veri.size(),
                      std::string(varlik->tur));
  });
  std::signal(SIGINT, durdurma_sinyali);
  std::signal(SIGTERM, durdurma_sinyali);
  std::thread bekci([&sunucu, &uygulama, &baglam] {
    while (!durdur) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Long commands (an installation, a game watch) end with the stop, so the pools join soon.
    baglam.durdurma.durdur();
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
