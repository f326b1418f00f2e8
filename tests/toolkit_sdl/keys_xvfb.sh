#!/usr/bin/env bash
# Real key events in a real window: the key-logging program under a private Xvfb, driven by
# xdotool through the X test extension.
# Usage: keys_xvfb.sh KEYLOG_PROGRAM
set -euo pipefail
prog=$1
work=$(mktemp -d)
log=$work/keys.log
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- log"; cat "$log"; echo "--- stderr"; cat "$work/err" 2>/dev/null; exit 1; }
# Waits up to 10 s for a condition on the log: a loaded machine may take a while to deliver.
wait_log() {
  for _ in $(seq 200); do
    eval "$1" && return 0
    sleep 0.05
  done
  return 0
}

mkfifo "$work/fd"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/fd" >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 display <"$work/fd" || fail "Xvfb did not start"
export DISPLAY=":$display"
export SDL_AUDIODRIVER=dummy

"$prog" >"$log" 2>"$work/err" &
app=$!
pids+=($app)
wid=""
for _ in $(seq 200); do
  wid=$(xdotool search --onlyvisible --name '^qv keylog$' 2>/dev/null | head -n 1) || true
  [ -n "$wid" ] && break
  sleep 0.05
done
[ -n "$wid" ] || fail "no window appeared"
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 20 20
sleep 0.2

xdotool keydown shift
xdotool keydown z
xdotool keyup z
xdotool keyup shift
wait_log '[ "$(grep -c "^Key" "$log")" -ge 4 ]'
expected=$'KeyDown 16 1\nKeyDown 90 1\nKeyUp 90 1\nKeyUp 16 0'
got=$(grep '^Key' "$log" | head -n 4)
[ "$got" = "$expected" ] || fail "Shift+Z gave:"$'\n'"$got"
echo "Shift+Z: $(echo "$got" | tr '\n' ',')"

# A held arrow: the server repeats it, and the program sees key-downs, then one key-up.
before=$(grep -c '^Key' "$log")
xdotool keydown Left
sleep 1.2
xdotool keyup Left
wait_log '[ "$(grep "^Key" "$log" | tail -n 1)" = "KeyUp 37 0" ]'
held=$(grep '^Key' "$log" | tail -n +"$((before + 1))")
downs=$(grep -c '^KeyDown 37 0$' <<<"$held" || true)
ups=$(grep -c '^KeyUp 37 0$' <<<"$held" || true)
last=$(tail -n 1 <<<"$held")
[ "$downs" -ge 3 ] || fail "a held Left gave $downs key-downs"
[ "$ups" -eq 1 ] && [ "$last" = "KeyUp 37 0" ] || fail "a held Left gave $ups key-ups, ending with '$last'"
[ "$(grep -vc '^Key.* 37 0$' <<<"$held" || true)" -eq 0 ] || fail "other events while Left was held"
echo "held Left: $downs key-downs, $ups key-up"

# Asked to quit, as when the session ends: Unload, and a clean exit.
kill -TERM "$app"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after being asked to quit"
[ "$(tail -n 1 "$log")" = "Unload" ] || fail "no Unload at the end"
echo "quit: Unload, exit 0"
