#include "base/dosya.hpp"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velto {

namespace {

constexpr std::size_t parca_boyu = 64 * 1024;
constexpr std::intptr_t kapali = -1;

// The small set of system calls the rest of this file is written against; one branch per system.
#ifdef _WIN32

std::error_code son_hata() {
  return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

HANDLE tutamac(std::intptr_t t) {
  return reinterpret_cast<HANDLE>(t);
}

std::expected<std::intptr_t, std::error_code> okumak_icin_ac(const std::filesystem::path& yol) {
  HANDLE h =
      CreateFileW(yol.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::unexpected(son_hata());
  return reinterpret_cast<std::intptr_t>(h);
}

std::expected<std::intptr_t, std::error_code> yazmak_icin_ac(const std::filesystem::path& yol) {
  HANDLE h = CreateFileW(yol.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::unexpected(son_hata());
  return reinterpret_cast<std::intptr_t>(h);
}

std::expected<std::size_t, std::error_code> oku(std::intptr_t t, char* tampon, std::size_t boy) {
  DWORD okunan = 0;
  if (!ReadFile(tutamac(t), tampon, static_cast<DWORD>(boy), &okunan, nullptr)) {
    return std::unexpected(son_hata());
  }
  return okunan;
}

std::expected<std::size_t, std::error_code> yaz_bir_kez(std::intptr_t t, const char* veri,
                                                        std::size_t boy) {
  DWORD yazilan = 0;
  DWORD istenen = static_cast<DWORD>(boy > (1u << 30) ? (1u << 30) : boy);
  if (!WriteFile(tutamac(t), veri, istenen, &yazilan, nullptr)) return std::unexpected(son_hata());
  return yazilan;
}

std::error_code diske_isle_ic(std::intptr_t t) {
  return FlushFileBuffers(tutamac(t)) ? std::error_code() : son_hata();
}

std::error_code kapat_ic(std::intptr_t t) {
  return CloseHandle(tutamac(t)) ? std::error_code() : son_hata();
}

bool yok_mu(const std::error_code& kod) {
  return kod.category() == std::system_category() &&
         (kod.value() == ERROR_FILE_NOT_FOUND || kod.value() == ERROR_PATH_NOT_FOUND);
}

std::error_code yeniden_adlandir_ic(const std::filesystem::path& eski,
                                    const std::filesystem::path& yeni) {
  return MoveFileExW(eski.c_str(), yeni.c_str(), MOVEFILE_REPLACE_EXISTING) ? std::error_code()
                                                                            : son_hata();
}

#else

std::error_code son_hata() {
  return std::error_code(errno, std::system_category());
}

std::expected<std::intptr_t, std::error_code> ac(const std::filesystem::path& yol, int bayraklar) {
  int fd;
  do {
    fd = ::open(yol.c_str(), bayraklar | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(son_hata());
  return fd;
}

std::expected<std::intptr_t, std::error_code> okumak_icin_ac(const std::filesystem::path& yol) {
  return ac(yol, O_RDONLY);
}

std::expected<std::intptr_t, std::error_code> yazmak_icin_ac(const std::filesystem::path& yol) {
  return ac(yol, O_WRONLY | O_CREAT | O_TRUNC);
}

std::expected<std::size_t, std::error_code> oku(std::intptr_t t, char* tampon, std::size_t boy) {
  ssize_t okunan;
  do {
    okunan = ::read(static_cast<int>(t), tampon, boy);
  } while (okunan < 0 && errno == EINTR);
  if (okunan < 0) return std::unexpected(son_hata());
  return static_cast<std::size_t>(okunan);
}

std::expected<std::size_t, std::error_code> yaz_bir_kez(std::intptr_t t, const char* veri,
                                                        std::size_t boy) {
  ssize_t yazilan;
  do {
    yazilan = ::write(static_cast<int>(t), veri, boy);
  } while (yazilan < 0 && errno == EINTR);
  if (yazilan < 0) return std::unexpected(son_hata());
  return static_cast<std::size_t>(yazilan);
}

std::error_code diske_isle_ic(std::intptr_t t) {
  return ::fsync(static_cast<int>(t)) == 0 ? std::error_code() : son_hata();
}

std::error_code kapat_ic(std::intptr_t t) {
  // After close fails with EINTR the descriptor is gone all the same; do not retry.
  return ::close(static_cast<int>(t)) == 0 ? std::error_code() : son_hata();
}

bool yok_mu(const std::error_code& kod) {
  return kod == std::errc::no_such_file_or_directory;
}

std::error_code yeniden_adlandir_ic(const std::filesystem::path& eski,
                                    const std::filesystem::path& yeni) {
  return ::rename(eski.c_str(), yeni.c_str()) == 0 ? std::error_code() : son_hata();
}

#endif

// Closes a descriptor opened for reading when the reader leaves.
struct OkumaKapatici {
  std::intptr_t t;
  ~OkumaKapatici() { kapat_ic(t); }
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
  if (kod.category() == std::generic_category()) {
#ifdef EDQUOT
    if (kod.value() == EDQUOT) return true;
#endif
    return kod.value() == ENOSPC;
  }
  if (kod.category() != std::system_category()) return false;
#ifdef _WIN32
  return kod.value() == ERROR_HANDLE_DISK_FULL || kod.value() == ERROR_DISK_FULL;
#else
  return kod.value() == ENOSPC || kod.value() == EDQUOT;
#endif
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
  if (yok_mu(icerik.error())) return std::optional<std::string>();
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
  auto acildi = yazmak_icin_ac(yol);
  if (!acildi) return std::unexpected(acildi.error());
  return YazmaDosyasi(*acildi);
}

YazmaDosyasi::YazmaDosyasi(YazmaDosyasi&& diger) noexcept : tanitici_(diger.tanitici_) {
  diger.tanitici_ = kapali;
}

YazmaDosyasi& YazmaDosyasi::operator=(YazmaDosyasi&& diger) noexcept {
  if (this != &diger) {
    kapat();
    tanitici_ = diger.tanitici_;
    diger.tanitici_ = kapali;
  }
  return *this;
}

YazmaDosyasi::~YazmaDosyasi() {
  kapat();
}

std::error_code YazmaDosyasi::yaz(std::string_view baytlar) {
  if (tanitici_ == kapali) return std::make_error_code(std::errc::bad_file_descriptor);
  while (!baytlar.empty()) {
    auto yazilan = yaz_bir_kez(tanitici_, baytlar.data(), baytlar.size());
    if (!yazilan) return yazilan.error();
    // A write that takes nothing would loop for ever; the disk gave no room.
    if (*yazilan == 0) return std::make_error_code(std::errc::no_space_on_device);
    baytlar.remove_prefix(*yazilan);
  }
  return {};
}

std::error_code YazmaDosyasi::diske_isle() {
  if (tanitici_ == kapali) return std::make_error_code(std::errc::bad_file_descriptor);
  return diske_isle_ic(tanitici_);
}

std::error_code YazmaDosyasi::kapat() {
  if (tanitici_ == kapali) return {};
  std::intptr_t t = tanitici_;
  tanitici_ = kapali;
  return kapat_ic(t);
}

std::error_code yeniden_adlandir(const std::filesystem::path& eski,
                                 const std::filesystem::path& yeni) {
  return yeniden_adlandir_ic(eski, yeni);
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
