#include "base/http.hpp"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/dosya.hpp"
#include "platform/sistem.hpp"

namespace velto::http {

namespace {

using Saat = std::chrono::steady_clock;

void curl_hazirla() {
  static std::once_flag bayrak;
  std::call_once(bayrak, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) return;
    std::fputs("libcurl could not be initialised\n", stderr);
    std::abort();
  });
}

// ---- Trust -----------------------------------------------------------------------------------
//
// libcurl would read and parse the whole certificate bundle again for every new connection (its
// own cache is off as soon as a CA folder is configured, which Debian's build does). Here the
// bundle is read once per process and offered to each connection's store as a lookup, like the
// CA folder: OpenSSL asks it for the certificates of a subject when a chain needs them, and it
// parses the bundle on the first such question (parsing a system bundle takes tens of
// milliseconds, and a chain that ends in a certificate the store already holds never asks).
// Certificates found are added to the store, all of that subject, as the folder lookup does.
// The trust anchors are exactly those libcurl would have used.

// Every certificate of a PEM text, read the way OpenSSL reads a CA file.
std::vector<X509*> pem_sertifikalari(std::string_view metin) {
  std::vector<X509*> sertifikalar;
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(metin.data(), static_cast<int>(metin.size())), BIO_free);
  if (!bio) return sertifikalar;
  STACK_OF(X509_INFO)* bilgiler = PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr);
  ERR_clear_error();
  if (bilgiler == nullptr) return sertifikalar;
  for (int i = 0; i < sk_X509_INFO_num(bilgiler); ++i) {
    X509* sertifika = sk_X509_INFO_value(bilgiler, i)->x509;
    if (sertifika != nullptr && X509_up_ref(sertifika) == 1) sertifikalar.push_back(sertifika);
  }
  sk_X509_INFO_pop_free(bilgiler, X509_INFO_free);
  return sertifikalar;
}

// One bundle file: read on the first connection that names it, parsed on the first lookup.
struct Paket {
  bool okundu = false;  // the file could be read
  std::string metin;    // until parsed
  bool ayristirildi = false;
  std::vector<X509*> sertifikalar;

  // A file without any certificate block gives no trust and fails the connection, as an
  // unreadable one does; once parsed, the certificates themselves tell.
  bool kullanilir() const {
    if (!okundu) return false;
    if (ayristirildi) return !sertifikalar.empty();
    return metin.find("-----BEGIN CERTIFICATE-----") != std::string::npos ||
           metin.find("-----BEGIN X509 CERTIFICATE-----") != std::string::npos ||
           metin.find("-----BEGIN TRUSTED CERTIFICATE-----") != std::string::npos;
  }
  const std::vector<X509*>& sertifikalari() {
    if (!ayristirildi) {
      sertifikalar = pem_sertifikalari(metin);
      ayristirildi = true;
      std::string().swap(metin);
    }
    return sertifikalar;
  }
};

// Never freed: libcurl may call back into it from any thread until the process ends.
struct GuvenDeposu {
  std::mutex kilit;
  std::map<std::string, Paket, std::less<>> paketler;  // bundles by path; entries never move
  std::vector<X509*> ekler;                            // guvenilir_ca_ekle
  X509_LOOKUP_METHOD* arama = nullptr;                 // the bundle lookup (paketten_al)
  GuvenKaynaklari kaynaklar;                           // guven_kaynaklarini_ayarla
};

GuvenDeposu& guven_deposu() {
  static GuvenDeposu* depo = new GuvenDeposu;
  return *depo;
}

// The bundle file of a path, read on first use.
Paket& paket(GuvenDeposu& depo, const std::string& yol) {
  auto [yer, yeni] = depo.paketler.try_emplace(yol);
  if (yeni) {
    if (auto metin = dosya_oku(yol)) {
      yer->second.okundu = true;
      yer->second.metin = std::move(*metin);
    }
  }
  return yer->second;
}

