#!/usr/bin/env bash
# A signal to the command runner stops its long work as closing the window does: the runner
# answers and exits by itself within a second or so (checked against 5 s), leaves what it did for
# the next run, and that run finishes the work. Cases:
#   - SIGTERM and SIGINT while kur_oyun runs the preparation (a stand-in preparation that takes a
#     minute): the stopped answer, no ready marker, the preparation program gone; the next
#     kur_oyun ends ready;
#   - a second kur_oyun waiting for the first one's lock: SIGTERM ends it alone;
#   - SIGTERM while oyna watches a game: the answer null stays, no "oyun-kapandi", the game keeps
#     running.
set -u
komut="$1"
hizmetler="$2"
sahte_istemci="$3"
yapi_anahtari="${4:-}"   # the release key this build trusts
# shellcheck source=tests/support/kabuk.sh
source "$(dirname "$0")/../support/kabuk.sh"
unset LOCALAPPDATA KESTREL_MINECRAFT_DIR KESTREL_SERVER_JAR VELTOMC_CLIENT VELTO_OYUN_EK VELTO_VERI
export APPDATA="$gecici/appdata"
durduruldu='{"hata":"Kurulum durduruldu. Yeniden başlatınca kaldığı yerden devam eder."}'

# bekle_ki SANIYE KOŞUL: true once KOŞUL holds, checked every 50 ms for at most SANIYE seconds.
bekle_ki() {
  local i
  for ((i = 0; i < $1 * 20; i++)); do eval "$2" && return 0; sleep 0.05; done
  return 1
}

