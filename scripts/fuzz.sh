#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang 14, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, Debian's compiled libraries) and runs each one on its seeds until it
# has run SECONDS seconds (default 300) or 1,000,000 inputs, whichever comes first. Prints one row
# per target: executions, libFuzzer's edge coverage ("cov:") and the result. An input that crashes
# or breaks a promise is kept in build/fuzz/bulgular/ and the script ends with status 1.
#
#   scripts/kur.sh fuzz            # once: clang 14 and its runtime libraries
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# A tool for finding faults, not part of the test suite: every input it finds becomes a case in
# the tests of that reader.
set -euo pipefail
cd "$(dirname "$0")/.."

sure="${1:-300}"
shift || true
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
is="${VELTO_FUZZ_IS:-2}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$is" --target fuzz_hedefleri

klasor=build/fuzz
hedefler=("$@")
if [[ ${#hedefler[@]} -eq 0 ]]; then
  for kaynak in fuzz/*.cpp; do
    ad=$(basename "$kaynak" .cpp)
    hedefler+=("$ad")
  done
fi

mkdir -p "$klasor/bulgular" "$klasor/gunluk"
# Inputs that libFuzzer finds new coverage with go to the working corpus in the build folder; the
# committed seeds stay as they are.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
satirlar=()
bulgu=0
for ad in "${hedefler[@]}"; do
  program="$klasor/fuzz/fuzz_$ad"
  calisma="$klasor/korpus/$ad"
  tohum="fuzz/korpus/$ad"
  gunluk="$klasor/gunluk/$ad.txt"
  mkdir -p "$calisma" "$tohum"
  kod=0
  "$program" -max_total_time="$sure" -runs=1000000 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$klasor/bulgular/$ad-" \
    "$calisma" "$tohum" >"$gunluk" 2>&1 || kod=$?
  calisan=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$gunluk" | tail -1 | grep -o '[0-9]*$' || true)
  [[ -z "$calisan" ]] && calisan=$(grep -o '^#[0-9]*' "$gunluk" | tail -1 | tr -d '#' || true)
  kapsam=$(grep -o 'cov: [0-9]*' "$gunluk" | tail -1 | grep -o '[0-9]*$' || true)
  if [[ $kod -eq 0 ]]; then
    sonuc="clean"
  else
    bulgu=1
    girdi=$(grep -o "$klasor/bulgular/$ad-[^ ]*" "$gunluk" | tail -1 || true)
    sonuc="FINDING (exit $kod) ${girdi:-log: $gunluk}"
  fi
  satir=$(printf '%-16s %12s %8s  %s' "$ad" "${calisan:-?}" "${kapsam:-?}" "$sonuc")
  echo "$satir"
  satirlar+=("$satir")
done

echo
printf '%-16s %12s %8s  %s\n' "target" "executions" "cov" "result"
printf '%s\n' "${satirlar[@]}"
exit "$bulgu"