// OpenSSL's question to the bundle lookup: the certificates whose subject is `ad`.
int paketten_al(X509_LOOKUP* arama, X509_LOOKUP_TYPE tur, const X509_NAME* ad, X509_OBJECT* sonuc) {
  if (tur != X509_LU_X509 || ad == nullptr) return 0;
  auto* p = static_cast<Paket*>(X509_LOOKUP_get_method_data(arama));
  X509_STORE* depo = X509_LOOKUP_get_store(arama);
  if (p == nullptr || depo == nullptr) return 0;
  X509* ilk = nullptr;
  {
    GuvenDeposu& guven = guven_deposu();
    std::lock_guard kilit(guven.kilit);
    for (X509* sertifika : p->sertifikalari()) {
      if (X509_NAME_cmp(X509_get_subject_name(sertifika), ad) != 0) continue;
      X509_STORE_add_cert(depo, sertifika);  // already there: no reason to stop
      if (ilk == nullptr) ilk = sertifika;
    }
  }
  ERR_clear_error();
  return ilk != nullptr && X509_OBJECT_set1_X509(sonuc, ilk) == 1 ? 1 : 0;
}

X509_LOOKUP_METHOD* paket_aramasi(GuvenDeposu& guven) {
  if (guven.arama == nullptr) {
    guven.arama = X509_LOOKUP_meth_new("velto CA bundle");
    if (guven.arama != nullptr) X509_LOOKUP_meth_set_get_by_subject(guven.arama, paketten_al);
  }
  return guven.arama;
}

// Where one transfer takes its trust from.
struct GuvenKaynagi {
  std::string paket;   // bundle file, or empty
  std::string klasor;  // hashed CA folder, or empty
};

CURLcode ssl_baglami_hazirla(CURL*, void* ssl_baglami, void* kullanici) {
  const auto* kaynak = static_cast<const GuvenKaynagi*>(kullanici);
  X509_STORE* depo = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_baglami));
  GuvenDeposu& guven = guven_deposu();
  std::lock_guard kilit(guven.kilit);
  if (!kaynak->paket.empty()) {
    Paket& p = paket(guven, kaynak->paket);
    if (!p.kullanilir()) return CURLE_SSL_CACERT_BADFILE;
    X509_LOOKUP_METHOD* yontem = paket_aramasi(guven);
    X509_LOOKUP* arama = yontem ? X509_STORE_add_lookup(depo, yontem) : nullptr;
    if (arama == nullptr || X509_LOOKUP_set_method_data(arama, &p) != 1) {
      return CURLE_SSL_CACERT_BADFILE;
    }
  }
  if (!kaynak->klasor.empty()) X509_STORE_load_path(depo, kaynak->klasor.c_str());
  // A certificate already in the store is no reason to stop.
  for (X509* sertifika : guven.ekler) X509_STORE_add_cert(depo, sertifika);
  ERR_clear_error();
  return CURLE_OK;
}

// Called right after curl_easy_reset, while the handle still shows libcurl's built-in defaults.
void guveni_ayarla(CURL* h, GuvenKaynagi& kaynak) {
  if constexpr (platform::sistem_sertifika_deposu) {
    // The system's own store; libcurl imports it.
    curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  } else {
    // The program's SSL_CERT_FILE and SSL_CERT_DIR, the variables OpenSSL itself honours: a
    // deployment or a test can bring its own authority.
    {
      GuvenDeposu& guven = guven_deposu();
      std::lock_guard kilit(guven.kilit);
      kaynak.paket = guven.kaynaklar.paket;
      kaynak.klasor = guven.kaynaklar.klasor;
    }
    char* varsayilan = nullptr;
    if (kaynak.paket.empty() && curl_easy_getinfo(h, CURLINFO_CAINFO, &varsayilan) == CURLE_OK &&
        varsayilan != nullptr) {
      kaynak.paket = varsayilan;
    }
    varsayilan = nullptr;
    if (kaynak.klasor.empty() && curl_easy_getinfo(h, CURLINFO_CAPATH, &varsayilan) == CURLE_OK &&
        varsayilan != nullptr) {
      kaynak.klasor = varsayilan;
    }
    curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  }
  curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, ssl_baglami_hazirla);
  curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &kaynak);
}

