/*
 * Reads, lists, writes and deletes registry values under HKEY_CURRENT_USER, as text or 32-bit
 * numbers. The public functions first pass the key path through anahtar_yolu, which refuses
 * malformed paths and converts the rest to UTF-16. Where a key is opened, an Anahtar object closes
 * it on every way out. Reading a single value turns failures into "no value", while the other
 * functions hand the error to the caller.
 */
#include "platform/kayit_defteri.hpp"

#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/windows/ortak.hpp"

namespace velto::platform {

namespace {

class Anahtar {
 public:
  Anahtar() = default;
  Anahtar(const Anahtar&) = delete;
  Anahtar& operator=(const Anahtar&) = delete;
  ~Anahtar() {
    if (h_) RegCloseKey(h_);
  }
  // Lets the object be passed where the registry functions store an opened key. Use it only while
  // the object is empty, since a handle already held would be overwritten without being closed.
  HKEY* operator&() { return &h_; }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

// The key path as UTF-16. An empty path or an empty part would name HKEY_CURRENT_USER itself or
// something other than the caller meant, so they are refused.
Sonuc<std::wstring> anahtar_yolu(std::string_view anahtar) {
  if (anahtar.empty() || anahtar.front() == '\\' || anahtar.back() == '\\' ||
      anahtar.find("\\\\") != std::string_view::npos) {
    return hata("Geçersiz kayıt anahtarı: " + std::string(anahtar));
  }
  return genis(anahtar);
}

// REG_SZ data without the terminating NUL (and without any the writer added on top).
std::string metin_verisi(const BYTE* veri, DWORD bayt) {
  // The size is in bytes and the division drops an odd last one: 7 bytes give 3 characters.
  std::wstring_view metin(reinterpret_cast<const wchar_t*>(veri), bayt / sizeof(wchar_t));
  while (!metin.empty() && metin.back() == L'\0') metin.remove_suffix(1);
  return utf8(metin);
}

}  // namespace

// A missing key, a refused path and a value that is not REG_SZ all give none, so the caller cannot
// tell them apart.
std::optional<std::string> defter_metni_oku(std::string_view anahtar, std::string_view ad) {
  auto yol = anahtar_yolu(anahtar);
  if (!yol) return std::nullopt;
  const std::wstring isim = genis(ad);
  for (int deneme = 0; deneme < 4; ++deneme) {  // the value may grow between the two calls
    DWORD bayt = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, yol->c_str(), isim.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                     &bayt) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    std::vector<BYTE> veri(bayt);
    const LSTATUS durum = RegGetValueW(HKEY_CURRENT_USER, yol->c_str(), isim.c_str(), RRF_RT_REG_SZ,
                                       nullptr, veri.data(), &bayt);
    // The value outgrew the buffer after its size was asked, so the size is asked again; after
    // four such rounds the answer is none.
    if (durum == ERROR_MORE_DATA) continue;
    if (durum != ERROR_SUCCESS) return std::nullopt;
    // The second call has set bayt to the size really copied, which may be less than the buffer
    // holds.
    return metin_verisi(veri.data(), bayt);
  }
  return std::nullopt;
}

Sonuc<std::vector<DefterDegeri>> defter_degerleri(std::string_view anahtar) {
  auto yol = anahtar_yolu(anahtar);
  if (!yol) return hata(yol.error());
  Anahtar a;
  if (LSTATUS d = RegOpenKeyExW(HKEY_CURRENT_USER, yol->c_str(), 0, KEY_QUERY_VALUE, &a);
      d != ERROR_SUCCESS) {
    return kod_metni(d);
  }
  DWORD en_uzun_ad = 0;
  DWORD en_uzun_veri = 0;
  if (LSTATUS d = RegQueryInfoKeyW(a.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, &en_uzun_ad, &en_uzun_veri, nullptr, nullptr);
      d != ERROR_SUCCESS) {
    return kod_metni(d);
  }
  std::vector<DefterDegeri> degerler;
  // The longest name is reported in characters without its NUL, so a 10-character name needs 11
  // places.
  std::vector<wchar_t> ad(en_uzun_ad + 1);
  std::vector<BYTE> veri(en_uzun_veri + sizeof(wchar_t));
  for (DWORD i = 0;; ++i) {
    // Both sizes go in as room and come out as length, so they must be reset each round, or a
    // short value would shrink the room for the next.
    DWORD ad_boyu = static_cast<DWORD>(ad.size());
    DWORD veri_boyu = static_cast<DWORD>(veri.size());
    DWORD tur = 0;
    const LSTATUS d =
        RegEnumValueW(a.get(), i, ad.data(), &ad_boyu, nullptr, &tur, veri.data(), &veri_boyu);
    if (d == ERROR_NO_MORE_ITEMS) break;
    // This also ends the listing when a value has outgrown the buffers since they were measured;
    // no partial list is returned.
    if (d != ERROR_SUCCESS) return kod_metni(d);
    const std::string isim = utf8(std::wstring_view(ad.data(), ad_boyu));
    if (tur == REG_SZ) {
      // Values of other types, and a REG_DWORD that is not 4 bytes long, are left out without an
      // error.
      degerler.push_back({isim, metin_verisi(veri.data(), veri_boyu)});
    } else if (tur == REG_DWORD && veri_boyu == sizeof(DWORD)) {
      DWORD sayi = 0;
      std::memcpy(&sayi, veri.data(), sizeof sayi);
      degerler.push_back({isim, static_cast<std::uint32_t>(sayi)});
    }
  }
  return degerler;
}

// Creates the key when it is missing, even for an empty list, and leaves values not named in the
// list alone. Writing stops at the first failure, and the values set before it remain.
Bos defter_yaz(std::string_view anahtar, const std::vector<DefterDegeri>& degerler) {
  auto yol = anahtar_yolu(anahtar);
  if (!yol) return hata(yol.error());
  Anahtar a;
  if (LSTATUS d = RegCreateKeyExW(HKEY_CURRENT_USER, yol->c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &a, nullptr);
      d != ERROR_SUCCESS) {
    return kod_metni(d);
  }
  for (const auto& deger : degerler) {
    const std::wstring isim = genis(deger.ad);
    LSTATUS d;
    if (const auto* metin = std::get_if<std::string>(&deger.veri)) {
      const std::wstring veri = genis(*metin);
      // The size is in bytes and must include the terminating NUL: "abc" gives (3 + 1) * 2 = 8.
      d = RegSetValueExW(a.get(), isim.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(veri.c_str()),
                         static_cast<DWORD>((veri.size() + 1) * sizeof(wchar_t)));
    } else {
      const DWORD sayi = std::get<std::uint32_t>(deger.veri);
      d = RegSetValueExW(a.get(), isim.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&sayi),
                         sizeof sayi);
    }
    if (d != ERROR_SUCCESS) return kod_metni(d);
  }
  return {};
}

Bos defter_agaci_sil(std::string_view anahtar) {
  auto yol = anahtar_yolu(anahtar);
  if (!yol) return hata(yol.error());
  LSTATUS d = RegDeleteTreeW(HKEY_CURRENT_USER, yol->c_str());
  if (d == ERROR_SUCCESS || d == ERROR_FILE_NOT_FOUND) {
    // Some systems leave the emptied key itself behind.
    d = RegDeleteKeyW(HKEY_CURRENT_USER, yol->c_str());
  }
  // A key that is not there counts as deleted, so calling this twice succeeds.
  if (d != ERROR_SUCCESS && d != ERROR_FILE_NOT_FOUND) return kod_metni(d);
  return {};
}

}  // namespace velto::platform
