#!/usr/bin/env bash
# Sets up, builds the optimised launcher and runs it. Arguments go to the command runner
# velto-komut (default: "surum"); the window host joins in a later step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [[ $# -eq 0 ]]; then set -- surum; fi
exec build/release/tools/velto-komut/velto-komut "$@"
