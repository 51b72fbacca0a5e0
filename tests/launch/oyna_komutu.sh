#!/usr/bin/env bash
# `velto-komut oyna` end to end. With the local stand-in services the stand-in package is
# installed (`kur_oyun`) and then played: the client starts with its command line, and the event
# stream shows "oyun-acildi" then "oyun-kapandi"; the runner stays until the game has ended. With
# VELTOMC_CLIENT a developer build is played without any installation.
set -u
komut="$1"
hizmetler="$2"
sahte_istemci="$3"
# shellcheck source=tests/support/kabuk.sh
source "$(dirname "$0")/../support/kabuk.sh"
unset LOCALAPPDATA KESTREL_MINECRAFT_DIR KESTREL_SERVER_JAR VELTOMC_CLIENT VELTO_OYUN_EK
olaylar() {  # the event names of an event file, one line
  grep -o '"olay":"[a-z-]*"' "$1" | sed 's/"olay":"\(.*\)"/\1/' | tr '\n' ' '
}

# --- A developer build named by VELTOMC_CLIENT: no installation, exit code 3 -------------------
export VELTO_DENEME=1 VELTO_VERI="$gecici/gelistirici" APPDATA="$gecici/appdata"
derleme="$gecici/derleme"
mkdir -p "$derleme/target/fast" "$derleme/.local/kestrel-client/26.3"
cp "$sahte_istemci" "$derleme/target/fast/kestrel-client.exe"
echo '{"cikis":3,"bekle_ms":300}' >"$derleme/target/fast/sahte-istemci.json"
cevap=$(VELTOMC_CLIENT="$derleme" "$komut" oyna '{"ad":"Oyuncu_1","sunucu":"127.0.0.1:25566"}' \
        2>"$gecici/olaylar1"); kod=$?
denetle "developer build: answer null" '[[ $kod == 0 && "$cevap" == "{\"sonuc\":null}" ]]'
denetle "developer build: no installation, opened then closed" \
  '[[ "$(olaylar "$gecici/olaylar1")" == "oyun-acildi oyun-kapandi " ]]'
denetle "developer build: the runner waited for the exit code" \
  'grep -qx "{\"olay\":\"oyun-kapandi\",\"veri\":3}" "$gecici/olaylar1"'
denetle "developer build: --server passed" \
  'grep -q "\"127.0.0.1:25566\"" "$derleme/target/fast/sahte-istemci-kayit.json"'

# --- The installed stand-in package --------------------------------------------------------
# A fresh installation needs 3.5 GB free; on a smaller disk the launcher rightly refuses.
bos_kb=$(df -Pk "$gecici" | awk 'NR == 2 { print $4 }')
if (( bos_kb < 3500000000 / 1024 + 1 )); then
  echo "SKIP (installed package): less than 3.5 GB free under $gecici"
  exit $hata
fi
hizmet_baslat "the local services" "$hizmetler" --surum 3.1.4
export VELTO_VERI="$gecici/veri"
yerel="$VELTO_VERI/yerel"

"$komut" kur_oyun >/dev/null 2>&1
denetle "stand-in package installed" '[[ -x "$yerel/oyun/target/fast/VeltoMC.exe" ]]'

cevap=$("$komut" oyna '{"ad":"Oyuncu_1","sunucu":null}' 2>"$gecici/olaylar2"); kod=$?
denetle "oyna answers null" '[[ $kod == 0 && "$cevap" == "{\"sonuc\":null}" ]]'
denetle "events: oyun-acildi then oyun-kapandi 0" \
  '[[ "$(olaylar "$gecici/olaylar2")" == "oyun-acildi oyun-kapandi " ]] &&
   grep -qx "{\"olay\":\"oyun-kapandi\",\"veri\":0}" "$gecici/olaylar2"'
kayit="$yerel/oyun/target/fast/sahte-istemci-kayit.json"
denetle "the stand-in client ran with the player name and no server" \
  'grep -q "\"Oyuncu_1\"" "$kayit" && ! grep -q "\"--server\"" "$kayit"'
denetle "default options.txt written" \
  '[[ "$(cat "$VELTO_VERI/oyun/options.txt")" == "$(printf "lang:tr_tr\nonboardAccessibility:false")" ]]'
denetle "flag clear afterwards" '[[ "$("$komut" oyun_acik_mi 2>/dev/null)" == "{\"sonuc\":false}" ]]'

if (( hata )); then
  for f in "$gecici"/olaylar*; do echo "--- $f"; cat "$f"; done
fi
exit $hata
