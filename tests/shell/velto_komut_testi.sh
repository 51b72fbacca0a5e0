#!/usr/bin/env bash
# The command runner's contract: answer line on stdout, exit codes 0 / 1 / 2.
set -u
komut="$1"
hata=0
veri=$(mktemp -d)
trap 'rm -rf "$veri"' EXIT
export VELTO_DENEME=1 VELTO_VERI="$veri"

bekle() {  # bekle AD BEKLENEN_KOD BEKLENEN_CIKTI -- ARGUMANLAR...
  local ad="$1" kod="$2" cikti="$3"; shift 4
  local gercek gercek_kod
  gercek=$("$komut" "$@" 2>/dev/null); gercek_kod=$?
  # Misuse of the tool (exit 2) prints an answer line only when the case names one.
  if [[ "$gercek_kod" != "$kod" || "$gercek" != "$cikti" && ( -n "$cikti" || "$kod" == 2 ) ]]; then
    echo "FAIL $ad: exit $gercek_kod (want $kod), stdout: $gercek (want: $cikti)"
    hata=1
  else
    echo "ok   $ad"
  fi
}

bekle surum 0 '{"sonuc":"1.0.2"}' -- surum
bekle "surum with empty object" 0 '{"sonuc":"1.0.2"}' -- surum '{}'
bekle "unknown command" 1 '{"hata":"Bilinmeyen komut: yok"}' -- yok
bekle "mistyped argument" 1 "{\"hata\":\"mod_listesi: 'zorla' argümanı true ya da false olmalı\"}" -- mod_listesi '{"zorla":1}'
bekle "missing argument" 1 "{\"hata\":\"oyna: 'ad' argümanı eksik\"}" -- oyna '{}'
# JSON that is not an object: misuse, and the command layer's refusal as the answer line.
bekle "arguments an array" 2 '{"hata":"surum: argümanlar bir JSON nesnesi olmalı"}' -- surum '[1]'
bekle "arguments a string" 2 '{"hata":"surum: argümanlar bir JSON nesnesi olmalı"}' -- surum '"x"'
bekle "arguments null" 2 '{"hata":"surum: argümanlar bir JSON nesnesi olmalı"}' -- surum 'null'
bekle "no name" 2 '' --
bekle "arguments not JSON" 2 '' -- surum '{bozuk'
bekle "too many words" 2 '' -- surum '{}' fazla
bekle "game flag" 0 '{"sonuc":false}' -- oyun_acik_mi

exit $hata
