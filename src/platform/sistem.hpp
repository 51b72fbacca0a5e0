#pragma once

// What differs between the systems at compile time, as constants, so that code above the
// platform layer chooses with `if constexpr` and never tests the system itself.
namespace velto::platform {

#ifdef _WIN32
// TLS trust comes from the system's own certificate store (libcurl imports it).
inline constexpr bool sistem_sertifika_deposu = true;
// Files carry no Unix permission bits.
inline constexpr bool unix_izinleri = false;
#else
// TLS trust comes from a CA bundle and folder (OpenSSL's SSL_CERT_FILE / SSL_CERT_DIR).
inline constexpr bool sistem_sertifika_deposu = false;
inline constexpr bool unix_izinleri = true;
#endif

}  // namespace velto::platform
