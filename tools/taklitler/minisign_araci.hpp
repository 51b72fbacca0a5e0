#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Keys and signatures made by the real `minisign` program, so the verifier is checked against
// the published tool rather than against our own reading of the format.
namespace velto::deneme {

// Whether the tool can run beside this test program. Under Wine it cannot: Debian has no Windows
// build of minisign, and Wine starts a Linux program without a process to wait for or an exit
// status to read.
#ifdef _WIN32
inline constexpr bool minisign_calisir = false;
#else
inline constexpr bool minisign_calisir = true;
#endif
inline constexpr const char* minisign_yok =
    "no minisign here: Wine cannot wait for a Linux program nor read its exit status";

struct MinisignAnahtari {
  std::string acik_base64;            // the second line of the public key file (56 characters)
  std::filesystem::path gizli_dosya;  // secret key file, without a password
};

enum class MinisignBicimi { on_ozetli, eski };  // default "ED", or "-l" (legacy "Ed")

// A new key pair in `klasor`; fails the running test when minisign does not run.
MinisignAnahtari minisign_anahtari_uret(const std::filesystem::path& klasor);

// The whole signature file that minisign writes for `veri`.
std::string minisign_imzala(const MinisignAnahtari& anahtar, std::string_view veri,
                            MinisignBicimi bicim, const std::filesystem::path& klasor);

}  // namespace velto::deneme
