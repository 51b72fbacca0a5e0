# Phase timing for the test scripts (sourced, not run). `evre NAME COMMAND...` runs the command and
# adds "NAME SECONDS" to the file VELTO_EVRELER names (created by the outermost script); the
# outermost script prints the table with `evreleri_yaz` when it ends, also after a failure, so the
# budget of every phase stays visible.
evre() {
  local ad=$1 bas rc=0
  shift
  bas=$(date +%s)
  "$@" || rc=$?
  printf '%s %s%s\n' "$ad" "$(( $(date +%s) - bas ))" "$([[ $rc -eq 0 ]] || echo " (exit $rc)")" \
    >>"$VELTO_EVRELER"
  return $rc
}
evreleri_yaz() {
  [[ -s $VELTO_EVRELER ]] || return 0
  echo "== phases (wall seconds) =="
  awk '{ printf "%-18s %6d s%s\n", $1, $2, ($3 ? " " $3 " " $4 : ""); t += $2 }
       END { printf "%-18s %6d s (%d min)\n", "total", t, t / 60 }' "$VELTO_EVRELER"
}
# The outermost script owns the file and calls `evre_bitir` from its EXIT trap; a script called
# from it adds to the same file and prints nothing.
evre_sahibi=0
if [[ -z ${VELTO_EVRELER:-} ]]; then
  VELTO_EVRELER=$(mktemp)
  export VELTO_EVRELER
  evre_sahibi=1
fi
evre_bitir() {
  [[ $evre_sahibi -eq 1 ]] || return 0
  evreleri_yaz
  rm -f "$VELTO_EVRELER"
}
