// Mod index benchmark: signed indexes of 1,000, 10,000 and 30,000 realistic projects (summaries,
// 1-4 versions each with dependencies and signatures, author keys, icons, revocations) served by a
// local signed-distribution host over HTTPS, listed by mod_listesi as the mods page does: the
// first listing into an empty data folder (download and refresh), a listing with an empty
// in-process cache and the index on disk, a second listing within the reuse time, and listings
// after the player switched a mod on or off (the cards made again from the cached index). Next to
// them, python3's json.load of the same file in the same run. Prints figures, and for 30,000
// projects the listing from disk next to what it may cost; asserts nothing.
//
//   dizin_bench [--klasor DIR] [--projeler 1000,10000,30000] [--tur N]   (N rounds, default 5;
//   times are the median of the rounds)
//
// The host is this program started again with --sunucu, in a process of its own, so that its
// memory and processor time are not counted as the launcher's; each listing runs in a new process
// (this program with --listele), as a new launcher would.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/base64.hpp"
#include "base/hex.hpp"
#include "base/http.hpp"
#include "base/ozet.hpp"
#include "bench_ortak.hpp"
#include "core/hata_yazimi.hpp"
#include "mods/dizin.hpp"
#include "mods/kayit.hpp"
#include "taklitler/ed25519.hpp"

