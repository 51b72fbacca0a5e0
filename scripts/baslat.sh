#!/usr/bin/env bash
# The README's run command: sets up the machine, builds the launcher against the local world
# (preset "dev"), starts the world (tools/yerel-hizmetler) and opens the launcher window on it.
# Without a display it serves the pages in browser mode instead and prints the address to open.
# Stopping the launcher (closing the window, Ctrl+C) stops the world.
#
# The launcher runs in normal mode with the player's own folders (HOME and the XDG folders); a
# second start reuses the build, the world's keys (build/dev/dunya) and the player's data.
#
#   scripts/baslat.sh            window, or browser mode without a display
#   VELTO_TARAYICI=1 scripts/baslat.sh   browser mode anyway (port: VELTO_TARAYICI_PORT, 47180)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
bash scripts/npm-kur.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target veltomc-launcher velto-komut yerel-hizmetler

derleme=build/dev
# The world's ports are the build's: Mojang's host is the first of five, the game host's port is
# the one the API and the Minecraft server share.
onbellek() { sed -n "s/^$1:STRING=//p" "$derleme/CMakeCache.txt"; }
port_tabani=$(onbellek VELTO_MOJANG_META_HOST)
port_tabani=${port_tabani##*:}
oyun_portu=$(onbellek VELTO_GAME_HOST)
oyun_portu=${oyun_portu##*:}

calisma=$(mktemp -d "${TMPDIR:-/tmp}/velto-dunya.XXXXXX")
dunya=""
bitir() {
  if [[ -n $dunya ]]; then
    kill "$dunya" 2>/dev/null || true
    wait "$dunya" 2>/dev/null || true
  fi
  rm -rf "$calisma"
}
trap bitir EXIT
trap 'exit 130' INT TERM

"$derleme/tools/yerel-hizmetler/yerel-hizmetler" --ortam "$calisma/ortam" \
  --klasor "$derleme/dunya" --mojang "$derleme/dunya/mojang" \
  --port-tabani "$port_tabani" --oyun-portu "$oyun_portu" --istemci-bekle 8000 &
dunya=$!
for _ in $(seq 600); do
  [[ -f $calisma/ortam ]] && break
  kill -0 "$dunya" 2>/dev/null || { echo "baslat.sh: yerel dünya başlamadı" >&2; exit 1; }
  sleep 0.1
done
[[ -f $calisma/ortam ]] || { echo "baslat.sh: yerel dünya 60 saniyede hazır olmadı" >&2; exit 1; }

# Only the world's certificate authority is taken from its environment: the launcher runs in
# normal mode, its addresses and keys are compiled in.
eval "$(grep '^export SSL_CERT_FILE=' "$calisma/ortam")"
unset VELTO_DENEME

if [[ -z ${VELTO_TARAYICI:-} && -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
  "$derleme/target/VeltoMC Launcher"
else
  echo "baslat.sh: ekran yok; sayfalar tarayıcı kipinde, şu adresi aç:" >&2
  "$derleme/tools/velto-komut/velto-komut" --serve "${VELTO_TARAYICI_PORT:-47180}"
fi
