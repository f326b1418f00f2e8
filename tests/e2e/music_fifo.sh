#!/usr/bin/env bash
# The real game with a FIFO in place of its title music. The title music is one of the
# resources the start-up digests, so the game must refuse it as a changed resource, at once:
# reading a FIFO would wait for a writer forever, with no window and no message.
# Usage: music_fifo.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
. "$here/programfolder.sh"

folder=$(qv_program_folder "$build" tester)
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  kill "${QV_XVFB_PID:-}" 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT
rm -f "$folder/BGM/main.mid"
mkfifo "$folder/BGM/main.mid"
qv_start_xvfb
export SDL_AUDIODRIVER=dummy
"$folder/quorvale" >"$folder/game.log" 2>&1 &
game=$!
fail() { echo "FAIL: $*"; echo "--- game output"; cat "$folder/game.log"; exit 1; }

box=""
for _ in $(seq 100); do
  box=$(xwininfo -root -tree | awk '/ "Quorvale": / { print $1; exit }')
  [ -n "$box" ] && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
[ -n "$box" ] || fail "no message box within 10 s: the start-up blocked on the FIFO"
if xdotool search --class quorvale >/dev/null 2>&1; then fail "the game window was shown"; fi
xdotool windowfocus --sync "$box"
xdotool key Return
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "still running after the box was closed"
status=0
wait "$game" || status=$?
game=""
[ "$status" -ne 0 ] || fail "status 0 after a refusal"
echo "a FIFO as the title music: refused at once, status $status"
