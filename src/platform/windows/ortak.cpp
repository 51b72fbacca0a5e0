/*
 * Converts text between UTF-8 and UTF-16 by asking the system for the length first and then
 * filling a string of that size, and turns Windows error codes into failed results that carry the
 * system's message.
 */
#include "platform/windows/ortak.hpp"

#include "platform/hata.hpp"

namespace velto::platform {

std::wstring genis(std::string_view metin) {
  // The conversion call treats a length of zero as an error, so empty text returns here.
  if (metin.empty()) return {};
  const int boy =
      MultiByteToWideChar(CP_UTF8, 0, metin.data(), static_cast<int>(metin.size()), nullptr, 0);
  // The input length was passed explicitly, so boy counts no terminating null and the string is
  // exactly that long.
  std::wstring sonuc(static_cast<std::size_t>(boy), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, metin.data(), static_cast<int>(metin.size()), sonuc.data(), boy);
  return sonuc;
}

std::string utf8(std::wstring_view metin) {
  if (metin.empty()) return {};
  const int boy = WideCharToMultiByte(CP_UTF8, 0, metin.data(), static_cast<int>(metin.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string sonuc(static_cast<std::size_t>(boy), '\0');
  WideCharToMultiByte(CP_UTF8, 0, metin.data(), static_cast<int>(metin.size()), sonuc.data(), boy,
                      nullptr, nullptr);
  return sonuc;
}

bool gecerli_utf16(std::wstring_view metin) {
  for (std::size_t i = 0; i < metin.size(); ++i) {
    const wchar_t c = metin[i];
    if (c >= 0xDC00 && c <= 0xDFFF) return false;  // a low surrogate without its high one
    if (c < 0xD800 || c > 0xDBFF) continue;
    if (i + 1 == metin.size() || metin[i + 1] < 0xDC00 || metin[i + 1] > 0xDFFF) return false;
    // Steps over the low half just checked; otherwise the next round would take the DE00 of D83D
    // DE00 for a stray one.
    ++i;
  }
  return true;
}

Beklenmeyen<std::string> son_hata_metni() {
  return hata(sistem_metni(son_hata()));
}

Beklenmeyen<std::string> kod_metni(unsigned long kod) {
  return hata(sistem_metni({static_cast<int>(kod), std::system_category()}));
}

}  // namespace velto::platform
