#!/usr/bin/env bash
# `velto-komut kur_oyun` installs the stand-in package end to end against the local services,
# with "kurulum" events that end in ("Hazır", 1); afterwards `oyun_kurulu` answers true and a
# second `kur_oyun` reports nothing.
set -u
komut="$1"
hizmetler="$2"
yapi_anahtari="${3:-}"   # the release key this build trusts
# shellcheck source=tests/support/kabuk.sh
source "$(dirname "$0")/../support/kabuk.sh"

# A fresh installation needs 3.5 GB free; on a smaller disk the launcher rightly refuses.
bos_kb=$(df -Pk "$gecici" | awk 'NR == 2 { print $4 }')
if (( bos_kb < 3500000000 / 1024 + 1 )); then
  echo "SKIP: less than 3.5 GB free under $gecici"
  exit 77
fi

hizmet_baslat "the local services" "$hizmetler" --surum 3.1.4
imza_anahtari=$(sed -n 's/^# yayin anahtari: //p' "$gecici/ortam.sh")
if [[ -n "$yapi_anahtari" && "$yapi_anahtari" != "$imza_anahtari" ]]; then
  echo "SKIP: this build trusts another release key (VELTO_RELEASE_KEY); the local services sign"
  echo "      with the development key of the test preset"
  exit 77
fi
export VELTO_VERI="$gecici/veri" APPDATA="$gecici/appdata"
unset LOCALAPPDATA KESTREL_MINECRAFT_DIR KESTREL_SERVER_JAR

cevap=$("$komut" kur_oyun 2>"$gecici/olaylar"); kod=$?
denetle "kur_oyun answers null" '[[ $kod == 0 && "$cevap" == "{\"sonuc\":null}" ]]'
olaylar=$(grep '"olay":"kurulum"' "$gecici/olaylar")
denetle "first event is the download at 0" \
  '[[ "$(head -n1 <<<"$olaylar")" == "{\"olay\":\"kurulum\",\"veri\":{\"yazi\":\"Oyun indiriliyor\",\"oran\":0.0}}" ]]'
denetle "Minecraft files reported" 'grep -q "\"yazi\":\"Minecraft dosyaları indiriliyor\",\"oran\":0.1}" <<<"$olaylar"'
denetle "preparation reported" 'grep -q "\"yazi\":\"Oyun hazırlanıyor, birkaç dakika sürer\",\"oran\":0.845}" <<<"$olaylar"'
denetle "last event is (Hazır, 1)" \
  '[[ "$(tail -n1 <<<"$olaylar")" == "{\"olay\":\"kurulum\",\"veri\":{\"yazi\":\"Hazır\",\"oran\":1.0}}" ]]'
yerel="$VELTO_VERI/yerel"
denetle "version and ready markers" \
  '[[ "$(cat "$yerel/oyun/surum.txt")" == 3.1.4 && "$(cat "$yerel/kaynak/hazir.txt")" == 3.1.4 ]]'
denetle "client program unpacked and runnable" '[[ -x "$yerel/oyun/target/fast/VeltoMC.exe" ]]'
denetle "preparation log written" 'grep -q "sahte hazırlık çalıştı" "$VELTO_VERI/kurulum.log"'
denetle "oyun_kurulu true" '[[ "$("$komut" oyun_kurulu 2>/dev/null)" == "{\"sonuc\":true}" ]]'

cevap=$("$komut" kur_oyun 2>"$gecici/olaylar2"); kod=$?
denetle "second kur_oyun does nothing" \
  '[[ $kod == 0 && "$cevap" == "{\"sonuc\":null}" ]] && ! grep -q "\"olay\":\"kurulum\"" "$gecici/olaylar2"'
denetle "guncelleme_bak false for the same launcher version" \
  '[[ "$("$komut" guncelleme_bak 2>/dev/null)" == "{\"sonuc\":false}" ]]'
denetle "jar_hazirla false: the game jar stayed" \
  '[[ "$("$komut" jar_hazirla 2>/dev/null)" == "{\"sonuc\":false}" ]]'

if (( hata )); then
  echo "--- events"; cat "$gecici/olaylar"; echo "--- services"; cat "$gecici/hizmet.log"
fi
exit $hata
