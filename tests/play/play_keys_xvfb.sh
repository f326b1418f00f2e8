#!/usr/bin/env bash
# Real keys in the real game window: the probe starts a game, xdotool sends arrows, Shift, Z, X
# and Esc through the X test extension, and the play state the probe prints must follow.
# Usage: play_keys_xvfb.sh PROBE BUILD_DIR
set -euo pipefail
probe=$1
build=$2
here=$(cd "$(dirname "$0")/../e2e" && pwd)
. "$here/xvfb.sh"
. "$here/programfolder.sh"
qv_start_xvfb
folder=$(qv_program_folder "$build" tester)
log=$folder/probe.log
app=""
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; kill $QV_XVFB_PID 2>/dev/null; rm -rf "$folder"' EXIT
fail() { echo "FAIL: $*"; echo "--- last state"; grep '^state' "$log" | tail -n 3; echo "--- stderr"; cat "$folder/err"; exit 1; }

export SDL_AUDIODRIVER=dummy
"$probe" "$folder" >"$log" 2>"$folder/err" &
app=$!

# The last state line, and one of its fields.
state() { grep '^state' "$log" | tail -n 1; }
field() { state | tr ' ' '\n' | sed -n "s/^$1=//p"; }
# Waits up to 5 s for a field to read a value.
await() {
  for _ in $(seq 250); do
    [ "$(field "$1")" = "$2" ] && return 0
    sleep 0.02
  done
  fail "$1 is '$(field "$1")', not '$2' ($3)"
}

# The splash lasts about 3.2 s; then the probe starts the game.
for _ in $(seq 300); do
  [ "$(field screen)" = "Panelbox" ] && break
  sleep 0.05
done
[ "$(field screen)" = "Panelbox" ] || fail "no game started"
wid=$(xdotool search --onlyvisible --name Quorvale | head -n 1)
[ -n "$wid" ] || fail "no game window"
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 20 20
await ticking 1 "the game runs"
echo "game started: $(state)"

left0=$(field left)
top0=$(field top)
xdotool keydown Right
await speeds 0,0,40,0 "Right held"
sleep 0.3
xdotool keyup Right
await speeds 0,0,0,0 "Right released"
left1=$(field left)
awk -v a="$left0" -v b="$left1" 'BEGIN { exit !(b > a + 200) }' || fail "Right moved the sprite from $left0 to $left1"
echo "Right: sprite from $left0 to $left1"

xdotool keydown shift
await mode slow "Shift down"
await hitbox 1 "slow mode shows the hit box"
await rate 0.50 "slow mode"
xdotool keydown Up
await speeds 0,40,0,0 "Up with Shift"
sleep 0.3
xdotool keyup Up
xdotool keyup shift
await mode quick "Shift released"
await hitbox 0 "quick mode hides the hit box"
top1=$(field top)
awk -v a="$top0" -v b="$top1" 'BEGIN { exit !(b < a - 50) }' || fail "Up moved the sprite from $top0 to $top1"
echo "Shift+Up: slow mode shown, sprite from top $top0 to $top1"

xdotool keydown z
await interval 9 "Z down in quick mode"
xdotool keyup z
await interval 99999999 "Z up"
echo "Z: interval 9, then no fire"

xdotool key x
await bombs 2 "X spends a card"
echo "X: a card spent"

xdotool key Escape
await ticking 0 "Esc pauses"
await paused 1 "the pause label"
held=$(field tick)
sleep 0.5
[ "$(field tick)" = "$held" ] || fail "ticks ran while paused: $held, then $(field tick)"
xdotool keydown Left
await speeds 40,0,0,0 "Left pressed while paused"
sleep 0.3
xdotool keyup Left
[ "$(field left)" = "$left1" ] || fail "the sprite moved while paused"
xdotool key Escape
await ticking 1 "Esc resumes"
await paused 0 "the pause label hidden"
sleep 0.2
awk -v a="$held" -v b="$(field tick)" 'BEGIN { exit !(b > a + 5) }' || fail "no ticks after resuming"
echo "Esc: paused at tick $held, held 0.5 s, resumed to tick $(field tick)"

kill -TERM "$app"
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 143 ] || fail "exit status $status after TERM, not 128 + 15"
echo "TERM: exit 143"
