#include "platform/bellek.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace velto::platform {

namespace {

// The size of a transparent huge page on x86-64 and most 64-bit ARM systems.
constexpr std::size_t iri_sayfa = std::size_t{2} << 20;

std::size_t yuvarla(std::size_t boy) {
  if (boy == 0) boy = 1;
  return (boy + iri_sayfa - 1) & ~(iri_sayfa - 1);
}

}  // namespace

void* buyuk_bellek_ayir(std::size_t boy) {
  if (boy > SIZE_MAX - 2 * iri_sayfa) return nullptr;
  const std::size_t yuvarlak = yuvarla(boy);
  // Mapped with one huge page of slack, then cut to the aligned part: a huge page can only back
  // an aligned range.
  const std::size_t istenen = yuvarlak + iri_sayfa;
  void* ham = mmap(nullptr, istenen, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (ham == MAP_FAILED) return nullptr;
  const auto bas = reinterpret_cast<std::uintptr_t>(ham);
  const std::uintptr_t hizali = (bas + iri_sayfa - 1) & ~std::uintptr_t{iri_sayfa - 1};
  if (hizali > bas) munmap(ham, hizali - bas);
  const std::uintptr_t son = hizali + yuvarlak;
  if (bas + istenen > son) munmap(reinterpret_cast<void*>(son), bas + istenen - son);
  void* blok = reinterpret_cast<void*>(hizali);
#ifdef MADV_HUGEPAGE
  // Only advice: where huge pages are off or used up, the block keeps ordinary pages.
  madvise(blok, yuvarlak, MADV_HUGEPAGE);
#endif
  return blok;
}

void buyuk_bellek_birak(void* blok, std::size_t boy) noexcept {
  if (blok != nullptr) munmap(blok, yuvarla(boy));
}

}  // namespace velto::platform
