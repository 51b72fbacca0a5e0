// Batch download benchmark: a realistic installation job (thousands of small asset-like files
// and a few dozen library-sized ones) served over HTTPS from 127.0.0.1, downloaded by toplu_indir
// with 24 workers into an empty folder and again with everything present, next to the same job
// done by curl --parallel as the baseline. Prints figures; asserts nothing.
//
//   indirme_bench [--klasor DIR] [--isci N] [--kucuk N] [--buyuk N] [--tur N]
//
// The server is this program started again with --sunucu, in a process of its own, so that its
// memory and processor time are not counted as the client's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/http.hpp"
#include "base/ozet.hpp"
#include "bench_ortak.hpp"
#include "core/hata_yazimi.hpp"
#include "indirme/indir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace velto::bench;

// These values stand for whatever the command line leaves out. kucuk and buyuk also decide whether
// the files of an earlier run can be used again, see is_kimligi.
struct Ayarlar {
  fs::path klasor = fs::temp_directory_path() / "velto-indirme-bench";
  std::size_t isci = 24;
  std::size_t kucuk = 4'000;
  std::size_t buyuk = 60;
  int tur = 2;
};

struct Dosya {
  std::string yol;  // relative, "/"-separated
  std::uint64_t boyut;
  // The digest toplu_indir is given to check the download against; for small files it is also the
  // file name.
  std::string sha1;
};

// ---- job -------------------------------------------------------------------------------------

// Writes `boyut` bytes that do not compress, in 1 MiB pieces, and gives their SHA-1.
std::string dosya_uret(const fs::path& yol, std::uint64_t boyut, Uretec& uretec) {
  // An ofstream does not make missing folders, so the parent has to exist before the file is
  // opened.
  fs::create_directories(yol.parent_path());
  std::ofstream cikti(yol, std::ios::binary | std::ios::trunc);
  velto::Ozet ozet(velto::OzetTuru::sha1);
  // 2^17 words of 8 bytes are 1,048,576 bytes, one piece.
  std::vector<std::uint64_t> tampon(1 << 17);
  // A file of 2,500,000 bytes is written as 1,048,576 + 1,048,576 + 402,848. The whole buffer is
  // refilled even for a short last piece, so a small file draws as many generator values as a full
  // piece does. With `boyut` 0 the loop is skipped, and the result is an empty file with the
  // digest of empty input.
  for (std::uint64_t kalan = boyut; kalan > 0;) {
    for (auto& kelime : tampon) kelime = uretec.sonraki();
    const std::size_t n = std::min<std::uint64_t>(kalan, tampon.size() * 8);
    // The words are viewed as bytes without a copy, and the same view is hashed and written, so
    // the digest needs no second reading of the file.
    std::string_view parca(reinterpret_cast<const char*>(tampon.data()), n);
    ozet.guncelle(parca);
    cikti.write(parca.data(), static_cast<std::streamsize>(n));
    kalan -= n;
  }
  return ozet.bitir();
}

// The first line of liste.txt, "v1 4000 60" with the defaults. It carries only the two counts, so
// a change to the size ranges, the paths or the generator needs a new "v1"; otherwise folders made
// earlier would still match.
std::string is_kimligi(const Ayarlar& a) {
  return "v1 " + std::to_string(a.kucuk) + " " + std::to_string(a.buyuk);
}

