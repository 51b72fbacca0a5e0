#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/ozet.hpp"
#include "indirme/denetim.hpp"
#include "indirme/ortak.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using deneme::GeciciKlasor;
using deneme::rastgele_baytlar;

// A copy of `icerik` with one bit changed: same size, other bytes.
std::string bozuk(std::string icerik, std::size_t yer = 0) {
  icerik[yer % icerik.size()] = static_cast<char>(icerik[yer % icerik.size()] ^ 0x10);
  return icerik;
}

std::string ust_harf(std::string metin) {
  for (char& c : metin) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return metin;
}

struct Durum {
  const char* ad;
  OzetTuru tur;
  std::optional<std::string> yerinde;  // what lies there; none: nothing; "/": a folder
  std::string beklenen;                // the bytes the digest is made of
  bool boyut_bilinir;
  DenetimSonucu sonuc;
  bool ust_harfli_ozet = false;
};

TEST(DosyalariDenetle, EveryCaseInOneRunInTheOrderGiven) {
  const std::string a = rastgele_baytlar(200'003, 1);  // more than three chunks of 64 KiB
  const std::string b = rastgele_baytlar(1'000, 2);
  using enum DenetimSonucu;
  const Durum durumlar[] = {
      {"sound, SHA-1", OzetTuru::sha1, a, a, true, saglam},
      {"sound, SHA-256", OzetTuru::sha256, a, a, true, saglam},
      {"sound, CRC-32", OzetTuru::crc32, b, b, true, saglam},
      {"same size, one bit changed far in, SHA-1", OzetTuru::sha1, bozuk(a, 150'000), a, true,
       farkli},
      {"same size, one bit changed, SHA-256", OzetTuru::sha256, bozuk(a), a, true, farkli},
      {"same size, one bit changed, CRC-32", OzetTuru::crc32, bozuk(b, 999), b, true, farkli},
      {"one byte short", OzetTuru::sha1, a.substr(1), a, true, farkli},
      {"size not known, the digest decides: sound", OzetTuru::sha1, b, b, false, saglam},
      {"size not known, the digest decides: damaged", OzetTuru::sha1, bozuk(b), b, false, farkli},
      {"an empty file that should be empty", OzetTuru::sha1, "", "", false, saglam},
      {"digest given in upper case", OzetTuru::sha1, b, b, true, farkli, true},
      {"nothing there", OzetTuru::sha1, std::nullopt, b, true, yok},
      {"a folder in its place", OzetTuru::sha1, "/", b, true, yok},
  };
  GeciciKlasor klasor;
  std::vector<DenetimOgesi> ogeler;
  for (std::size_t i = 0; i < std::size(durumlar); ++i) {
    const Durum& d = durumlar[i];
    const fs::path yol = klasor / std::to_string(i) / "dosya.bin";
    if (d.yerinde == "/") {
      fs::create_directories(yol);
    } else if (d.yerinde) {
      deneme::dosya_yaz(yol, *d.yerinde);
    }
    const std::string ozet = ozet_hex(d.tur, d.beklenen);
    ogeler.push_back({yol, d.tur, d.ust_harfli_ozet ? ust_harf(ozet) : ozet,
                      d.boyut_bilinir ? d.beklenen.size() : 0});
  }

  const std::vector<DenetimSonucu> sonuclar = dosyalari_denetle(ogeler, 3);

  ASSERT_EQ(sonuclar.size(), std::size(durumlar));
  for (std::size_t i = 0; i < std::size(durumlar); ++i) {
    EXPECT_EQ(sonuclar[i], durumlar[i].sonuc) << durumlar[i].ad;
  }
  // Checking changes nothing.
  EXPECT_EQ(deneme::dosya_icerigi(ogeler[3].yol), bozuk(a, 150'000));
}

// Many files of many sizes on a few threads, damaged ones among them: each result lands on its own
// item whatever order the threads take them in, and progress comes from the calling thread only.
TEST(DosyalariDenetle, ManyFilesOnSeveralThreads) {
  GeciciKlasor klasor;
  std::vector<DenetimOgesi> ogeler;
  std::vector<DenetimSonucu> beklenen;
  std::uint64_t toplam = 0;
  for (int i = 0; i < 120; ++i) {
    const std::string icerik = rastgele_baytlar(1 + (i * 7919) % 90'000, i + 1);
    const fs::path yol = klasor / "nesneler" / (std::to_string(i) + ".bin");
    const bool hasarli = i % 7 == 3;
    deneme::dosya_yaz(yol, hasarli ? bozuk(icerik, i) : icerik);
    const OzetTuru tur = i % 2 == 0 ? OzetTuru::sha1 : OzetTuru::crc32;
    ogeler.push_back({yol, tur, ozet_hex(tur, icerik), icerik.size()});
    beklenen.push_back(hasarli ? DenetimSonucu::farkli : DenetimSonucu::saglam);
    toplam += icerik.size();
  }

  std::mutex kilit;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> cagrilar;
  std::vector<std::thread::id> isler;
  const std::vector<DenetimSonucu> sonuclar =
      dosyalari_denetle(ogeler, 4, [&](std::uint64_t bitti, std::uint64_t hepsi) {
        std::lock_guard k(kilit);
        cagrilar.emplace_back(bitti, hepsi);
        isler.push_back(std::this_thread::get_id());
      });

  EXPECT_EQ(sonuclar, beklenen);
  ASSERT_FALSE(cagrilar.empty());
  EXPECT_EQ(cagrilar.back(), std::make_pair(toplam, toplam));
  for (const auto& [bitti, hepsi] : cagrilar) {
    EXPECT_EQ(hepsi, toplam);
    EXPECT_LE(bitti, toplam);
  }
  for (const std::thread::id is : isler) EXPECT_EQ(is, std::this_thread::get_id());
}

TEST(DosyalariDenetle, NoItemsAndNoThreads) {
  EXPECT_TRUE(dosyalari_denetle({}, 4).empty());
  GeciciKlasor klasor;
  deneme::dosya_yaz(klasor / "tek", "bir");
  // Asked for no thread, one still does the work.
  EXPECT_EQ(dosyalari_denetle({{klasor / "tek", OzetTuru::sha256, sha256_hex("bir"), 3}}, 0),
            std::vector<DenetimSonucu>{DenetimSonucu::saglam});
}

}  // namespace
}  // namespace velto
