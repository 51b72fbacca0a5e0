#!/usr/bin/env bash
# Builds the benchmarks (optimised) and runs the batch download benchmark: about 4,000 small and
# 60 large files over HTTPS from 127.0.0.1, downloaded by toplu_indir with 24 workers and by
# curl --parallel as the baseline. The served files (about 700 MB) are made once and kept in
# build/bench/indirme-veri. Extra arguments go to the program (e.g. --tur 5, --isci 8).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
cmake --preset bench >/dev/null
cmake --build --preset bench --target indirme_bench
build/bench/bench/indirme_bench --klasor build/bench/indirme-veri --tur 3 "$@"
