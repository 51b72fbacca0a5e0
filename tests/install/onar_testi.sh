#!/usr/bin/env bash
# `velto-komut onar` end to end against the local services. An installation whose preparation
# failed keeps its libraries and asset objects; a library, an asset and a Java file are damaged in
# place with their sizes unchanged. onar answers {"denetlenen": n, "onarilan": 3} with "kurulum"
# events from the check at 0 to ("Hazır", 1), and a second onar repairs nothing. The player's
# files and a file no manifest names stay byte for byte. With Mojang's servers unreachable a
# damaged file stays as it is and the answer is the connection message; the next run repairs it.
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
yerel="$VELTO_VERI/yerel"
baglanti='İnternete bağlanılamadı. Bağlantını kontrol edip yeniden dene; kaldığı yerden devam eder.'

# The stand-in preparation fails when told so (tools/taklitler/sahte_hazirlik.cpp).
mkdir -p "$yerel"
echo '{"cikis": 4}' >"$yerel/sahte-hazirlik.json"
"$komut" kur_oyun >/dev/null 2>&1
kutuphane="$yerel/mc/libraries/com/ornek/a/1.0/a-1.0.jar"
varlik=$(find "$yerel/mc/assets/objects" -type f 2>/dev/null | sort | head -n1)
java="$yerel/java/lib/modules"
denetle "the failed preparation left the Minecraft and Java files" \
  '[[ -f "$kutuphane" && -n "$varlik" && -f "$java" ]]'
(( hata )) && exit 1

# One byte in the middle changed; the size stays.
boz() {
  node -e 'const fs = require("fs"); const b = fs.readFileSync(process.argv[1]);
           b[b.length >> 1] ^= 0x5a; fs.writeFileSync(process.argv[1], b);' "$1"
}
ozetler() { sha256sum "$kutuphane" "$varlik" "$java"; }
oyuncunun() { (cd "$VELTO_VERI" && find oyun -type f -exec sha256sum {} + | sort); }

mkdir -p "$VELTO_VERI/oyun/saves/Dunya" "$VELTO_VERI/oyun/screenshots"
echo "dünya" >"$VELTO_VERI/oyun/saves/Dunya/level.dat"
echo "resim" >"$VELTO_VERI/oyun/screenshots/ilk.png"
echo "lang:tr_tr" >"$VELTO_VERI/oyun/options.txt"
echo "bu bilgisayarın ayarı" >"$yerel/java/lib/yerel.ayar"
asil=$(ozetler)
oyuncu_once=$(oyuncunun)
yabanci_once=$(sha256sum "$yerel/java/lib/yerel.ayar")
boyutlar=$(stat -c %s "$kutuphane" "$varlik" "$java")
boz "$kutuphane"; boz "$varlik"; boz "$java"
denetle "damaged in place, sizes unchanged" \
  '[[ "$(ozetler)" != "$asil" && "$(stat -c %s "$kutuphane" "$varlik" "$java")" == "$boyutlar" ]]'

cevap=$("$komut" onar 2>"$gecici/olaylar1"); kod=$?
denetle "onar repairs exactly three" \
  '[[ $kod == 0 && "$cevap" =~ ^\{\"sonuc\":\{\"denetlenen\":[0-9]+,\"onarilan\":3\}\}$ ]]'
denetle "the three files are whole again" '[[ "$(ozetler)" == "$asil" ]]'
olaylar=$(grep '"olay":"kurulum"' "$gecici/olaylar1")
denetle "first event is the check at 0" \
  '[[ "$(head -n1 <<<"$olaylar")" == "{\"olay\":\"kurulum\",\"veri\":{\"yazi\":\"Oyun dosyaları denetleniyor\",\"oran\":0.0}}" ]]'
denetle "the repair reported" 'grep -q "\"yazi\":\"Oyun dosyaları onarılıyor · " <<<"$olaylar"'
denetle "last event is (Hazır, 1)" \
  '[[ "$(tail -n1 <<<"$olaylar")" == "{\"olay\":\"kurulum\",\"veri\":{\"yazi\":\"Hazır\",\"oran\":1.0}}" ]]'
denetle "the player's files untouched" '[[ "$(oyuncunun)" == "$oyuncu_once" ]]'
denetle "a file no manifest names untouched" \
  '[[ "$(sha256sum "$yerel/java/lib/yerel.ayar")" == "$yabanci_once" ]]'

cevap2=$("$komut" onar 2>/dev/null); kod=$?
denetle "second onar checks as much and repairs nothing" \
  '[[ $kod == 0 && "$cevap2" == "${cevap/\"onarilan\":3/\"onarilan\":0}" ]]'

boz "$kutuphane"
bozuk=$(sha256sum "$kutuphane")
cevap=$(VELTO_MOJANG="https://127.0.0.1:1" "$komut" onar 2>"$gecici/olaylar3"); kod=$?
denetle "Mojang unreachable: the connection message" \
  '[[ $kod == 1 && "$cevap" == "{\"hata\":\"$baglanti\"}" ]]'
denetle "Mojang unreachable: the damaged file stays as it was" \
  '[[ "$(sha256sum "$kutuphane")" == "$bozuk" ]]'
cevap=$("$komut" onar 2>/dev/null); kod=$?
denetle "the next run repairs it" \
  '[[ $kod == 0 && "$cevap" == "${cevap2/\"onarilan\":0/\"onarilan\":1}" && "$(ozetler)" == "$asil" ]]'

if (( hata )); then
  for f in "$gecici"/olaylar*; do echo "--- $f"; cat "$f"; done
  echo "--- services"; cat "$gecici/hizmet.log"
fi
exit $hata
