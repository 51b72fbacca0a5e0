#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/durdurma.hpp"
#include "core/sonuc.hpp"

// One wrapper over libcurl with the three client configurations of the launcher. Every client
// speaks HTTPS only, for the request and for every redirect; an http address fails as "no answer"
// with the text "only https addresses are fetched", and a redirect to one fails without a request.
//  - the download client: one per process, shared by all threads, follows up to 5 redirects,
//    connect time-out 10 s, read time-out 30 s per read, no limit on a whole download; a body
//    that brings less than 1 KiB a second over a whole read time-out (a trickle) counts as a read
//    time-out too;
//  - the bounded fetch: its own client per call, connect 30 s, whole request 90 s, up to 5
//    redirects, a body limit;
//  - the API client: one per process, connect 8 s, whole request 40 s unless the request names
//    its own, no redirects.
// Certificates are checked against the system's store; the trust sources given with
// guven_kaynaklarini_ayarla (the program's SSL_CERT_FILE and SSL_CERT_DIR), when set, replace the
// default file and folder.
namespace velto::http {

inline constexpr const char* kullanici_araci = "VeltoMC-Launcher";

// Why a request ended without a complete answer.
enum class HataTuru {
  cevap_yok,  // no status line arrived: name resolution, connection, TLS, time-out, ...
  okuma,      // the status line arrived, then reading failed ("timed out", "connection reset"...)
  iptal,      // a callback of the caller stopped the transfer; metin is that callback's text
};

struct Hata {
  HataTuru tur;
  std::string metin;  // curl's description, the kind of read failure, or the caller's own text
  long durum = 0;     // status code of the answer when one arrived, otherwise 0
};

template <class T>
using HttpSonuc = Sonuc<T, Hata>;

// Extra request headers, each a whole line "Name: value".
using Basliklar = std::vector<std::string>;

struct Yanit {
  long durum = 0;
  std::string govde{};   // at most the limit of the request
  bool kesildi = false;  // the body went on past the limit; the rest was not read
};

// ---- Download client ----------------------------------------------------------------------

struct AkisDinleyici {
  // Called once, when the headers of the final answer are complete (redirects already
  // followed) and before any byte of its body. An error stops the transfer (HataTuru::iptal).
  std::function<Bos(long durum)> durum;
  // Called with each piece of the body in order. An error stops the transfer (HataTuru::iptal).
  std::function<Bos(std::string_view parca)> parca;
  // A request stops the transfer (HataTuru::iptal, "stopped"): at the next piece of the body, or
  // within about a second while nothing arrives (connecting, a stalled server).
  DurdurmaIstegi durdurma{};
};

inline constexpr std::string_view durduruldu_metni = "stopped";

// The download client's read time-out: the longest wait for the next byte. Tests pass a shorter
// one to the calls below.
inline constexpr std::chrono::milliseconds indirme_okuma_suresi{30'000};

// GET through the download client, handing the body to `dinleyici` as it arrives. Gives the
// status code of the final answer.
HttpSonuc<long> indir_akis(const std::string& adres, const AkisDinleyici& dinleyici,
                           const Basliklar& basliklar = {},
                           std::chrono::milliseconds okuma_suresi = indirme_okuma_suresi);

// GET through the download client into memory; keeps at most `sinir` bytes of the body and stops
// reading after that (the answer is then marked `kesildi`). Any status is an answer.
HttpSonuc<Yanit> indir_bellege(const std::string& adres, const Basliklar& basliklar = {},
                               std::uint64_t sinir = std::numeric_limits<std::uint64_t>::max(),
                               std::chrono::milliseconds okuma_suresi = indirme_okuma_suresi,
                               const DurdurmaIstegi& durdurma = {});

// ---- Bounded fetch ------------------------------------------------------------------------

// HTTPS GET of a whole body of at most `limit` bytes, with a client of its own. English errors:
// "{address}: only https addresses are fetched", "{address}: HTTP status {code}",
// "{address}: larger than {limit} bytes", "{address}: {curl's description}".
Sonuc<std::string> fetch_bounded(const std::string& address, std::uint64_t limit);

// ---- API client ---------------------------------------------------------------------------

struct ApiIstegi {
  std::string adres{};
  Basliklar basliklar{};
  std::optional<std::string> govde{};  // POST with this body when present, else GET
  std::optional<std::chrono::milliseconds> toplam_sure{};  // replaces the 40-second limit
  std::uint64_t sinir = 2'000'000;                         // body bytes kept at most
};

// Sends the request through the API client. Any status is an answer; redirects are not followed.
HttpSonuc<Yanit> api_gonder(const ApiIstegi& istek);

// ---- Trust --------------------------------------------------------------------------------

// Trusts the certificates of a PEM file in addition to the system's store, for every client of
// the process. Meant for tests with their own certificate authority; checks are never weakened.
Bos guvenilir_ca_ekle(const std::filesystem::path& pem);

// Where the clients of the process take their trust from, in place of libcurl's built-in bundle
// file and folder: a PEM bundle (`paket`) and a folder in OpenSSL's hashed layout (`klasor`);
// either empty keeps the built-in one. The same meaning as OpenSSL's SSL_CERT_FILE and
// SSL_CERT_DIR, which the program's entry hands over. Requests started later use them. Where the
// system's own store is trusted (Windows) they are not read.
struct GuvenKaynaklari {
  std::string paket;
  std::string klasor;
};
void guven_kaynaklarini_ayarla(GuvenKaynaklari kaynaklar);

}  // namespace velto::http
