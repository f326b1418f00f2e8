#!/usr/bin/env bash
# The real binary refuses a placeholder name, a changed resource and a FIFO in place of the
# title music (a digested resource: reading it must not wait for a writer forever): a message
# box, no game window, and a non-zero status once the box is closed.
# Usage: refusals.sh BUILD_DIR. Screenshots of the boxes stay in BUILD_DIR as e2e_refusal_*.png.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
. "$here/programfolder.sh"
qv_start_xvfb
export SDL_AUDIODRIVER=dummy

folder=""
trap 'rm -rf "$folder"; kill $QV_XVFB_PID 2>/dev/null' EXIT
fail() { echo "FAIL: $*"; exit 1; }

refusal() {  # CASE NAME [FILE TO CHANGE [fifo]]
  local what=$1 name=$2 spoil=${3:-} how=${4:-} box="" game status=0
  folder=$(qv_program_folder "$build" "$name")
  if [ "$how" = fifo ]; then
    rm -f "$folder/$spoil"
    mkfifo "$folder/$spoil"
  elif [ -n "$spoil" ]; then
    printf 'x' >>"$folder/$spoil"
  fi
  "$folder/quorvale" >"$folder/out.log" 2>&1 &
  game=$!
  for _ in $(seq 100); do
    box=$(xwininfo -root -tree | awk '/ "Quorvale": / { print $1; exit }')
    [ -n "$box" ] && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$box" ] || fail "$what: no message box"
  if xdotool search --class quorvale >/dev/null 2>&1; then fail "$what: the game window was shown"; fi
  import -window "$box" "$build/e2e_refusal_$what.png"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && { kill "$game"; fail "$what: still running after the box was closed"; }
  wait "$game" || status=$?
  [ "$status" -ne 0 ] || fail "$what: status 0"
  echo "$what: message box, no window, status $status"
  rm -rf "$folder"
}

refusal name quenna
refusal resource tester picture/sheepr.bmp
refusal fifo tester BGM/main.mid fifo