# gonder_ve_bekle PID SİNYAL: sends the signal and waits for the runner's end, at most 10 s;
# sets $kod (its exit status; 124 when it did not end) and $sure_ms.
gonder_ve_bekle() {
  local pid="$1" bas i
  bas=$(date +%s%N)
  kill "-$2" "$pid"
  kod=124
  for ((i = 0; i < 200; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
  wait "$pid"; kod=$?
  sure_ms=$(( ($(date +%s%N) - bas) / 1000000 ))
}

# --- the game watch: a developer build held running by its control file --------------------
export VELTO_DENEME=1 VELTO_VERI="$gecici/gelistirici"
derleme="$gecici/derleme"
mkdir -p "$derleme/target/fast" "$derleme/.local/kestrel-client/26.3"
cp "$sahte_istemci" "$derleme/target/fast/kestrel-client.exe"
printf '{"bekle_dosya":"%s","en_uzun_ms":60000}\n' "$gecici/oyun-bitsin" \
  >"$derleme/target/fast/sahte-istemci.json"
VELTOMC_CLIENT="$derleme" "$komut" oyna '{"ad":"Oyuncu_1","sunucu":null}' \
  >"$gecici/cevap-oyun" 2>"$gecici/olaylar-oyun" &
pid=$!
bekle_ki 20 'grep -q "\"olay\":\"oyun-acildi\"" "$gecici/olaylar-oyun"'
oyun_pid=$(pgrep -f -- "$derleme/target/fast/kestrel-client.exe" | head -n1)
gonder_ve_bekle "$pid" TERM
denetle "oyna: SIGTERM during the game ends the runner within 5 s ($sure_ms ms)" \
  '(( kod != 124 && sure_ms < 5000 ))'
denetle "oyna: the answer stays null with exit code 0" \
  '[[ $kod == 0 && "$(cat "$gecici/cevap-oyun")" == "{\"sonuc\":null}" ]]'
denetle "oyna: no oyun-kapandi was sent" '! grep -q "oyun-kapandi" "$gecici/olaylar-oyun"'
denetle "oyna: the game keeps running" '[[ -n "$oyun_pid" ]] && kill -0 "$oyun_pid" 2>/dev/null'
touch "$gecici/oyun-bitsin"
[[ -n "$oyun_pid" ]] && bekle_ki 10 '! kill -0 "$oyun_pid" 2>/dev/null'

# --- the installation ------------------------------------------------------------------------
bos_kb=$(df -Pk "$gecici" | awk 'NR == 2 { print $4 }')
if (( bos_kb < 3500000000 / 1024 + 1 )); then
  echo "SKIP (installation): less than 3.5 GB free under $gecici"
  exit $hata
fi
hizmet_baslat "the local services" "$hizmetler" --surum 3.1.4
imza_anahtari=$(sed -n 's/^# yayin anahtari: //p' "$gecici/ortam.sh")
if [[ -n "$yapi_anahtari" && "$yapi_anahtari" != "$imza_anahtari" ]]; then
  echo "SKIP (installation): this build trusts another release key (VELTO_RELEASE_KEY)"
  exit $hata
fi

# durdur_ve_surdur AD SİNYAL: kur_oyun stopped by the signal during a minute-long preparation,
# then run again to its end.
durdur_ve_surdur() {
  local ad="$1" sinyal="$2"
  export VELTO_VERI="$gecici/$ad"
  local yerel="$VELTO_VERI/yerel"
  mkdir -p "$yerel"
  echo '{"bekle_ms":60000}' >"$yerel/sahte-hazirlik.json"
  "$komut" kur_oyun >"$gecici/cevap-$ad" 2>"$gecici/olaylar-$ad" &
  local pid=$!
  bekle_ki 60 'grep -q "Oyun hazırlanıyor, birkaç dakika sürer\",\"oran\":0.99" "$gecici/olaylar-$ad"'
  gonder_ve_bekle "$pid" "$sinyal"
  denetle "$ad: SIG$sinyal during the preparation ends the runner within 5 s ($sure_ms ms)" \
    '(( kod != 124 && sure_ms < 5000 ))'
  denetle "$ad: the stopped answer, exit code 1" \
    '[[ $kod == 1 && "$(cat "$gecici/cevap-$ad")" == "$durduruldu" ]]'
  denetle "$ad: no ready marker, oyun_kurulu false" \
    '[[ ! -e "$yerel/kaynak/hazir.txt" && "$("$komut" oyun_kurulu 2>/dev/null)" == "{\"sonuc\":false}" ]]'
  denetle "$ad: the preparation program was ended" \
    '! pgrep -f -- "$yerel/oyun/kestrel-prepare.exe" >/dev/null'
  echo '{}' >"$yerel/sahte-hazirlik.json"
  local cevap
  cevap=$("$komut" kur_oyun 2>"$gecici/olaylar-$ad-2")
  denetle "$ad: the next kur_oyun ends ready without downloading the package again" \
    '[[ "$cevap" == "{\"sonuc\":null}" && "$(cat "$yerel/kaynak/hazir.txt")" == 3.1.4 ]] &&
     ! grep -q "Oyun indiriliyor" "$gecici/olaylar-$ad-2"'
}
durdur_ve_surdur hazirlik_term TERM
durdur_ve_surdur hazirlik_int INT

# A second kur_oyun while one runs waits for the first one's lock; a stop ends the waiting one
# alone, and the first one goes on.
export VELTO_VERI="$gecici/kilit"
mkdir -p "$VELTO_VERI/yerel"
echo '{"bekle_ms":60000}' >"$VELTO_VERI/yerel/sahte-hazirlik.json"
"$komut" kur_oyun >"$gecici/cevap-ilk" 2>"$gecici/olaylar-ilk" &
ilk=$!
bekle_ki 60 'grep -q "birkaç dakika sürer\",\"oran\":0.99" "$gecici/olaylar-ilk"'
"$komut" kur_oyun >"$gecici/cevap-ikinci" 2>"$gecici/olaylar-ikinci" &
ikinci=$!
sleep 1
denetle "kilit: the second kur_oyun waits for the first" \
  'kill -0 "$ikinci" 2>/dev/null && ! grep -q "\"olay\":\"kurulum\"" "$gecici/olaylar-ikinci"'
gonder_ve_bekle "$ikinci" TERM
denetle "kilit: SIGTERM to the waiting one ends it within 5 s ($sure_ms ms)" \
  '(( kod != 124 && sure_ms < 5000 ))'
denetle "kilit: the waiting one answers stopped, having done nothing" \
  '[[ $kod == 1 && "$(cat "$gecici/cevap-ikinci")" == "$durduruldu" ]] &&
   ! grep -q "\"olay\":\"kurulum\"" "$gecici/olaylar-ikinci"'
denetle "kilit: the first one goes on" 'kill -0 "$ilk" 2>/dev/null'
gonder_ve_bekle "$ilk" TERM
denetle "kilit: then the first one stops as well ($sure_ms ms)" \
  '[[ $kod == 1 && "$(cat "$gecici/cevap-ilk")" == "$durduruldu" ]]'

if (( hata )); then
  for f in "$gecici"/olaylar* "$gecici"/cevap*; do echo "--- $f"; cat "$f"; done
  echo "--- services"; cat "$gecici/hizmet.log"
fi
exit $hata
