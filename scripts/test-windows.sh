#!/usr/bin/env bash
# Builds the platform layer and its tests for Windows with mingw-w64 and runs them under Wine:
# a fresh Wine prefix every time, no display (Wine's display-less driver: windows and message
# boxes exist without being seen), and one persistent wineserver for every program started.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh windows
cmake --preset windows >/dev/null
cmake --build --preset windows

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
