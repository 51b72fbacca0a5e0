#!/usr/bin/env bash
# Builds the benchmarks (optimised) and runs the batch download benchmark: about 4,000 small and
# 60 large files over HTTPS from 127.0.0.1, downloaded by toplu_indir with 24 workers and by
# curl --parallel as the baseline. The served files (about 700 MB) are made once and kept in
# build/bench/indirme-veri. Extra arguments go to the program (e.g. --tur 5, --isci 8).
# Then the window benchmark: the optimised launcher under Xvfb, time to the page's first command
# call and the memory (PSS) of the launcher with its web processes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
cmake --preset bench >/dev/null
cmake --build --preset bench --target indirme_bench veltomc-launcher
build/bench/bench/indirme_bench --klasor build/bench/indirme-veri --tur 3 "$@"
node bench/pencere_bench.mjs "build/bench/src/host/VeltoMC Launcher" --tur 5
