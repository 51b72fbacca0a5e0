#!/usr/bin/env bash
# Installs the npm packages of the test peers (tests/npm: a Minecraft server for the server list
# ping tests) exactly as the lock file names them. Safe to run again: nothing happens while the
# installed tree matches the lock file.
set -euo pipefail
cd "$(dirname "$0")/../tests/npm"

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  yetki=()
  [[ $(id -u) -ne 0 ]] && yetki=(sudo)
  echo "Kuruluyor: nodejs npm" >&2
  "${yetki[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${yetki[@]}" apt-get install -y -qq --no-install-recommends nodejs npm
fi

# npm keeps a copy of the lock it installed from; equal copies mean the tree is current.
if [[ -f node_modules/.package-lock.json ]] && node -e '
  const a = require("./package-lock.json").packages, b = require("./node_modules/.package-lock.json").packages
  const ad = Object.keys(a).filter((k) => k !== "")
  process.exit(ad.length === Object.keys(b).length && ad.every((k) => b[k] && b[k].version === a[k].version) ? 0 : 1)
'; then
  exit 0
fi
npm ci --no-audit --no-fund --loglevel=error
