/*
 * Turns name and value pairs into shell export lines and writes them to a file by way of a
 * ".gecici" sibling.
 */
#include "taklitler/ortam_dosyasi.hpp"

#include "base/dosya.hpp"

namespace velto::deneme {

namespace {

std::string tirnakla(const std::string& deger) {
  // The $'...' form lets a line feed be written as an escape, keeping each export on one line: a'b
  // becomes $'a\'b'.
  std::string sonuc = "$'";
  for (char c : deger) {
    if (c == '\n') sonuc += "\\n";
    else if (c == '\'' || c == '\\') sonuc += std::string("\\") + c;
    else sonuc += c;
  }
  return sonuc + "'";
}

}  // namespace

std::string disa_aktarimlar(std::span<const DisaAktarim> degiskenler) {
  std::string metin;
  for (const auto& [ad, deger] : degiskenler) metin += "export " + std::string(ad) + "=" + tirnakla(deger) + "\n";
  return metin;
}

bool ortam_dosyasi_yaz(const std::filesystem::path& yol, const std::string& metin) {
  // The helper's result is true on failure, hence the negation.
  return !yerine_yaz(yol.string() + ".gecici", yol, metin, Isleme::yok);
}

}  // namespace velto::deneme
