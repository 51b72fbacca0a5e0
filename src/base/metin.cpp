#include "base/metin.hpp"

#include <charconv>
#include <system_error>

#include "core/utf8.hpp"

namespace velto {

namespace {

// Length of the UTF-8 sequence at `i` when it encodes a white-space character, else 0.
std::size_t bosluk_uzunlugu(std::string_view metin, std::size_t i) {
  const Utf8Karakter k = utf8_karakter_oku(metin, i);
  return k.gecerli && unicode_bosluk_mu(k.kod) ? k.boy : 0;
}

}  // namespace

std::vector<std::string_view> satirlar(std::string_view metin) {
  std::vector<std::string_view> sonuc;
  while (!metin.empty()) {
    const auto son = metin.find('\n');
    std::string_view satir = metin.substr(0, son);
    if (son == std::string_view::npos) {
      sonuc.push_back(satir);  // no line feed follows, so a carriage return is the line's own
      break;
    }
    if (satir.ends_with('\r')) satir.remove_suffix(1);
    sonuc.push_back(satir);
    metin.remove_prefix(son + 1);
  }
  return sonuc;
}

std::string_view kirp(std::string_view metin, std::string_view bosluklar) {
  const std::size_t bas = metin.find_first_not_of(bosluklar);
  if (bas == std::string_view::npos) return {};
  return metin.substr(bas, metin.find_last_not_of(bosluklar) - bas + 1);
}

std::string_view unicode_kirp(std::string_view metin) {
  while (!metin.empty()) {
    const std::size_t n = bosluk_uzunlugu(metin, 0);
    if (n == 0) break;
    metin.remove_prefix(n);
  }
  // From the end: a white-space character is at most 3 bytes long.
  for (bool kirpildi = true; kirpildi && !metin.empty();) {
    kirpildi = false;
    for (std::size_t n = 1; n <= 3 && n <= metin.size(); ++n) {
      if (bosluk_uzunlugu(metin, metin.size() - n) == n) {
        metin.remove_suffix(n);
        kirpildi = true;
        break;
      }
    }
  }
  return metin;
}

std::optional<std::uint64_t> isaretsiz_oku(std::string_view metin) {
  if (metin.starts_with('+')) metin.remove_prefix(1);
  if (metin.empty()) return std::nullopt;
  std::uint64_t sayi = 0;
  const auto [son, kod] = std::from_chars(metin.data(), metin.data() + metin.size(), sayi);
  if (kod != std::errc() || son != metin.data() + metin.size()) return std::nullopt;
  return sayi;
}

}  // namespace velto
