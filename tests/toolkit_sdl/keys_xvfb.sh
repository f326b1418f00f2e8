#!/usr/bin/env bash
# Real key events in a real window: the key-logging program under a private Xvfb, driven by
# xdotool through the X test extension.
# Usage: keys_xvfb.sh KEYLOG_PROGRAM
set -euo pipefail
prog=$1
. "$(dirname "$0")/../e2e/xvfb.sh"  # for its waits
work=$(mktemp -d)
log=$work/keys.log
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- log"; cat "$log"; echo "--- stderr"; cat "$work/err" 2>/dev/null; exit 1; }
# Conditions on the log, waited for up to 20 s: a loaded machine may take a while to deliver.
# The checks after each wait say what went wrong.
logged() { [ "$(grep -c "^Key" "$log")" -ge "$1" ]; }
last_is() { [ "$(grep "^Key" "$log" | tail -n 1)" = "$1" ]; }
repeated() { [ "$(tail -n +"$((before + 1))" "$log" | grep -c '^KeyDown 37 0$')" -ge "$1" ]; }

mkfifo "$work/fd"
# Never reset, as in xvfb.sh.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/fd" >/dev/null 2>&1 &
pids+=($!)
read -r -t 30 display <"$work/fd" || fail "Xvfb did not start"
export DISPLAY=":$display"
export SDL_AUDIODRIVER=dummy

"$prog" >"$log" 2>"$work/err" &
app=$!
pids+=($app)
wid=""
found() { wid=$(xdotool search --onlyvisible --name '^qv keylog$' 2>/dev/null | head -n 1) && [ -n "$wid" ]; }
qv_wait 30 found || fail "no window appeared"
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 20 20
sleep 0.2

xdotool keydown shift
xdotool keydown z
xdotool keyup z
xdotool keyup shift
qv_wait 20 logged 4 || true
expected=$'KeyDown 16 1\nKeyDown 90 1\nKeyUp 90 1\nKeyUp 16 0'
got=$(grep '^Key' "$log" | head -n 4)
[ "$got" = "$expected" ] || fail "Shift+Z gave:"$'\n'"$got"
echo "Shift+Z: $(echo "$got" | tr '\n' ',')"

# A held arrow: the server repeats it, and the program sees key-downs, then one key-up. It is
# held until the repeats have come, however late.
before=$(wc -l <"$log")
xdotool keydown Left
qv_wait 20 repeated 3 || true
xdotool keyup Left
qv_wait 20 last_is "KeyUp 37 0" || true
held=$(tail -n +"$((before + 1))" "$log" | grep '^Key')
downs=$(grep -c '^KeyDown 37 0$' <<<"$held" || true)
ups=$(grep -c '^KeyUp 37 0$' <<<"$held" || true)
last=$(tail -n 1 <<<"$held")
[ "$downs" -ge 3 ] || fail "a held Left gave $downs key-downs"
[ "$ups" -eq 1 ] && [ "$last" = "KeyUp 37 0" ] || fail "a held Left gave $ups key-ups, ending with '$last'"
[ "$(grep -vc '^Key.* 37 0$' <<<"$held" || true)" -eq 0 ] || fail "other events while Left was held"
echo "held Left: $downs key-downs, $ups key-up"

# Asked to quit, as when the session ends: Unload, and a clean exit.
kill -TERM "$app"
qv_await_end "$app" 20 "$work/err" || fail "after being asked to quit: $ended_why"
[ "$status" -eq 0 ] || fail "exit status $status after being asked to quit"
[ "$(tail -n 1 "$log")" = "Unload" ] || fail "no Unload at the end"
echo "quit: Unload, exit 0"
