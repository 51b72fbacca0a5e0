#include "platform/bellek.hpp"

#include <windows.h>

namespace velto::platform {

void* buyuk_bellek_ayir(std::size_t boy) {
  if (boy == 0) boy = 1;
  // Committed pages are zero-filled and get physical memory only when first touched.
  return VirtualAlloc(nullptr, boy, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void buyuk_bellek_birak(void* blok, std::size_t) noexcept {
  if (blok != nullptr) VirtualFree(blok, 0, MEM_RELEASE);
}

}  // namespace velto::platform
