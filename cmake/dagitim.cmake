# Deployment values: everything that differs between the maker's real services and a test or
# development deployment. They are compiled into one generated header, velto/dagitim.hpp.
set(VELTO_GAME_HOST "oyna.veltomc.com" CACHE STRING "Game server host, also the API host (host[:port])")
set(VELTO_WEB_SITE "https://veltomc.com" CACHE STRING "Web site base address with scheme, no trailing slash")
set(VELTO_DOWNLOAD_HOST "indir.veltomc.com" CACHE STRING "Download server host (host[:port])")
set(VELTO_DIST_HOST "dagitim.veltomc.com" CACHE STRING "Signed-distribution host (host[:port])")
set(VELTO_ROOT_KEY "ki/Rxe2nma8RDT1Whr3QuoAV58d3uU6Y42H4tB6NQvg=" CACHE STRING
    "Root public key of the signed distribution, 44 characters of standard Base64")
set(VELTO_RELEASE_KEY "7d6Fd7uhz4kwICPou4k+X5aT1IiS2Jkcjq2tRRV+Ik0=" CACHE STRING
    "Public key that signs the release manifest, 44 characters of standard Base64")
set(VELTO_DISCORD_URL "https://discord.gg/veltomc" CACHE STRING "Discord invitation address")
set(VELTO_OFFICIAL_SOURCES
    "https://github.com/kestrelvelto/;https://gitlab.com/kestrelvelto/"
    CACHE STRING "The two 32-byte official-source prefixes as a list \"first;second\"")
set(VELTO_MOJANG_META_HOST "piston-meta.mojang.com" CACHE STRING "Mojang's metadata host")
set(VELTO_MOJANG_RESOURCES_HOST "resources.download.minecraft.net" CACHE STRING "Mojang's resources host")
set(VELTO_MOJANG_LAUNCHERMETA_HOST "launchermeta.mojang.com" CACHE STRING "Mojang's launcher metadata host")
set(VELTO_MC_VERSION_SHA1 "11f1aefe473eefba0af62e3286c33b692807b2eb" CACHE STRING
    "Pinned SHA-1 of the Minecraft version document")

# A development build against the local world takes its keys and Mojang's version digest from
# the world made for it (see the included file); its hosts come from the "dev" preset.
option(VELTO_DUNYA "Make the local world's keys and Mojang files and build against them" OFF)
if(VELTO_DUNYA)
  include(${CMAKE_CURRENT_LIST_DIR}/dunya.cmake)
endif()

list(LENGTH VELTO_OFFICIAL_SOURCES _velto_kaynak_sayisi)
if(NOT _velto_kaynak_sayisi EQUAL 2)
  message(FATAL_ERROR "VELTO_OFFICIAL_SOURCES must hold exactly two values")
endif()
list(GET VELTO_OFFICIAL_SOURCES 0 VELTO_OFFICIAL_SOURCE_1)
list(GET VELTO_OFFICIAL_SOURCES 1 VELTO_OFFICIAL_SOURCE_2)
foreach(_anahtar VELTO_ROOT_KEY VELTO_RELEASE_KEY)
  string(LENGTH "${${_anahtar}}" _uzunluk)
  if(NOT _uzunluk EQUAL 44)
    message(FATAL_ERROR "${_anahtar} must be 44 characters of standard Base64")
  endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/dagitim.hpp.in
               ${CMAKE_BINARY_DIR}/generated/velto/dagitim.hpp @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/dagitim.js.in
               ${CMAKE_BINARY_DIR}/generated/sayfa/dagitim.js @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/surum.hpp.in
               ${CMAKE_BINARY_DIR}/generated/velto/surum.hpp @ONLY)