namespace {

namespace fs = std::filesystem;
using namespace velto::bench;
using Json = nlohmann::json;
using velto::deneme::AnahtarCifti;

// What the listing from disk may cost at 30,000 projects: processor time, and the growth of
// resident memory as a multiple of the index file.
constexpr std::size_t hedef_proje_sayisi = 30'000;
constexpr double hedef_islemci = 0.3;
constexpr double hedef_bellek_orani = 3;

struct Ayarlar {
  fs::path klasor = fs::temp_directory_path() / "velto-dizin-bench";
  std::vector<std::size_t> projeler = {1'000, 10'000, 30'000};
  int tur = 5;
};

// ---- figures ---------------------------------------------------------------------------------

// Processor time of this process so far. On a busy machine it says more than the wall clock.
double islemci() {
  return kendi_islemci_suresi();
}

// ---- the index -------------------------------------------------------------------------------

const std::vector<std::string> kelimeler = {
    "Adds",    "better",  "caves",    "with",   "new",      "ores",      "and",    "mobs",
    "Makes",   "the",     "nether",   "richer", "farming",  "tweaks",    "for",    "servers",
    "Işıklı",  "mağara",  "yapıları", "ve",     "köyler",   "Optimises", "chunk",  "rendering",
    "shaders", "küçük",   "ağaçlar",  "biome",  "Çiçekli",  "dünyalar",  "quests", "storage",
    "wasm",    "client",  "friendly", "light",  "textures", "music",     "boats",  "\"quoted\""};

std::string cumle(Uretec& u, std::size_t kelime_sayisi) {
  std::string s;
  for (std::size_t i = 0; i < kelime_sayisi; ++i) {
    if (i > 0) s += ' ';
    s += u.sec(kelimeler);
  }
  return s;
}

std::string rastgele_base64(Uretec& u, std::size_t bayt) {
  std::string ham(bayt, '\0');
  for (char& c : ham) c = static_cast<char>(u.sonraki());
  return velto::base64_yaz(ham);
}

// A minisign signature text of the published shape (its bytes are not checked here).
std::string imza_metni(Uretec& u, const std::string& dosya) {
  return "untrusted comment: signature from minisign secret key\n" + rastgele_base64(u, 74) +
         "\ntrusted comment: timestamp:17" + std::to_string(u.aralik(10000000, 99999999)) +
         "\tfile:" + dosya + "\thashed\n" + rastgele_base64(u, 64) + "\n";
}

std::string proje_id(std::size_t i) {
  return "mod_" + std::to_string(i);
}

// `n` projects: mostly mods, some shader and resource packs, a few for other game versions or
// this client's deny list; every hundredth file revoked by digest and every five hundredth
// project revoked by id.
std::string dizin_uret(std::size_t n, const std::string& taban) {
  Uretec u{0x9e3779b97f4a7c15ull ^ n};
  Json projeler = Json::array();
  Json iptaller = Json::array();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string id = proje_id(i);
    Json p;
    p["id"] = id;
    p["name"] = cumle(u, u.aralik(1, 3)) + (u.olasilik(1) ? " (assets)" : "");
    p["summary"] = cumle(u, u.aralik(5, 16));
    Json yazarlar = Json::array();
    for (std::uint64_t y = u.aralik(1, 3); y > 0; --y) yazarlar.push_back(u.sec(kelimeler));
    if (u.olasilik(2)) yazarlar = {"Kestrel"};
    p["authors"] = yazarlar;
    p["source"] = (u.olasilik(50) ? "https://github.com/" : "https://gitlab.com/") +
                  u.sec(kelimeler) + "/" + id;
    p["downloads"] = u.aralik(0, 2'000'000);
    p["license"] = u.sec(std::vector<std::string>{"MIT", "LGPL-3.0-only", "ARR", "Apache-2.0"});
    const std::uint64_t tur = u.aralik(0, 99);
    p["kind"] = tur < 80 ? "mod" : tur < 88 ? "shader" : tur < 97 ? "resourcepack" : "datapack";
    const bool imzali = u.olasilik(25);
    if (imzali) p["key"] = rastgele_base64(u, 42);
    if (u.olasilik(70)) p["icon"] = taban + "icons/" + id + ".png";
    Json surumler = Json::array();
    const std::uint64_t surum_sayisi = u.olasilik(45) ? 1 : u.aralik(1, 4);
    for (std::uint64_t v = surum_sayisi; v > 0; --v) {
      const std::string surum = std::to_string(v) + "." + std::to_string(u.aralik(0, 20)) + "." +
                                std::to_string(u.aralik(0, 9));
      const std::string dosya = id + "-" + surum + (tur < 80 ? ".kmod" : ".zip");
      Json s;
      s["game"] = u.olasilik(85) ? "26.3" : "1.21";
      s["version"] = surum;
      s["side"] = u.olasilik(60) ? "client" : "both";
      s["dependencies"] = Json::array();
      for (std::uint64_t d = u.aralik(0, 3); d > 0; --d) {
        s["dependencies"].push_back(proje_id(u.aralik(0, n - 1)));
      }
      std::string sha(32, '\0');
      for (char& c : sha) c = static_cast<char>(u.sonraki());
      Json f = {{"name", dosya},
                {"url", taban + "files/" + dosya},
                {"sha256", velto::hex_yaz(sha)},
                {"size", u.aralik(2'000, 40'000'000)}};
      if (imzali) f["signature"] = imza_metni(u, dosya);
      s["file"] = std::move(f);
      if (u.olasilik(1)) {
        iptaller.push_back({{"sha256", s["file"]["sha256"]}, {"reason", "zararlı yazılım"}});
      }
      surumler.push_back(std::move(s));
    }
    p["versions"] = std::move(surumler);
    if (i % 500 == 7) iptaller.push_back({{"id", id}, {"reason", "yazarı kaldırdı"}});
    projeler.push_back(std::move(p));
  }
  return Json{{"schema", 1}, {"projects", std::move(projeler)}, {"revoked", std::move(iptaller)}}
      .dump();
}

// ---- the signed host -------------------------------------------------------------------------

std::string zarf(std::string_view rol, const std::string& yuk, const AnahtarCifti& imzalayan) {
  const std::string girdi = "kestrel dist v2 " + std::string(rol) + "\n" + yuk;
  return Json{{"payload", velto::base64_yaz(yuk)},
              {"signatures", {velto::deneme::imzala_base64(imzalayan, girdi)}}}
      .dump();
}

void yaz(const fs::path& yol, std::string_view baytlar) {
  fs::create_directories(yol.parent_path());
  std::ofstream(yol, std::ios::binary | std::ios::trunc)
      .write(baytlar.data(), static_cast<std::streamsize>(baytlar.size()));
}

struct Anahtarlar {
  AnahtarCifti kok = velto::deneme::anahtar_cifti_tohumdan(std::string(32, 'k'));
  AnahtarCifti liste = velto::deneme::anahtar_cifti_tohumdan(std::string(32, 'l'));
  std::string kok_metni() const { return "# bench root\nthreshold 1\n" + kok.acik_base64() + "\n"; }
};

// Publishes the roles document, the index and a registry list pinning it under `kok`.
void yayinla(const fs::path& kok, const std::string& taban, const std::string& dizin,
             const Anahtarlar& a) {
  Json roller;
  roller["format"] = 2;
  roller["role"] = "roles";
  roller["epoch"] = 1;
  roller["seq"] = 1;
  roller["issued_at"] = nullptr;
  roller["root"] = {{"keys", {a.kok.acik_base64()}}, {"threshold", 1}};
  roller["releases"] = Json::array();
  roller["launcher"] = Json::array();
  roller["registry"] = {a.liste.acik_base64()};
  roller["floors"] = {{"releases", 0}, {"registry", 0}};
  yaz(kok / "dist" / "roles-1.json", zarf("roles", roller.dump(), a.kok));

  const std::string sha = velto::sha256_hex(dizin);
  yaz(kok / "objects" / sha, dizin);
  Json liste;
  liste["format"] = 2;
  liste["role"] = "registry";
  liste["epoch"] = 1;
  liste["seq"] = 1;
  liste["issued_at"] = "2026-12-01T10:00:00Z";
  liste["bases"] = {taban + "{tag}/{file}"};
  liste["index"] = {{"sha256", sha}, {"size", dizin.size()}};
  yaz(kok / "dist" / "registry.json", zarf("registry", liste.dump(), a.liste));
}

// Serves the files of `klasor`/sunucu as they are. Without TCP_NODELAY the body of each small
// answer would wait for the acknowledgement of its header (about 40 ms per request on loopback),
// which is this host's delay, not the listing's.
int sunucu_calistir(const fs::path& klasor) {
  return velto::bench::sunucu_calistir(klasor, [&klasor](httplib::SSLServer& sunucu) {
    sunucu.set_tcp_nodelay(true);
    return sunucu.set_mount_point("/", (klasor / "sunucu").string());
  });
}

// ---- the runs --------------------------------------------------------------------------------

// A player with a few mods installed: records, switched-on lines and a log blaming one of them.
void oyuncu_hazirla(const fs::path& veri, std::size_t n) {
  const fs::path oyun = veri / "oyun";
  fs::create_directories(oyun);
  velto::mods::Kayitlar kayitlar;
  for (std::size_t i = 0; i < std::min<std::size_t>(n, 40); i += 2) {
    velto::mods::Kayit k;
    k.tur = velto::mods::Tur::istemci;
    k.surum = "1.0.0";
    k.dosya = proje_id(i) + ".kmod";
    k.sha256 = std::string(64, 'a');
    k.ad = proje_id(i);
    if (i % 6 == 0) k.neden = "gerektirdiği mod_1 modu açık değil";
    kayitlar[proje_id(i)] = k;
    (void)velto::mods::mod_satirini_yaz(oyun, proje_id(i),
                                        i % 6 == 0 ? velto::mods::Satir::kapali
                                                   : velto::mods::Satir::acik);
  }
  (void)velto::mods::kayitlari_yaz(oyun, kayitlar);
  yaz(veri / "oyun-cikti.log", "[main] mod load refused: " + proje_id(2) + " bad import\n");
}

// One listing as a new launcher process makes it (empty in-process cache, answer printed), then
// further listings in the same process within the reuse time (answer built, not printed). Runs
// in a process of its own, so that its peak memory is this listing's alone. Prints
// "seconds cpu-seconds peak-growth baseline cache-seconds cache-cpu-seconds changed-seconds
// changed-cpu-seconds answer-bytes answer-sha256" or "HATA text".
int listeleme_sureci(const fs::path& veri, const std::string& taban, const fs::path& kok_dosyasi,
                     const fs::path& sertifika, int tekrar) {
  if (auto g = velto::http::guvenilir_ca_ekle(sertifika); !g) {
    std::cout << "HATA " << g.error() << "\n";
    return 1;
  }
  std::stringstream kok;
  kok << std::ifstream(kok_dosyasi).rdbuf();
  // The cache of this launcher process's context, empty at its start.
  velto::mods::DizinOnbellegi onbellek;
  const velto::mods::DizinKaynagi kaynak{.kok_anahtarlar = kok.str(),
                                         .tabanlar = {taban + "{tag}/{file}"},
                                         .saat = {},
                                         .onbellek = &onbellek};

  tepe_bellek_sifirla();
  const std::uint64_t once = bellek("VmRSS:");
  const double islemci_once = islemci();
  const auto bas = Saat::now();
  auto liste = velto::mods::mod_listesi(veri, false, kaynak);
  if (!liste) {
    std::cout << "HATA " << liste.error() << "\n";
    return 1;
  }
  // The printed line is made from a copy of the text, as the command runner makes it.
  const std::string cevap = **liste;
  const double sure = saniye(Saat::now() - bas);
  const double sure_islemci = islemci() - islemci_once;
  const std::uint64_t tepe = bellek("VmHWM:") - once;
  liste = {};

  // The best wall and CPU time of `tekrar` listings, each after `once` (outside the timing).
  struct EnIyi {
    double sure = 1e9, islemci = 1e9;
  };
  const auto tekrarla = [&](const std::function<void(int)>& once) -> std::optional<EnIyi> {
    EnIyi en;
    for (int i = 0; i < tekrar; ++i) {
      once(i);
      const double i_once = islemci();
      const auto b = Saat::now();
      auto l = velto::mods::mod_listesi(veri, false, kaynak);
      en.sure = std::min(en.sure, saniye(Saat::now() - b));
      en.islemci = std::min(en.islemci, islemci() - i_once);
      if (!l) {
        std::cout << "HATA " << l.error() << "\n";
        return std::nullopt;
      }
    }
    return en;
  };

  const auto onbellekten = tekrarla([](int) {});
  if (!onbellekten) return 1;
  // The player switches a mod on and off between listings: the cards are made again each time.
  // The mod starts and ends switched off, which shows the same cards as no line at all.
  const auto anahtar = [&veri](bool acik) {
    (void)velto::mods::mod_satirini_yaz(
        veri / "oyun", proje_id(1), acik ? velto::mods::Satir::acik : velto::mods::Satir::kapali);
  };
  anahtar(false);
  (void)velto::mods::mod_listesi(veri, false, kaynak);
  const auto degisince = tekrarla([&](int i) { anahtar(i % 2 == 0); });
  if (!degisince) return 1;
  anahtar(false);
  std::cout << sure << " " << sure_islemci << " " << tepe << " " << once << " "
            << onbellekten->sure << " " << onbellekten->islemci << " " << degisince->sure << " "
            << degisince->islemci << " " << cevap.size()
            << " " << velto::sha256_hex(cevap).substr(0, 16) << "\n";
  return 0;
}

// The figures of one kind of listing over the rounds; times are given as their median, which a
// busy machine moves less than the best or the mean.
struct Olcum {
  std::vector<double> sure, islemci, onbellek, onbellek_islemci, degisen, degisen_islemci;
  std::uint64_t tepe = 0;  // the largest of the rounds
  std::uint64_t taban = 0;
  std::uint64_t cevap = 0;
  std::string ozet;
  std::string hata;
};

double ortanca(std::vector<double> degerler) {
  if (degerler.empty()) return 0;
  std::sort(degerler.begin(), degerler.end());
  const std::size_t orta = degerler.size() / 2;
  return degerler.size() % 2 == 1 ? degerler[orta] : (degerler[orta - 1] + degerler[orta]) / 2;
}

void olcum_ekle(Olcum& o, const std::string& satir) {
  std::istringstream s(satir);
  double sure, islemci_, onbellek, onbellek_islemci, degisen, degisen_islemci;
  std::uint64_t tepe, taban, cevap;
  std::string ozet;
  if (satir.starts_with("HATA ") ||
      !(s >> sure >> islemci_ >> tepe >> taban >> onbellek >> onbellek_islemci >> degisen >>
        degisen_islemci >> cevap >> ozet)) {
    o.hata = satir.empty() ? "the listing process gave nothing" : satir;
    return;
  }
  o.sure.push_back(sure);
  o.islemci.push_back(islemci_);
  o.onbellek.push_back(onbellek);
  o.onbellek_islemci.push_back(onbellek_islemci);
  o.degisen.push_back(degisen);
  o.degisen_islemci.push_back(degisen_islemci);
  o.tepe = std::max(o.tepe, tepe);
  o.taban = std::max(o.taban, taban);
  o.cevap = cevap;
  o.ozet = ozet;
}

std::string komut_ciktisi(const std::string& komut) {
  FILE* boru = popen(komut.c_str(), "r");
  if (boru == nullptr) return "";
  std::string cikti;
  char tampon[512];
  while (std::fgets(tampon, sizeof tampon, boru) != nullptr) cikti += tampon;
  pclose(boru);
  while (!cikti.empty() && cikti.back() == '\n') cikti.pop_back();
  return cikti;
}

std::string tirnakla(const std::string& s) {
  std::string sonuc = "'";
  for (char c : s) sonuc += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return sonuc + "'";
}

// Wall and processor seconds of json.load in python3.
std::pair<double, double> python_json_load(const fs::path& dosya) {
  const std::string cikti = komut_ciktisi(
      "python3 -c 'import json,sys,time; f=open(sys.argv[1],\"rb\"); t=time.perf_counter(); "
      "c=time.process_time(); json.load(f); "
      "print(time.perf_counter()-t, time.process_time()-c)' " +
      tirnakla(dosya.string()));
  std::istringstream s(cikti);
  double duvar = -1, islemci_ = -1;
  s >> duvar >> islemci_;
  return {duvar, islemci_};
}

std::string ms(double saniye_) {
  return sayi(saniye_ * 1000, 1) + " ms";
}

std::optional<Ayarlar> ayarlari_oku(int argc, char** argv) {
  Ayarlar a;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string ad = argv[i];
    const std::string deger = argv[i + 1];
    if (ad == "--klasor") {
      a.klasor = fs::absolute(deger);
    } else if (ad == "--tur") {
      a.tur = std::atoi(deger.c_str());
    } else if (ad == "--projeler") {
      a.projeler.clear();
      std::stringstream parcalar(deger);
      for (std::string parca; std::getline(parcalar, parca, ',');) {
        std::size_t n = 0;
        std::from_chars(parca.data(), parca.data() + parca.size(), n);
        if (n > 0) a.projeler.push_back(n);
      }
    } else {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0 || a.tur <= 0 || a.projeler.empty()) return std::nullopt;
  return a;
}

int calistir(const Ayarlar& a) {
  fs::create_directories(a.klasor);
  if (!sertifika_hazirla(a.klasor)) {
    std::cerr << "openssl could not make the test certificate\n";
    return 1;
  }
  fs::remove_all(a.klasor / "sunucu");
  fs::create_directories(a.klasor / "sunucu");
  const std::string program = fs::canonical("/proc/self/exe").string();
  const auto sunucu = sunucuyu_baslat(a.klasor, {"--sunucu", a.klasor.string()});
  if (!sunucu) {
    std::cerr << "the host did not start\n";
    return 1;
  }
  const int port = sunucu->port;

  const Anahtarlar anahtarlar;
  const fs::path kok_dosyasi = a.klasor / "kok-anahtarlar.txt";
  yaz(kok_dosyasi, anahtarlar.kok_metni());
  std::cout << "mod index listing, median of " << a.tur << " rounds, each listing in a new "
            << "process; peak = the largest growth of resident memory during the listing\n";
  bool hepsi_basarili = true;
  for (std::size_t n : a.projeler) {
    const std::string taban =
        "https://127.0.0.1:" + std::to_string(port) + "/s" + std::to_string(n) + "/";
    const fs::path kok = a.klasor / "sunucu" / ("s" + std::to_string(n));
    std::uint64_t dizin_boyu = 0;
    fs::path dizin_dosyasi;
    {
      const std::string dizin = dizin_uret(n, taban);
      yayinla(kok, taban, dizin, anahtarlar);
      dizin_boyu = dizin.size();
      dizin_dosyasi = kok / "objects" / velto::sha256_hex(dizin);
    }
    const fs::path veri = a.klasor / "veri" / ("s" + std::to_string(n));
    const std::string komut = tirnakla(program) + " --listele " + tirnakla(veri.string()) + " " +
                              tirnakla(taban) + " " + tirnakla(kok_dosyasi.string()) + " " +
                              tirnakla((a.klasor / "sertifika.pem").string());

    Olcum ilk, disk;
    for (int i = 0; i < a.tur; ++i) {
      // First listing into an empty data folder: refresh, download, write, parse, list, print.
      fs::remove_all(veri);
      oyuncu_hazirla(veri, n);
      olcum_ekle(ilk, komut_ciktisi(komut));
      // A new process with the index on disk.
      olcum_ekle(disk, komut_ciktisi(komut));
    }
    std::vector<double> python, python_islemci;
    for (int i = 0; i < a.tur; ++i) {
      const auto [duvar, islemci_] = python_json_load(dizin_dosyasi);
      python.push_back(duvar);
      python_islemci.push_back(islemci_);
    }

    std::cout << n << " projects, index " << sayi(mb(dizin_boyu), 1) << " MB; answer "
              << sayi(mb(disk.cevap), 2) << " MB, sha256 " << disk.ozet << "\n";
    if (!ilk.hata.empty() || !disk.hata.empty()) {
      std::cout << "  FAILED: " << ilk.hata << " " << disk.hata << "\n";
      hepsi_basarili = false;
      continue;
    }
    const double disk_sure = ortanca(disk.sure), disk_islemci = ortanca(disk.islemci);
    const double py = ortanca(python), py_islemci = ortanca(python_islemci);
    std::cout << "  first refresh:            " << ms(ortanca(ilk.sure)) << " (cpu "
              << ms(ortanca(ilk.islemci)) << "), peak " << sayi(mb(ilk.tepe), 1) << " MB\n"
              << "  listing from disk:        " << ms(disk_sure) << " (cpu " << ms(disk_islemci)
              << "), peak " << sayi(mb(disk.tepe), 1) << " MB = "
              << sayi(static_cast<double>(disk.tepe) / static_cast<double>(dizin_boyu), 2)
              << " x the index (process before it " << sayi(mb(disk.taban), 1) << " MB)\n"
              << "  listing from the cache:   " << ms(ortanca(disk.onbellek)) << " (cpu "
              << ms(ortanca(disk.onbellek_islemci)) << ")\n"
              << "  cache, a switch changed:  " << ms(ortanca(disk.degisen)) << " (cpu "
              << ms(ortanca(disk.degisen_islemci)) << "), the cards made again\n"
              << "  python3 json.load:        " << ms(py) << " (cpu " << ms(py_islemci)
              << "); from disk / json.load: wall " << sayi(disk_sure / py, 2) << ", cpu "
              << sayi(disk_islemci / py_islemci, 2) << "\n";
    if (n == hedef_proje_sayisi) {
      const double oran = static_cast<double>(disk.tepe) / static_cast<double>(dizin_boyu);
      std::cout << "  target, listing from disk: cpu " << ms(disk_islemci) << " (at most "
                << ms(hedef_islemci) << ": " << (disk_islemci <= hedef_islemci ? "met" : "NOT MET")
                << "), peak " << sayi(oran, 2) << " x the index (at most "
                << sayi(hedef_bellek_orani, 0) << ": "
                << (oran <= hedef_bellek_orani ? "met" : "NOT MET") << ")\n";
    }
  }
  sunucuyu_durdur(*sunucu);
  if (!hepsi_basarili) std::cout << "SOME RUNS FAILED\n";
  return hepsi_basarili ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--sunucu") return sunucu_calistir(argv[2]);
  if (argc == 6 && std::string_view(argv[1]) == "--listele") {
    return listeleme_sureci(argv[2], argv[3], argv[4], argv[5], 5);
  }
  const auto ayarlar = ayarlari_oku(argc, argv);
  if (!ayarlar) {
    std::cerr << "usage: dizin_bench [--klasor DIR] [--projeler 1000,10000,30000] [--tur N]\n";
    return 2;
  }
  return calistir(*ayarlar);
}
