#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test "$@"
