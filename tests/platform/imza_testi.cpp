#include "platform/imza.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/yollar.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "yardim.hpp"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

// Nothing here is Microsoft's signed program: every file is refused with the reason. On Windows
// the programs this build makes carry no signature at all, which WinVerifyTrust reports as
// TRUST_E_NOSIGNATURE; the Linux stand-in refuses every file.
TEST(Imza, MicrosoftunImzaliProgramiDegilseReddedilir) {
  velto::deneme::GeciciKlasor klasor("velto-imza");
  deneme::yaz(klasor / "bos.exe", "");
  deneme::yaz(klasor / "metin.exe", "MZ ama program değil");
  struct Durum {
    const char* ad;
    fs::path dosya;
    const char* windows_parcasi;  // what the Windows reason names
  };
  const Durum durumlar[] = {
      {"dosya yok", klasor / "yok.exe", "Authenticode"},
      {"boş dosya", klasor / "bos.exe", "Authenticode"},
      {"program değil", klasor / "metin.exe", "Authenticode"},
      {"imzasız program", deneme::yardimci(), "0x800B0100"},
      {"bu test programı", calisan_program().value_or(fs::path()), "0x800B0100"},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const Bos sonuc = microsoft_imzali(d.dosya);
    ASSERT_FALSE(sonuc);
#ifdef _WIN32
    EXPECT_NE(sonuc.error().find(d.windows_parcasi), std::string::npos) << sonuc.error();
#else
    EXPECT_NE(sonuc.error().find("Authenticode"), std::string::npos) << sonuc.error();
#endif
  }
}

}  // namespace
}  // namespace velto::platform
