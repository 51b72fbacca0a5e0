#!/usr/bin/env bash
# `velto-komut dokular`: textures from the player's Minecraft jar as picture addresses, and null
# when no jar holds every name.
set -u
komut="$1"
# shellcheck source=tests/support/kabuk.sh
source "$(dirname "$0")/../support/kabuk.sh"
export VELTO_DENEME=1 VELTO_VERI="$gecici/veri" APPDATA="$gecici/appdata"

cevap=$("$komut" dokular '{"liste":["block/stone"]}' 2>/dev/null); kod=$?
denetle "no Minecraft: null" '[[ $kod == 0 && "$cevap" == "{\"sonuc\":null}" ]]'

surum="$APPDATA/.minecraft/versions/1.21"
mkdir -p "$gecici/jar/assets/minecraft/textures/block" "$surum"
printf 'PNG-1' >"$gecici/jar/assets/minecraft/textures/block/stone.png"
printf 'PNG-22' >"$gecici/jar/assets/minecraft/textures/block/dirt.png"
(cd "$gecici/jar" && zip -qr "$surum/1.21.jar" assets)

cevap=$("$komut" dokular '{"liste":["block/stone","block/dirt"]}' 2>/dev/null); kod=$?
denetle "both textures as data addresses" \
  '[[ $kod == 0 && "$cevap" == "{\"sonuc\":{\"block/stone\":\"data:image/png;base64,$(printf PNG-1 | base64)\",\"block/dirt\":\"data:image/png;base64,$(printf PNG-22 | base64)\"}}" ]]'
cevap=$("$komut" dokular '{"liste":["block/stone","block/cherry_log"]}' 2>/dev/null)
denetle "a missing name: null" '[[ "$cevap" == "{\"sonuc\":null}" ]]'
cevap=$("$komut" dokular '{"liste":"block/stone"}' 2>/dev/null); kod=$?
denetle "liste must be a list" \
  '[[ $kod == 1 && "$cevap" == "{\"hata\":\"dokular: '"'"'liste'"'"' argümanı metin listesi olmalı\"}" ]]'
exit $hata
