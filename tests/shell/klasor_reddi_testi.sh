#!/usr/bin/env bash
# Without an absolute application-data folder the command runner refuses every command instead
# of working under the folder it was started from. Outside test mode the Linux stand-ins fall
# back to HOME and then to the user database, so the cases run as a user id that has no entry
# there; that needs root (and setpriv), else the test is skipped.
set -u
komut=$(realpath "$1")
source "$(dirname "$0")/../support/kabuk.sh"
kimlik=4242
if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null || getent passwd "$kimlik" >/dev/null; then
  echo "skipped: needs root, setpriv and a user id without an entry ($kimlik)"
  exit 77
fi
chmod 755 "$gecici"
red='{"hata":"Kullanıcı klasörleri bulunamadı, VeltoMC Launcher açılamıyor. Oturumu kapatıp yeniden açtıktan sonra dene."}'

# bekle AD BEKLENEN_KOD BEKLENEN_CIKTI [DEĞİŞKEN=DEĞER...]: `surum` in a folder of its own, with
# only the given variables.
bekle() {
  local ad="$1" kod="$2" cikti="$3"; shift 3
  local klasor="$gecici/$ad" gercek gercek_kod
  mkdir -p "$klasor" && chmod 777 "$klasor"
  gercek=$(cd "$klasor" && env -i PATH=/usr/bin:/bin "$@" \
    setpriv --reuid="$kimlik" --regid="$kimlik" --clear-groups "$komut" surum 2>/dev/null)
  gercek_kod=$?
  denetle "$ad: exit $gercek_kod, $gercek" '[[ $gercek_kod == "$kod" && $gercek == "$cikti" ]]'
}

bekle "nothing set" 1 "$red"
bekle "empty values" 1 "$red" APPDATA= LOCALAPPDATA= HOME= XDG_CONFIG_HOME= XDG_DATA_HOME=
bekle "relative values" 1 "$red" APPDATA=AppData LOCALAPPDATA=Local HOME=ev XDG_CONFIG_HOME=x \
  XDG_DATA_HOME=y
bekle "no local folder" 1 "$red" APPDATA="$gecici/appdata"
bekle "no data root" 1 "$red" LOCALAPPDATA="$gecici/local"
bekle "absolute folders" 0 '{"sonuc":"1.0.2"}' APPDATA="$gecici/appdata" \
  LOCALAPPDATA="$gecici/local"
bekle "home only" 0 '{"sonuc":"1.0.2"}' HOME="$gecici/ev"
# Test mode's own root needs neither folder.
bekle "test mode root" 0 '{"sonuc":"1.0.2"}' VELTO_DENEME=1 VELTO_VERI="$gecici/veri"
exit $hata
