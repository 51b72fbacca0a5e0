#!/usr/bin/env bash
# Checks the layer order of the tree: a file includes only its own layer and the layers below it.
# Bottom up:
#   core < platform < base < signed_dist < indirme < install < mods < social < status < launch
#   < setup < shell < host < tools (and bench, fuzz)
# Test folders sit at the layer of the folder they test (tests/support at base, its temporary
# folder and link fixtures at platform; tests/fakes at install). The generated headers (velto/...) belong to
# core. Also checks that no file of src/ outside src/platform tests _WIN32.
# Prints one line per fault and fails when there is any.
set -euo pipefail
cd "$(dirname "$0")/.."

katmanlar=(core platform base signed_dist indirme install mods social status launch setup shell host tools)
declare -A sira
for i in "${!katmanlar[@]}"; do sira[${katmanlar[$i]}]=$i; done
sira[velto]=${sira[core]}
sira[bench]=${sira[tools]}

# Sets `katman` to the layer of a file of the tree, by its path (empty when it has none).
dosya_katmani() {
  local yol=$1 kalan
  katman=
  case $yol in
    src/*) kalan=${yol#src/}; katman=${kalan%%/*} ;;
    tests/support/gecici_klasor.*|tests/support/baglanti.*) katman=platform ;;
    tests/support/*) katman=base ;;
    tests/fakes/*) katman=install ;;
    tests/*) kalan=${yol#tests/}; katman=${kalan%%/*} ;;
    tools/*) katman=tools ;;
    bench/*) katman=bench ;;
    fuzz/*) katman=bench ;;
  esac
}

# Sets `hedef` to the layer of an include "a/b.hpp" as written; empty for a file of the same
# folder or outside the tree.
icerilen_katman() {
  local ic=$1 ilk
  hedef=
  [[ $ic == */* ]] || return 0
  case $ic in
    support/*|fakes/*)
      local katman_yedek=$katman
      dosya_katmani "tests/$ic"
      hedef=$katman
      katman=$katman_yedek
      ;;
    *)
      ilk=${ic%%/*}
      [[ -n ${sira[$ilk]:-} ]] && hedef=$ilk
      ;;
  esac
  return 0
}

hatalar=0
mapfile -t dosyalar < <(git ls-files --cached --others --exclude-standard -- src tests tools bench fuzz |
                        grep -E '\.(c|cc|cpp|h|hpp)$' | while read -r d; do [[ -f $d ]] && echo "$d"; done)
# One line "file:include" per quoted include of every file.
while IFS=: read -r dosya ic; do
  dosya_katmani "$dosya"
  [[ -z $katman || -z ${sira[$katman]:-} ]] && continue
  icerilen_katman "$ic"
  [[ -z $hedef ]] && continue
  if (( ${sira[$hedef]} > ${sira[$katman]} )); then
    echo "$dosya includes $ic ($katman is below $hedef)"
    hatalar=$((hatalar + 1))
  fi
done < <(grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${dosyalar[@]}" |
         sed 's/^\([^:]*\):[^"]*"\([^"]*\)".*/\1:\2/')

while IFS= read -r dosya; do
  echo "$dosya tests _WIN32 (only src/platform may)"
  hatalar=$((hatalar + 1))
done < <(git ls-files --cached --others --exclude-standard -- src | grep -v '^src/platform/' |
         xargs -r grep -l '_WIN32' || true)

if (( hatalar > 0 )); then
  echo "katmanlar: $hatalar fault(s)" >&2
  exit 1
fi
