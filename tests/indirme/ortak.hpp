#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "indirme/indir.hpp"

namespace velto::deneme {

// Records the pauses between download attempts instead of sleeping through them.
class BeklemeKaydi {
 public:
  BeklemeKaydi() = default;
  BeklemeKaydi(const BeklemeKaydi&) = delete;
  BeklemeKaydi& operator=(const BeklemeKaydi&) = delete;

  // The wait function to pass to the downloads; it records into this object.
  Bekleme islev() {
    return [this](std::chrono::milliseconds sure) {
      std::lock_guard kilit(kilit_);
      sureler_.push_back(sure.count());
    };
  }

  std::vector<long long> sureler() const {
    std::lock_guard kilit(kilit_);
    return sureler_;
  }

 private:
  mutable std::mutex kilit_;
  std::vector<long long> sureler_;
};

// Bytes that do not repeat in any short pattern, the same for the same seed.
inline std::string rastgele_baytlar(std::size_t boy, std::uint32_t tohum = 1) {
  std::string baytlar(boy, '\0');
  std::uint32_t x = tohum * 2654435761u + 1;
  for (char& c : baytlar) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x & 0xff);
  }
  return baytlar;
}

// Names of everything inside a folder (recursively, relative to it), sorted.
inline std::vector<std::string> klasor_icerigi(const std::filesystem::path& klasor) {
  std::vector<std::string> adlar;
  std::error_code kod;
  for (auto it = std::filesystem::recursive_directory_iterator(klasor, kod);
       !kod && it != std::filesystem::recursive_directory_iterator(); it.increment(kod)) {
    adlar.push_back(it->path().lexically_relative(klasor).generic_string());
  }
  std::sort(adlar.begin(), adlar.end());
  return adlar;
}

}  // namespace velto::deneme
