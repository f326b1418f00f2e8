#!/usr/bin/env bash
# The real game with a FIFO in place of its title music: the window still appears, the game runs
# on without that music, and the terminal says which file was refused and why.
# Usage: music_fifo.sh BUILD_DIR DATA_DIR
set -euo pipefail
build=$1
data=$2
. "$(dirname "$0")/xvfb.sh"

# A program folder of its own: the executable and the data, with a player name set.
folder=$(mktemp -d)
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  kill "${QV_XVFB_PID:-}" 2>/dev/null
  rm -rf "$folder"
}
cp -r "$data"/. "$folder"
cp "$build/quorvale" "$folder"
printf 'tester\r\n' >"$folder/NAME.DAT"
rm -f "$folder/BGM/main.mid"
mkfifo "$folder/BGM/main.mid"
log=$folder/game.log

qv_start_xvfb
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy
"$folder/quorvale" >"$log" 2>&1 &
game=$!
fail() { echo "FAIL: $*"; echo "--- game output"; cat "$log"; exit 1; }

# Opening a FIFO would wait for a writer, before the window is ever shown.
wid=""
for _ in $(seq 200); do
  wid=$(xdotool search --onlyvisible --class quorvale 2>/dev/null | head -n 1) || true
  [ -n "$wid" ] && break
  kill -0 "$game" 2>/dev/null || fail "the game ended"
  sleep 0.1
done
[ -n "$wid" ] || fail "no game window within 20 s"
echo "game window $wid"
sleep 2
kill -0 "$game" 2>/dev/null || fail "the game ended after its window appeared"

expected="music: cannot open \"$folder/BGM/main.mid\": not a plain file"
grep -qxF "$expected" "$log" || fail "no line: $expected"
[ "$(grep -c '^music:' "$log")" -eq 1 ] || fail "other music messages"
echo "running silently: $expected"
