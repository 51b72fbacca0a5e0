# The local world of a development build (preset "dev", VELTO_DUNYA=ON): made when the build is
# configured, kept in the build folder's "dunya" folder and never committed.
#
#   kok.pem, liste.pem, yayin.pem   Ed25519 keys (root, registry list, release manifest); their
#                                   public halves become VELTO_ROOT_KEY and VELTO_RELEASE_KEY
#   mojang/                         a small Minecraft 26.3 laid out as Mojang's server paths, at
#                                   the addresses of the build's Mojang hosts; the version
#                                   document's SHA-1 becomes VELTO_MC_VERSION_SHA1
#
# Existing keys and game jar are kept, so a second configure (and a second start of the world)
# reuses them; the documents are rewritten and come out the same while the hosts stay.
set(VELTO_DUNYA_KLASORU ${CMAKE_BINARY_DIR}/dunya)
file(MAKE_DIRECTORY ${VELTO_DUNYA_KLASORU})
find_program(VELTO_OPENSSL openssl REQUIRED)
find_program(NODE_PROGRAMI node REQUIRED)

function(_dunya_anahtari ad degisken)
  set(_pem ${VELTO_DUNYA_KLASORU}/${ad}.pem)
  if(NOT EXISTS ${_pem})
    execute_process(COMMAND ${VELTO_OPENSSL} genpkey -algorithm ed25519 -out ${_pem}
                    RESULT_VARIABLE _kod)
    if(NOT _kod EQUAL 0)
      message(FATAL_ERROR "openssl could not make the local world's key ${_pem}")
    endif()
    file(CHMOD ${_pem} PERMISSIONS OWNER_READ OWNER_WRITE)
  endif()
  # The raw public key is the last 32 bytes of its DER form.
  execute_process(
    COMMAND sh -c "\"$1\" pkey -in \"$2\" -pubout -outform DER | tail -c 32 | base64 -w0"
            sh ${VELTO_OPENSSL} ${_pem}
    OUTPUT_VARIABLE _acik RESULT_VARIABLE _kod)
  string(LENGTH "${_acik}" _uzunluk)
  if(NOT _kod EQUAL 0 OR NOT _uzunluk EQUAL 44)
    message(FATAL_ERROR "could not read the public half of ${_pem}")
  endif()
  set(${degisken} "${_acik}" PARENT_SCOPE)
endfunction()

_dunya_anahtari(kok _kok)
_dunya_anahtari(liste _liste)
_dunya_anahtari(yayin _yayin)
set(VELTO_ROOT_KEY "${_kok}" CACHE STRING "Root public key of the signed distribution" FORCE)
set(VELTO_RELEASE_KEY "${_yayin}" CACHE STRING "Public key that signs the release manifest" FORCE)

# ---- Mojang's file set ----------------------------------------------------------------------

set(_mojang ${VELTO_DUNYA_KLASORU}/mojang)
set(_taban "https://${VELTO_MOJANG_META_HOST}")
if(NOT VELTO_MOJANG_META_HOST STREQUAL VELTO_MOJANG_RESOURCES_HOST OR
   NOT VELTO_MOJANG_META_HOST STREQUAL VELTO_MOJANG_LAUNCHERMETA_HOST)
  message(FATAL_ERROR "the local world serves Mojang's three hosts on one address")
endif()

# Writes `icerik` to the server path `yol` (unless `var` is set: the file is already there) and
# gives the JSON of a download: address, SHA-1 and size.
function(_mojang_dosyasi yol icerik degisken)
  if(NOT ARGV3 STREQUAL "var")
    file(WRITE ${_mojang}${yol} "${icerik}")
  endif()
  file(SHA1 ${_mojang}${yol} _sha1)
  file(SIZE ${_mojang}${yol} _boy)
  set(${degisken} "{\"url\": \"${_taban}${yol}\", \"sha1\": \"${_sha1}\", \"size\": ${_boy}}"
      PARENT_SCOPE)
endfunction()

# The game jar holds the launcher's own stand-in textures (drawn by scripts/doku-uret.mjs).
if(NOT EXISTS ${_mojang}/dosya/client.jar)
  execute_process(COMMAND ${NODE_PROGRAMI} ${PROJECT_SOURCE_DIR}/scripts/doku-uret.mjs
                          ${_mojang}/dosya/client.jar
                  OUTPUT_QUIET RESULT_VARIABLE _kod)
  if(NOT _kod EQUAL 0)
    message(FATAL_ERROR "could not draw the local world's game jar (run scripts/kur.sh)")
  endif()
