# Shared pieces of the shell tests, sourced at their top after `set -u`:
#   gecici                a temporary folder, removed on exit with every background process
#                         started through `arka_plan`
#   hata / denetle AD KOŞUL
#                         a named check: prints "ok   AD" or "FAIL AD" and sets hata=1
#   arka_plan KOMUT...    starts KOMUT in the background, stopped on exit; its pid in $!
#   hizmet_baslat AD PROGRAM [ARGÜMANLAR...]
#                         a local stand-in service that writes its environment to the file
#                         named by --ortam ($gecici/ortam.sh) once it serves: started, waited for
#                         (30 s at most) and its environment sourced; if it does not come up,
#                         its log is printed and the test fails
# shellcheck shell=bash

gecici=$(mktemp -d)
_arka_plan=()
_temizle() {
  local p
  for p in "${_arka_plan[@]}"; do
    kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
  done
  rm -rf "$gecici"
}
trap _temizle EXIT

hata=0  # read by the sourcing test
# shellcheck disable=SC2034
denetle() {  # denetle AD KOŞUL
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; hata=1; fi
}

arka_plan() {
  "$@" &
  _arka_plan+=("$!")
}

hizmet_baslat() {
  local ad="$1"; shift
  local program="$1"; shift
  arka_plan "$program" --ortam "$gecici/ortam.sh" "$@" 2>"$gecici/hizmet.log"
  local pid=$! i
  for ((i = 0; i < 300; i++)); do
    [[ -f "$gecici/ortam.sh" ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -f "$gecici/ortam.sh" ]]; then
    echo "FAIL: $ad did not start"; cat "$gecici/hizmet.log"; exit 1
  fi
  # shellcheck disable=SC1091
  source "$gecici/ortam.sh"
}
