#pragma once

#include <filesystem>

#include "core/sonuc.hpp"

// Code signatures of program files.
namespace velto::platform {

// The signer name a Microsoft program carries: the common name and the organisation of the
// certificate Microsoft signs its released programs with.
inline constexpr char microsoft_imzacisi[] = "Microsoft Corporation";

// Succeeds when `dosya` carries a valid Authenticode signature whose signer is Microsoft.
// Windows: WinVerifyTrust with WINTRUST_ACTION_GENERIC_VERIFY_V2 and no user interface (a file
// without a signature, a broken or altered one, or one whose chain does not end in a trusted
// root is refused; revocation is not asked for, so no network is needed), then the signer
// certificate must name "Microsoft Corporation" both as its common name and as its organisation.
// Linux stand-in: there is no Authenticode here, so every file is refused.
// Error: the trust verdict with the system's text, or the signer the certificate names.
Bos microsoft_imzali(const std::filesystem::path& dosya);

}  // namespace velto::platform
