# The third-party libraries of the Windows cross build: static libraries cross-built once by
# scripts/windows-bagimliliklar.sh (its prefix is VELTO_WINDOWS_BAGIMLILIKLAR), zlib from Debian's
# mingw package, GoogleTest from the sources of Debian's googletest package. They are declared
# under the same target names the Linux build gets from find_package and pkg-config, so the
# libraries, programs and tests link them the same way on both systems.
find_package(Threads REQUIRED)

set(VELTO_WINDOWS_BAGIMLILIKLAR "" CACHE PATH
    "Prefix of the cross-built libraries (printed by scripts/windows-bagimliliklar.sh)")
set(_o "${VELTO_WINDOWS_BAGIMLILIKLAR}")
if(NOT EXISTS "${_o}/.tamam")
  message(FATAL_ERROR "The Windows libraries are missing: run scripts/windows-bagimliliklar.sh "
                      "and pass its prefix as VELTO_WINDOWS_BAGIMLILIKLAR.")
endif()

# velto_hazir_kutuphane(TARGET file.a [DEFS ...] [LIBS ...]): one static library of the prefix.
function(velto_hazir_kutuphane hedef dosya)
  cmake_parse_arguments(H "" "" "DEFS;LIBS" ${ARGN})
  add_library(${hedef} STATIC IMPORTED GLOBAL)
  set_target_properties(${hedef} PROPERTIES
    IMPORTED_LOCATION "${_o}/lib/${dosya}"
    INTERFACE_INCLUDE_DIRECTORIES "${_o}/include"
    INTERFACE_COMPILE_DEFINITIONS "${H_DEFS}"
    INTERFACE_LINK_LIBRARIES "${H_LIBS}")
endfunction()

# zlib: the static archive of libz-mingw-w64-dev (the toolchain's root holds it).
find_library(VELTO_ZLIB_ARSIVI NAMES libz.a REQUIRED)
find_path(VELTO_ZLIB_BASLIGI zlib.h REQUIRED)
add_library(ZLIB::ZLIB STATIC IMPORTED GLOBAL)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION "${VELTO_ZLIB_ARSIVI}"
                      INTERFACE_INCLUDE_DIRECTORIES "${VELTO_ZLIB_BASLIGI}")
set(ZLIB_FOUND TRUE)

velto_hazir_kutuphane(OpenSSL::Crypto libcrypto.a LIBS ws2_32 crypt32 advapi32 user32 bcrypt)
velto_hazir_kutuphane(OpenSSL::SSL libssl.a LIBS OpenSSL::Crypto)
velto_hazir_kutuphane(CURL::libcurl libcurl.a DEFS CURL_STATICLIB
                      LIBS OpenSSL::SSL ZLIB::ZLIB ws2_32 crypt32 bcrypt advapi32 iphlpapi)
velto_hazir_kutuphane(PkgConfig::SODIUM libsodium.a DEFS SODIUM_STATIC LIBS advapi32)
velto_hazir_kutuphane(libzip::zip libzip.a LIBS ZLIB::ZLIB advapi32 bcrypt)
velto_hazir_kutuphane(PkgConfig::SIMDJSON libsimdjson.a)

# Header-only: cpp-httplib with TLS (over the same OpenSSL), nlohmann/json, toml++.
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::HTTPLIB PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_o}/include"
  INTERFACE_COMPILE_DEFINITIONS "CPPHTTPLIB_OPENSSL_SUPPORT;CPPHTTPLIB_ZLIB_SUPPORT"
  INTERFACE_LINK_LIBRARIES "OpenSSL::SSL;ZLIB::ZLIB;ws2_32;crypt32")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_o}/include")
add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED GLOBAL)
set_target_properties(tomlplusplus::tomlplusplus PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_o}/include" INTERFACE_COMPILE_DEFINITIONS "TOML_HEADER_ONLY=1")

if(VELTO_TESTS)
  # GoogleTest and GoogleMock from the sources of Debian's googletest package, same compiler.
  set(VELTO_GOOGLETEST_KAYNAK "/usr/src/googletest" CACHE PATH "GoogleTest sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VELTO_GOOGLETEST_KAYNAK} googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(_hedef gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${_hedef})
      add_library(GTest::${_hedef} ALIAS ${_hedef})
    endif()
  endforeach()
endif()
