#!/usr/bin/env bash
# Installs what building, running and testing the launcher needs on Debian. Safe to run again:
# packages already present are not touched and the package lists are refreshed only when needed.
set -euo pipefail

paketler=(
  build-essential cmake ninja-build ccache pkg-config git
  libcurl4-openssl-dev libssl-dev libsodium-dev nlohmann-json3-dev libsimdjson-dev libtomlplusplus-dev
  libzip-dev zipcmp zipmerge ziptool libasio-dev libcpp-httplib-dev
  zlib1g-dev libgtest-dev libgmock-dev googletest
  zip unzip openssl minisign curl ca-certificates
  libgtk-3-dev libwebkit2gtk-4.1-dev nodejs
  chromium xvfb xdotool
)
# Some Node.js builds bring npm with them; Debian's comes as a package of its own.
command -v npm >/dev/null || paketler+=(npm)
# "kur.sh windows": also the mingw-w64 cross compiler and Wine for the Windows platform tests.
if [[ "${1:-}" == "windows" ]]; then
  paketler+=(g++-mingw-w64-x86-64-posix wine wine64)
fi
# "kur.sh fuzz": clang 14 and its runtime libraries (libFuzzer, the sanitizers) for scripts/fuzz.sh.
if [[ "${1:-}" == "fuzz" ]]; then
  paketler+=(clang-14 libclang-rt-14-dev)
fi
if [[ "${VELTO_KUR_EK:-}" != "" ]]; then
  read -r -a ek <<<"$VELTO_KUR_EK"
  paketler+=("${ek[@]}")
fi

eksik=()
for p in "${paketler[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || eksik+=("$p")
done
if [[ ${#eksik[@]} -gt 0 ]]; then
  yetki=()
  [[ $(id -u) -ne 0 ]] && yetki=(sudo)
  echo "Kuruluyor: ${eksik[*]}" >&2
  "${yetki[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${yetki[@]}" apt-get install -y -qq --no-install-recommends "${eksik[@]}"
fi

# The page packages (three.js, the fonts) and the browser test driver, exactly as the lock file
# names them; again only when the installed set differs from the lock.
cd "$(dirname "$0")/.."
if ! cmp -s package-lock.json node_modules/.velto-kilit 2>/dev/null; then
  npm ci --no-audit --no-fund --ignore-scripts
  cp package-lock.json node_modules/.velto-kilit
fi
