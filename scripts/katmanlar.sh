#!/usr/bin/env bash
# Checks the layer order of the tree: a file includes only its own layer and the layers below it.
# Bottom up:
#   core < platform < base < signed_dist < indirme < install < mods < social < status < launch
#   < setup < shell < host < tools (and bench, fuzz)
# Test folders sit at the layer of the folder they test (tests/support at base, its link fixtures
# at platform; tests/fakes at install). The stand-ins that the tests and the local services share (tools/taklitler) sit at
# the layer they stand in for: the temporary folder at platform, servers, keys, zip and
# environment files at base, the services at install, the signed-distribution scene at mods. The
# generated headers (velto/...) belong to core. Also checks that no file of src/ outside
# src/platform tests _WIN32, and that nothing under tools/ includes or builds a file of tests/.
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
    tests/support/baglanti.*) katman=platform ;;
    tests/support/*) katman=base ;;
    tests/fakes/*) katman=install ;;
    tests/*) kalan=${yol#tests/}; katman=${kalan%%/*} ;;
    tools/taklitler/gecici_klasor.*) katman=platform ;;
    tools/taklitler/yerel_sunucu.*|tools/taklitler/ed25519.*|tools/taklitler/zip_yapici.*|\
    tools/taklitler/ortam_dosyasi.*) katman=base ;;
    tools/taklitler/dagitim_sahnesi.*|tools/taklitler/minisign_araci.*) katman=mods ;;
    tools/taklitler/*) katman=install ;;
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
    support/*|fakes/*|taklitler/*)
      local katman_yedek=$katman kok=tests
      [[ $ic == taklitler/* ]] && kok=tools
      dosya_katmani "$kok/$ic"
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

# A tool is built from the tree's libraries, never from the test suites' files: an include that
# names tests/, or one that only a file under tests/ answers (the include roots are src/, tools/,
# tests/ and the including file's folder), is a fault; so is a CMake file under tools/ that names
# a source file under tests/ or links the test support library.
while IFS=: read -r dosya ic; do
  [[ $dosya == tools/* ]] || continue
  klasor=$(dirname "$dosya")
  if [[ $ic == *tests/* ]] ||
     [[ -f tests/$ic && ! -f src/$ic && ! -f tools/$ic && ! -f $klasor/$ic ]]; then
    echo "$dosya includes $ic, a file of tests/ (tools take nothing from the test suites)"
    hatalar=$((hatalar + 1))
  fi
done < <(grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${dosyalar[@]}" |
         sed 's/^\([^:]*\):[^"]*"\([^"]*\)".*/\1:\2/')
while IFS= read -r satir; do
  echo "$satir (tools take nothing from the test suites)"
  hatalar=$((hatalar + 1))
done < <(git ls-files --cached --others --exclude-standard -- 'tools/*CMakeLists.txt' 'tools/*.cmake' |
         while read -r d; do [[ -f $d ]] && echo "$d"; done |
         xargs -r grep -nHE 'tests/[^ )"]*\.(c|cc|cpp|h|hpp)\b|velto_test_destek|velto_test_ortami' || true)

while IFS= read -r dosya; do
  echo "$dosya tests _WIN32 (only src/platform may)"
  hatalar=$((hatalar + 1))
done < <(git ls-files --cached --others --exclude-standard -- src | grep -v '^src/platform/' |
         xargs -r grep -l '_WIN32' || true)

if (( hatalar > 0 )); then
  echo "katmanlar: $hatalar fault(s)" >&2
  exit 1
fi
