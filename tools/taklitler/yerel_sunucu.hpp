#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::deneme {

using BaslikCiftleri = std::vector<std::pair<std::string, std::string>>;

// A request as the server saw it.
struct AlinanIstek {
  std::string yontem;
  std::string yol;    // without the query
  std::string hedef;  // as sent, query included
  std::string govde;
  BaslikCiftleri basliklar;
  int uzak_port = 0;  // the client's port: equal ports mean a reused connection

  // Value of a header (name compared without case), or "" when it was not sent.
  std::string baslik(std::string_view ad) const;
  bool baslik_var(std::string_view ad) const;
};

struct Cevap {
  int durum = 200;
  std::string govde{};
  BaslikCiftleri basliklar{};
};

// What a route whose body breaks off does after its first part.
enum class Kesinti {
  durakla,  // sends nothing more until the server stops (at most 10 seconds), then closes
  kopar,    // closes the connection at once
};

// A local HTTP(S) server on 127.0.0.1 and a free port, for tests. The HTTPS form presents a
// certificate for 127.0.0.1 and localhost issued by a test authority made when the process first
// needs it; that authority is added to the trust of velto::http, so clients under test verify the
// server as usual. Routes match the exact path (the query is ignored) for every method; an
// unknown path answers 404. The server runs on its own threads and stops in the destructor.
class YerelSunucu {
 public:
  // https_yabanci presents a certificate from a second authority that nobody trusts (see
  // yabanci_ca_pem), to show that verification is on.
  enum class Tur { https, http, https_yabanci };
  // Whether a connection stays open between requests (for at most 1 second of idleness). Closing
  // after every answer is the default, so that stopping never waits for a client's idle
  // connection; tests of connection reuse keep them.
  enum class Baglanti { kapat, tut };

  // `port` 0 takes a free port; another number is that fixed port (a development run of the
  // local world, whose addresses are compiled into the launcher).
  explicit YerelSunucu(Tur tur = Tur::https, Baglanti baglanti = Baglanti::kapat, int port = 0);
  ~YerelSunucu();
  YerelSunucu(const YerelSunucu&) = delete;
  YerelSunucu& operator=(const YerelSunucu&) = delete;

  int port() const;
  std::string taban() const;                      // "https://127.0.0.1:PORT"
  std::string adres(std::string_view yol) const;  // taban() + yol

  // A fixed answer.
  void yanit(const std::string& yol, int durum, std::string govde, BaslikCiftleri basliklar = {});
  // An answer computed per request (for example from the number of earlier requests).
  void isle(const std::string& yol, std::function<Cevap(const AlinanIstek&)> isleyici);
  // The same for every path that starts with `onek` and has no route of its own; the longest
  // prefix wins.
  void onekle_isle(const std::string& onek, std::function<Cevap(const AlinanIstek&)> isleyici);
  void yonlendir(const std::string& yol, const std::string& hedef, int durum = 302);
  // Announces `toplam_boy` bytes, sends `ilk_kisim`, then stalls or drops the connection.
  void yarim(const std::string& yol, std::string ilk_kisim, std::size_t toplam_boy,
             Kesinti kesinti);
  // Never answers: holds the request until the server stops (at most 10 seconds).
  void cevapsiz(const std::string& yol);
  // Sends the parts with a pause before each but the first (a slow but steady server).
  void damla(const std::string& yol, std::vector<std::string> parcalar,
             std::chrono::milliseconds ara);

  int istek_sayisi(std::string_view yol) const;
  std::vector<AlinanIstek> istekler() const;

  void durdur();  // idempotent

 private:
  struct Ic;
  std::unique_ptr<Ic> ic_;
};

// The test authority's certificate (PEM file), e.g. for SSL_CERT_FILE in a black-box test.
const std::filesystem::path& deneme_ca_pem();
// The untrusted authority behind Tur::https_yabanci (PEM file); trusted only where a test says so.
const std::filesystem::path& yabanci_ca_pem();

}  // namespace velto::deneme
