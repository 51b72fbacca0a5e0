#!/usr/bin/env bash
# The layer check (scripts/katmanlar.sh) on small trees of its own: a tool that takes a file of
# the test suites, by include or in its CMake file, is a fault; the shared stand-ins of
# tools/taklitler are not, and a test includes them only from the layer they sit at.
# Usage: katmanlar_testi.sh  (run from anywhere; the trees live in a temporary folder)
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
gecici=$(mktemp -d)
trap 'rm -rf "$gecici"' EXIT

basarisiz=0
# dene NAME EXPECTED FILE=CONTENT...: builds a tree with the given files (plus a test header that
# a tool may reach for and a stand-in header), runs the check and compares. EXPECTED is "temiz"
# (exit 0, nothing printed) or a text that the printed faults must contain (exit 1).
dene() {
  local ad=$1 beklenen=$2
  shift 2
  local agac="$gecici/$ad"
  mkdir -p "$agac/scripts"
  cp "$kok/scripts/katmanlar.sh" "$agac/scripts/"
  git -C "$agac" init -q
  local dosyalar=("tests/support/sistem_metinleri.hpp=// a test header"
                  "tools/taklitler/yerel_sunucu.hpp=// a stand-in"
                  "tools/taklitler/dagitim_sahnesi.hpp=#include \"mods/dizin.hpp\""
                  "src/mods/dizin.hpp=// the mod index"
                  "$@")
  local d
  for d in "${dosyalar[@]}"; do
    mkdir -p "$agac/$(dirname "${d%%=*}")"
    printf '%b\n' "${d#*=}" >"$agac/${d%%=*}"
  done
  local cikti kod=0
  cikti=$(bash "$agac/scripts/katmanlar.sh" 2>&1) || kod=$?
  if [[ $beklenen == temiz ]]; then
    if [[ $kod -ne 0 || -n $cikti ]]; then
      echo "FAIL $ad: expected a clean tree, got exit $kod: $cikti"
      basarisiz=$((basarisiz + 1))
      return
    fi
  elif [[ $kod -ne 1 || $cikti != *"$beklenen"* ]]; then
    echo "FAIL $ad: expected exit 1 with '$beklenen', got exit $kod: $cikti"
    basarisiz=$((basarisiz + 1))
    return
  fi
  echo "ok   $ad"
}

dene arac_paylasilan_taklidi_alir temiz \
  'tools/yerel/main.cpp=#include "taklitler/yerel_sunucu.hpp"\n#include "mods/dizin.hpp"'
dene arac_test_kokunden_alir 'tools/yerel/main.cpp includes support/sistem_metinleri.hpp, a file of tests/' \
  'tools/yerel/main.cpp=#include "support/sistem_metinleri.hpp"'
dene arac_goreli_yolla_alir 'includes ../../tests/support/sistem_metinleri.hpp, a file of tests/' \
  'tools/yerel/main.cpp=#include "../../tests/support/sistem_metinleri.hpp"'
# A header of the tool's own folder is its own, even when tests/ has one by the same name.
dene arac_kendi_klasorunden_alir temiz \
  'tools/yerel/main.cpp=#include "ortak.hpp"' 'tools/yerel/ortak.hpp=// the tool header' \
  'tests/ortak.hpp=// a test header of the same name'
dene arac_cmake_test_kaynagi_derler 'tools/yerel/CMakeLists.txt:1:' \
  'tools/yerel/CMakeLists.txt=add_executable(yerel main.cpp ${PROJECT_SOURCE_DIR}/tests/mods/sahne.cpp)' \
  'tools/yerel/main.cpp=int main() {}'
dene arac_cmake_test_destegini_baglar 'tools/yerel/CMakeLists.txt:2:' \
  'tools/yerel/CMakeLists.txt=add_executable(yerel main.cpp)\ntarget_link_libraries(yerel PRIVATE velto_test_destek)' \
  'tools/yerel/main.cpp=int main() {}'
dene test_taklidi_katmanindan_alir temiz \
  'tests/mods/dizin_testi.cpp=#include "taklitler/dagitim_sahnesi.hpp"'
dene test_taklidi_alt_katmandan_alir 'tests/install/kurulum_testi.cpp includes taklitler/dagitim_sahnesi.hpp (install is below mods)' \
  'tests/install/kurulum_testi.cpp=#include "taklitler/dagitim_sahnesi.hpp"'
dene taklit_ust_katmana_uzanir 'tools/taklitler/yerel_sunucu.cpp includes mods/dizin.hpp (base is below mods)' \
  'tools/taklitler/yerel_sunucu.cpp=#include "mods/dizin.hpp"'

if ((basarisiz > 0)); then
  echo "katmanlar_testi: $basarisiz case(s) failed" >&2
  exit 1
fi