// ---- Settings of the three clients -------------------------------------------------------------

struct Ayar {
  long baglanti_ms;
  long toplam_ms;      // 0: no limit on the whole request
  long yonlendirme;    // redirects followed at most; 0: not followed
  bool okuma_bekcisi;  // per-read time-out
  bool kullanici_araci;
  bool yeni_istemci;  // behaves as a client of its own: no connection or TLS session reused
};

constexpr Ayar indirme_ayari{10'000, 0, 5, true, true, false};
constexpr Ayar sinirli_ayar{30'000, 90'000, 5, false, false, true};
constexpr Ayar api_ayari{8'000, 40'000, 0, false, true, false};

// Below this many bytes a second over a whole read time-out, a body counts as stalled: a server
// that sends a byte now and then would otherwise reset the per-read limit forever.
constexpr curl_off_t en_dusuk_hiz = 1'024;

// ---- One transfer ----------------------------------------------------------------------------

struct Aktarim {
  CURL* tutamac = nullptr;
  const Ayar* ayar = nullptr;
  const AkisDinleyici* dinleyici = nullptr;
  std::chrono::milliseconds okuma_suresi{0};

  bool konum_var = false;  // the answer being read names a Location to follow
  bool son_yanit = false;  // the headers of the final answer are complete
  long durum = 0;
  std::optional<std::string> iptal;
  bool durgun = false;    // stopped for the per-read time-out
  bool baglandi = false;  // the connection of the current request is up
  Saat::time_point son_veri = Saat::now();
  curl_off_t son_alinan = 0;
  // The body's speed is measured over windows of one read time-out each.
  Saat::time_point pencere_basi = Saat::now();
  curl_off_t pencere_alinan = 0;
  char hata_tamponu[CURL_ERROR_SIZE] = {};
};

bool harfleri_esit_baslar(std::string_view satir, std::string_view onek) {
  if (satir.size() < onek.size()) return false;
  for (std::size_t i = 0; i < onek.size(); ++i) {
    char c = satir[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != onek[i]) return false;
  }
  return true;
}

bool dolu_deger(std::string_view satir, std::size_t bas) {
  return satir.substr(bas).find_first_not_of(" \t\r\n") != std::string_view::npos;
}

// Headers of every answer pass here, those of followed redirects and interim 1xx answers too.
// The caller hears only of the final answer, once its header block is complete.
std::size_t baslik_geldi(char* veri, std::size_t boyut, std::size_t adet, void* kullanici) {
  auto* a = static_cast<Aktarim*>(kullanici);
  const std::size_t n = boyut * adet;
  std::string_view satir(veri, n);
  a->son_veri = Saat::now();
  if (a->son_yanit) return n;  // trailers after a chunked body
  if (satir.starts_with("HTTP/")) {
    a->konum_var = false;
    return n;
  }
  if (harfleri_esit_baslar(satir, "location:")) {
    a->konum_var = dolu_deger(satir, 9);
    return n;
  }
  if (satir != "\r\n" && satir != "\n") return n;

  long kod = 0;
  curl_easy_getinfo(a->tutamac, CURLINFO_RESPONSE_CODE, &kod);
  if (kod < 200) return n;
  // libcurl follows every 3xx answer that names a Location when following is on.
  if (a->ayar->yonlendirme > 0 && kod >= 300 && kod < 400 && a->konum_var) return n;
  a->son_yanit = true;
  a->durum = kod;
  if (a->dinleyici->durdurma.istendi_mi()) {
    a->iptal = std::string(durduruldu_metni);
    return 0;
  }
  if (a->dinleyici->durum) {
    Bos kabul = a->dinleyici->durum(kod);
    if (!kabul) {
      a->iptal = kabul.error();
      return 0;
    }
  }
  return n;
}

std::size_t govde_geldi(char* veri, std::size_t boyut, std::size_t adet, void* kullanici) {
  auto* a = static_cast<Aktarim*>(kullanici);
  const std::size_t n = boyut * adet;
  if (!a->son_yanit) return n;  // the body of an answer that is not the final one
  a->son_veri = Saat::now();
  if (a->dinleyici->durdurma.istendi_mi()) {
    a->iptal = std::string(durduruldu_metni);
    return 0;
  }
  if (n == 0 || !a->dinleyici->parca) return n;
  Bos kabul = a->dinleyici->parca(std::string_view(veri, n));
  if (kabul) return n;
  a->iptal = kabul.error();
  return 0;
}

int baglanti_hazir(void* kullanici, char*, char*, int, int) {
  auto* a = static_cast<Aktarim*>(kullanici);
  a->baglandi = true;
  a->son_veri = Saat::now();
  return CURL_PREREQFUNC_OK;
}

// libcurl has no per-read time-out; it calls this at least about once a second, so the clock of
// the last byte decides. Once the body flows, a body slower than en_dusuk_hiz over a whole read
// time-out is stalled too.
int ilerleme(void* kullanici, curl_off_t, curl_off_t alinan, curl_off_t, curl_off_t) {
  auto* a = static_cast<Aktarim*>(kullanici);
  if (a->dinleyici->durdurma.istendi_mi()) {
    a->iptal = std::string(durduruldu_metni);
    return 1;
  }
  const auto simdi = Saat::now();
  // Reading starts once the connection (TLS included) is up; before that the connect time-out
  // is the limit.
  if (!a->baglandi || alinan != a->son_alinan) {
    a->son_alinan = alinan;
    a->son_veri = simdi;
  }
  if (simdi - a->son_veri >= a->okuma_suresi) {
    a->durgun = true;
    return 1;
  }
  if (!a->son_yanit) {
    a->pencere_basi = simdi;
    a->pencere_alinan = alinan;
    return 0;
  }
  if (simdi - a->pencere_basi < a->okuma_suresi) return 0;
  const curl_off_t en_az = en_dusuk_hiz * a->okuma_suresi.count() / 1000;
  if (alinan - a->pencere_alinan < en_az) {
    a->durgun = true;
    return 1;
  }
  a->pencere_basi = simdi;
  a->pencere_alinan = alinan;
  return 0;
}

std::string okuma_hatasi_turu(const Aktarim& a, CURLcode kod) {
  if (a.durgun || kod == CURLE_OPERATION_TIMEDOUT) return "timed out";
  std::string_view ayrinti = a.hata_tamponu;
  long sistem_hatasi = 0;
  curl_easy_getinfo(a.tutamac, CURLINFO_OS_ERRNO, &sistem_hatasi);
  switch (kod) {
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
      return "connection closed early";
    case CURLE_RECV_ERROR:
      if (sistem_hatasi == ECONNRESET || sistem_hatasi == 10054 /* WSAECONNRESET */ ||
          ayrinti.find("reset") != std::string_view::npos) {
        return "connection reset";
      }
      if (ayrinti.find("unexpected eof") != std::string_view::npos) {
        return "connection closed early";
      }
      return "receive failed";
    case CURLE_BAD_CONTENT_ENCODING:
      return "bad content encoding";
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return "HTTP/2 stream error";
    case CURLE_TOO_MANY_REDIRECTS:
      return "too many redirects";
    default:
      return curl_easy_strerror(kod);
  }
}

std::string cevap_yok_metni(const Aktarim& a, CURLcode kod) {
  if (a.durgun) return "timed out";
  if (a.hata_tamponu[0] != '\0') return a.hata_tamponu;
  return curl_easy_strerror(kod);
}

struct BaslikListesi {
  curl_slist* liste = nullptr;
  ~BaslikListesi() { curl_slist_free_all(liste); }
  bool ekle(const std::string& satir) {
    curl_slist* yeni = curl_slist_append(liste, satir.c_str());
    if (yeni == nullptr) return false;
    liste = yeni;
    return true;
  }
};

struct Istek {
  const std::string& adres;
  const Basliklar& basliklar;
  const std::optional<std::string>* govde = nullptr;
  std::optional<std::chrono::milliseconds> toplam_sure;
  std::chrono::milliseconds okuma_suresi = indirme_okuma_suresi;
};

// Runs one request on a handle; everything a previous request set on it is forgotten first.
HttpSonuc<long> calistir(CURL* h, CURLSH* paylasim, const Ayar& ayar, const Istek& istek,
                         const AkisDinleyici& dinleyici) {
  if (h == nullptr) return Beklenmeyen(Hata{HataTuru::cevap_yok, "out of memory"});
  if (!harfleri_esit_baslar(istek.adres, "https://")) {
    return Beklenmeyen(Hata{HataTuru::cevap_yok, "only https addresses are fetched"});
  }
  Aktarim a;
  a.tutamac = h;
  a.ayar = &ayar;
  a.dinleyici = &dinleyici;
  a.okuma_suresi = istek.okuma_suresi;

  BaslikListesi basliklar;
  for (const std::string& satir : istek.basliklar) {
    if (!basliklar.ekle(satir)) return Beklenmeyen(Hata{HataTuru::cevap_yok, "out of memory"});
  }
  const bool govdeli = istek.govde != nullptr && istek.govde->has_value();
  // libcurl would otherwise wait for "100 Continue" before sending a larger body.
  if (govdeli && !basliklar.ekle("Expect:")) {
    return Beklenmeyen(Hata{HataTuru::cevap_yok, "out of memory"});
  }

  curl_easy_reset(h);
  curl_easy_setopt(h, CURLOPT_URL, istek.adres.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, a.hata_tamponu);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, baslik_geldi);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &a);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, govde_geldi);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &a);
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // Bodies are read, hashed and written in pieces of up to 64 KiB; libcurl's default is 16 KiB.
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 65536L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ayar.baglanti_ms);
  long toplam = istek.toplam_sure ? static_cast<long>(istek.toplam_sure->count()) : ayar.toplam_ms;
  if (toplam > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, toplam);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, ayar.yonlendirme > 0 ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, ayar.yonlendirme);
  // HTTPS alone, for the request and every redirect, in every client: some documents (the Java
  // runtime list) are not signed, and plain http would let anyone on the path choose them.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  if (ayar.kullanici_araci) curl_easy_setopt(h, CURLOPT_USERAGENT, kullanici_araci);
  if (basliklar.liste != nullptr) curl_easy_setopt(h, CURLOPT_HTTPHEADER, basliklar.liste);
  if (govdeli) {
    const std::string& govde = **istek.govde;
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(govde.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, govde.data());
  }
  if (ayar.okuma_bekcisi) {
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, ilerleme);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &a);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, baglanti_hazir);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &a);
  }
  if (paylasim != nullptr) curl_easy_setopt(h, CURLOPT_SHARE, paylasim);
  if (ayar.yeni_istemci) {
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  }
  GuvenKaynagi guven_kaynagi;
  guveni_ayarla(h, guven_kaynagi);

  CURLcode kod = curl_easy_perform(h);
  // The handle may be kept for the next request; these pointers die with this call.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);

  if (kod == CURLE_OK) {
    if (a.son_yanit) return a.durum;
    long durum = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &durum);
    return durum;
  }
  if (a.iptal) return Beklenmeyen(Hata{HataTuru::iptal, std::move(*a.iptal), a.durum});
  if (!a.son_yanit) return Beklenmeyen(Hata{HataTuru::cevap_yok, cevap_yok_metni(a, kod), 0});
  return Beklenmeyen(Hata{HataTuru::okuma, okuma_hatasi_turu(a, kod), a.durum});
}

