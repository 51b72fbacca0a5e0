/*
 * Gives tests temporary folders, scoped environment variables and whole-file reads and writes. A
 * folder object owns the path it created, and its destructor deletes the tree, trying once more
 * after restoring owner permissions if the first attempt fails. OrtamDegiskeni saves the old value
 * before it sets the new one and puts it back through the same ortam_ayarla.
 */
#include "taklitler/gecici_klasor.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/baglanti.hpp"

namespace velto::deneme {

namespace fs = std::filesystem;

namespace {

std::string rastgele_ek() {
  static std::atomic<unsigned> sayac{0};
  static const unsigned tohum = std::random_device{}();
  // One seed per process plus a counter gives each call a differently seeded generator, also
  // across threads.
  std::mt19937 uretec(tohum + sayac.fetch_add(1));
  static constexpr char harfler[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string ek;
  for (int i = 0; i < 10; ++i) ek.push_back(harfler[uretec() % (sizeof harfler - 1)]);
  return ek;
}

// A test may leave a folder without write permission behind; give it back so it can go. Links
// (junctions too, which std::filesystem of mingw takes for folders) are not entered.
void yazilabilir_yap(const fs::path& klasor) {
  std::error_code kod;
  // Permissions come before the listing, because a folder without read access could not be
  // iterated.
  fs::permissions(klasor, fs::perms::owner_all, fs::perm_options::add, kod);
  for (fs::directory_iterator it(klasor, kod), son; !kod && it != son; it.increment(kod)) {
    if (platform::yol_turu(it->path()) == platform::YolTuru::klasor) yazilabilir_yap(it->path());
  }
}

}  // namespace

GeciciKlasor::GeciciKlasor(std::string_view onek) {
  const fs::path kok = fs::temp_directory_path();
  for (int deneme = 0; deneme < 100; ++deneme) {
    fs::path aday = kok / (std::string(onek) + "-" + rastgele_ek());
    std::error_code kod;
    // An existing folder gives false without an error, so a taken name simply leads to the next
    // try.
    if (fs::create_directory(aday, kod)) {
      yol_ = aday;
      return;
    }
  }
  std::fprintf(stderr, "no temporary folder could be made under %s\n", kok.string().c_str());
  std::abort();
}

GeciciKlasor::GeciciKlasor(GeciciKlasor&& diger) noexcept : yol_(std::move(diger.yol_)) {
  // A moved-from path has no guaranteed value; emptying it keeps the source's destructor from
  // deleting the folder.
  diger.yol_.clear();
}

GeciciKlasor::~GeciciKlasor() {
  if (yol_.empty()) return;
  // A test may have put a link to a folder in it: that link goes, never what it points at.
  if (platform::agaci_sil(yol_)) return;
  yazilabilir_yap(yol_);
  (void)platform::agaci_sil(yol_);
}

void ortam_ayarla(const std::string& ad, const std::optional<std::string>& deger) {
#ifdef _WIN32
  // On Windows an empty value removes the variable, so "set to empty" and "not set" are the same
  // there.
  _putenv_s(ad.c_str(), deger ? deger->c_str() : "");
#else
  if (deger) {
    ::setenv(ad.c_str(), deger->c_str(), 1);
  } else {
    ::unsetenv(ad.c_str());
  }
#endif
}

OrtamDegiskeni::OrtamDegiskeni(std::string ad, std::optional<std::string> deger)
    : ad_(std::move(ad)) {
  // Copied at once, since a later change of the environment may invalidate the pointer. With no
  // earlier value eski_ stays empty and the destructor removes the variable.
  if (const char* eski = std::getenv(ad_.c_str())) eski_ = eski;
  ortam_ayarla(ad_, deger);
}

OrtamDegiskeni::~OrtamDegiskeni() {
  ortam_ayarla(ad_, eski_);
}

void dosya_yaz(const fs::path& yol, std::string_view icerik) {
  std::error_code kod;
  if (yol.has_parent_path()) fs::create_directories(yol.parent_path(), kod);
  std::ofstream akis(yol, std::ios::binary | std::ios::trunc);
  akis.write(icerik.data(), static_cast<std::streamsize>(icerik.size()));
  akis.close();
  // Checked after close, which flushes, so a write error held back by buffering is seen too.
  if (!akis) ADD_FAILURE() << "could not write " << yol;
}

std::optional<std::string> dosya_icerigi(const fs::path& yol) {
  std::ifstream akis(yol, std::ios::binary);
  if (!akis) return std::nullopt;
  std::string icerik((std::istreambuf_iterator<char>(akis)), std::istreambuf_iterator<char>());
  if (akis.bad()) return std::nullopt;
  return icerik;
}

}  // namespace velto::deneme
