/*
 * Reads files whole up to a limit or in chunks, and replaces files by writing a sibling and
 * renaming it over the target. The two whole-file readers share one loop and differ in how they
 * treat a missing file. Writers pass bare error codes up through yerine_yaz, and the functions
 * above it choose between code and text. Write, flush, close and rename run in that order and the
 * first failure stops the rest, so the target changes only in the last step.
 */
#include "base/dosya.hpp"

#include <cerrno>
#include <cstdint>

#include "platform/hata.hpp"

namespace velto {

namespace {

constexpr std::size_t parca_boyu = 64 * 1024;

Sonuc<std::string, std::error_code> sinirli_oku(const std::filesystem::path& yol,
                                                std::uint64_t sinir) {
  auto acildi = platform::DosyaTutamaci::okumak_icin_ac(yol);
  if (!acildi) return Beklenmeyen(acildi.error());
  std::string icerik;
  // Each request is capped by what the limit leaves: with a limit of 100000 the loop asks for
  // 65536 bytes, then 34464. A limit of 0 still opens the file, so a missing one is an error, but
  // reads nothing.
  while (icerik.size() < sinir) {
    std::size_t eski = icerik.size();
    std::size_t istenen =
        static_cast<std::size_t>(std::min<std::uint64_t>(parca_boyu, sinir - eski));
    icerik.resize(eski + istenen);
    auto okunan = acildi->oku(icerik.data() + eski, istenen);
    if (!okunan) return Beklenmeyen(okunan.error());
    // A read may give fewer bytes than asked. Cutting to the real count drops the zero filler, and
    // the next pass goes on from there.
    icerik.resize(eski + *okunan);
    if (*okunan == 0) break;
  }
  return icerik;
}

}  // namespace

std::string yol_metni(const std::filesystem::path& yol) {
  // The conversion to UTF-8 can throw for a name that is not valid text. The fallback is the
  // platform's narrow form, which need not be UTF-8.
  try {
    auto u8 = yol.u8string();
    return std::string(u8.begin(), u8.end());
  } catch (...) {
    return yol.string();
  }
}

std::string dosya_hatasi(const std::filesystem::path& yol, const std::error_code& kod) {
  // The platform's wording: on Windows error_code::message() comes in the ANSI code page, which
  // is not UTF-8 for most players' languages.
  return yol_metni(yol) + ": " + platform::sistem_metni(kod);
}

std::string yazilamadi(const std::error_code& kod) {
  return "Dosya yazılamadı: " + platform::sistem_metni(kod);
}

bool disk_dolu_mu(const std::error_code& kod) {
  return platform::disk_dolu_mu(kod);
}

Sonuc<std::string> dosya_oku(const std::filesystem::path& yol, std::uint64_t sinir) {
  auto icerik = sinirli_oku(yol, sinir);
  if (!icerik) return hata(dosya_hatasi(yol, icerik.error()));
  return std::move(*icerik);
}

Sonuc<std::optional<std::string>> dosya_oku_varsa(const std::filesystem::path& yol,
                                                  std::uint64_t sinir) {
  auto icerik = sinirli_oku(yol, sinir);
  if (icerik) return std::optional<std::string>(std::move(*icerik));
  // Only a missing file becomes "no value". Other failures stay errors, so an unreadable file is
  // not taken for an absent one, and an empty file gives a present "".
  if (platform::yok_mu(icerik.error())) return std::optional<std::string>();
  return hata(dosya_hatasi(yol, icerik.error()));
}

Bos dosya_parca_parca_oku(const std::filesystem::path& yol,
                          const std::function<void(std::string_view)>& parca) {
  auto acildi = platform::DosyaTutamaci::okumak_icin_ac(yol);
  if (!acildi) return hata(dosya_hatasi(yol, acildi.error()));
  std::string tampon(parca_boyu, '\0');
  for (;;) {
    auto okunan = acildi->oku(tampon.data(), tampon.size());
    if (!okunan) return hata(dosya_hatasi(yol, okunan.error()));
    if (*okunan == 0) return {};
    // The view points into the buffer that the next read overwrites, so the callback must copy
    // what it keeps. If a later read fails, the earlier chunks have already been handed over.
    parca(std::string_view(tampon.data(), *okunan));
  }
}

Sonuc<YazmaDosyasi, std::error_code> YazmaDosyasi::olustur(const std::filesystem::path& yol,
                                                          platform::Erisim erisim) {
  auto acildi = platform::DosyaTutamaci::ac(yol, platform::Acilis::bosalt, erisim);
  if (!acildi) return Beklenmeyen(acildi.error());
  return YazmaDosyasi(std::move(*acildi));
}

YazmaDosyasi::YazmaDosyasi(YazmaDosyasi&& diger) noexcept = default;
YazmaDosyasi& YazmaDosyasi::operator=(YazmaDosyasi&& diger) noexcept = default;
YazmaDosyasi::~YazmaDosyasi() = default;

namespace {

// Success becomes the empty error code, which tests false; the `if (auto kod = ...)` chains in
// yerine_yaz rely on that.
std::error_code kodu(const platform::SistemSonucu<void>& sonuc) {
  return sonuc ? std::error_code() : sonuc.error();
}

}  // namespace

std::error_code YazmaDosyasi::yaz(std::string_view baytlar) {
  if (!dosya_.acik()) return std::make_error_code(std::errc::bad_file_descriptor);
  return kodu(dosya_.yaz(baytlar));
}

std::error_code YazmaDosyasi::diske_isle() {
  if (!dosya_.acik()) return std::make_error_code(std::errc::bad_file_descriptor);
  return kodu(dosya_.diske_yaz());
}

std::error_code YazmaDosyasi::kapat() {
  return kodu(dosya_.kapat());
}

std::error_code yeniden_adlandir(const std::filesystem::path& eski,
                                 const std::filesystem::path& yeni) {
  return kodu(platform::yerine_tasi(eski, yeni));
}

std::filesystem::path yeni_yolu(const std::filesystem::path& hedef) {
  std::filesystem::path gecici = hedef;
  // Only the last extension is swapped, so a.json and a.txt share the sibling a.yeni and must not
  // be written at the same time. The sibling stays in the target's folder, which keeps the rename
  // within one directory.
  gecici.replace_extension("yeni");
  return gecici;
}

std::filesystem::path json_new_yolu(const std::filesystem::path& hedef) {
  std::filesystem::path gecici = hedef;
  gecici.replace_extension("json.new");
  return gecici;
}

std::error_code yerine_yaz(const std::filesystem::path& gecici, const std::filesystem::path& hedef,
                           std::string_view baytlar, Isleme isleme, platform::Erisim erisim) {
  auto dosya = YazmaDosyasi::olustur(gecici, erisim);
  if (!dosya) return dosya.error();
  if (auto kod = dosya->yaz(baytlar)) return kod;
  if (isleme == Isleme::diske) {
    if (auto kod = dosya->diske_isle()) return kod;
  }
  // Closed before the rename because Windows can refuse to move an open file, and because closing
  // may still report a failed write.
  if (auto kod = dosya->kapat()) return kod;
  return yeniden_adlandir(gecici, hedef);
}

std::error_code atomik_yaz_yeni_kodlu(const std::filesystem::path& hedef, std::string_view baytlar,
                                      platform::Erisim erisim) {
  // On the disk before the name: after a power cut the target is the old file or the whole new
  // one, never a renamed empty one.
  return yerine_yaz(yeni_yolu(hedef), hedef, baytlar, Isleme::diske, erisim);
}

Bos atomik_yaz_yeni(const std::filesystem::path& hedef, std::string_view baytlar) {
  if (auto kod = atomik_yaz_yeni_kodlu(hedef, baytlar)) return hata(dosya_hatasi(hedef, kod));
  return {};
}

Bos atomik_yaz_json_new(const std::filesystem::path& hedef, std::string_view baytlar) {
  const std::filesystem::path gecici = json_new_yolu(hedef);
  std::error_code kod = yerine_yaz(gecici, hedef, baytlar, Isleme::diske);
  if (!kod) return {};
  // The removal has its own code, so its result cannot replace the first failure in the message.
  std::error_code yoksay;
  std::filesystem::remove(gecici, yoksay);
  return hata(dosya_hatasi(hedef, kod));
}

bool kurulu_kopya_mi(const std::filesystem::path& calisan, const std::filesystem::path& kurulu) {
  std::error_code h1, h2;
  auto a = std::filesystem::canonical(calisan, h1);
  auto b = std::filesystem::canonical(kurulu, h2);
  // A failed canonical gives an empty path, and two empty paths would compare equal, so both codes
  // are checked first. Links are resolved, so a link to the installed file counts as that file.
  return !h1 && !h2 && a == b;
}

}  // namespace velto
