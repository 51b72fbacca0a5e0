#include "base/dosya.hpp"

#include <cerrno>
#include <cstdint>

#include "platform/hata.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velto {

namespace {

constexpr std::size_t parca_boyu = 64 * 1024;

// The read side only: the platform layer has no read-only open and no read, so these few calls
// stay here, one branch per system. Writing, renaming and error classes go through the platform
// layer.
#ifdef _WIN32

HANDLE tutamac(std::intptr_t t) {
  return reinterpret_cast<HANDLE>(t);
}

std::expected<std::intptr_t, std::error_code> okumak_icin_ac(const std::filesystem::path& yol) {
  HANDLE h =
      CreateFileW(yol.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::unexpected(platform::son_hata());
  return reinterpret_cast<std::intptr_t>(h);
}

std::expected<std::size_t, std::error_code> oku(std::intptr_t t, char* tampon, std::size_t boy) {
  DWORD okunan = 0;
  if (!ReadFile(tutamac(t), tampon, static_cast<DWORD>(boy), &okunan, nullptr)) {
    return std::unexpected(platform::son_hata());
  }
  return okunan;
}

void okumayi_kapat(std::intptr_t t) {
  CloseHandle(tutamac(t));
}

#else

std::expected<std::intptr_t, std::error_code> okumak_icin_ac(const std::filesystem::path& yol) {
  int fd;
  do {
    fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(platform::son_hata());
  return fd;
}

std::expected<std::size_t, std::error_code> oku(std::intptr_t t, char* tampon, std::size_t boy) {
  ssize_t okunan;
  do {
    okunan = ::read(static_cast<int>(t), tampon, boy);
  } while (okunan < 0 && errno == EINTR);
  if (okunan < 0) return std::unexpected(platform::son_hata());
  return static_cast<std::size_t>(okunan);
}

void okumayi_kapat(std::intptr_t t) {
  ::close(static_cast<int>(t));
}

#endif

// Closes a descriptor opened for reading when the reader leaves.
struct OkumaKapatici {
  std::intptr_t t;
  ~OkumaKapatici() { okumayi_kapat(t); }
};

std::expected<std::string, std::error_code> sinirli_oku(const std::filesystem::path& yol,
                                                        std::uint64_t sinir) {
  auto acildi = okumak_icin_ac(yol);
  if (!acildi) return std::unexpected(acildi.error());
  OkumaKapatici kapatici{*acildi};
  std::string icerik;
  while (icerik.size() < sinir) {
    std::size_t eski = icerik.size();
    std::size_t istenen =
        static_cast<std::size_t>(std::min<std::uint64_t>(parca_boyu, sinir - eski));
    icerik.resize(eski + istenen);
    auto okunan = oku(*acildi, icerik.data() + eski, istenen);
    if (!okunan) return std::unexpected(okunan.error());
    icerik.resize(eski + *okunan);
    if (*okunan == 0) break;
  }
  return icerik;
}

}  // namespace

std::string yol_metni(const std::filesystem::path& yol) {
  try {
    auto u8 = yol.u8string();
    return std::string(u8.begin(), u8.end());
  } catch (...) {
    return yol.string();
  }
}

std::string dosya_hatasi(const std::filesystem::path& yol, const std::error_code& kod) {
  return yol_metni(yol) + ": " + kod.message();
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
  if (platform::yok_mu(icerik.error())) return std::optional<std::string>();
  return hata(dosya_hatasi(yol, icerik.error()));
}

Bos dosya_parca_parca_oku(const std::filesystem::path& yol,
                          const std::function<void(std::string_view)>& parca) {
  auto acildi = okumak_icin_ac(yol);
  if (!acildi) return hata(dosya_hatasi(yol, acildi.error()));
  OkumaKapatici kapatici{*acildi};
  std::string tampon(parca_boyu, '\0');
  for (;;) {
    auto okunan = oku(*acildi, tampon.data(), tampon.size());
    if (!okunan) return hata(dosya_hatasi(yol, okunan.error()));
    if (*okunan == 0) return {};
    parca(std::string_view(tampon.data(), *okunan));
  }
}

std::expected<YazmaDosyasi, std::error_code> YazmaDosyasi::olustur(
    const std::filesystem::path& yol) {
  auto acildi = platform::Dosya::ac(yol, platform::Acilis::bosalt);
  if (!acildi) return std::unexpected(acildi.error());
  return YazmaDosyasi(std::move(*acildi));
}

YazmaDosyasi::YazmaDosyasi(YazmaDosyasi&& diger) noexcept = default;
YazmaDosyasi& YazmaDosyasi::operator=(YazmaDosyasi&& diger) noexcept = default;
YazmaDosyasi::~YazmaDosyasi() = default;

namespace {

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
  gecici.replace_extension("yeni");
  return gecici;
}

std::filesystem::path json_new_yolu(const std::filesystem::path& hedef) {
  std::filesystem::path gecici = hedef;
  gecici.replace_extension("json.new");
  return gecici;
}

Bos atomik_yaz_yeni(const std::filesystem::path& hedef, std::string_view baytlar) {
  const std::filesystem::path gecici = yeni_yolu(hedef);
  auto dosya = YazmaDosyasi::olustur(gecici);
  if (!dosya) return hata(dosya_hatasi(hedef, dosya.error()));
  if (auto kod = dosya->yaz(baytlar)) return hata(dosya_hatasi(hedef, kod));
  // On the disk before the name: after a power cut the target is the old file or the whole new
  // one, never a renamed empty one.
  if (auto kod = dosya->diske_isle()) return hata(dosya_hatasi(hedef, kod));
  if (auto kod = dosya->kapat()) return hata(dosya_hatasi(hedef, kod));
  if (auto kod = yeniden_adlandir(gecici, hedef)) return hata(dosya_hatasi(hedef, kod));
  return {};
}

namespace {

std::error_code isleyerek_yaz(const std::filesystem::path& gecici,
                              const std::filesystem::path& hedef, std::string_view baytlar) {
  auto dosya = YazmaDosyasi::olustur(gecici);
  if (!dosya) return dosya.error();
  if (auto kod = dosya->yaz(baytlar)) return kod;
  if (auto kod = dosya->diske_isle()) return kod;
  if (auto kod = dosya->kapat()) return kod;
  return yeniden_adlandir(gecici, hedef);
}

}  // namespace

Bos atomik_yaz_json_new(const std::filesystem::path& hedef, std::string_view baytlar) {
  const std::filesystem::path gecici = json_new_yolu(hedef);
  std::error_code kod = isleyerek_yaz(gecici, hedef, baytlar);
  if (!kod) return {};
  std::error_code yoksay;
  std::filesystem::remove(gecici, yoksay);
  return hata(dosya_hatasi(hedef, kod));
}

}  // namespace velto
