#!/usr/bin/env bash
# Builds for Windows with mingw-w64 and runs the tests under Wine: a fresh Wine prefix every time,
# no display (Wine's display-less driver: windows and message boxes exist without being seen),
# and one persistent wineserver for every program started.
#
#   test-windows.sh [ctest arguments]        the platform layer and its tests (preset windows)
#   test-windows.sh --tum [ctest arguments]  every library, velto-komut and the core suite (preset
#                                            windows-tum); the third-party libraries are
#                                            cross-built once and then taken from their cache
#                                            (scripts/windows-bagimliliklar.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/evre.sh
trap evre_bitir EXIT
preset=windows
if [[ "${1:-}" == "--tum" ]]; then
  shift
  preset=windows-tum
  evre windows-paketler bash scripts/kur.sh windows-kaynak
  evre windows-kutuphane bash -c 'bash scripts/windows-bagimliliklar.sh >"$1"' _ "$VELTO_EVRELER.onek"
  VELTO_WINDOWS_BAGIMLILIKLAR=$(tail -n1 "$VELTO_EVRELER.onek")
  rm -f "$VELTO_EVRELER.onek"
  export VELTO_WINDOWS_BAGIMLILIKLAR
else
  evre windows-paketler bash scripts/kur.sh windows
fi
cmake --preset "$preset" >/dev/null
evre windows-derleme cmake --build --preset "$preset" -j2

# The same prefix and settings as the test runner in cmake/mingw-w64.cmake.
export WINEPREFIX="$PWD/build/$preset/wine" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k 2>/dev/null || true; evre_bitir' EXIT
wineboot --init >/dev/null 2>&1
# wineboot returns before Wine's desktop process is up; a first top-level window made before it
# fails without an error code of its own, and a desktop that a test program starts keeps that
# program's output open to the end of the run. Wait for this prefix's own desktop process (another
# prefix on the machine may have one already; 30 s at most), then a moment more.
masaustu_var() {
  local p
  for p in $(pgrep -f 'explorer.exe'); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
for _ in $(seq 1 300); do
  masaustu_var && break
  sleep 0.1
done
sleep 2
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
# No Linux menu entries for the shortcuts the tests make: winemenubuilder, started for each one,
# would keep the test program's output open while it runs.
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f >/dev/null 2>&1
# A crashing program ends at once with its backtrace on the error output, instead of waiting for a
# crash dialog nobody can see until the test's time-out.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
evre wine-testler ctest --preset "$preset" "$@"
