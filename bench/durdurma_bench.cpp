// How long a stop request takes to end a download batch: 24 workers over 48 files from a local
// HTTPS host, stopped one second in, while the bodies flow slowly (64 KiB every 20 ms a
// connection) and while every body has stalled after its first 64 KiB. Prints the time from the
// request to the batch's return, median and worst of the rounds (the target is under 1 s).
//
//   durdurma_bench [--klasor DIR] [--tur N]

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/http.hpp"
#include "bench_ortak.hpp"
#include "core/durdurma.hpp"
#include "indirme/indir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace velto::bench;

constexpr std::size_t dosya_sayisi = 48;
constexpr std::size_t isci_sayisi = 24;
constexpr std::size_t parca = 1 << 16;
constexpr std::uint64_t boyut = 64ull << 20;  // far more than a second brings

// "/akan/N" sends a piece every 20 ms; "/durgun/N" sends one piece and then nothing for a minute.
int sunucu_calistir(const fs::path& klasor) {
  return velto::bench::sunucu_calistir(klasor, [](httplib::SSLServer& sunucu) {
    sunucu.new_task_queue = [] { return new httplib::ThreadPool(64); };
    sunucu.Get("/(akan|durgun)/(.*)", [](const httplib::Request& istek, httplib::Response& cevap) {
      const bool akan = istek.matches[1] == "akan";
      cevap.set_content_provider(boyut, "application/octet-stream",
                                 [akan, tampon = std::string(parca, 'v')](
                                     std::size_t konum, std::size_t, httplib::DataSink& hedef) {
                                   if (!akan && konum > 0) {
                                     std::this_thread::sleep_for(std::chrono::seconds(60));
                                     return false;
                                   }
                                   if (akan && konum > 0)
                                     std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                   return hedef.write(tampon.data(), tampon.size());
                                 });
    });
    return true;
  });
}

// One round: the batch, the request after one second, the time until the batch returned.
double tur(int port, const std::string& tur_adi, const fs::path& hedef) {
  std::vector<velto::IndirmeOgesi> ogeler;
  for (std::size_t i = 0; i < dosya_sayisi; ++i) {
    ogeler.push_back(
        {"https://127.0.0.1:" + std::to_string(port) + "/" + tur_adi + "/" + std::to_string(i),
         hedef / (tur_adi + "-" + std::to_string(i)),
         std::string(40, '0'),
         {},
         boyut});
  }
  velto::Durdurma durdurma;
  Saat::time_point bitis;
  std::thread is([&] {
    (void)velto::toplu_indir(ogeler, isci_sayisi, {}, {}, velto::VarOlanDosya::yeniden_indir,
                             durdurma.istek());
    bitis = Saat::now();
  });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const Saat::time_point istendi = Saat::now();
  durdurma.durdur();
  is.join();
  std::error_code kod;
  fs::remove_all(hedef, kod);
  return saniye(bitis - istendi);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--sunucu") return sunucu_calistir(argv[2]);
  fs::path klasor = "build/bench/durdurma-veri";
  int turlar = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string ad = argv[i];
    if (ad == "--klasor") klasor = argv[i + 1];
    if (ad == "--tur") turlar = std::max(1, std::stoi(argv[i + 1]));
  }
  fs::create_directories(klasor);
  if (!sertifika_hazirla(klasor)) {
    std::cerr << "openssl could not make the test certificate\n";
    return 1;
  }
  const auto sunucu = sunucuyu_baslat(klasor, {"--sunucu", klasor.string()});
  if (!sunucu) {
    std::cerr << "the server did not start\n";
    return 1;
  }
  if (auto g = velto::http::guvenilir_ca_ekle(klasor / "sertifika.pem"); !g) {
    std::cerr << g.error() << "\n";
    sunucuyu_durdur(*sunucu);
    return 1;
  }
  std::cout << "stop of a download batch (" << dosya_sayisi << " files, " << isci_sayisi
            << " workers, requested after 1 s), " << turlar << " rounds:\n";
  for (const std::string tur_adi : {"akan", "durgun"}) {
    std::vector<double> sureler;
    for (int i = 0; i < turlar; ++i)
      sureler.push_back(tur(sunucu->port, tur_adi, klasor / "hedef"));
    std::sort(sureler.begin(), sureler.end());
    std::cout << "  " << (tur_adi == "akan" ? "bodies flowing" : "bodies stalled") << ": median "
              << sayi(sureler[sureler.size() / 2] * 1000, 0) << " ms, worst "
              << sayi(sureler.back() * 1000, 0) << " ms\n";
  }
  sunucuyu_durdur(*sunucu);
  return 0;
}
