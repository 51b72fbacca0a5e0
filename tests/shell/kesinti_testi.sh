#!/usr/bin/env bash
# Crash safety of the writing commands. Each case runs the real command runner once from an old
# state to learn the file changes it makes below the data root (the preloaded kesinti_kancasi
# numbers them), then once per change from a fresh copy of the old state, killed with SIGKILL
# right before that change (a write is torn in half first), and eight times more killed by time
# over the length of a run. After every kill:
#   - each file the command owns is whole: its old bytes or its new bytes, or absent where the
#     old state had none; a temporary sibling may stay behind;
#   - no file that holds a login token can be read by others;
#   - the reading command answers as it does on the old or on the new state (the mod commands,
#     whose steps the player sees one by one, only have to answer);
#   - running the command again reaches the new state exactly.
set -u
komut="$1"
hizmetler="$2"
kanca="$3"
yapi_anahtari="${4:-}"   # the release key this build trusts
# shellcheck source=tests/support/kabuk.sh
source "$(dirname "$0")/../support/kabuk.sh"

hizmet_baslat "the local services" "$hizmetler" --launcher 1.0.3
imza_anahtari=$(sed -n 's/^# yayin anahtari: //p' "$gecici/ortam.sh")
unset LOCALAPPDATA KESTREL_MINECRAFT_DIR KESTREL_SERVER_JAR VELTO_VERI
export APPDATA="$gecici/appdata"
# The runner is built with the sanitizers, whose runtime must otherwise come first.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# calistir VERI [NOKTA] -- PROGRAM ARGÜMANLAR...: one run in the data root VERI, answer in
# $gecici/cevap; with NOKTA the hook kills it at that point, and every point goes to $gecici/iz.
calistir() {
  local veri="$1" nokta=0
  shift
  if [[ "$1" != -- ]]; then nokta="$1"; shift; fi
  shift
  rm -f "$gecici/iz"
  # In the background and waited for, so that bash does not report each kill.
  LD_PRELOAD="$kanca" KESINTI_KOK="$veri" KESINTI_NOKTASI="$nokta" KESINTI_IZI="$gecici/iz" \
    VELTO_VERI="$veri" timeout 60 "$@" >"$gecici/cevap" 2>"$gecici/olaylar" &
  wait $! 2>/dev/null
}

