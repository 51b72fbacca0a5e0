// Repair benchmark: an installation in the local world's layout (client package, Minecraft files
// with libraries and asset objects, Java runtime) checked by oyunu_onar against documents served
// over HTTPS from 127.0.0.1, next to sha1sum over the same files. Prints figures; asserts nothing.
//
//   onar_bench [--klasor DIR] [--olcek dunya|tam] [--tur N] [--isci N]
//
// Two sizes of world: "dunya" has the files and sizes of the stand-in world the tests install
// (tools/yerel-hizmetler: a 90 KB game jar, a few short Mojang files and the two stand-in
// programs of the package); "tam" has the size of a real installation (about 4,700 files,
// 600 MB). The files are made once and kept in DIR/OLCEK. The server is this program started
// again with --sunucu, in a process of its own, so that its processor time is not counted.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/http.hpp"
#include "base/ozet.hpp"
#include "bench_ortak.hpp"
#include "indirme/denetim.hpp"
#include "install/onarim.hpp"

namespace {

namespace fs = std::filesystem;
using namespace velto::bench;
using nlohmann::json;

// belgeleri_yaz writes the list of Java runtimes at this path under the served folder, so the path
// must be the one the installer asks for.
constexpr const char* java_listesi_yolu =
    "v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json";
// Goes both into the installed surum.txt and into the release given to onar, so that the installed
// and the offered version agree.
constexpr const char* paket_surumu = "1.0.0";

// How many files of which sizes (bytes, inclusive ranges) a world has.
struct Olcek {
  // Serves as the value of --olcek, as the folder name under `klasor` and as part of kimlik, so it
  // must be unique in the table.
  std::string ad;
  int varlik;
  std::uint64_t varlik_en_az, varlik_en_cok;
  int kutuphane;
  std::uint64_t kutuphane_en_az, kutuphane_en_cok;
  int java;
  std::uint64_t java_en_az, java_en_cok;
  std::uint64_t oyun_jari, sunucu_jari;
  int paket_verisi;  // data files of the package beside its two programs
  std::uint64_t paket_en_az, paket_en_cok;
  std::uint64_t istemci_programi, hazirlik_programi;
};

// The values are matched to the fields by position, so a field added to Olcek has to be added here
// at the same place. "tam" gives 4,000 assets, 80 libraries, 2 jars, 450 Java files and 152
// package files; with the version document and the asset index that is 4,686 owned files. "dunya"
// gives 13.
const Olcek olcekler[] = {
    {"dunya", 2, 20, 40, 2, 14, 16, 3, 3, 20, 90'602, 30, 0, 0, 0, 3'613'776, 3'779'896},
    {"tam", 4'000, 1'000, 120'000, 80, 20'000, 2'000'000, 450, 1'000, 400'000, 28'000'000,
     55'000'000, 150, 10'000, 1'000'000, 60'000'000, 20'000'000},
};

struct Ayarlar {
  fs::path klasor = fs::temp_directory_path() / "velto-onar-bench";
  // Points into the constant table above, which lives as long as the program, so nobody has to
  // free it.
  const Olcek* olcek = &olcekler[1];
  int tur = 3;
  // hardware_concurrency may answer 0 when the number is unknown; at least one thread is needed.
  std::size_t isci = std::max(1u, std::thread::hardware_concurrency());
};

// ---- the world -------------------------------------------------------------------------------

// Writes `boyut` bytes that do not compress, in 1 MiB pieces, and gives their SHA-1.
std::string dosya_uret(const fs::path& yol, std::uint64_t boyut, Uretec& uretec) {
  fs::create_directories(yol.parent_path());
  std::ofstream cikti(yol, std::ios::binary | std::ios::trunc);
  velto::Ozet ozet(velto::OzetTuru::sha1);
  std::vector<std::uint64_t> tampon(1 << 17);
  // The buffer is filled anew for each piece and cut to what is left: the 90,602-byte game jar is
  // one short piece, a 28,000,000-byte one takes 27. The size 0 skips the loop.
  for (std::uint64_t kalan = boyut; kalan > 0;) {
    for (auto& kelime : tampon) kelime = uretec.sonraki();
    const std::size_t n = std::min<std::uint64_t>(kalan, tampon.size() * 8);
    std::string_view parca(reinterpret_cast<const char*>(tampon.data()), n);
    ozet.guncelle(parca);
    cikti.write(parca.data(), static_cast<std::streamsize>(n));
    kalan -= n;
  }
  return ozet.bitir();
}

struct Dunya {
  fs::path kok;
  fs::path sunucu;                 // served files, laid out as the servers' paths
  fs::path yerel;                  // the installation: the launcher's local folder
  velto::Dosya paket;              // address filled in once the server runs
  std::vector<fs::path> dosyalar;  // every file the installation owns
};

// "v3 dunya 2 2 3 0" for the small world. The size ranges are not part of it, so changing them,
// the layout or the templates calls for a new "v3", or the old world is used again.
std::string kimlik(const Olcek& o) {
  return "v3 " + o.ad + " " + std::to_string(o.varlik) + " " + std::to_string(o.kutuphane) + " " +
         std::to_string(o.java) + " " + std::to_string(o.paket_verisi);
}

void yaz(const fs::path& yol, std::string_view baytlar) {
  fs::create_directories(yol.parent_path());
  // The stream is a temporary and closes at the end of the statement, so the whole file can be
  // read as soon as yaz returns.
  std::ofstream(yol, std::ios::binary | std::ios::trunc) << baytlar;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string oku(const fs::path& yol) {
  std::ifstream giris(yol, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(giris), {});
}

// A file of the installation made at `goreli` under the local folder and served at `yol`: the
// "downloads" entry that names it. The server's address is known only once it listens, so the
// documents name "TABAN" until then (belgeleri_yaz).
json dagit(Dunya& d, const std::string& goreli, const std::string& yol, std::uint64_t boyut,
           Uretec& uretec) {
  const fs::path yerinde = d.yerel / goreli;
  const std::string sha1 = dosya_uret(yerinde, boyut, uretec);
  fs::create_directories((d.sunucu / yol).parent_path());
  // A real copy, not a link: boz later changes the installed file in place, and the served one
  // must keep the right bytes for the repair.
  fs::copy_file(yerinde, d.sunucu / yol, fs::copy_options::overwrite_existing);
  return {{"url", "TABAN/" + yol}, {"sha1", sha1}, {"size", boyut}};
}

bool paketle(const fs::path& kaynak, const fs::path& zip_yolu) {
  int hata = 0;
  // ZIP_TRUNCATE starts from an empty archive even if a file of that name is there.
  zip_t* zip = zip_open(zip_yolu.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &hata);
  if (zip == nullptr) return false;
  std::vector<fs::path> dosyalar;
  for (const auto& g : fs::recursive_directory_iterator(kaynak)) {
    // surum.txt belongs to the installation and not to the package. sahip_olunanlar leaves it out
    // as well, so the list of owned files and the contents of the zip agree.
    if (g.is_regular_file() && g.path().filename() != "surum.txt") dosyalar.push_back(g.path());
  }
  // A directory is walked in no fixed order; sorting makes the order of the entries depend on the
  // names alone.
  std::sort(dosyalar.begin(), dosyalar.end());
  for (const fs::path& p : dosyalar) {
    // libzip reads the file only when the archive is closed, so the files must stay in place until
    // zip_close. The range 0, -1 means the whole file.
    zip_source_t* s = zip_source_file(zip, p.c_str(), 0, -1);
    const zip_int64_t i =
        s ? zip_file_add(zip, p.lexically_relative(kaynak).generic_string().c_str(), s, 0) : -1;
    // The archive takes over the source only if zip_file_add succeeds. On failure it is still ours
    // to free, and a null source is accepted by zip_source_free.
    if (i < 0) {
      zip_source_free(s);
      zip_discard(zip);
      return false;
    }
    // The contents are random bytes that would not shrink, so they are stored as they are.
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
    // For Unix entries the upper 16 bits hold the file mode: a regular file with rwxr-xr-x.
    zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                     0100755u << 16);
  }
  // The archive is written here, so an error in reading a source file or writing the zip shows
  // only now.
  return zip_close(zip) == 0;
}

std::vector<fs::path> sahip_olunanlar(const Dunya& d) {
  std::vector<fs::path> dosyalar;
  // The three installed parts; other folders under `yerel` are not counted. Each must exist,
  // because the iterator throws for a missing one.
  for (const char* klasor : {"oyun", "mc", "java"}) {
    for (const auto& g : fs::recursive_directory_iterator(d.yerel / klasor)) {
      if (g.is_regular_file() && g.path().filename() != "surum.txt") dosyalar.push_back(g.path());
    }
  }
  // A fixed order lets boz pick the same files in each round.
  std::sort(dosyalar.begin(), dosyalar.end());
  return dosyalar;
}

// The files, made once; the documents that name them are written for each run.
std::optional<Dunya> dunya_hazirla(const Ayarlar& a) {
  const Olcek& o = *a.olcek;
  const fs::path kok = a.klasor / o.ad;
  Dunya d{kok, kok / "sunucu", kok / "yerel", {}, {}};
  std::ifstream giris(kok / "kimlik.txt");
  std::string satir;
  // On a match, the zip's digest and size are read from the second line, which saves hashing it
  // again. `dosyalar` is still empty on return and is filled by calistir.
  if (std::getline(giris, satir) && satir == kimlik(o) &&
      giris >> d.paket.sha256 >> d.paket.boyut) {
    return d;
  }
  std::cout << "making the world \"" << o.ad << "\" (once)..." << std::endl;
  // Remains of another version or of a run that was stopped are cleared before anything is made.
  fs::remove_all(kok);
  // Adding the number of assets gives the two worlds different seeds.
  Uretec uretec{0x51ed2701ull + static_cast<std::uint64_t>(o.varlik)};

  // The package, installed, and its zip on the download server.
  dosya_uret(d.yerel / "oyun/target/fast/VeltoMC.exe", o.istemci_programi, uretec);
  dosya_uret(d.yerel / "oyun/kestrel-prepare.exe", o.hazirlik_programi, uretec);
  for (int i = 0; i < o.paket_verisi; ++i) {
    dosya_uret(d.yerel / "oyun/veri" / (std::to_string(i) + ".bin"),
               uretec.aralik(o.paket_en_az, o.paket_en_cok), uretec);
  }
  yaz(d.yerel / "oyun/surum.txt", paket_surumu);
  fs::create_directories(d.sunucu / "indir");
  if (!paketle(d.yerel / "oyun", d.sunucu / "indir/oyun.zip")) return std::nullopt;
  // Taken from the finished zip, so this must follow paketle; the release later names this digest
  // and size.
  d.paket.sha256 = *velto::dosya_ozeti(velto::OzetTuru::sha256, d.sunucu / "indir/oyun.zip");
  d.paket.boyut = fs::file_size(d.sunucu / "indir/oyun.zip");

  // Minecraft: game jar, server jar, libraries, asset objects with their index.
  json surum = {{"id", "26.3"}, {"libraries", json::array()}};
  surum["downloads"]["client"] =
      dagit(d, "mc/versions/26.3/26.3.jar", "dosya/client.jar", o.oyun_jari, uretec);
  surum["downloads"]["server"] =
      dagit(d, "mc/server.jar", "dosya/server.jar", o.sunucu_jari, uretec);
  // Follows the Maven layout: number 7 has the name org.ornek:k7:1.0 and the path
  // org/ornek/k7/1.0/k7.jar.
  for (int i = 0; i < o.kutuphane; ++i) {
    const std::string ad = "k" + std::to_string(i);
    const std::string yol = "org/ornek/" + ad + "/1.0/" + ad + ".jar";
    json artifact = dagit(d, "mc/libraries/" + yol, "kutuphane/" + yol,
                          uretec.aralik(o.kutuphane_en_az, o.kutuphane_en_cok), uretec);
    // Relative to mc/libraries, under which dagit has just put the file.
    artifact["path"] = yol;
    surum["libraries"].push_back(
        {{"name", "org.ornek:" + ad + ":1.0"}, {"downloads", {{"artifact", artifact}}}});
  }
  json nesneler = json::object();
  for (int i = 0; i < o.varlik; ++i) {
    // An asset is stored under its digest, so it is written under a temporary name first.
    const fs::path gecici = kok / "varlik.gecici";
    const std::uint64_t boyut = uretec.aralik(o.varlik_en_az, o.varlik_en_cok);
    const std::string h = dosya_uret(gecici, boyut, uretec);
    const std::string yol = h.substr(0, 2) + "/" + h;
    fs::create_directories((d.yerel / "mc/assets/objects" / yol).parent_path());
    fs::create_directories((d.sunucu / yol).parent_path());
    // The copy has to come before the rename, which takes the temporary file away. The served path
    // has no assets/objects in front: "ab/ab..." lies directly under the server's root.
    fs::copy_file(gecici, d.sunucu / yol, fs::copy_options::overwrite_existing);
    fs::rename(gecici, d.yerel / "mc/assets/objects" / yol);
    nesneler["minecraft/v/" + std::to_string(i)] = {{"hash", h}, {"size", boyut}};
  }
  // Dumped once: the served index, the installed one and the digest in the version document must
  // come from the same bytes.
  const std::string dizin = json{{"objects", nesneler}}.dump();
  yaz(d.sunucu / "dizin/19.json", dizin);
  yaz(d.yerel / "mc/assets/indexes/19.json", dizin);
  surum["assetIndex"] = {
      {"id", "19"}, {"url", "TABAN/dizin/19.json"}, {"sha1", velto::sha1_hex(dizin)}};
  // The component must be the name under which belgeleri_yaz lists the runtime.
  surum["javaVersion"] = {{"component", "java-runtime-delta"}, {"majorVersion", 25}};

  // The Java runtime.
  json dosyalar = json::object();
  for (int i = 0; i < o.java; ++i) {
    // Forty files share a folder, so number 85 is lib/m2/d85.
    const std::string yol = "lib/m" + std::to_string(i / 40) + "/d" + std::to_string(i);
    dosyalar[yol] = {{"type", "file"},
                     {"downloads",
                      {{"raw", dagit(d, "java/" + yol, "java/" + yol,
                                     uretec.aralik(o.java_en_az, o.java_en_cok), uretec)}}}};
  }
  // Kept as templates with "TABAN" in them, outside the served and installed folders, because the
  // port is not known yet and can differ between runs.
  yaz(kok / "sablon/surum.json", surum.dump(2));
  yaz(kok / "sablon/manifest.json", json{{"files", dosyalar}}.dump());
  // Written last, as the mark of a complete world: without it, the next run makes everything
  // again.
  std::ofstream(kok / "kimlik.txt") << kimlik(o) << "\n"
                                    << d.paket.sha256 << " " << d.paket.boyut << "\n";
  return d;
}

std::string yerlestir(std::string sablon, const std::string& taban) {
  // Each search starts from the beginning of the text, so `taban` must not contain "TABAN" itself,
  // or the loop would not end. 5 is the length of that word.
  for (std::size_t yer; (yer = sablon.find("TABAN")) != std::string::npos;) {
    sablon.replace(yer, 5, taban);
  }
  return sablon;
}

// The version document (served and installed) and the Java documents with the server's address;
// answers the version document's SHA-1.
std::string belgeleri_yaz(Dunya& d, const std::string& taban) {
  const std::string belge = yerlestir(oku(d.kok / "sablon/surum.json"), taban);
  // Hashed after the address is filled in, so the digest changes whenever the port does and cannot
  // be kept with the world.
  const std::string sha1 = velto::sha1_hex(belge);
  // The folder below is named by the digest, so documents of earlier ports would pile up.
  fs::remove_all(d.sunucu / "v1/packages");
  yaz(d.sunucu / "v1/packages" / sha1 / "26.3.json", belge);
  // The installed copy has the same bytes as the served one; a copy from an earlier port would not
  // match the new digest.
  yaz(d.yerel / "mc/versions/26.3/26.3.json", belge);
  const std::string manifest = yerlestir(oku(d.kok / "sablon/manifest.json"), taban);
  yaz(d.sunucu / "java/manifest.json", manifest);
  // The list carries the manifest's digest, so the manifest has to be final before the list is
  // built.
  const json liste = {
      {"windows-x64",
       {{"java-runtime-delta", json::array({{{"manifest",
                                              {{"url", taban + "/java/manifest.json"},
                                               {"sha1", velto::sha1_hex(manifest)}}}}})}}}};
  yaz(d.sunucu / java_listesi_yolu, liste.dump());
  return sha1;
}

// ---- server ----------------------------------------------------------------------------------

// The served folder, each file streamed from the disk; a Range request gets its part (status
// 206), as from a static file server.
int sunucu_calistir(const fs::path& klasor, const fs::path& kok) {
  // `klasor` is handed to the shared server code, while only `kok`, the served folder of one
  // world, is reachable through the handler.
  return velto::bench::sunucu_calistir(klasor, [kok](httplib::SSLServer& sunucu) {
    sunucu.new_task_queue = [] { return new httplib::ThreadPool(32); };
    sunucu.set_keep_alive_max_count(1'000'000);
    sunucu.set_tcp_nodelay(true);
    sunucu.Get("/(.*)", [kok](const httplib::Request& istek, httplib::Response& cevap) {
      const fs::path yol = kok / fs::path(istek.matches[1].str()).relative_path();
      std::error_code kod;
      const auto boyut = fs::file_size(yol, kod);
      // Covers a missing file: the error_code form reports it instead of throwing.
      if (kod) {
        cevap.status = 404;
        return;
      }
      auto dosya = std::make_shared<std::ifstream>(yol, std::ios::binary);
      cevap.set_content_provider(
          boyut, "application/octet-stream",
          [dosya, tampon = std::make_shared<std::vector<char>>(1 << 16)](
              std::size_t konum, std::size_t uzunluk, httplib::DataSink& sink) {
            // The first offset need not be 0: for a Range request httplib asks from the start of
            // the range. Seeking on each call serves both cases.
            dosya->seekg(static_cast<std::streamoff>(konum));
            const std::size_t n = std::min(uzunluk, tampon->size());
            dosya->read(tampon->data(), static_cast<std::streamsize>(n));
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
  bool basarili = false;
  // The trailing underscore is needed because `not` is a reserved word in C++.
  std::string not_;
};

Olcum sha1sum_calistir(const Ayarlar& a, std::size_t surec) {
  const fs::path liste = a.klasor / a.olcek->ad / "liste";
  Olcum o;
  // The names are read from a file and end in a zero byte, so thousands of paths with any
  // characters fit without passing through a shell.
  std::vector<std::string> komut = {"xargs", "-0", "-a", liste.string()};
  if (surec > 1) {
    // Without -n, xargs would pack as many names as possible into each command and leave few to
    // run side by side. With 64 names each, 4,686 files make 74 commands that up to `surec`
    // processes share.
    komut.insert(komut.end(), {"-P", std::to_string(surec), "-n", "64"});
  }
  komut.push_back("sha1sum");
  const auto bas = Saat::now();
  const auto pid = baslat(komut, fs::path("/dev/null"));
  if (!pid) {
    o.not_ = "xargs could not be started";
    return o;
  }
  int durum = 0;
  rusage r{};
  // The usage covers xargs and the sha1sum processes it has waited for, so the processor time is
  // that of the whole job.
  wait4(*pid, &durum, 0, &r);
  o.duvar = saniye(Saat::now() - bas);
  o.islemci = islemci_suresi(r);
  o.basarili = WIFEXITED(durum) && WEXITSTATUS(durum) == 0;
  return o;
}

Olcum onar_calistir(const Ayarlar& a, const Dunya& d, const velto::KurulumOrtami& ortam,
                    velto::OnarimOzeti& ozet) {
  Olcum o;
  const double islemci_once = kendi_islemci_suresi();
  const auto bas = Saat::now();
  auto sonuc = velto::oyunu_onar(d.yerel, a.klasor / a.olcek->ad / "veri", {}, ortam);
  o.duvar = saniye(Saat::now() - bas);
  o.islemci = kendi_islemci_suresi() - islemci_once;
  o.basarili = sonuc.has_value();
  // `ozet` is changed only on success; after a failure it still holds the numbers of the run
  // before.
  if (sonuc) ozet = *sonuc;
  if (!sonuc) o.not_ = sonuc.error();
  return o;
}

// The check alone: every owned file read once against the digest onar gives it.
Olcum denetim_calistir(const Ayarlar& a, const std::vector<velto::DenetimOgesi>& ogeler) {
  Olcum o;
  const double islemci_once = kendi_islemci_suresi();
  const auto bas = Saat::now();
  const auto sonuclar = velto::dosyalari_denetle(ogeler, a.isci);
  o.duvar = saniye(Saat::now() - bas);
  o.islemci = kendi_islemci_suresi() - islemci_once;
  // One file that is damaged or could not be confirmed makes the whole run count as failed.
  o.basarili = std::all_of(sonuclar.begin(), sonuclar.end(), [](velto::DenetimSonucu s) {
    return s == velto::DenetimSonucu::saglam;
  });
  return o;
}

// One byte changed in place in every `adim`-th owned file: sizes stay, as after damage.
std::size_t boz(const Dunya& d, std::size_t adim) {
  std::size_t sayi = 0;
  // Starts at the first file, so the count is rounded up: 4,686 files with a step of 234 give 21,
  // the last at index 4,680.
  for (std::size_t i = 0; i < d.dosyalar.size(); i += adim) {
    std::fstream f(d.dosyalar[i], std::ios::in | std::ios::out | std::ios::binary);
    char c = 0;
    f.read(&c, 1);
    // XOR with a value other than 0 changes the byte whatever it was, so the digest no longer
    // fits.
    c = static_cast<char>(c ^ 0x5a);
    // A file stream needs a seek between reading and writing; this one also goes back to the byte
    // just read.
    f.seekp(0);
    f.write(&c, 1);
    ++sayi;
  }
  return sayi;
}

void satir(std::string ad, const Olcum& o, std::uint64_t bayt) {
  // Pads the name to 34 characters, or by one space if it is longer, so a long name still stands
  // apart from the figures.
  ad.resize(std::max<std::size_t>(ad.size() + 1, 34), ' ');
  std::cout << "  " << ad << "wall " << sayi(o.duvar, 3) << " s  " << sayi(mb(bayt) / o.duvar, 0)
            << " MB/s  cpu " << sayi(o.islemci, 2) << " s";
  if (!o.not_.empty()) std::cout << "  " << o.not_;
  if (!o.basarili) std::cout << "  FAILED";
  std::cout << "\n";
}

// The world is made before the server starts, and the documents are written after it, as they
// contain its port. Then come one run that is not counted and the measured rounds.
int calistir(const Ayarlar& a) {
  fs::create_directories(a.klasor);
  if (!sertifika_hazirla(a.klasor)) {
    std::cerr << "openssl could not make the test certificate\n";
    return 1;
  }
  std::optional<Dunya> d = dunya_hazirla(a);
  if (!d) {
    std::cerr << "the world could not be made\n";
    return 1;
  }
  const auto sunucu = sunucuyu_baslat(
      a.klasor, {"--sunucu", a.klasor.string(), (a.klasor / a.olcek->ad / "sunucu").string()});
  if (!sunucu) {
    std::cerr << "the server did not start\n";
    return 1;
  }
  if (auto g = velto::http::guvenilir_ca_ekle(a.klasor / "sertifika.pem"); !g) {
    std::cerr << g.error() << "\n";
    sunucuyu_durdur(*sunucu);
    return 1;
  }
  const std::string taban = "https://127.0.0.1:" + std::to_string(sunucu->port);
  const std::string surum_sha1 = belgeleri_yaz(*d, taban);
  // Has to follow belgeleri_yaz, which writes the installed version document; in a newly made
  // world that file would otherwise be missing from the list.
  d->dosyalar = sahip_olunanlar(*d);
  std::uint64_t toplam = 0;
  {
    // The block closes the list, so that everything is on file before xargs reads it.
    std::ofstream liste(a.klasor / a.olcek->ad / "liste", std::ios::binary | std::ios::trunc);
    for (const fs::path& p : d->dosyalar) {
      liste << p.string() << '\0';
      toplam += fs::file_size(p);
    }
  }

  velto::Yayin yayin{.yayin = 1, .launcher = {}, .oyun = d->paket};
  yayin.oyun.surum = paket_surumu;
  yayin.oyun.adres = taban + "/indir/oyun.zip";
  velto::KurulumOrtami ortam;
  // The release is answered from a copy in memory, whatever path is passed, so no request is made
  // for it.
  ortam.yayin = [yayin](const fs::path&) { return std::optional<velto::Yayin>(yayin); };
  // The same local server stands in for all three base addresses, and the version document's
  // digest is the one computed for this port.
  ortam.mojang = {taban, taban, taban, surum_sha1, a.klasor / "yok" / ".minecraft"};
  ortam.denetim_iscisi = a.isci;

  // The check alone, with the digests onar works with: CRC-32 for the package, SHA-1 elsewhere.
  std::vector<velto::DenetimOgesi> ogeler;
  for (const fs::path& p : d->dosyalar) {
    // The first part of the path under `yerel` tells the package (oyun) from mc and java.
    const bool paket = p.lexically_relative(d->yerel).begin()->string() == "oyun";
    const velto::OzetTuru tur = paket ? velto::OzetTuru::crc32 : velto::OzetTuru::sha1;
    ogeler.push_back({p, tur, *velto::dosya_ozeti(tur, p), fs::file_size(p)});
  }

  std::string yuk;
  std::getline(std::ifstream("/proc/loadavg"), yuk);
  // Keeps the first two figures: "0.52 0.58 0.59 1/389 1234" is cut at its second space to "0.52
  // 0.58".
  std::cout << "load average at the start: " << yuk.substr(0, yuk.find(' ', yuk.find(' ') + 1))
            << "\n";
  std::cout << "world \"" << a.olcek->ad << "\": " << d->dosyalar.size() << " files, "
            << sayi(mb(toplam), 1) << " MB; " << a.isci << " threads for reading, "
            << std::thread::hardware_concurrency() << " processors; documents and package over "
            << "HTTPS from 127.0.0.1; files in the page cache (each measured run follows a read "
               "of the same files)\n";
  velto::OnarimOzeti ozet;
  onar_calistir(a, *d, ortam, ozet);  // warms the cache and repairs what an earlier run left
  // One best time for each kind of run, in the order of `sureler` below; the summary uses the same
  // indexes.
  double en_iyi[5] = {1e9, 1e9, 1e9, 1e9, 1e9};
  bool hepsi = true;
  std::size_t bozulan = 0, onarilan = 0;
  for (int tur = 1; tur <= a.tur; ++tur) {
    std::cout << "round " << tur << ":\n";
    const Olcum onar = onar_calistir(a, *d, ortam, ozet);
    satir("onar, sound installation", onar, toplam);
    // Success alone is not enough: on a sound installation nothing may be repaired, and the number
    // of files checked must equal the number listed here.
    const bool saglam =
        onar.basarili && ozet.onarilan == 0 && ozet.denetlenen == d->dosyalar.size();
    if (!saglam) {
      std::cout << "    checked " << ozet.denetlenen << ", repaired " << ozet.onarilan << "\n";
    }
    const Olcum denetim = denetim_calistir(a, ogeler);
    satir("the check alone", denetim, toplam);
    const Olcum tek = sha1sum_calistir(a, 1);
    satir("sha1sum, one process", tek, toplam);
    const Olcum cok = sha1sum_calistir(a, a.isci);
    satir("sha1sum, " + std::to_string(a.isci) + " processes (xargs -P)", cok, toplam);
    // A step of one twentieth of the files damages about 5 % of them. For the 13 files of "dunya"
    // the division gives 0, so the step becomes 1 and all are damaged.
    bozulan = boz(*d, std::max<std::size_t>(1, d->dosyalar.size() / 20));
    // Besides being measured, this run restores the files, and the next round's first run relies
    // on finding them sound. The damage therefore comes last in a round.
    const Olcum onarim = onar_calistir(a, *d, ortam, ozet);
    onarilan = ozet.onarilan;
    satir("onar, " + std::to_string(bozulan) + " files damaged", onarim, toplam);
    // The repair counts as good only if exactly as many files were repaired as were damaged.
    hepsi = hepsi && saglam && denetim.basarili && tek.basarili && cok.basarili &&
            onarim.basarili && onarilan == bozulan;
    const double sureler[5] = {onar.duvar, denetim.duvar, tek.duvar, cok.duvar, onarim.duvar};
    for (int i = 0; i < 5; ++i) en_iyi[i] = std::min(en_iyi[i], sureler[i]);
  }
  sunucuyu_durdur(*sunucu);

  std::cout << "summary (best of " << a.tur << "):\n"
            << "  onar of the sound installation " << sayi(en_iyi[0], 3) << " s, of which the "
            << "check alone " << sayi(en_iyi[1], 3) << " s\n"
            << "  sha1sum over the same files " << sayi(en_iyi[2], 3) << " s (one process), "
            << sayi(en_iyi[3], 3) << " s (" << a.isci << " processes)\n"
            << "  onar / sha1sum: " << sayi(en_iyi[0] / en_iyi[2], 2) << " (one process), "
            << sayi(en_iyi[0] / en_iyi[3], 2) << " (" << a.isci << " processes)\n"
            << "  onar with " << bozulan << " files damaged: " << sayi(en_iyi[4], 3)
            << " s, repaired " << onarilan << "\n";
  if (!hepsi) std::cout << "  SOME RUNS FAILED\n";
  return hepsi ? 0 : 1;
}

std::optional<Ayarlar> ayarlari_oku(int argc, char** argv) {
  Ayarlar a;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string ad = argv[i];
    const std::string deger = argv[i + 1];
    std::size_t sayi_degeri = 0;
    // Text without a leading digit leaves 0, which the last check refuses for --tur and --isci;
    // for the other two options the number is not used.
    std::from_chars(deger.data(), deger.data() + deger.size(), sayi_degeri);
    if (ad == "--klasor") {
      a.klasor = fs::absolute(deger);
    } else if (ad == "--olcek") {
      // An unknown size is refused with the usage text rather than replaced by the default.
      auto o = std::find_if(std::begin(olcekler), std::end(olcekler),
                            [&](const Olcek& o) { return o.ad == deger; });
      if (o == std::end(olcekler)) return std::nullopt;
      a.olcek = &*o;
    } else if (ad == "--tur") {
      a.tur = static_cast<int>(sayi_degeri);
    } else if (ad == "--isci") {
      a.isci = sayi_degeri;
    } else {
      return std::nullopt;
    }
  }
  // Complete pairs plus the program name make argc odd, so an even count means a name without its
  // value.
  if (argc % 2 == 0 || a.tur <= 0 || a.isci == 0) return std::nullopt;
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  // Server mode takes two folders, hence argc 4: the one with the certificate and the one to
  // serve, in the order calistir passes them.
  if (argc == 4 && std::string_view(argv[1]) == "--sunucu")
    return sunucu_calistir(argv[2], argv[3]);
  const auto ayarlar = ayarlari_oku(argc, argv);
  if (!ayarlar) {
    std::cerr << "usage: onar_bench [--klasor DIR] [--olcek dunya|tam] [--tur N] [--isci N]\n";
    return 2;
  }
  return calistir(*ayarlar);
}