// The served files: made once and kept beside their list for the next run.
std::vector<Dosya> isi_hazirla(const Ayarlar& a) {
  const fs::path liste = a.klasor / "liste.txt";
  std::vector<Dosya> dosyalar;
  {
    std::ifstream giris(liste);
    std::string kimlik;
    if (std::getline(giris, kimlik) && kimlik == is_kimligi(a)) {
      Dosya d;
      while (giris >> d.yol >> d.boyut >> d.sha1) dosyalar.push_back(d);
      // A list with too few or too many entries is not used. Only the list is consulted here, so
      // whoever removes files under sunucu must delete liste.txt too to have them made again.
      if (dosyalar.size() == a.kucuk + a.buyuk) return dosyalar;
      // Entries read from a list that does not fit must go, or the new ones would be appended to
      // them.
      dosyalar.clear();
    }
  }
  std::cout << "making the served files (once)..." << std::endl;
  // Files of a job with other counts would otherwise stay in the served folder.
  fs::remove_all(a.klasor / "sunucu");
  Uretec uretec{0x9e3779b97f4a7c15ull};
  for (std::size_t i = 0; i < a.kucuk; ++i) {
    // Asset objects: named by their hash in a folder of its first two characters.
    const std::uint64_t boyut = uretec.aralik(1'000, 50'000);
    // The final name is the digest, which is known only once the bytes are written, so the file
    // starts under a temporary name in the same tree and is then renamed instead of copied.
    const fs::path gecici = a.klasor / "sunucu" / "gecici";
    const std::string sha1 = dosya_uret(gecici, boyut, uretec);
    // A digest that starts with "3f" gives objects/3f/3f..., the whole digest being repeated in
    // the file name.
    const std::string yol = "objects/" + sha1.substr(0, 2) + "/" + sha1;
    fs::create_directories((a.klasor / "sunucu" / yol).parent_path());
    fs::rename(gecici, a.klasor / "sunucu" / yol);
    dosyalar.push_back({yol, boyut, sha1});
  }
  for (std::size_t i = 0; i < a.buyuk; ++i) {
    const std::uint64_t boyut = uretec.aralik(500'000, 20'000'000);
    const std::string yol = "libraries/org/ornek/kutuphane-" + std::to_string(i) + ".jar";
    // The name does not depend on the contents here, so the file is written straight to its place,
    // and dosya_uret makes the folders.
    dosyalar.push_back({yol, boyut, dosya_uret(a.klasor / "sunucu" / yol, boyut, uretec)});
  }
  // The list is written after all the files, so a run stopped halfway leaves no matching list and
  // the next one starts over. Its fields are parted by spaces and read back with >>, so a path
  // must not contain any.
  std::ofstream cikti(liste, std::ios::trunc);
  cikti << is_kimligi(a) << "\n";
  for (const Dosya& d : dosyalar) cikti << d.yol << " " << d.boyut << " " << d.sha1 << "\n";
  return dosyalar;
}

// ---- server ----------------------------------------------------------------------------------

// Serves the files of `klasor`/sunucu over HTTPS on 127.0.0.1, streaming each from the disk, with
// enough threads that every kept-alive connection of the clients has one.
int sunucu_calistir(const fs::path& klasor) {
  const fs::path kok = klasor / "sunucu";
  return velto::bench::sunucu_calistir(klasor, [kok](httplib::SSLServer& sunucu) {
    // A kept-alive connection holds its pool thread, so the pool has to be larger than the number
    // of client connections. 64 covers the default 24 workers; a larger --isci may need a larger
    // pool.
    sunucu.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // httplib closes a connection after this many requests. The high limit keeps repeated TLS
    // handshakes out of the figures.
    sunucu.set_keep_alive_max_count(1'000'000);
    sunucu.set_keep_alive_timeout(30);
    // Headers and body leave in separate writes; with Nagle's algorithm the body would wait for
    // the client's delayed acknowledgement on every small file.
    sunucu.set_tcp_nodelay(true);
    sunucu.Get("/(.*)", [kok](const httplib::Request& istek, httplib::Response& cevap) {
      // relative_path drops a leading "/" from the captured text. Without it, a request for "//x"
      // would capture "/x", and joining an absolute path would replace `kok` altogether.
      const fs::path yol = kok / fs::path(istek.matches[1].str()).relative_path();
      std::error_code kod;
      // With the error_code form a missing file does not throw; it is answered with 404 below.
      const auto boyut = fs::file_size(yol, kod);
      if (kod) {
        cevap.status = 404;
        return;
      }
      // The provider runs after this handler has returned and is kept in a copyable std::function,
      // so the stream and the buffer are held by shared pointers.
      auto dosya = std::make_shared<std::ifstream>(yol, std::ios::binary);
      cevap.set_content_provider(
          boyut, "application/octet-stream",
          [dosya, tampon = std::make_shared<std::vector<char>>(1 << 16)](
              std::size_t konum, std::size_t uzunluk, httplib::DataSink& sink) {
            // httplib calls the provider again with a new offset until the whole length is sent,
            // and one call sends at most 64 KiB. A 150,000-byte file takes three: 65,536 + 65,536
            // + 18,928.
            dosya->seekg(static_cast<std::streamoff>(konum));
            const std::size_t n = std::min(uzunluk, tampon->size());
            dosya->read(tampon->data(), static_cast<std::streamsize>(n));
            // Reading nothing gives false, which ends the transfer rather than calling again for
            // the same offset.
            return dosya->gcount() > 0 &&
                   sink.write(tampon->data(), static_cast<std::size_t>(dosya->gcount()));
          });
    });
    return true;
  });
}

// ---- the runs --------------------------------------------------------------------------------

struct Olcum {
  double duvar = 0;
  double islemci = 0;
  double sunucu_islemci = 0;
  // 0 means not measured, and satir then leaves the column out.
  std::uint64_t tepe = 0;
  bool basarili = false;
  std::string hata;
};

// A folder that does not exist is no error for remove_all, so the first round needs no special
// case.
void bosalt(const fs::path& klasor) {
  fs::remove_all(klasor);
  // Earlier runs' writes must not be flushed during the next measurement.
  sync();
}

Olcum curl_calistir(const Ayarlar& a, const std::vector<Dosya>& dosyalar, int port, pid_t sunucu) {
  const fs::path hedef = a.klasor / "curl";
  const fs::path ayar = a.klasor / "curl.conf";
  {
    std::ofstream cikti(ayar, std::ios::trunc);
    for (const Dosya& d : dosyalar) {
      // One url/output pair for each file; curl matches them by order, so the two lines must stay
      // together.
      cikti << "url = \"https://127.0.0.1:" << port << "/" << d.yol << "\"\n"
            << "output = \"" << (hedef / d.yol).string() << "\"\n";
    }
  }
  // Emptying and flushing come before the first reading, so that their time is not counted.
  bosalt(hedef);
  Olcum o;
  // The server's processor time grows over its whole life, so a run's share is the difference of
  // two readings.
  const double sunucu_once = surec_islemci_suresi(sunucu);
  const auto bas = Saat::now();
  // --create-dirs is needed because the target folder has just been removed, and --fail makes an
  // HTTP error such as 404 show in the exit status instead of being saved as a file.
  const auto pid = baslat({"curl", "--parallel", "--parallel-max", std::to_string(a.isci),
                           "--cacert", (a.klasor / "sertifika.pem").string(), "--create-dirs",
                           "--fail", "--silent", "--show-error", "--config", ayar.string()},
                          a.klasor / "curl.log");
  if (!pid) {
    o.hata = "curl could not be started";
    return o;
  }
  int durum = 0;
  rusage r{};
  // wait4 is used because it also hands back the resource usage of this one child, next to its
  // status.
  wait4(*pid, &durum, 0, &r);
  o.duvar = saniye(Saat::now() - bas);
  // ru_maxrss of a spawned child reports the parent's memory as well, so none is shown.
  o.islemci = islemci_suresi(r);
  o.sunucu_islemci = surec_islemci_suresi(sunucu) - sunucu_once;
  // The exit code has a meaning only if curl ended by itself, so WIFEXITED is asked first; death
  // by a signal counts as failure.
  o.basarili = WIFEXITED(durum) && WEXITSTATUS(durum) == 0;
  if (!o.basarili) o.hata = "curl failed, see " + (a.klasor / "curl.log").string();
  return o;
}

// With `bosalt_once` false the files of the preceding run stay, and toplu_indir finds them
// present. The emptying comes before the peak memory is reset and the clocks are read.
Olcum velto_calistir(const Ayarlar& a, const std::vector<velto::IndirmeOgesi>& ogeler, pid_t sunucu,
                     bool bosalt_once) {
  if (bosalt_once) bosalt(a.klasor / "velto");
  Olcum o;
  tepe_bellek_sifirla();
  const double sunucu_once = surec_islemci_suresi(sunucu);
  // The downloads run inside this process, so its own processor time before and after gives the
  // client's share.
  const double islemci_once = kendi_islemci_suresi();
  const auto bas = Saat::now();
  const auto sonuc = velto::toplu_indir(ogeler, a.isci, [](std::uint64_t, std::uint64_t) {});
  o.duvar = saniye(Saat::now() - bas);
  o.islemci = kendi_islemci_suresi() - islemci_once;
  o.sunucu_islemci = surec_islemci_suresi(sunucu) - sunucu_once;
  o.tepe = tepe_bellek();
  o.basarili = sonuc.has_value();
  if (!sonuc) {
    // The error is written with its stream operator to make plain text for satir.
    std::ostringstream yazi;
    yazi << sonuc.error();
    o.hata = yazi.str();
  }
  return o;
}

// Processor time that SHA-1 alone needs for `bayt` bytes, measured on a buffer in memory.
double sha1_suresi(std::uint64_t bayt) {
  std::string tampon(64 << 20, '\0');
  Uretec uretec{42};
  for (std::size_t i = 0; i + 8 <= tampon.size(); i += 8) {
    const std::uint64_t k = uretec.sonraki();
    std::memcpy(tampon.data() + i, &k, 8);
  }
  velto::Ozet ozet(velto::OzetTuru::sha1);
  timespec bas{}, son{};
  // The thread's processor clock leaves out waiting and the work of other threads. Filling the
  // buffer is done before the first reading.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &bas);
  for (int i = 0; i < 4; ++i) ozet.guncelle(tampon);
  ozet.bitir();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &son);
  const double sure = static_cast<double>(son.tv_sec - bas.tv_sec) +
                      static_cast<double>(son.tv_nsec - bas.tv_nsec) / 1e9;
  // Four passes over 64 MiB hash 268,435,456 bytes. If they take 0.5 s, a job of 536,870,912 bytes
  // is given as 1.0 s.
  return sure / (4.0 * static_cast<double>(tampon.size())) * static_cast<double>(bayt);
}

