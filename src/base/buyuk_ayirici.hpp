#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>

#include "platform/bellek.hpp"

// An allocator for containers that may grow to megabytes (the records of a large document, its
// bytes): blocks of a megabyte or more come from platform::buyuk_bellek_ayir, smaller ones from
// the ordinary heap. Stateless, so containers using it move and swap like ordinary ones.
namespace velto {

inline constexpr std::size_t buyuk_blok_siniri = std::size_t{1} << 20;

template <class T>
struct BuyukAyirici {
  using value_type = T;

  BuyukAyirici() = default;
  template <class U>
  BuyukAyirici(const BuyukAyirici<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) < buyuk_blok_siniri) return std::allocator<T>().allocate(n);
    void* blok = platform::buyuk_bellek_ayir(n * sizeof(T));
    if (blok == nullptr) throw std::bad_alloc();
    return static_cast<T*>(blok);
  }

  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < buyuk_blok_siniri) {
      std::allocator<T>().deallocate(p, n);
    } else {
      platform::buyuk_bellek_birak(p, n * sizeof(T));
    }
  }

  template <class U>
  bool operator==(const BuyukAyirici<U>&) const noexcept {
    return true;
  }
};

}  // namespace velto
