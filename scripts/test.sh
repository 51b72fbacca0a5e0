#!/usr/bin/env bash
# Sets up, builds and runs every test: the Linux suite (built with AddressSanitizer and
# UndefinedBehaviorSanitizer), then the Windows program and its core suite, cross-built with
# mingw-w64 and run under Wine. Arguments go to the Linux ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
bash scripts/katmanlar.sh
bash scripts/npm-kur.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test "$@"
bash scripts/test-windows.sh --tum