// ---- Handles ---------------------------------------------------------------------------------

// A client shared by the whole process: libcurl 7.88 cannot share connections between threads
// that run at the same time, so each request in flight has a handle (and its idle connections) of
// its own and only name lookups and TLS sessions are shared.
class PaylasilanIstemci {
 public:
  PaylasilanIstemci() {
    curl_hazirla();
    paylasim_ = curl_share_init();
    if (paylasim_ == nullptr) return;
    curl_share_setopt(paylasim_, CURLSHOPT_LOCKFUNC, kilitle);
    curl_share_setopt(paylasim_, CURLSHOPT_UNLOCKFUNC, birak);
    curl_share_setopt(paylasim_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(paylasim_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(paylasim_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  CURLSH* paylasim() const { return paylasim_; }

 private:
  static void kilitle(CURL*, curl_lock_data veri, curl_lock_access, void* kullanici) {
    static_cast<PaylasilanIstemci*>(kullanici)->kilitler_[veri].lock();
  }
  static void birak(CURL*, curl_lock_data veri, void* kullanici) {
    static_cast<PaylasilanIstemci*>(kullanici)->kilitler_[veri].unlock();
  }

  CURLSH* paylasim_ = nullptr;
  std::mutex kilitler_[CURL_LOCK_DATA_LAST];
};

// Created once, on first use, and never destroyed: handles of threads that end late still refer
// to the share.
PaylasilanIstemci& indirme_istemcisi() {
  static PaylasilanIstemci* istemci = new PaylasilanIstemci;
  return *istemci;
}

PaylasilanIstemci& api_istemcisi() {
  static PaylasilanIstemci* istemci = new PaylasilanIstemci;
  return *istemci;
}

// Idle handles of one client, each keeping its idle connections; a request takes one and gives
// it back, so a thread that asks again soon gets its own handle and connection back. Handles are
// not kept per thread: a thread_local object's destructor would have to free the handle as the
// thread ends, and the mingw-w64 runtime frees a thread's thread_local storage before it runs
// those destructors. Never destroyed, like the share the handles use.
class TutamacHavuzu {
 public:
  CURL* al() {
    {
      std::lock_guard kilit(kilit_);
      if (!bostakiler_.empty()) {
        CURL* h = bostakiler_.back();
        bostakiler_.pop_back();
        return h;
      }
    }
    return curl_easy_init();
  }
  void birak(CURL* h) {
    std::lock_guard kilit(kilit_);
    bostakiler_.push_back(h);
  }

 private:
  std::mutex kilit_;
  std::vector<CURL*> bostakiler_;
};

TutamacHavuzu& indirme_tutamaclari() {
  static TutamacHavuzu* havuz = new TutamacHavuzu;
  return *havuz;
}

TutamacHavuzu& api_tutamaclari() {
  static TutamacHavuzu* havuz = new TutamacHavuzu;
  return *havuz;
}

// The bounded fetch shares nothing between calls (see Ayar::yeni_istemci); its handles are kept
// only so that the parsed certificate store is reused.
TutamacHavuzu& sinirli_tutamaclar() {
  static TutamacHavuzu* havuz = new TutamacHavuzu;
  return *havuz;
}

// One handle for one request; a request started from inside a callback of another one takes a
// handle of its own from the pool.
class Kira {
 public:
  explicit Kira(TutamacHavuzu& havuz) : havuz_(havuz), tutamac_(havuz.al()) {}
  ~Kira() {
    if (tutamac_ != nullptr) havuz_.birak(tutamac_);
  }
  Kira(const Kira&) = delete;
  Kira& operator=(const Kira&) = delete;
  CURL* tutamac() const { return tutamac_; }

 private:
  TutamacHavuzu& havuz_;
  CURL* tutamac_;
};

// Collects a body in memory, keeping at most `sinir` bytes.
struct Toplayici {
  explicit Toplayici(std::uint64_t sinir) : sinir(sinir) {
    dinleyici.parca = [this](std::string_view parca) -> Bos {
      std::uint64_t yer = this->sinir - govde.size();
      if (parca.size() <= yer) {
        govde.append(parca);
        return {};
      }
      govde.append(parca.substr(0, static_cast<std::size_t>(yer)));
      kesildi = true;
      return hata("body limit reached");
    };
  }
  Toplayici(const Toplayici&) = delete;
  Toplayici& operator=(const Toplayici&) = delete;

  HttpSonuc<Yanit> sonuc(HttpSonuc<long> durum) {
    if (durum) return Yanit{*durum, std::move(govde), false};
    if (durum.error().tur == HataTuru::iptal && kesildi) {
      return Yanit{durum.error().durum, std::move(govde), true};
    }
    return Beklenmeyen(std::move(durum.error()));
  }

  std::uint64_t sinir;
  std::string govde;
  bool kesildi = false;
  AkisDinleyici dinleyici;
};

}  // namespace

HttpSonuc<long> indir_akis(const std::string& adres, const AkisDinleyici& dinleyici,
                           const Basliklar& basliklar, std::chrono::milliseconds okuma_suresi) {
  PaylasilanIstemci& istemci = indirme_istemcisi();
  Kira kira(indirme_tutamaclari());
  return calistir(kira.tutamac(), istemci.paylasim(), indirme_ayari,
                  Istek{adres, basliklar, nullptr, std::nullopt, okuma_suresi}, dinleyici);
}

HttpSonuc<Yanit> indir_bellege(const std::string& adres, const Basliklar& basliklar,
                               std::uint64_t sinir, std::chrono::milliseconds okuma_suresi,
                               const DurdurmaIstegi& durdurma) {
  Toplayici toplayici(sinir);
  toplayici.dinleyici.durdurma = durdurma;
  return toplayici.sonuc(indir_akis(adres, toplayici.dinleyici, basliklar, okuma_suresi));
}

Sonuc<std::string> fetch_bounded(const std::string& address, std::uint64_t limit) {
  if (!harfleri_esit_baslar(address, "https://")) {
    return hata(address + ": only https addresses are fetched");
  }
  curl_hazirla();
  Kira kira(sinirli_tutamaclar());
  std::string govde;
  AkisDinleyici dinleyici;
  dinleyici.durum = [&](long durum) -> Bos {
    if (durum >= 400) return hata(address + ": HTTP status " + std::to_string(durum));
    return {};
  };
  dinleyici.parca = [&](std::string_view parca) -> Bos {
    if (parca.size() > limit - govde.size()) {
      return hata(address + ": larger than " + std::to_string(limit) + " bytes");
    }
    govde.append(parca);
    return {};
  };
  const Basliklar basliklar;
  auto sonuc = calistir(kira.tutamac(), nullptr, sinirli_ayar,
                        Istek{address, basliklar, nullptr, std::nullopt}, dinleyici);
  if (sonuc) return govde;
  if (sonuc.error().tur == HataTuru::iptal) return hata(std::move(sonuc.error().metin));
  return hata(address + ": " + sonuc.error().metin);
}

HttpSonuc<Yanit> api_gonder(const ApiIstegi& istek) {
  PaylasilanIstemci& istemci = api_istemcisi();
  Kira kira(api_tutamaclari());
  Toplayici toplayici(istek.sinir);
  Istek ic{istek.adres, istek.basliklar, &istek.govde, istek.toplam_sure};
  return toplayici.sonuc(
      calistir(kira.tutamac(), istemci.paylasim(), api_ayari, ic, toplayici.dinleyici));
}

void guven_kaynaklarini_ayarla(GuvenKaynaklari kaynaklar) {
  GuvenDeposu& guven = guven_deposu();
  std::lock_guard kilit(guven.kilit);
  guven.kaynaklar = std::move(kaynaklar);
}

Bos guvenilir_ca_ekle(const std::filesystem::path& pem) {
  auto metin = dosya_oku(pem);
  if (!metin) return hata(metin.error());
  std::vector<X509*> okunan = pem_sertifikalari(*metin);
  if (okunan.empty()) return hata(yol_metni(pem) + ": no certificate in it");
  GuvenDeposu& guven = guven_deposu();
  std::lock_guard kilit(guven.kilit);
  guven.ekler.insert(guven.ekler.end(), okunan.begin(), okunan.end());
  return {};
}

}  // namespace velto::http
