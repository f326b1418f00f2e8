#!/usr/bin/env bash
# Real keys in the real game window: the probe starts a game, xdotool sends arrows, Shift, Z, X
# and Esc through the X test extension, and the play state the probe prints must follow. What
# a key sets is read from the probe's line right after that key's handler, before any play tick:
# the boss's bullets may hit the player (which shows the hit box) or earn a card by a graze at
# any tick, but never between a handler and that line. What the ticks do with the keys (the
# sprite moving, the pause) is read from the sampled state lines, which bullets do not change.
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
fail() { echo "FAIL: $*"; echo "--- last lines"; tail -n 6 "$log"; echo "--- stderr"; cat "$folder/err"; exit 1; }

export SDL_AUDIODRIVER=dummy
"$probe" "$folder" >"$log" 2>"$folder/err" &
app=$!

# The last state line, and one of its fields.
state() { grep '^state' "$log" | tail -n 1; }
field() { state | tr ' ' '\n' | sed -n "s/^$1=//p"; }
reads() { [ "$(field "$1")" = "$2" ]; }
# Whether a number of the sampled state stands so to another: beyond left '>' 2640.0 200 says
# whether the sprite is more than 200 twips right of 2640.
beyond() {  # FIELD RELATION NUMBER OFFSET
  awk -v v="$(field "$1")" -v n="$3" -v d="$4" "BEGIN { exit !(v != \"\" && v $2 n + d) }"
}
# Waits up to 20 s for a field of the sampled state to read a value.
await() {
  qv_wait 20 reads "$1" "$2" || fail "$1 is '$(field "$1")', not '$2' ($3)"
}
# Waits up to 20 s for the sampled state to reach what ticks make of the keys.
await_beyond() {  # FIELD RELATION NUMBER OFFSET WHAT
  qv_wait 20 beyond "$1" "$2" "$3" "$4" || fail "$1 is $(field "$1") after $5, from $3"
}

# Sends one key action with xdotool (keydown, keyup or key) and waits up to 20 s for the game's
# handler of the event KIND:CODE ("down:16" the Shift key pressed); $before and $after are the
# lines printed just before and just after that handler.
handled() { after=$(tail -n +"$((from + 1))" "$log" | grep "^keyout key=$1 " | tail -n 1) && [ -n "$after" ]; }
keyed() {  # ACTION KEY KIND:CODE
  local from
  from=$(wc -l <"$log")
  xdotool "$1" "$2"
  after=""
  qv_wait 20 handled "$3" || fail "no $3 from xdotool $1 $2 reached the game"
  before=$(tail -n +"$((from + 1))" "$log" | grep "^keyin key=$3 " | tail -n 1)
}
of() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
# A field of the line after the handler.
expect() {  # FIELD VALUE WHAT
  [ "$(of "$after" "$1")" = "$2" ] || fail "$1 is '$(of "$after" "$1")', not '$2', after $3"
}

# The splash lasts about 3.2 s, later on a loaded machine; then the probe starts the game.
qv_wait 30 reads screen Panelbox || fail "no game started"
wid=$(xdotool search --onlyvisible --name Quorvale | head -n 1)
[ -n "$wid" ] || fail "no game window"
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 20 20
await ticking 1 "the game runs"
echo "game started: $(state)"

left0=$(field left)
top0=$(field top)
keyed keydown Right down:39
expect speeds 0,0,40,0 "Right held"
await_beyond left '>' "$left0" 200 "Right held"
keyed keyup Right up:39
expect speeds 0,0,0,0 "Right released"
left1=$(of "$after" left)  # where the sprite stays: no tick moves it without a speed
echo "Right: sprite from $left0 to $left1"

keyed keydown shift down:16
expect mode slow "Shift down"
expect hitbox 1 "Shift down: slow mode shows the hit box"
expect rate 0.50 "Shift down"
keyed keydown Up down:38
expect speeds 0,40,0,0 "Up with Shift"
expect hitbox 1 "Up with Shift"
await_beyond top '<' "$top0" -50 "Up held with Shift"
keyed keyup Up up:38
expect hitbox 1 "Up released with Shift held"
keyed keyup shift up:16
expect mode quick "Shift released"
expect rate 1.00 "Shift released"
expect hitbox 0 "Shift released: quick mode hides the hit box"
echo "Shift+Up: slow mode shown, sprite from top $top0 to $(of "$after" top)"

keyed keydown z down:90
expect interval 9 "Z down in quick mode"
keyed keyup z up:90
expect interval 99999999 "Z up"
echo "Z: interval 9, then no fire"

keyed key x down:88
if [ "$(of "$before" request)" = 0 ]; then
  expect bombs $(($(of "$before" bombs) - 1)) "X spends a card"
  expect request 1 "X asks for the spell card"
  echo "X: a card spent, $(of "$before" bombs) to $(of "$after" bombs)"
else
  # Grazes filled the bar with every card held: that free card is asked for, X waits for it.
  expect bombs "$(of "$before" bombs)" "X while a card is asked for"
  echo "X: waited for the card already asked for"
fi

keyed key Escape down:27
expect paused 1 "Esc shows the pause label"
await ticking 0 "Esc pauses at the end of the tick"
held=$(field tick)
sleep 0.5
[ "$(field tick)" = "$held" ] || fail "ticks ran while paused: $held, then $(field tick)"
keyed keydown Left down:37
expect speeds 40,0,0,0 "Left pressed while paused"
sleep 0.3
keyed keyup Left up:37
[ "$(field left)" = "$left1" ] || fail "the sprite moved while paused"
keyed key Escape down:27
expect ticking 1 "Esc resumes"
expect paused 0 "Esc hides the pause label"
await_beyond tick '>' "$held" 5 "resuming"
echo "Esc: paused at tick $held, held 0.5 s, resumed to tick $(field tick)"

kill -TERM "$app"
qv_await_end "$app" 20 "$folder/err" || fail "TERM: $ended_why"
app=""
[ "$status" -eq 143 ] || fail "exit status $status after TERM, not 128 + 15"
echo "TERM: exit 143"
