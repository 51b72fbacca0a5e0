/*
 * Runs the minisign program through the shell to make keys and signatures in the caller's folder,
 * then reads back the files it wrote. File names carry a process-wide counter, so repeated calls
 * in one folder do not collide.
 */
#include "taklitler/minisign_araci.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "taklitler/gecici_klasor.hpp"

namespace velto::deneme {

namespace {

std::string yeni_ad(std::string_view onek) {
  static std::atomic<int> sayac{0};
  return std::string(onek) + std::to_string(sayac.fetch_add(1));
}

// Keeps spaces in a path together for the shell; the path itself must not contain a single quote.
std::string tirnakla(const std::filesystem::path& yol) {
  return "'" + yol.string() + "'";
}

void calistir(const std::string& komut) {
  const int kod = std::system((komut + " >/dev/null 2>&1 </dev/null").c_str());
  // A fatal assertion leaves only this function, so the callers go on and must cope with files
  // that were not written.
  ASSERT_EQ(kod, 0) << "failed: " << komut;
}

}  // namespace

MinisignAnahtari minisign_anahtari_uret(const std::filesystem::path& klasor) {
  const std::string ad = yeni_ad("anahtar");
  const auto acik = klasor / (ad + ".pub");
  const auto gizli = klasor / (ad + ".key");
  calistir("minisign -G -W -p " + tirnakla(acik) + " -s " + tirnakla(gizli));
  const auto metin = dosya_icerigi(acik).value_or("");
  const auto ilk = metin.find('\n');
  // The first line is a comment and the key follows it; without a line break the result is empty
  // and the length check below fails the test.
  std::string satir = ilk == std::string::npos ? "" : metin.substr(ilk + 1);
  while (!satir.empty() && (satir.back() == '\n' || satir.back() == '\r')) satir.pop_back();
  EXPECT_EQ(satir.size(), 56u) << metin;
  return {satir, gizli};
}

std::string minisign_imzala(const MinisignAnahtari& anahtar, std::string_view veri,
                            MinisignBicimi bicim, const std::filesystem::path& klasor) {
  const auto dosya = klasor / yeni_ad("paket");
  dosya_yaz(dosya, veri);
  const std::string secenek = bicim == MinisignBicimi::eski ? " -l" : "";
  calistir("minisign -S" + secenek + " -s " + tirnakla(anahtar.gizli_dosya) + " -m " +
           tirnakla(dosya) + " -t 'deneme imzasi'");
  return dosya_icerigi(dosya.string() + ".minisig").value_or("");
}

}  // namespace velto::deneme