// `hizli` is false for the run with everything present, where bytes per second would say nothing
// about a download.
void satir(const std::string& ad, const Olcum& o, std::uint64_t bayt, bool hizli) {
  std::cout << "  " << ad << "wall " << sayi(o.duvar, 3) << " s";
  if (hizli) std::cout << "  " << sayi(mb(bayt) / o.duvar, 0) << " MB/s";
  std::cout << "  cpu " << sayi(o.islemci, 2) << " s";
  if (o.tepe > 0) std::cout << "  peak RSS " << sayi(mb(o.tepe), 1) << " MB";
  std::cout << "  server cpu " << sayi(o.sunucu_islemci, 2) << " s";
  if (!o.basarili) std::cout << "  FAILED: " << o.hata;
  std::cout << "\n";
}

std::optional<Ayarlar> ayarlari_oku(int argc, char** argv) {
  Ayarlar a;
  // Arguments are taken in pairs of name and value; a name left without a value is not reached
  // here and is refused by the check on argc below.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string ad = argv[i];
    const std::string deger = argv[i + 1];
    std::size_t sayi_degeri = 0;
    // The result is not examined: text that does not start with a digit leaves 0, which --isci and
    // --tur refuse below but --kucuk and --buyuk accept as no files.
    std::from_chars(deger.data(), deger.data() + deger.size(), sayi_degeri);
    if (ad == "--klasor") {
      // The path is also handed to the server process and written into curl's configuration, so it
      // is made absolute once.
      a.klasor = fs::absolute(deger);
    } else if (ad == "--isci") {
      a.isci = sayi_degeri;
    } else if (ad == "--kucuk") {
      a.kucuk = sayi_degeri;
    } else if (ad == "--buyuk") {
      a.buyuk = sayi_degeri;
    } else if (ad == "--tur") {
      a.tur = static_cast<int>(sayi_degeri);
    } else {
      return std::nullopt;
    }
  }
  // argc counts the program name, so complete pairs make it odd; "--tur" alone gives 2.
  if (argc % 2 == 0 || a.isci == 0 || a.tur <= 0) return std::nullopt;
  return a;
}

