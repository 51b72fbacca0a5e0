#!/usr/bin/env bash
# `velto-komut sunucu_durumu` against a real Minecraft server: the server of the npm package
# minecraft-protocol (installed by scripts/npm-kur.sh) on 127.0.0.1.
set -u
komut="$1"
npm_klasoru="$2"
# shellcheck source=tests/support/kabuk.sh
source "$(dirname "$0")/../support/kabuk.sh"
export VELTO_DENEME=1 VELTO_VERI="$gecici/veri"

arka_plan node "$npm_klasoru/durum_sunucusu.js" \
  '{"motd":{"text":"\u00a7aVelto ","extra":["Sunucu"]},"max":40,"cevrimici":-1}' \
  >"$gecici/port" 2>"$gecici/sunucu.log"
sunucu_pid=$!
for _ in $(seq 1 150); do
  grep -q '^PORT ' "$gecici/port" && break
  kill -0 "$sunucu_pid" 2>/dev/null || break
  sleep 0.1
done
port=$(awk '/^PORT / { print $2 }' "$gecici/port")
if [[ -z "$port" ]]; then
  echo "FAIL: the npm server did not start (run scripts/npm-kur.sh)"; cat "$gecici/sunucu.log"
  exit 1
fi

cevap=$("$komut" sunucu_durumu "{\"adres\":\"127.0.0.1:$port\"}" 2>/dev/null); kod=$?
echo "$cevap"
denetle "answers from the real peer" '[[ $kod == 0 ]]'
denetle "members in order, counts and plain text" \
  '[[ "$cevap" =~ ^\{\"sonuc\":\{\"cevrimici\":-1,\"en_fazla\":40,\"ms\":[0-9]+,\"motd\":\"Velto\ Sunucu\",\"surum\":\"[^\"]+\",\"simge\":null\}\}$ ]]'

cevap=$("$komut" sunucu_durumu '{"adres":"127.0.0.1:0"}' 2>/dev/null); kod=$?
denetle "port 0 refused" '[[ $kod == 1 && "$cevap" == "{\"hata\":\"adres geçersiz\"}" ]]'

exit $hata
