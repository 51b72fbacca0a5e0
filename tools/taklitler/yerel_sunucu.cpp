#include "taklitler/yerel_sunucu.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "base/http.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto::deneme {

namespace {

constexpr auto en_uzun_bekleme = std::chrono::seconds(10);

// ---- The test certificate authority ----------------------------------------------------------

[[noreturn]] void olmadi(const char* ne) {
  std::fprintf(stderr, "test certificates: %s failed\n", ne);
  std::abort();
}

void uzanti_ekle(X509* sertifika, X509V3_CTX* baglam, int nid, const char* deger) {
  X509_EXTENSION* uzanti = X509V3_EXT_conf_nid(nullptr, baglam, nid, deger);
  if (uzanti == nullptr || X509_add_ext(sertifika, uzanti, -1) != 1) olmadi(deger);
  X509_EXTENSION_free(uzanti);
}

// A certificate for `anahtar` named `ad`, signed by `veren` (itself when null) with its key.
X509* sertifika_yap(EVP_PKEY* anahtar, const char* ad, long seri, X509* veren,
                    EVP_PKEY* veren_anahtari, bool yetkili) {
  X509* s = X509_new();
  if (s == nullptr) olmadi("X509_new");
  X509_set_version(s, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(s), seri);
  X509_gmtime_adj(X509_getm_notBefore(s), -3600);
  X509_gmtime_adj(X509_getm_notAfter(s), 3600L * 24 * 365);
  X509_set_pubkey(s, anahtar);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(s), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(ad), -1, -1, 0);
  X509* imzalayan = veren != nullptr ? veren : s;
  X509_set_issuer_name(s, X509_get_subject_name(imzalayan));
  X509V3_CTX baglam;
  X509V3_set_ctx_nodb(&baglam);
  X509V3_set_ctx(&baglam, imzalayan, s, nullptr, nullptr, 0);
  uzanti_ekle(s, &baglam, NID_subject_key_identifier, "hash");
  uzanti_ekle(s, &baglam, NID_authority_key_identifier, "keyid:always");
  if (yetkili) {
    uzanti_ekle(s, &baglam, NID_basic_constraints, "critical,CA:TRUE");
    uzanti_ekle(s, &baglam, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    uzanti_ekle(s, &baglam, NID_basic_constraints, "critical,CA:FALSE");
    uzanti_ekle(s, &baglam, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    uzanti_ekle(s, &baglam, NID_ext_key_usage, "serverAuth");
    uzanti_ekle(s, &baglam, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  if (X509_sign(s, veren_anahtari != nullptr ? veren_anahtari : anahtar, EVP_sha256()) == 0) {
    olmadi("X509_sign");
  }
  return s;
}

struct SunucuKimligi {
  EVP_PKEY* anahtar = nullptr;
  X509* sertifika = nullptr;
  std::filesystem::path ca_pem;
};

struct DenemeSertifikalari {
  GeciciKlasor klasor{"velto-ca"};
  SunucuKimligi guvenilen;
  SunucuKimligi yabanci;

  ~DenemeSertifikalari() {
    for (SunucuKimligi* k : {&guvenilen, &yabanci}) {
      X509_free(k->sertifika);
      EVP_PKEY_free(k->anahtar);
    }
  }
};

// A fresh authority, its PEM file in `klasor` and a server certificate issued by it.
SunucuKimligi kimlik_yap(const std::filesystem::path& klasor, const char* ca_adi) {
  SunucuKimligi k;
  EVP_PKEY* ca_anahtari = EVP_EC_gen("P-256");
  k.anahtar = EVP_EC_gen("P-256");
  if (ca_anahtari == nullptr || k.anahtar == nullptr) olmadi("EVP_EC_gen");
  X509* ca = sertifika_yap(ca_anahtari, ca_adi, 1, nullptr, nullptr, true);
  k.sertifika = sertifika_yap(k.anahtar, "127.0.0.1", 2, ca, ca_anahtari, false);

  k.ca_pem = klasor / (std::string(ca_adi) + ".pem");
  std::FILE* dosya = std::fopen(k.ca_pem.string().c_str(), "wb");
  if (dosya == nullptr || PEM_write_X509(dosya, ca) != 1) olmadi("writing the CA file");
  std::fclose(dosya);
  X509_free(ca);
  EVP_PKEY_free(ca_anahtari);
  return k;
}

// Made once per process, on first use; servers of any test may use them. The folder with the
// PEM files goes when the process ends.
DenemeSertifikalari& sertifikalar() {
  static DenemeSertifikalari s;
  static const bool hazir = [] {
    s.guvenilen = kimlik_yap(s.klasor.yol(), "velto-deneme-ca");
    s.yabanci = kimlik_yap(s.klasor.yol(), "velto-yabanci-ca");
    auto eklendi = http::guvenilir_ca_ekle(s.guvenilen.ca_pem);
    if (!eklendi) olmadi(eklendi.error().c_str());
    return true;
  }();
  (void)hazir;
  return s;
}

AlinanIstek donustur(const httplib::Request& istek) {
  AlinanIstek alinan;
  alinan.yontem = istek.method;
  alinan.yol = istek.path;
  alinan.hedef = istek.target;
  alinan.govde = istek.body;
  alinan.uzak_port = istek.remote_port;
  for (const auto& [ad, deger] : istek.headers) alinan.basliklar.emplace_back(ad, deger);
  return alinan;
}

bool harfsiz_esit(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string AlinanIstek::baslik(std::string_view ad) const {
  for (const auto& [a, deger] : basliklar) {
    if (harfsiz_esit(a, ad)) return deger;
  }
  return "";
}

bool AlinanIstek::baslik_var(std::string_view ad) const {
  for (const auto& cift : basliklar) {
    if (harfsiz_esit(cift.first, ad)) return true;
  }
  return false;
}

const std::filesystem::path& deneme_ca_pem() {
  return sertifikalar().guvenilen.ca_pem;
}
const std::filesystem::path& yabanci_ca_pem() {
  return sertifikalar().yabanci.ca_pem;
}

using Rota = std::function<void(const httplib::Request&, httplib::Response&, const AlinanIstek&)>;

struct YerelSunucu::Ic {
  Tur tur;
  std::unique_ptr<httplib::Server> sunucu;
  std::thread dinleyici;
  int port = 0;

  mutable std::mutex kilit;
  std::map<std::string, Rota, std::less<>> rotalar;
  std::map<std::string, Rota, std::less<>> onek_rotalari;
  std::vector<AlinanIstek> istekler;
  std::condition_variable durma_isareti;
  bool duruyor = false;
  bool durdu = false;

  // Waits until the server stops or the time passes; true when it stops.
  bool bekle(std::chrono::milliseconds en_cok) {
    std::unique_lock k(kilit);
    return durma_isareti.wait_for(k, en_cok, [this] { return duruyor; });
  }

  void isle(const httplib::Request& istek, httplib::Response& cevap) {
    AlinanIstek alinan = donustur(istek);
    Rota rota;
    {
      std::lock_guard k(kilit);
      istekler.push_back(alinan);
      auto bulunan = rotalar.find(istek.path);
      if (bulunan != rotalar.end()) rota = bulunan->second;
      std::size_t en_uzun = 0;
      for (const auto& [onek, onek_rotasi] : onek_rotalari) {
        if (bulunan != rotalar.end() || !istek.path.starts_with(onek)) continue;
        if (onek.size() < en_uzun) continue;
        en_uzun = onek.size();
        rota = onek_rotasi;
      }
    }
    if (!rota) {
      cevap.status = 404;
      cevap.set_content("not found", "text/plain");
      return;
    }
    rota(istek, cevap, alinan);
  }

  void rota_ekle(const std::string& yol, Rota rota) {
    std::lock_guard k(kilit);
    rotalar[yol] = std::move(rota);
  }
};

YerelSunucu::YerelSunucu(Tur tur, Baglanti baglanti, int port) : ic_(std::make_unique<Ic>()) {
  ic_->tur = tur;
  if (tur != Tur::http) {
    DenemeSertifikalari& s = sertifikalar();
    SunucuKimligi& k = tur == Tur::https ? s.guvenilen : s.yabanci;
    ic_->sunucu = std::make_unique<httplib::SSLServer>(k.sertifika, k.anahtar);
  } else {
    ic_->sunucu = std::make_unique<httplib::Server>();
  }
  httplib::Server& sunucu = *ic_->sunucu;
  if (!sunucu.is_valid()) olmadi("starting the test server");
  sunucu.set_keep_alive_max_count(baglanti == Baglanti::tut ? 100 : 1);
  sunucu.set_keep_alive_timeout(1);
  sunucu.set_read_timeout(10, 0);
  sunucu.set_write_timeout(2, 0);
  auto isleyici = [ic = ic_.get()](const httplib::Request& istek, httplib::Response& cevap) {
    ic->isle(istek, cevap);
  };
  sunucu.Get(".*", isleyici);
  sunucu.Post(".*", isleyici);
  sunucu.Put(".*", isleyici);
  sunucu.Delete(".*", isleyici);
  sunucu.Patch(".*", isleyici);

  if (port == 0) {
    ic_->port = sunucu.bind_to_any_port("127.0.0.1");
  } else if (sunucu.bind_to_port("127.0.0.1", port)) {
    ic_->port = port;
  }
  if (ic_->port <= 0) {
    olmadi(("binding the test server to port " + std::to_string(port)).c_str());
  }
  ic_->dinleyici = std::thread([&sunucu] { sunucu.listen_after_bind(); });
  // stop() only acts on a running server; wait until it runs so the destructor can stop it.
  const auto son = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!sunucu.is_running() && std::chrono::steady_clock::now() < son) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!sunucu.is_running()) olmadi("running the test server");
}

YerelSunucu::~YerelSunucu() {
  durdur();
}

void YerelSunucu::durdur() {
  {
    std::lock_guard k(ic_->kilit);
    if (ic_->durdu) return;
    ic_->durdu = true;
    ic_->duruyor = true;
  }
  ic_->durma_isareti.notify_all();
  ic_->sunucu->stop();
  if (ic_->dinleyici.joinable()) ic_->dinleyici.join();
}

int YerelSunucu::port() const {
  return ic_->port;
}

std::string YerelSunucu::taban() const {
  return std::string(ic_->tur == Tur::http ? "http" : "https") +
         "://127.0.0.1:" + std::to_string(ic_->port);
}

std::string YerelSunucu::adres(std::string_view yol) const {
  return taban() + std::string(yol);
}

void YerelSunucu::yanit(const std::string& yol, int durum, std::string govde,
                        BaslikCiftleri basliklar) {
  isle(yol, [cevap = Cevap{durum, std::move(govde), std::move(basliklar)}](const AlinanIstek&) {
    return cevap;
  });
}

void YerelSunucu::isle(const std::string& yol, std::function<Cevap(const AlinanIstek&)> isleyici) {
  ic_->rota_ekle(yol,
                 [isleyici = std::move(isleyici)](const httplib::Request&, httplib::Response& cevap,
                                                  const AlinanIstek& alinan) {
                   Cevap c = isleyici(alinan);
                   cevap.status = c.durum;
                   for (const auto& [ad, deger] : c.basliklar) cevap.set_header(ad, deger);
                   cevap.body = std::move(c.govde);
                 });
}

void YerelSunucu::onekle_isle(const std::string& onek,
                              std::function<Cevap(const AlinanIstek&)> isleyici) {
  std::lock_guard k(ic_->kilit);
  ic_->onek_rotalari[onek] = [isleyici = std::move(isleyici)](const httplib::Request&,
                                                              httplib::Response& cevap,
                                                              const AlinanIstek& alinan) {
    Cevap c = isleyici(alinan);
    cevap.status = c.durum;
    for (const auto& [ad, deger] : c.basliklar) cevap.set_header(ad, deger);
    cevap.body = std::move(c.govde);
  };
}

void YerelSunucu::yonlendir(const std::string& yol, const std::string& hedef, int durum) {
  ic_->rota_ekle(yol, [hedef, durum](const httplib::Request&, httplib::Response& cevap,
                                     const AlinanIstek&) { cevap.set_redirect(hedef, durum); });
}

void YerelSunucu::yarim(const std::string& yol, std::string ilk_kisim, std::size_t toplam_boy,
                        Kesinti kesinti) {
  Ic* ic = ic_.get();
  ic_->rota_ekle(yol, [ic, ilk_kisim, toplam_boy, kesinti](
                          const httplib::Request&, httplib::Response& cevap, const AlinanIstek&) {
    cevap.set_content_provider(
        toplam_boy, "application/octet-stream",
        [ic, ilk_kisim, kesinti](std::size_t konum, std::size_t, httplib::DataSink& hedef) {
          if (konum == 0 && !ilk_kisim.empty()) {
            hedef.write(ilk_kisim.data(), ilk_kisim.size());
            return true;
          }
          if (kesinti == Kesinti::durakla) ic->bekle(en_uzun_bekleme);
          return false;
        });
  });
}

void YerelSunucu::cevapsiz(const std::string& yol) {
  Ic* ic = ic_.get();
  ic_->rota_ekle(yol, [ic](const httplib::Request&, httplib::Response& cevap, const AlinanIstek&) {
    ic->bekle(en_uzun_bekleme);
    cevap.status = 503;
  });
}

void YerelSunucu::damla(const std::string& yol, std::vector<std::string> parcalar,
                        std::chrono::milliseconds ara) {
  Ic* ic = ic_.get();
  std::size_t toplam = 0;
  for (const std::string& p : parcalar) toplam += p.size();
  ic_->rota_ekle(yol, [ic, parcalar, ara, toplam](const httplib::Request&, httplib::Response& cevap,
                                                  const AlinanIstek&) {
    auto sira = std::make_shared<std::size_t>(0);
    cevap.set_content_provider(
        toplam, "application/octet-stream",
        [ic, parcalar, ara, sira](std::size_t, std::size_t, httplib::DataSink& hedef) {
          if (*sira >= parcalar.size()) return false;
          if (*sira > 0 && ic->bekle(ara)) return false;
          const std::string& parca = parcalar[(*sira)++];
          hedef.write(parca.data(), parca.size());
          return true;
        });
  });
}

int YerelSunucu::istek_sayisi(std::string_view yol) const {
  std::lock_guard k(ic_->kilit);
  int sayi = 0;
  for (const AlinanIstek& istek : ic_->istekler) sayi += istek.yol == yol ? 1 : 0;
  return sayi;
}

std::vector<AlinanIstek> YerelSunucu::istekler() const {
  std::lock_guard k(ic_->kilit);
  return ic_->istekler;
}

}  // namespace velto::deneme
