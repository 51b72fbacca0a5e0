#!/usr/bin/env bash
# Cross-builds the third-party libraries of the Windows program (x86_64-w64-mingw32, static) from
# Debian's source packages, once: the result is cached outside the checkout under a key made of the
# source package versions, the compiler's version and the recipe number below, and later runs
# reuse it.
# Prints the prefix (include/, lib/, lib/pkgconfig/) as its last line of output.
#
#   OpenSSL   libcrypto and libssl only (no programs, tests or modules; docs are not built, no rare ciphers);
#             its configuration folder is OpenSSL's own Windows one, which only administrators can
#             write, so the program never reads a configuration file from a folder any user can make
#   curl      libcurl over OpenSSL, HTTP(S) only; trusts the Windows certificate store when asked
#             with CURLSSLOPT_NATIVE_CA
#   libsodium the minimal build (signatures, generic hash, random bytes, the helpers)
#   libzip    zlib only, no encryption, no tools
#   simdjson  its single-file build
#   headers   cpp-httplib (its header-only form), nlohmann/json and toml++ (header-only)
# zlib comes from Debian's libz-mingw-w64-dev. The deb-src entry and the packages are set up by
# "scripts/kur.sh windows-kaynak".
#
# The cache folder is VELTO_WINDOWS_ONBELLEK (default: ~/.cache/velto/windows-bagimliliklar).
set -euo pipefail
cd "$(dirname "$0")/.."

hedef=x86_64-w64-mingw32
kaynaklar=(openssl curl libsodium libzip cpp-httplib simdjson)
onbellek="${VELTO_WINDOWS_ONBELLEK:-${XDG_CACHE_HOME:-$HOME/.cache}/velto/windows-bagimliliklar}"
is=$(( $(nproc) < 2 ? $(nproc) : 2 ))

# The source versions the package lists offer for a package, newest first. The mirror may list a
# version it no longer serves, so the build takes the newest one it can fetch; the key is made of
# the whole offer, which is known without downloading anything.
kaynak_surumleri() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n "/^Package: $1\$/,/^\$/s/^Version: //p" |
    sort -u | sort -rV
}

anahtar_metni=""
for k in "${kaynaklar[@]}"; do
  s=$(kaynak_surumleri "$k" | tr '\n' ' ')
  [[ -n $s ]] || { echo "windows-bagimliliklar: no source package for $k (deb-src missing?)" >&2; exit 1; }
  anahtar_metni+="$k $s; "
done
anahtar_metni+="$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev nlohmann-json3-dev libtomlplusplus-dev) "
# Raised whenever the way the libraries are built changes, so the cache is made again.
tarif=2
anahtar_metni+="$($hedef-gcc-posix -dumpfullversion) tarif $tarif"
anahtar=$(printf '%s' "$anahtar_metni" | sha256sum | cut -c1-16)
onek="$onbellek/$anahtar"

if [[ -f $onek/.tamam ]]; then
  echo "windows-bagimliliklar: cached ($(cat "$onek/.surumler"))" >&2
  echo "$onek"
  exit 0
fi

baslangic=$(date +%s)
# The work folder belongs to this key and outlives a failed run: each library that was built
# leaves a mark there, so the next run goes on with the one that failed.
is_klasoru="$onbellek/yapim-$anahtar"
kurulum="$is_klasoru/onek"
mkdir -p "$kurulum/include" "$kurulum/lib/pkgconfig"
cd "$is_klasoru"
surumler=""
for k in "${kaynaklar[@]}"; do
  if [[ -f "$k.surum" ]]; then surumler+="$k $(cat "$k.surum"); "; continue; fi
  rm -rf "$k"-[0-9]* "$k"_*
  alindi=""
  for s in $(kaynak_surumleri "$k"); do
    if apt-get source -qq "$k=$s" >"$k.indirme.log" 2>&1; then alindi=$s; break; fi
  done
  [[ -n $alindi ]] || { cat "$k.indirme.log" >&2; exit 1; }
  echo "$alindi" >"$k.surum"
  surumler+="$k $alindi; "
done
klasor() { find . -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1; }
kaydet() { # runs a step with its output in a log, shown only when the step fails
  local gunluk=$1; shift
  "$@" >"$is_klasoru/$gunluk.log" 2>&1 || { tail -n 60 "$is_klasoru/$gunluk.log" >&2; exit 1; }
}
bitti() { [[ -f "$is_klasoru/$1.tamam" ]]; }
export CC="$hedef-gcc-posix" CXX="$hedef-g++-posix" AR="$hedef-ar" RANLIB="$hedef-ranlib"
export PKG_CONFIG_LIBDIR="$kurulum/lib/pkgconfig:/usr/$hedef/lib/pkgconfig" PKG_CONFIG_PATH=

