#!/usr/bin/env bash
# Sets up, builds and runs every test: the Linux suite (built with AddressSanitizer and
# UndefinedBehaviorSanitizer), then the Windows program and its core suite, cross-built with
# mingw-w64 and run under Wine. Arguments go to the Linux ctest run. Ends with the wall time of
# each phase.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/evre.sh
trap evre_bitir EXIT
evre paketler bash -c 'bash scripts/kur.sh && bash scripts/npm-kur.sh'
bash scripts/katmanlar.sh
cmake --preset test >/dev/null
evre linux-derleme cmake --build --preset test
evre linux-testler ctest --preset test "$@"
bash scripts/test-windows.sh --tum
