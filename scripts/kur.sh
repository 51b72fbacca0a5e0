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
  libgtk-3-dev libepoxy-dev libwebkit2gtk-4.1-dev nodejs
  chromium xvfb xdotool
)
# Some Node.js builds bring npm with them; Debian's comes as a package of its own.
command -v npm >/dev/null || paketler+=(npm)
# "kur.sh windows": also the mingw-w64 cross compiler and Wine for the Windows platform tests (and
# procps: the test run waits for Wine's desktop process with pgrep).
# "kur.sh windows-kaynak": the whole Windows program too; its libraries are cross-built from
# Debian's source packages (scripts/windows-bagimliliklar.sh), so apt also needs the deb-src
# entries of the same archive and the autotools.
if [[ "${1:-}" == windows || "${1:-}" == windows-kaynak ]]; then
  paketler+=(g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev procps)
fi
if [[ "${1:-}" == windows-kaynak ]]; then
  paketler+=(dpkg-dev autoconf automake libtool)
fi
# "kur.sh fuzz": clang 14 and its runtime libraries (libFuzzer, the sanitizers) for scripts/fuzz.sh.
if [[ "${1:-}" == "fuzz" ]]; then
  paketler+=(clang-14 libclang-rt-14-dev)
fi
if [[ "${VELTO_KUR_EK:-}" != "" ]]; then
  read -r -a ek <<<"$VELTO_KUR_EK"
  paketler+=("${ek[@]}")
fi

kaynak_listesi_yeni=0
if [[ "${1:-}" == windows-kaynak ]] && ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  yetki=()
  [[ $(id -u) -ne 0 ]] && yetki=(sudo)
  # The same archives as the binary entries, as source entries.
  for liste in /etc/apt/sources.list.d/*.sources; do
    [[ -f $liste ]] && grep -q '^Types:.*\bdeb\b' "$liste" || continue
    sed 's/^Types:.*/Types: deb-src/' "$liste" |
      "${yetki[@]}" tee "/etc/apt/sources.list.d/kaynak-$(basename "$liste")" >/dev/null
  done
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      "${yetki[@]}" tee /etc/apt/sources.list.d/kaynak.list >/dev/null
  fi
  kaynak_listesi_yeni=1
fi

eksik=()
for p in "${paketler[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || eksik+=("$p")
done
if [[ ${#eksik[@]} -gt 0 || $kaynak_listesi_yeni -eq 1 ]]; then
  yetki=()
  [[ $(id -u) -ne 0 ]] && yetki=(sudo)
  "${yetki[@]}" apt-get update -qq
fi
if [[ ${#eksik[@]} -gt 0 ]]; then
  echo "Kuruluyor: ${eksik[*]}" >&2
  DEBIAN_FRONTEND=noninteractive "${yetki[@]}" apt-get install -y -qq --no-install-recommends "${eksik[@]}"
fi

# The page packages (three.js, the fonts) and the browser test driver, exactly as the lock file
# names them; again only when the installed set differs from the lock.
cd "$(dirname "$0")/.."
if ! cmp -s package-lock.json node_modules/.velto-kilit 2>/dev/null; then
  npm ci --no-audit --no-fund --ignore-scripts
  cp package-lock.json node_modules/.velto-kilit
fi
