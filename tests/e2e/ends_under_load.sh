#!/usr/bin/env bash
# Every way the real game ends gives its documented status and no X error, many times over,
# beside busy loops of the test's own on every core: a busy machine is where the window's last
# events reach the X server late. Exit on the title menu, Exit after a game quit from the pause
# and the close box end with 0, TERM with 143. The ends run in lanes side by side, each lane on
# a private Xvfb with a program folder of its own.
# Usage: ends_under_load.sh BUILD_DIR WM_CLOSE [ENDS]   (ENDS each of Exit, the close box and
# TERM, 30 by default, and a third as many of the longest, Exit after a game)
set -euo pipefail
build=$(cd "$1" && pwd)
wm_close=$2
ends=${3:-30}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
. "$here/programfolder.sh"

work=$(mktemp -d)
busy=()
cleanup() {
  for p in "${busy[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

# ---- One lane ----

# A screenshot of the game window, and what it shows.
shot() { import -window "$wid" "$lanedir/shot.png" 2>/dev/null; }
brightness() { convert "$lanedir/shot.png" -colorspace Gray -format '%[fx:mean]' info:; }
pixels() {  # of colour $1 (within a little fuzz) in the area $2
  convert "$lanedir/shot.png" -crop "$2" -alpha off -fuzz 12% -fill black +opaque "$1" -fill white -opaque "$1" \
    -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}
panel_green() { pixels 'rgb(0,192,0)' 190x480+409+0; }
# The splash is nearly black, the play and game-over screens nearly white.
on_title() { awk -v b="$(brightness)" 'BEGIN { exit !(b > 0.2 && b < 0.7) }'; }
playing() { [ "$(panel_green)" -gt 200 ]; }
# Paused: the play screen, standing still from one screenshot to the next.
paused() {
  playing || return 1
  cp "$lanedir/shot.png" "$lanedir/before.png"
  shot
  [ "$(compare -metric AE "$lanedir/before.png" "$lanedir/shot.png" null: 2>&1 || true)" = 0 ]
}
# The game-over screen once its upload is over: the red caption that says so, no side panel.
recorded() { [ "$(panel_green)" -lt 20 ] && [ "$(pixels 'rgb(255,0,0)' 260x50+230+285)" -gt 100 ]; }

# Waits up to SECONDS for the screen that PREDICATE sees; false when the game ended or it did
# not come.
await() {
  local predicate=$1 seconds=$2
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    kill -0 "$game" 2>/dev/null || return 1
    shot && "$predicate" && return 0
    sleep 0.1
  done
  return 1
}

# Keys to the focused game window; one that cannot be sent shows in what the game does next.
keys() { xdotool key "$@" || true; }

# Starts the game and waits for its window, focused.
start() {
  "$folder/quorvale" >/dev/null 2>"$lanedir/err" &
  game=$!
  wid=""
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)) && [ -z "$wid" ]; do
    kill -0 "$game" 2>/dev/null || return 1
    wid=$(xdotool search --onlyvisible --class quorvale 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] || sleep 0.1
  done
  [ -n "$wid" ] && { xdotool windowfocus --sync "$wid" || true; }
}

# One end of KIND; a line "KIND ok" or "KIND FAIL why" on stdout, and the stderr of a failure.
one_end() {
  local kind=$1 expected=0 why=""
  if ! start; then
    why="no game window"
  else
    case $kind in
      exit)
        await on_title 20 || why="no title menu"
        [ -n "$why" ] || keys Down Down Down Down z
        ;;
      game_exit)
        await on_title 20 || why="no title menu"
        [ -n "$why" ] || { keys z z z; await playing 10 || why="no game under way"; }
        [ -n "$why" ] || { keys Escape; await paused 10 || why="no pause"; }
        [ -n "$why" ] || { keys x; await recorded 10 || why="no game-over screen"; }
        # Esc back to the title, where the cursor stands on Start, and Exit.
        [ -n "$why" ] || keys Escape Down Down Down Down z
        ;;
      close)
        keys Down  # an event just before the close, as a player's would be
        "$wm_close" "$wid" || true
        ;;
      term)
        expected=143
        keys Down
        kill -TERM "$game" 2>/dev/null || true
        ;;
    esac
  fi
  if [ -n "$why" ]; then
    kill -KILL "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  elif ! qv_await_end "$game" 10 "$lanedir/err"; then
    why=$ended_why
    kill -KILL "$game" 2>/dev/null || true
  elif [ "$status" -ne "$expected" ]; then
    why="status $status, not $expected"
  elif grep -q 'X Error' "$lanedir/err"; then
    why="an X error on stderr"
  fi
  game=""
  if [ -z "$why" ]; then
    echo "$kind ok"
  else
    echo "$kind FAIL $why"
    sed 's/^/    /' "$lanedir/err"
  fi
}

# LANE KIND...: the ends given, one after another.
lane() {
  lanedir=$work/lane$1
  shift
  mkdir -p "$lanedir"
  qv_start_xvfb  # a server that never resets between two games
  folder=$(qv_program_folder "$build" tester)
  game=""
  trap 'if [ -n "$game" ]; then kill -KILL "$game" 2>/dev/null || true; fi; kill $QV_XVFB_PID 2>/dev/null; rm -rf "$folder"' EXIT
  # A refused connection: the upload of a finished game is over at once.
  sed -i 's/^host = .*/host = 127.0.0.1:1/' "$folder/quorvale.ini"
  for kind in "$@"; do one_end "$kind"; done
}

# ---- The load and the lanes ----

cores=$(nproc)
for _ in $(seq $((2 * cores))); do
  # Each ends by itself too, should this test be killed before it kills them.
  (
    end=$((SECONDS + 240))
    while ((SECONDS < end)); do :; done
  ) &
  busy+=($!)
done

kinds=()
for i in $(seq "$ends"); do
  kinds+=(exit close term)
  ((i % 3)) || kinds+=(game_exit)
done
lanes=$((cores < 10 ? cores : 10))
pids=()
for l in $(seq 0 $((lanes - 1))); do
  mine=()
  for ((k = l; k < ${#kinds[@]}; k += lanes)); do mine+=("${kinds[k]}"); done
  (lane "$l" "${mine[@]}") >"$work/lane$l.out" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

# Every end must have reported ok: a lane that broke off leaves ends unreported.
results=$(cat "$work"/lane*.out)
grep -v ' ok$' <<<"$results" || true
short=0
for kind in exit game_exit close term; do
  want=$(printf '%s\n' "${kinds[@]}" | grep -c "^$kind$")
  got=$(grep -c "^$kind ok$" <<<"$results" || true)
  echo "$kind: $got of $want ended with the documented status and no X error"
  [ "$got" -eq "$want" ] || short=1
done
[ "$short" -eq 0 ] || { echo "FAIL: not every end went as it should"; exit 1; }