endif()
_mojang_dosyasi(/dosya/client.jar "" _istemci var)
_mojang_dosyasi(/dosya/server.jar "sunucu jarı 26.3 (yerel dünya)\n" _sunucu)
# A library's download also names its path under the libraries folder.
function(_kutuphane yol icerik degisken)
  _mojang_dosyasi(/kutuphane/${yol} "${icerik}" _indirme)
  string(REGEX REPLACE "}$" ", \"path\": \"${yol}\"}" _indirme "${_indirme}")
  set(${degisken} "${_indirme}" PARENT_SCOPE)
endfunction()
_kutuphane(com/ornek/a/1.0/a-1.0.jar "kütüphane A\n" _kutuphane_a)
_kutuphane(org/lwjgl/lwjgl/3/lwjgl-3-natives-windows.jar "lwjgl windows\n" _lwjgl)

# Assets: the language file and a sounds list, stored under their SHA-1.
set(_varliklar "")
foreach(_varlik "minecraft/lang/tr_tr.json|{\"menu.singleplayer\": \"Tek Oyunculu\"}\n"
                "minecraft/sounds.json|{}\n")
  string(FIND "${_varlik}" "|" _ayrac)
  string(SUBSTRING "${_varlik}" 0 ${_ayrac} _ad)
  math(EXPR _ayrac "${_ayrac} + 1")
  string(SUBSTRING "${_varlik}" ${_ayrac} -1 _icerik)
  string(SHA1 _sha1 "${_icerik}")
  string(SUBSTRING ${_sha1} 0 2 _on)
  file(WRITE ${_mojang}/${_on}/${_sha1} "${_icerik}")
  file(SIZE ${_mojang}/${_on}/${_sha1} _boy)
  string(APPEND _varliklar "${_ayrac_virgul}\"${_ad}\": {\"hash\": \"${_sha1}\", \"size\": ${_boy}}")
  set(_ayrac_virgul ", ")
endforeach()
_mojang_dosyasi(/dizin/19.json "{\"objects\": {${_varliklar}}}\n" _dizin)

# The Java runtime the client names, with a folder and a link beside its files.
set(_java_dosyalari "\"bin\": {\"type\": \"directory\"}, \"lib/libjli.so\": {\"type\": \"link\", \"target\": \"../bin/java.exe\"}")
foreach(_java "bin/java.exe|java programı\n" "lib/modules|modüller\n" "release|25\n")
  string(FIND "${_java}" "|" _ayrac)
  string(SUBSTRING "${_java}" 0 ${_ayrac} _ad)
  math(EXPR _ayrac "${_ayrac} + 1")
  string(SUBSTRING "${_java}" ${_ayrac} -1 _icerik)
  _mojang_dosyasi(/java/${_ad} "${_icerik}" _indirme)
  string(APPEND _java_dosyalari ", \"${_ad}\": {\"type\": \"file\", \"executable\": false, \"downloads\": {\"raw\": ${_indirme}}}")
endforeach()
_mojang_dosyasi(/java/manifest.json "{\"files\": {${_java_dosyalari}}}\n" _java_manifesti)
string(REGEX REPLACE ", \"size\": [0-9]+}$" "}" _java_manifesti "${_java_manifesti}")
_mojang_dosyasi(
  /v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json
  "{\"windows-x64\": {\"java-runtime-delta\": [{\"manifest\": ${_java_manifesti}}]}, \"linux\": {}}\n"
  _java_listesi)

# The version document last: it names the others by digest; its own digest is pinned.
file(SHA1 ${_mojang}/dizin/19.json _dizin_sha1)
string(CONCAT _surum
  "{\n"
  "  \"id\": \"26.3\",\n"
  "  \"downloads\": {\"client\": ${_istemci}, \"server\": ${_sunucu}},\n"
  "  \"libraries\": [\n"
  "    {\"name\": \"com.ornek:a:1.0\", \"downloads\": {\"artifact\": ${_kutuphane_a}}},\n"
  "    {\"name\": \"org.lwjgl:lwjgl:3:natives-windows\", \"downloads\": {\"artifact\": ${_lwjgl}},\n"
  "     \"rules\": [{\"action\": \"allow\", \"os\": {\"name\": \"windows\"}}]}\n"
  "  ],\n"
  "  \"assetIndex\": {\"id\": \"19\", \"url\": \"${_taban}/dizin/19.json\", \"sha1\": \"${_dizin_sha1}\"},\n"
  "  \"javaVersion\": {\"component\": \"java-runtime-delta\", \"majorVersion\": 25}\n"
  "}\n")
string(SHA1 _surum_sha1 "${_surum}")
file(WRITE ${_mojang}/v1/packages/${_surum_sha1}/26.3.json "${_surum}")
file(WRITE ${_mojang}/surum-sha1.txt "${_surum_sha1}\n")
set(VELTO_MC_VERSION_SHA1 "${_surum_sha1}" CACHE STRING "Pinned SHA-1 of the Minecraft version document" FORCE)
