#!/usr/bin/env bash
# Builds the benchmarks (optimised) and runs one of them:
#   bash scripts/bench.sh [indirme] [ARGS...]  the batch download benchmark: about 4,000 small and
#       60 large files over HTTPS from 127.0.0.1, downloaded by toplu_indir with 24 workers and by
#       curl --parallel as the baseline. The served files (about 700 MB) are made once and kept in
#       build/bench/indirme-veri. ARGS go to the program (e.g. --tur 5, --isci 8).
#   bash scripts/bench.sh dizin [ARGS...]      the mod index benchmark: signed indexes of 1,000,
#       10,000 and 30,000 projects listed by mod_listesi, next to python3's json.load of the same
#       files. ARGS go to the program (e.g. --tur 5, --projeler 30000).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
cmake --preset bench >/dev/null
case "${1:-}" in
  dizin)
    shift
    cmake --build --preset bench --target dizin_bench
    build/bench/bench/dizin_bench --klasor build/bench/dizin-veri "$@"
    ;;
  *)
    [[ "${1:-}" == "indirme" ]] && shift
    cmake --build --preset bench --target indirme_bench
    build/bench/bench/indirme_bench --klasor build/bench/indirme-veri --tur 3 "$@"
    ;;
esac
