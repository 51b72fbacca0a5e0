#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/ozet.hpp"

// Checking files already in place against the digests their manifests give. A download trusts a
// file of the right size unread, so damage that keeps the size (a disk error, a program that
// truncated and refilled a file, an edit) is only ever found by reading the bytes.
namespace velto {

// One file and what its bytes should be.
struct DenetimOgesi {
  std::filesystem::path yol;
  OzetTuru tur = OzetTuru::sha1;
  std::string ozet;         // lowercase hexadecimal, compared as text
  std::uint64_t boyut = 0;  // expected size; 0 when not known (the digest alone decides)
};

enum class DenetimSonucu : std::uint8_t {
  saglam,  // the digest matched
  farkli,  // another size, another digest, or not readable
  yok,     // no file there (a folder counts as no file)
};

// Checks every item with `isci_sayisi` threads (at least one) and gives one result per item, in
// the order of `ogeler`. Each file is read once, and only when its size can be right; the largest
// start first, so that no long file is left for last. `ilerleme` (bytes checked, bytes in total)
// is called every 150 ms from the calling thread while the threads read, and once with
// (total, total) at the end; a file that is missing or of another size counts as checked at once.
std::vector<DenetimSonucu> dosyalari_denetle(
    const std::vector<DenetimOgesi>& ogeler, std::size_t isci_sayisi,
    const std::function<void(std::uint64_t bitti, std::uint64_t toplam)>& ilerleme = {});

}  // namespace velto