// The order matters: the certificate and the files exist before the server starts, and the
// addresses can be built only when the server has told its port.
int calistir(const Ayarlar& a) {
  fs::create_directories(a.klasor);
  if (!sertifika_hazirla(a.klasor)) {
    std::cerr << "openssl could not make the test certificate\n";
    return 1;
  }
  const std::vector<Dosya> dosyalar = isi_hazirla(a);
  std::uint64_t toplam = 0;
  for (const Dosya& d : dosyalar) toplam += d.boyut;

  const auto sunucu = sunucuyu_baslat(a.klasor, {"--sunucu", a.klasor.string()});
  if (!sunucu) {
    std::cerr << "the server did not start\n";
    return 1;
  }
  const int port = sunucu->port;
  // This process has to accept the test certificate before the first toplu_indir; curl gets the
  // same file through --cacert.
  if (auto g = velto::http::guvenilir_ca_ekle(a.klasor / "sertifika.pem"); !g) {
    std::cerr << g.error() << "\n";
    // From here on the server is running, so each way out has to stop it.
    sunucuyu_durdur(*sunucu);
    return 1;
  }

  std::vector<velto::IndirmeOgesi> ogeler;
  for (const Dosya& d : dosyalar) {
    ogeler.push_back({"https://127.0.0.1:" + std::to_string(port) + "/" + d.yol,
                      a.klasor / "velto" / d.yol,
                      d.sha1,
                      {},
                      d.boyut});
  }

  std::cout << "job: " << dosyalar.size() << " files (" << a.kucuk << " of 1-50 KB, " << a.buyuk
            << " of 0.5-20 MB), " << sayi(mb(toplam), 1) << " MB, " << a.isci
            << " workers, HTTPS from 127.0.0.1, " << std::thread::hardware_concurrency()
            << " processors\n";
  // Start values far above a real run, so the first round always replaces them.
  double en_iyi_curl = 1e9, en_iyi_ilk = 1e9, en_iyi_ikinci = 1e9, ilk_islemci = 0,
         curl_islemci = 0;
  std::uint64_t en_buyuk_tepe = 0;
  bool hepsi_basarili = true;
  for (int tur = 1; tur <= a.tur; ++tur) {
    std::cout << "round " << tur << ":\n";
    const Olcum curl = curl_calistir(a, dosyalar, port, sunucu->pid);
    satir("curl --parallel --parallel-max " + std::to_string(a.isci) + "  ", curl, toplam, true);
    const Olcum ilk = velto_calistir(a, ogeler, sunucu->pid, true);
    satir("toplu_indir, empty folder     ", ilk, toplam, true);
    // Depends on the run just before it, which filled the folder; the two must not change places.
    const Olcum ikinci = velto_calistir(a, ogeler, sunucu->pid, false);
    satir("toplu_indir, all present      ", ikinci, toplam, false);
    hepsi_basarili = hepsi_basarili && curl.basarili && ilk.basarili && ikinci.basarili;
    // The processor time is taken from the fastest round, so that it and the wall time describe
    // the same run.
    if (curl.duvar < en_iyi_curl) {
      en_iyi_curl = curl.duvar;
      curl_islemci = curl.islemci;
    }
    if (ilk.duvar < en_iyi_ilk) {
      en_iyi_ilk = ilk.duvar;
      ilk_islemci = ilk.islemci;
    }
    en_iyi_ikinci = std::min(en_iyi_ikinci, ikinci.duvar);
    en_buyuk_tepe = std::max({en_buyuk_tepe, ilk.tepe, ikinci.tepe});
  }
  const double sha1 = sha1_suresi(toplam);
  sunucuyu_durdur(*sunucu);

  // 2.5 s against 2.0 s for curl gives 1.25, which still meets the target. The targets only change
  // the printed word; the exit code depends on failed runs alone.
  const double oran = en_iyi_ilk / en_iyi_curl;
  std::cout << "summary (best of " << a.tur << "):\n"
            << "  empty folder: " << sayi(en_iyi_ilk, 3) << " s vs curl " << sayi(en_iyi_curl, 3)
            << " s, ratio " << sayi(oran, 2)
            << " (target <= 1.25): " << (oran <= 1.25 ? "met" : "MISSED") << "\n"
            << "  all present: " << sayi(en_iyi_ikinci, 3)
            << " s (target < 0.5 s): " << (en_iyi_ikinci < 0.5 ? "met" : "MISSED") << "\n"
            << "  peak RSS: " << sayi(mb(en_buyuk_tepe), 1)
            << " MB (target < 64 MB): " << (en_buyuk_tepe < 64'000'000 ? "met" : "MISSED") << "\n"
            << "  cpu of the empty-folder run " << sayi(ilk_islemci, 2) << " s; SHA-1 alone of "
            << "the same bytes " << sayi(sha1, 2) << " s; curl (TLS and writes, no hashing) "
            << sayi(curl_islemci, 2) << " s + SHA-1 = " << sayi(curl_islemci + sha1, 2) << " s\n";
  if (!hepsi_basarili) std::cout << "  SOME RUNS FAILED\n";
  return hepsi_basarili ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Server mode is looked for first, because ayarlari_oku does not know --sunucu and would answer
  // with the usage text.
  if (argc == 3 && std::string_view(argv[1]) == "--sunucu") return sunucu_calistir(argv[2]);
  const auto ayarlar = ayarlari_oku(argc, argv);
  if (!ayarlar) {
    std::cerr << "usage: indirme_bench [--klasor DIR] [--isci N] [--kucuk N] [--buyuk N] "
                 "[--tur N]\n";
    return 2;
  }
  return calistir(*ayarlar);
}
