#!/usr/bin/env bash
# The real binary refuses a placeholder name, a changed resource, a FIFO in place of the
# title music (a digested resource: reading it must not wait for a writer forever), a 64 GB
# (sparse) resource list, which must be refused at once instead of digested for a minute or
# more (at once: within 20 s, a wide margin for a loaded machine), a code page in which ASCII
# is other bytes, and a picture or music folder that is a link to an intact copy (what is
# digested must be what is loaded, so nothing is read through a link): a message box, no game
# window, and a non-zero status once the box is closed. A linked folder is a changed resource:
# the box is the changed resource's own, and the status 1.
# Usage: refusals.sh BUILD_DIR. Screenshots of the boxes stay in BUILD_DIR as e2e_refusal_*.png.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
. "$here/programfolder.sh"
qv_start_xvfb
export SDL_AUDIODRIVER=dummy

folder=""
game=""
trap '[ -n "$game" ] && kill "$game" 2>/dev/null; rm -rf "$folder"; kill $QV_XVFB_PID 2>/dev/null' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# HOW: fifo, sparse (64 GB of zeros at its end), link (moved aside, a link to it in its place)
# or sed:EXPRESSION; empty appends one byte.
boxed() { box=$(xwininfo -root -tree | awk '/ "Quorvale": / { print $1; exit }') && [ -n "$box" ] || qv_gone "$game"; }
refusal() {  # CASE NAME [FILE TO CHANGE [HOW [SECONDS TO THE BOX [TEXT ON STDERR]]]]
  local what=$1 name=$2 spoil=${3:-} how=${4:-} within=${5:-} said=${6:-} box="" status=0 started like=""
  folder=$(qv_program_folder "$build" "$name")
  if [ "$how" = fifo ]; then
    rm -f "$folder/$spoil"
    mkfifo "$folder/$spoil"
  elif [ "$how" = sparse ]; then
    truncate -s 64G "$folder/$spoil"
  elif [ "$how" = link ]; then
    mv "$folder/$spoil" "$folder/$spoil.copy"
    ln -s "$spoil.copy" "$folder/$spoil"
    like=resource
  elif [ -n "$how" ]; then
    sed -i "${how#sed:}" "$folder/$spoil"
  elif [ -n "$spoil" ]; then
    printf 'x' >>"$folder/$spoil"
  fi
  started=$(date +%s%N)
  "$folder/quorvale" >"$folder/out.log" 2>&1 &
  game=$!
  qv_wait 30 boxed || true
  [ -n "$box" ] || fail "$what: no message box; the game said: $(cat "$folder/out.log")"
  if [ -n "$within" ]; then
    local ms=$((($(date +%s%N) - started) / 1000000))
    [ "$ms" -le $((within * 1000)) ] || fail "$what: the box came after $ms ms"
    echo "$what: box after $ms ms"
  fi
  if xdotool search --class quorvale >/dev/null 2>&1; then fail "$what: the game window was shown"; fi
  import -window "$box" "$build/e2e_refusal_$what.png"
  if [ -n "$like" ]; then
    local differ
    differ=$(compare -metric AE "$build/e2e_refusal_$what.png" "$build/e2e_refusal_$like.png" null: 2>&1) || true
    [ "$differ" = 0 ] || fail "$what: the box is not that of the $like case ($differ pixels differ)"
  fi
  xdotool windowfocus --sync "$box"
  xdotool key Return
  qv_await_end "$game" 20 "$folder/out.log" || fail "$what: after the box was closed: $ended_why"
  game=""
  [ "$status" -ne 0 ] || fail "$what: status 0"
  [ -z "$like" ] || [ "$status" -eq 1 ] || fail "$what: status $status, not 1"
  if [ -n "$said" ]; then grep -qF -- "$said" "$folder/out.log" || fail "$what: stderr does not say $said"; fi
  echo "$what: message box, no window, status $status"
  rm -rf "$folder"
}

refusal name quenna
refusal resource tester picture/sheepr.bmp
refusal linked_pictures tester picture link
refusal linked_music tester BGM link
refusal fifo tester BGM/main.mid fifo
refusal huge_list tester filename.dat sparse 20
refusal utf16_code_page tester quorvale.ini 'sed:s/^code_page =.*/code_page = UTF-16LE/' "" \
  'key "text.code_page": must be one that keeps ASCII as it is'
