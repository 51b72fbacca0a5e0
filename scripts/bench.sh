#!/usr/bin/env bash
# Builds the benchmarks (optimised) and runs them; each prints its figures.
#
#   bash scripts/bench.sh [indirme|durum|dokular|dizin|pencere|sahne|onar|bosta|durdurma] [ARGS...]
#
# indirme: the batch download benchmark: about 4,000 small and 60 large files over HTTPS from
#   127.0.0.1, downloaded by toplu_indir with 24 workers and by curl --parallel as the baseline.
#   The served files (about 700 MB) are made once and kept in build/bench/indirme-veri. ARGS go
#   to the program (e.g. --tur 5, --isci 8).
# durum: 20 concurrent server list pings against local servers with delays of 0 to 950 ms.
# dokular: the 138 theme textures read from a 30 MB client jar.
# dizin: signed mod indexes of 1,000, 10,000 and 30,000 projects listed by mod_listesi, next to
#   python3's json.load of the same files. ARGS go to the program (e.g. --tur 5, --projeler 30000).
# pencere: the optimised launcher under Xvfb, time to the page's first command call and the
#   memory (PSS) of the launcher with its web processes.
# sahne: the optimised launcher under Xvfb, the processor time of the launcher and its web
#   processes over a minute on the home page with a live theme scene and over a minute while the
#   (stand-in) game runs. ARGS go to the program (e.g. --sure 30).
# sayfa: the pages in Chromium with software GL through the command runner's browser mode (the
#   optimised one): the processor share of the browser and the runner on the home page with a live
#   scene, with another page open, with the still background and hidden, split by process kind
#   (the GPU process is where software GL draws); wake-ups and frames drawn per second, the
#   scripts' animation-frame and timer callbacks per second and the CSS animations still running;
#   the load of the machine; how long a script call and a click on the menu wait. ARGS go to the
#   program (e.g. --sure 30, --durum TEXT).
# onar: the repair (oyunu_onar) of a sound installation and of one with every 20th file damaged
#   in place, next to sha1sum over the same files (one process, and one per processor), for the
#   stand-in world the tests install ("dunya") and for one of a real installation's size ("tam",
#   about 4,700 files, 600 MB, made once in build/bench/onar-veri). ARGS go to the program (e.g.
#   --tur 5, --isci 4, --olcek dunya); given ARGS, one run with them ("tam" unless --olcek says).
# bosta: the command runner's browser mode at rest with one page open in headless Chromium, without
#   and with a stored account: its processor share over a minute (target ≤ 1 % of one core), its
#   wake-ups, and the calls the page made meanwhile. ARGS go to the program (e.g. --sure 30).
# durdurma: how long a stop request takes to end a download batch of 24 workers, with the bodies
#   flowing and with them stalled (target under 1 s). ARGS go to the program (e.g. --tur 10).
# Without a name all ten run (ARGS then go to indirme).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
secim="hepsi"
if [[ "${1:-}" =~ ^(indirme|durum|dokular|dizin|pencere|sahne|sayfa|onar|bosta|durdurma)$ ]]; then
  secim="$1"
  shift
fi
cmake --preset bench >/dev/null
if [[ "$secim" == onar ]]; then
  cmake --build --preset bench --target onar_bench
else
  cmake --build --preset bench --target indirme_bench durum_bench dokular_bench \
    dizin_bench veltomc-launcher sahte_istemci_bench onar_bench velto-komut durdurma_bench
fi
if [[ "$secim" == hepsi || "$secim" == indirme ]]; then
  build/bench/bench/indirme_bench --klasor build/bench/indirme-veri --tur 3 "$@"
fi
if [[ "$secim" == hepsi || "$secim" == durum ]]; then
  build/bench/bench/durum_bench
fi
if [[ "$secim" == hepsi || "$secim" == dokular ]]; then
  build/bench/bench/dokular_bench
fi
if [[ "$secim" == dizin ]]; then
  build/bench/bench/dizin_bench --klasor build/bench/dizin-veri "$@"
elif [[ "$secim" == hepsi ]]; then
  build/bench/bench/dizin_bench --klasor build/bench/dizin-veri
fi
if [[ "$secim" == hepsi || "$secim" == pencere ]]; then
  node bench/pencere_bench.mjs "build/bench/src/host/VeltoMC Launcher" --tur 5
fi
if [[ "$secim" == sayfa ]]; then
  node bench/sayfa_bench.mjs build/bench/tools/velto-komut/velto-komut "$@"
elif [[ "$secim" == hepsi ]]; then
  node bench/sayfa_bench.mjs build/bench/tools/velto-komut/velto-komut
fi
if [[ "$secim" == bosta ]]; then
  node bench/tarayici_bosta_bench.mjs build/bench/tools/velto-komut/velto-komut "$@"
elif [[ "$secim" == hepsi ]]; then
  node bench/tarayici_bosta_bench.mjs build/bench/tools/velto-komut/velto-komut
fi
if [[ "$secim" == onar && $# -gt 0 ]]; then
  build/bench/bench/onar_bench --klasor build/bench/onar-veri "$@"
elif [[ "$secim" == hepsi || "$secim" == onar ]]; then
  build/bench/bench/onar_bench --klasor build/bench/onar-veri --olcek dunya
  build/bench/bench/onar_bench --klasor build/bench/onar-veri --olcek tam
fi
if [[ "$secim" == sahne ]]; then
  node bench/sahne_bench.mjs "build/bench/src/host/VeltoMC Launcher" build/bench/bench/VeltoMC.exe "$@"
elif [[ "$secim" == hepsi ]]; then
  node bench/sahne_bench.mjs "build/bench/src/host/VeltoMC Launcher" build/bench/bench/VeltoMC.exe
fi
if [[ "$secim" == durdurma ]]; then
  build/bench/bench/durdurma_bench --klasor build/bench/durdurma-veri "$@"
elif [[ "$secim" == hepsi ]]; then
  build/bench/bench/durdurma_bench --klasor build/bench/durdurma-veri
fi
