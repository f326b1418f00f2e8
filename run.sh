#!/usr/bin/env bash
# Builds the game and starts it. ./run.sh NAME first writes NAME as the player name.
# Usage: ./run.sh [NAME]
set -euo pipefail
cd "$(dirname "$0")"
. cmake/deps.sh
qv_install_deps
qv_build -DQV_TESTS=OFF -DQV_BENCH=OFF

name_file=build/NAME.DAT
if [ $# -gt 0 ]; then
  case "$1" in
    *$'\r'* | *$'\n'*) echo "run.sh: the name must be one line" >&2; exit 2 ;;
  esac
  # One line, ended CR LF, as the game reads it.
  printf '%s\r\n' "$1" >"$name_file"
fi
first=""
[ -f "$name_file" ] && IFS= read -r first <"$name_file" || true
if [ "${first%$'\r'}" = "quenna" ]; then
  echo "The player name is still the placeholder \"quenna\": the game will not start with it."
  echo "Set yours with  ./run.sh YOURNAME  (or write it on the first line of $name_file)."
fi
exec ./build/quorvale