# zamanla_kes VERI MS -- PROGRAM ARGÜMANLAR...: one run without the hook, killed with SIGKILL
# after MS milliseconds unless it ended before.
zamanla_kes() {
  local veri="$1" ms="$2"
  shift 3
  VELTO_VERI="$veri" "$@" >"$gecici/cevap" 2>"$gecici/olaylar" &
  local pid=$!
  sleep "$(awk -v m="$ms" 'BEGIN { printf "%.3f", m / 1000 }')"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# parmak_izi VERI FILE: the file's digest, "-" when absent. The login token is blanked out,
# since the server hands out a new one at every login, and so is the data root in the text
# (a shortcut names the installed file by its full path).
parmak_izi() {
  [[ -f "$2" ]] || { echo -; return; }
  sed -E -e 's/"jeton":"[^"]*"/"jeton":"*"/' -e "s#$1#@VERI@#g" "$2" | sha1sum | cut -d' ' -f1
}

# ozet VERI [LIST]: "path<TAB>fingerprint" for every file of the glob list named LIST (default
# izlenen), relative to VERI.
ozet() {
  local veri="$1" desen yol IFS=
  local -n desenler="${2:-izlenen}"
  shopt -s nullglob
  for desen in "${desenler[@]}"; do
    # shellcheck disable=SC2206
    local eslesen=("$veri"/$desen)
    (( ${#eslesen[@]} )) || eslesen=("$veri/$desen")
    for yol in "${eslesen[@]}"; do
      [[ "$yol" == *'*'* ]] && continue
      printf '%s\t%s\n' "${yol#"$veri"/}" "$(parmak_izi "$veri" "$yol")"
    done
  done | sort -u
  shopt -u nullglob
}

# Files holding a token (small files only: the program files contain the member name too) must
# be the owner's alone.
jeton_acik_mi() {
  local yol
  while IFS= read -r yol; do
    if (( $(stat -c %a "$yol") % 100 != 0 )); then echo "$yol"; return 0; fi
  done < <(find "$1" -type f -size -1024k -exec grep -l '"jeton"' {} + 2>/dev/null)
  return 1
}

# Checks one killed state against the old and new summaries of the files in dosya_kurali (over
# every path any of the three names) and with the case's own butunluk; prints what is wrong.
butun_mu() {
  local veri="$1" eski_ozet="$2" yeni_ozet="$3" simdi_ozet satir="" yol
  simdi_ozet=$(ozet "$veri" dosya_kurali)
  while read -r yol; do
    local iz eski_iz yeni_iz
    iz=$(awk -F'\t' -v y="$yol" '$1 == y { print $2 }' <<<"$simdi_ozet")
    eski_iz=$(awk -F'\t' -v y="$yol" '$1 == y { print $2 }' <<<"$eski_ozet")
    yeni_iz=$(awk -F'\t' -v y="$yol" '$1 == y { print $2 }' <<<"$yeni_ozet")
    [[ "${iz:--}" == "${eski_iz:--}" || "${iz:--}" == "${yeni_iz:--}" ]] && continue
    if [[ -n "${gecis_kurali:-}" ]] && "$gecis_kurali" "$veri" "$yol"; then
      echo -n "gecis; "; continue
    fi
    satir+="$yol is neither old nor new; "
  done < <(printf '%s\n%s\n%s\n' "$eski_ozet" "$yeni_ozet" "$simdi_ozet" |
             cut -f1 | grep -v '^$' | sort -u)
  [[ -n "${butunluk:-}" ]] && satir+=$("$butunluk" "$veri")
  if yol=$(jeton_acik_mi "$veri"); then
    satir+="${yol#"$veri"/} holds a token and others may read it; "
  fi
  echo -n "$satir"
}

# kesik_durumu_denetle VERI LABEL: the checks of one killed state (in kes, whose locals it uses):
# the files, the reader, and the next run. Adds to sorunlar and gecisler.
kesik_durumu_denetle() {
  local veri="$1" etiket="$2" bozuk cevap
  bozuk=$(butun_mu "$veri" "$eski_dosyalar" "$yeni_dosyalar")
  if [[ "$bozuk" == *"gecis; "* ]]; then gecisler=$((gecisler + 1)); bozuk=${bozuk//"gecis; "/}; fi
  [[ -n "$bozuk" ]] && sorunlar+="[$etiket] $bozuk"
  if [[ -n "${okuyucu:-}" ]]; then
    cevap=$("$okuyucu" "$veri")
    if [[ "$okuyucu_tam" == 1 && "$cevap" != "$eski_cevap" && "$cevap" != "$yeni_cevap" ]] ||
       [[ "$cevap" != '{"sonuc":'* ]]; then
      sorunlar+="[$etiket] the reader answered ${cevap:0:200}; "
    fi
  fi
  # A run killed after its last write (by time) left the new state: nothing to run again.
  [[ "$(ozet "$veri")" == "$yeni_ozet" ]] && return
  [[ -n "${sonra_gec:-}" ]] && "$sonra_gec" "$veri" && return
  if ! calistir "$veri" -- "${komut_dizisi[@]//@VERI@/$veri}"; then
    sorunlar+="[$etiket] the next run failed: $(cat "$gecici/cevap"); "
  elif [[ "$(ozet "$veri")" != "$yeni_ozet" ]]; then
    sorunlar+="[$etiket] the next run did not reach the new state; "
  fi
}

# kes AD — runs the case whose pieces the caller set:
#   hazirla VERI     builds the old state
#   komut_dizisi     the program and arguments of the command under test; "@VERI@" in them
#                    stands for the data root of the run
#   okuyucu VERI     optional: the reading command's answer on stdout
#   okuyucu_tam      1: that answer must be the old or the new one; 0: it must be an answer
#   izlenen          the files the command owns (globs relative to the data root); the next run
#                    must leave them as the uninterrupted run did
#   dosya_kurali     the files of those that a kill leaves with their old or their new bytes
#                    (default: all of them)
#   butunluk VERI    optional: prints what is wrong with a killed state beyond that rule
#   gecis_kurali     optional: FUNCTION VERI PATH accepts a known in-between state of PATH
#   sonra_gec        optional: FUNCTION VERI, true when the state leaves nothing to run again
kes() {
  local ad="$1" klasor="$gecici/$1"
  local eski="$klasor/eski"  # also read by the case's functions
  mkdir -p "$klasor"
  hazirla "$eski"
  local eski_ozet eski_cevap="" yeni_ozet yeni_cevap="" noktalar eski_dosyalar yeni_dosyalar
  if [[ -z "${dosya_kurali+x}" ]]; then local dosya_kurali=("${izlenen[@]}"); fi
  eski_ozet=$(ozet "$klasor/eski")
  eski_dosyalar=$(ozet "$klasor/eski" dosya_kurali)
  [[ -n "${okuyucu:-}" ]] && eski_cevap=$("$okuyucu" "$klasor/eski")
  cp -a "$klasor/eski" "$klasor/yeni"
  local basla sure
  basla=$(date +%s%N)
  if ! calistir "$klasor/yeni" -- "${komut_dizisi[@]//@VERI@/$klasor/yeni}"; then
    echo "FAIL $ad: the uninterrupted run failed: $(cat "$gecici/cevap")"; hata=1; return
  fi
  sure=$(( ($(date +%s%N) - basla) / 1000000 ))
  noktalar=$(wc -l <"$gecici/iz")
  cp "$gecici/iz" "$klasor/noktalar"
  yeni_ozet=$(ozet "$klasor/yeni")
  yeni_dosyalar=$(ozet "$klasor/yeni" dosya_kurali)
  [[ -n "${okuyucu:-}" ]] && yeni_cevap=$("$okuyucu" "$klasor/yeni")
  denetle "$ad: the command changes what it owns" '[[ "$eski_ozet" != "$yeni_ozet" ]]'

  local n sorunlar="" gecisler=0
  for ((n = 1; n <= noktalar; n++)); do
    local veri="$klasor/$n" kod nokta
    rm -rf "$veri"; cp -a "$klasor/eski" "$veri"
    calistir "$veri" "$n" -- "${komut_dizisi[@]//@VERI@/$veri}"; kod=$?
    nokta=$(sed -n "${n}p" "$klasor/noktalar" | sed "s#$klasor/yeni/##")
    if (( kod != 137 )); then sorunlar+="[$nokta] not killed (exit $kod); "; continue; fi
    kesik_durumu_denetle "$veri" "$nokta"
    rm -rf "$veri"
  done
  denetle "$ad: killed at each of its $noktalar writes: old or new state, and the next run ends it" \
    '(( noktalar > 0 )) && [[ -z "$sorunlar" ]]'
  [[ -n "$sorunlar" ]] && echo "     $sorunlar"
  # Counted over the writes only: a kill by time may land in the same gap between the two renames
  # (on a loaded machine it sometimes does), which is the same known state, not another one.
  local nokta_gecisleri=$gecisler

  # The same by time, without the hook: eight kills spread over the length of an uninterrupted
  # run, for writes the hook would not see.
  local sorunlar="" k
  for ((k = 1; k <= 8; k++)); do
    local veri="$klasor/z$k" ms=$(( sure * k / 8 ))
    rm -rf "$veri"; cp -a "$klasor/eski" "$veri"
    zamanla_kes "$veri" "$ms" -- "${komut_dizisi[@]//@VERI@/$veri}"
    kesik_durumu_denetle "$veri" "${ms} ms"
    rm -rf "$veri"
  done
  denetle "$ad: killed by time at 8 moments of its ${sure} ms: the same holds" '[[ -z "$sorunlar" ]]'
  [[ -n "$sorunlar" ]] && echo "     $sorunlar"
  if [[ -n "${gecis_kurali:-}" ]]; then
    denetle "$ad: no installed file only between the two renames (points: $nokta_gecisleri)" \
      '(( nokta_gecisleri <= 1 ))'
  fi
  unset gecis_kurali sonra_gec dosya_kurali butunluk
}

# --- the account -------------------------------------------------------------------------
hazirla() {
  mkdir -p "$1"
  VELTO_VERI="$1" "$komut" ark_giris '{"ad":"Kartal","sifre":"kartal123","kod":"246810"}' \
    >/dev/null 2>&1
}
hesap_oku() { VELTO_VERI="$1" "$komut" ark_hesap 2>/dev/null; }
okuyucu=hesap_oku
okuyucu_tam=1
izlenen=("velto/hesap.json")
komut_dizisi=("$komut" ark_giris '{"ad":"Oyuncu","sifre":"velto123","kod":null}')
kes ark_giris
komut_dizisi=("$komut" ark_ayril)
kes ark_ayril

# --- the cosmetics selection ---------------------------------------------------------------
hazirla() {
  mkdir -p "$1"
  VELTO_VERI="$1" "$komut" kozmetik_sec '{"esya":"k-anka","kip":"normal"}' >/dev/null 2>&1
  VELTO_VERI="$1" "$komut" kozmetik_ek '{"sapka":"s-kral","omuz":null,"etiket":"e-alev"}' \
    >/dev/null 2>&1
}
secim_oku() { VELTO_VERI="$1" "$komut" kozmetik_oku 2>/dev/null; }
okuyucu=secim_oku
izlenen=("velto/secim.json")
komut_dizisi=("$komut" kozmetik_sec '{"esya":"p-velto","kip":"performans"}')
kes kozmetik_sec
komut_dizisi=("$komut" kozmetik_ek '{"sapka":"s-buyucu","omuz":"o-kedi","etiket":null}')
kes kozmetik_ek

# --- mods ----------------------------------------------------------------------------------
# mod_hazirla VERI ID...: the old state, the mods installed and a line of the player's own in the
# switch file.
mod_hazirla() {
  local veri="$1" id
  shift
  mkdir -p "$veri/oyun"
  printf '# oyuncunun satiri\n' >"$veri/oyun/kestrel-mods.txt"
  for id in "$@"; do
    VELTO_VERI="$veri" "$komut" mod_yukle "{\"id\":\"$id\"}" >/dev/null 2>&1
  done
}
# "id installed switched-on" per mod of the list the player sees.
mod_durumlari() {
  VELTO_VERI="$1" "$komut" mod_listesi '{"zorla":false}' 2>/dev/null |
    grep -o '{"id":"[^"]*"[^{}]*}' |
    sed -E 's/^\{"id":"([^"]*)".*"yuklu":(true|false),"acik":(true|false).*/\1 \2 \3/'
}
# A command of the mods page takes its steps one after another (a dependency before the mod that
# needs it, the record before the switch line), so for each mod of the list whether it is
# installed, and whether it is switched on, must each be as it was or as it ends; a torn records
# file would read as no mod at all. The switch file keeps the player's line and holds whole lines
# only.
mod_butunlugu() {
  local veri="$1" simdi id yuklu acik
  simdi=$(mod_durumlari "$veri")
  [[ -n "$simdi" ]] || { echo -n "the mod list does not answer; "; return; }
  while read -r id yuklu acik; do
    grep -qE "^$id $yuklu " <<<"$eski_modlar"$'\n'"$yeni_modlar" ||
      echo -n "$id installed is $yuklu, neither old nor new; "
    grep -qE "^$id [a-z]+ $acik\$" <<<"$eski_modlar"$'\n'"$yeni_modlar" ||
      echo -n "$id switched on is $acik, neither old nor new; "
  done <<<"$simdi"
  local anahtar="$veri/oyun/kestrel-mods.txt"
  grep -qxF '# oyuncunun satiri' "$anahtar" || echo -n "the player's line is gone; "
  if grep -vxE '# oyuncunun satiri|mod\.[a-z0-9_]+:(true|false)' "$anahtar" >/dev/null ||
     [[ -s "$anahtar" && -n "$(tail -c1 "$anahtar")" ]]; then
    echo -n "the switch file holds a broken line; "
  fi
}
# kes_mod AD: kes for a mods case, with the lists of the old and the new state.
kes_mod() {
  local eski_modlar yeni_modlar k="$gecici/$1-liste"
  hazirla "$k"
  eski_modlar=$(mod_durumlari "$k")
  calistir "$k" -- "${komut_dizisi[@]}"
  yeni_modlar=$(mod_durumlari "$k")
  rm -rf "$k"
  okuyucu=
  izlenen=("oyun/velto-modlar.json" "oyun/kestrel-mods.txt" "oyun/kestrel-mods/*.kmod")
  dosya_kurali=("oyun/kestrel-mods/*.kmod")
  butunluk=mod_butunlugu
  kes "$1"
}

# The first install also fetches the signed index and keeps its state and a copy of it.
hazirla() { mod_hazirla "$1"; }
komut_dizisi=("$komut" mod_yukle '{"id":"kitchen_plus"}')   # requires food_meter
kes_mod mod_yukle_ilk
hazirla() { mod_hazirla "$1" zoom_lens; }
kes_mod mod_yukle

hazirla() { mod_hazirla "$1" zoom_lens kitchen_plus; }
komut_dizisi=("$komut" mod_kaldir '{"id":"kitchen_plus"}')
kes_mod mod_kaldir
komut_dizisi=("$komut" mod_ac_kapat '{"id":"zoom_lens","acik":false}')
kes_mod mod_ac_kapat_kapat

hazirla() {
  mod_hazirla "$1" zoom_lens
  VELTO_VERI="$1" "$komut" mod_ac_kapat '{"id":"zoom_lens","acik":false}' >/dev/null 2>&1
}
komut_dizisi=("$komut" mod_ac_kapat '{"id":"zoom_lens","acik":true}')
kes_mod mod_ac_kapat_ac

# --- placing the launcher ------------------------------------------------------------------
kurulu="yerel/VeltoMC Launcher.exe"
# Between moving the installed file aside and moving the new one in, there is no installed file
# for an instant: accepted only with both halves in their places.
iki_ad_arasi() {
  local veri="$1" yol="$2" kenardaki
  [[ "$yol" == "$kurulu" && ! -e "$veri/$kurulu" && -f "$veri/yerel/yeni.exe" ]] || return 1
  kenardaki=$(find "$veri/yerel" -maxdepth 1 -name 'eski-*.exe' | head -n1)
  [[ -n "$kenardaki" &&
     "$(parmak_izi "$veri" "$kenardaki")" == "$(parmak_izi "$eski" "$eski/$kurulu")" ]]
}
okuyucu=
izlenen=("$kurulu" "yerel/*.desktop")

hazirla() {
  mkdir -p "$1/yerel"
  printf 'onceki launcher\n' >"$1/$kurulu"
}
komut_dizisi=("$komut" kur_launcher '{"kisayol":true}')
gecis_kurali=iki_ad_arasi
kes kur_launcher

# kur_bitir only starts the installed copy: it writes nothing a kill could break.
veri="$gecici/kur_bitir"
mkdir -p "$veri/yerel"
printf '#!/bin/sh\ntouch "%s"\n' "$gecici/basladi" >"$veri/$kurulu"
chmod +x "$veri/$kurulu"
calistir "$veri" -- "$komut" kur_bitir
for ((i = 0; i < 50; i++)); do [[ -e "$gecici/basladi" ]] && break; sleep 0.1; done
denetle "kur_bitir: starts the installed copy and writes nothing" \
  '[[ "$(cat "$gecici/cevap")" == "{\"sonuc\":null}" && -e "$gecici/basladi" && ! -s "$gecici/iz" ]]'

# --- the self-update ---------------------------------------------------------------------
if [[ -n "$yapi_anahtari" && "$yapi_anahtari" != "$imza_anahtari" ]]; then
  echo "skip guncelleme: this build trusts another release key (VELTO_RELEASE_KEY); the local"
  echo "     services sign with the development key of the test preset"
else
  # The installed copy is the runner itself, so that it replaces itself.
  hazirla() {
    mkdir -p "$1/yerel"
    cp "$komut" "$1/$kurulu"
  }
  # After the swap the installed file is the served launcher, no runner to start again; with
  # no installed file there is none either.
  guncelleme_bitti() {
    local yeni="$gecici/guncelleme/yeni"
    [[ ! -e "$1/$kurulu" ||
       "$(parmak_izi "$1" "$1/$kurulu")" == "$(parmak_izi "$yeni" "$yeni/$kurulu")" ]]
  }
  izlenen=("$kurulu" "velto/yayin.txt")
  komut_dizisi=("@VERI@/$kurulu" guncelleme_bak)
  gecis_kurali=iki_ad_arasi
  sonra_gec=guncelleme_bitti
  kes guncelleme
  denetle "guncelleme: the served launcher is the installed file" \
    '[[ "$(cat "$gecici/guncelleme/yeni/$kurulu")" == "yeni launcher" ]]'
fi

exit $hata
