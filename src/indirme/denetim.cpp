/*
 * Worker threads share one list of files and hash them, while the calling thread waits and reports
 * progress. Each worker claims an item through an atomic counter, checks it and stores the outcome
 * in that item's own slot, so results need no lock. The mutex and condition variable serve only to
 * count finished workers and wake the caller.
 */
#include "indirme/denetim.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/dosya.hpp"

namespace velto {

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds ilerleme_araligi(150);

struct Ortak {
  // The items in the order they are taken: the largest first.
  Ortak(const std::vector<DenetimOgesi>& o, std::vector<DenetimSonucu>& s)
      : ogeler(o), sira(o.size()), sonuclar(s) {
    std::iota(sira.begin(), sira.end(), std::size_t{0});
    // Sorts indices, not items, so results keep the caller's order: sizes 10, 500, 40 give 1, 2,
    // 0.
    std::stable_sort(sira.begin(), sira.end(),
                     [&](std::size_t a, std::size_t b) { return o[a].boyut > o[b].boyut; });
  }

  const std::vector<DenetimOgesi>& ogeler;
  std::vector<std::size_t> sira;
  std::vector<DenetimSonucu>& sonuclar;
  std::atomic<std::size_t> siradaki{0};
  std::atomic<std::uint64_t> okunan{0};
  std::mutex kilit;
  std::condition_variable cv;
  std::size_t biten_isci = 0;
};

DenetimSonucu denetle(const DenetimOgesi& oge, std::atomic<std::uint64_t>& okunan) {
  std::error_code kod;
  if (!fs::is_regular_file(oge.yol, kod)) {
    okunan.fetch_add(oge.boyut);
    return DenetimSonucu::yok;
  }
  const std::uintmax_t boyut = fs::file_size(oge.yol, kod);
  // A size of 0 skips the comparison, so such a file is always hashed.
  if (kod || (oge.boyut != 0 && boyut != oge.boyut)) {
    okunan.fetch_add(oge.boyut);
    return DenetimSonucu::farkli;
  }
  Ozet ozet(oge.tur);
  Bos okundu = dosya_parca_parca_oku(oge.yol, [&](std::string_view parca) {
    ozet.guncelle(parca);
    okunan.fetch_add(parca.size());
  });
  if (!okundu) return DenetimSonucu::farkli;
  return ozet.bitir() == oge.ozet ? DenetimSonucu::saglam : DenetimSonucu::farkli;
}

void isci(Ortak& o) {
  for (;;) {
    // Each worker steps the counter once past the end before it stops, so the index is checked
    // before use.
    const std::size_t i = o.siradaki.fetch_add(1);
    if (i >= o.sira.size()) break;
    const std::size_t n = o.sira[i];
    o.sonuclar[n] = denetle(o.ogeler[n], o.okunan);
  }
  {
    std::lock_guard kilitli(o.kilit);
    ++o.biten_isci;
  }
  o.cv.notify_all();
}

}  // namespace

std::vector<DenetimSonucu> dosyalari_denetle(
    const std::vector<DenetimOgesi>& ogeler, std::size_t isci_sayisi,
    const std::function<void(std::uint64_t, std::uint64_t)>& ilerleme) {
  std::vector<DenetimSonucu> sonuclar(ogeler.size(), DenetimSonucu::farkli);
  std::uint64_t toplam = 0;
  for (const DenetimOgesi& oge : ogeler) toplam += oge.boyut;

  Ortak o(ogeler, sonuclar);

  const std::size_t n = std::max<std::size_t>(1, std::min(isci_sayisi, ogeler.size()));
  {
    std::vector<std::jthread> isciler;
    isciler.reserve(n);
    try {
      for (std::size_t i = 0; i < n; ++i) isciler.emplace_back([&o] { isci(o); });
    } catch (const std::system_error&) {
      // The system refused more threads: those that started share the work.
    }
    // Waiting for the number started, not `n`, keeps the loop from hanging when thread creation
    // failed partway.
    const std::size_t baslayan = isciler.size();
    if (baslayan == 0) isci(o);

    std::unique_lock kilit(o.kilit);
    while (!o.cv.wait_for(kilit, ilerleme_araligi, [&] { return o.biten_isci >= baslayan; })) {
      // Released during the callback so that finishing workers can still take the lock.
      kilit.unlock();
      // Files of unknown size add bytes that `toplam` lacks, hence the cap.
      if (ilerleme) ilerleme(std::min(o.okunan.load(), toplam), toplam);
      kilit.lock();
    }
  }
  if (ilerleme) ilerleme(toplam, toplam);
  return sonuclar;
}

}  // namespace velto