# OpenSSL is most of the work and only curl needs it: it builds in the background while the
# others build beside it, and curl waits for it.
openssl_isi=""
trap 'wait' EXIT  # a failure beside it still lets the OpenSSL build end before the script does
if ! bitti openssl; then
  echo "windows-bagimliliklar: building OpenSSL" >&2
  ( cd "$(klasor openssl)"
  # The configuration folder is compiled into libcrypto, which reads openssl.cnf from it at
  # start-up (curl asks for that). It must be a folder only administrators can write: OpenSSL's
  # own Windows one. Configure, running under Linux, takes "C:/..." for a relative path and puts
  # the prefix in front of it, so the folder is given to make instead, for every make run alike.
  # The prefix is only where the build installs to; with no-dso and no-module nothing is ever
  # loaded from the engine and module folders made from it.
  ssl_klasoru="OPENSSLDIR=C:/Program Files/Common Files/SSL"
  kaydet openssl-yapilandir ./Configure mingw64 --prefix="$kurulum" --libdir=lib \
    no-shared no-tests no-module no-dso no-legacy no-async no-comp no-srp no-ssl3 \
    no-idea no-seed no-camellia no-aria no-sm2 no-sm3 no-sm4 no-whirlpool no-mdc2 no-rc5 \
    no-md2 no-bf no-cast no-rc2 no-gost
  kaydet openssl-derle nice -n 10 make -j"$is" "$ssl_klasoru" build_libs
  kaydet openssl-kur make "$ssl_klasoru" install_dev
  # A folder that did not take would leave the build's own folder in the library.
  kaydet openssl-denetle grep -aq 'OPENSSLDIR: "C:/Program Files/Common Files/SSL"' \
    "$kurulum/lib/libcrypto.a"
  touch "$is_klasoru/openssl.tamam" ) &
  openssl_isi=$!
fi

if ! bitti libsodium; then
  echo "windows-bagimliliklar: building libsodium" >&2
  ( cd "$(klasor libsodium)"
  # The source package has no generated configure script.
  kaydet sodium-autoreconf autoreconf -fi
  kaydet sodium-yapilandir ./configure --host=$hedef --prefix="$kurulum" --disable-shared \
    --enable-static --enable-minimal --disable-pie --disable-dependency-tracking
  kaydet sodium-derle nice -n 10 make -j"$is"
  kaydet sodium-kur make install )
  touch "$is_klasoru/libsodium.tamam"
fi

if ! bitti libzip; then
  echo "windows-bagimliliklar: building libzip" >&2
  ( cd "$(klasor libzip)"
  kaydet libzip-yapilandir cmake -S . -B yapim -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$CC" -DCMAKE_RC_COMPILER=$hedef-windres \
    -DCMAKE_FIND_ROOT_PATH="/usr/$hedef;$kurulum" -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
    -DCMAKE_INSTALL_PREFIX="$kurulum" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  kaydet libzip-derle nice -n 10 cmake --build yapim -j"$is"
  kaydet libzip-kur cmake --install yapim )
  touch "$is_klasoru/libzip.tamam"
fi

if ! bitti simdjson; then
  echo "windows-bagimliliklar: building simdjson" >&2
  ( cd "$(klasor simdjson)"
  kaydet simdjson-derle nice -n 10 "$CXX" -std=c++17 -O2 -c singleheader/simdjson.cpp \
    -o simdjson.o
  "$AR" rcs "$kurulum/lib/libsimdjson.a" simdjson.o
  install -m 644 singleheader/simdjson.h "$kurulum/include/" )
  touch "$is_klasoru/simdjson.tamam"
fi

if [[ -n $openssl_isi ]]; then
  wait "$openssl_isi" || exit 1
fi
if ! bitti curl; then
  echo "windows-bagimliliklar: building curl" >&2
  ( cd "$(klasor curl)"
  # Debian's patches touch the autotools inputs; keep the shipped configure and makefiles current
  # so make does not try to run automake.
  find . -name configure -o -name 'Makefile.in' -o -name aclocal.m4 -o -name 'curl_config.h.in' |
    xargs touch
  # The static OpenSSL needs the system libraries it calls, also in configure's link checks.
  kaydet curl-yapilandir env LIBS="-lws2_32 -lcrypt32 -lbcrypt -lgdi32 -ladvapi32 -luser32" \
    ./configure --host=$hedef --prefix="$kurulum" --disable-shared \
    --enable-static --with-openssl="$kurulum" --with-zlib --disable-dependency-tracking \
    --disable-ftp --disable-file --disable-ldap --disable-ldaps --disable-rtsp --disable-dict \
    --disable-telnet --disable-tftp --disable-pop3 --disable-imap --disable-smb --disable-smtp \
    --disable-gopher --disable-mqtt --disable-manual --disable-ntlm --disable-ntlm-wb \
    --disable-kerberos-auth --disable-negotiate-auth --disable-sspi --disable-alt-svc \
    --disable-hsts --disable-unix-sockets \
    --without-libssh2 --without-libssh --without-libidn2 --without-libpsl --without-nghttp2 \
    --without-nghttp3 --without-ngtcp2 --without-brotli --without-zstd --without-librtmp \
    --without-winidn --without-ca-bundle --without-ca-path --without-ca-fallback
  kaydet curl-derle nice -n 10 make -j"$is" -C lib
  kaydet curl-kur make -C lib install
  kaydet curl-baslik make -C include install
  install -m 644 libcurl.pc "$kurulum/lib/pkgconfig/" )
  touch "$is_klasoru/curl.tamam"
fi

# Header-only: cpp-httplib's own single header from its source package, nlohmann/json and toml++
# from Debian's headers (toml++ is used in its header-only form on Windows).
install -m 644 "$(klasor cpp-httplib)/httplib.h" "$kurulum/include/"
cp -r /usr/include/nlohmann "$kurulum/include/"
cp -r /usr/include/toml++ "$kurulum/include/"

printf '%s\n' "$surumler" >"$kurulum/.surumler"
touch "$kurulum/.tamam"
rm -rf "$onek"
mv "$kurulum" "$onek"
cd "$onbellek"
rm -rf "$is_klasoru"
echo "windows-bagimliliklar: built in $(( $(date +%s) - baslangic )) s ($surumler)" >&2
echo "$onek"
