#!/usr/bin/env bash
# Builds the Windows program, velto-komut and the core suite with mingw-w64 and runs the suite
# under Wine: a fresh Wine prefix every time, no display (Wine's display-less driver: windows and
# message boxes exist without being seen), and one persistent wineserver for every program
# started. The third-party libraries are cross-built once and taken from their cache
# (scripts/windows-bagimliliklar.sh). Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh windows
VELTO_WINDOWS_BAGIMLILIKLAR=$(bash scripts/windows-bagimliliklar.sh | tail -n1)
export VELTO_WINDOWS_BAGIMLILIKLAR
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
cmake --preset windows >/dev/null
cmake --build --preset windows -j2

# The same prefix and settings as the test runner in cmake/mingw-w64.cmake.
export WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
ctest --preset windows "$@"
