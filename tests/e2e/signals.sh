#!/usr/bin/env bash
# TERM, INT and HUP end the real game within 3 s (a wide margin) in every state, and no message
# box outlives the program, not even one killed outright:
#   box_TERM|box_INT|box_HUP  a refusal's box is shown: the refusal's status 1, the box gone;
#   box_KILL                  the game killed outright while its box is shown: the box gone;
#   checks                    inside the start-up checks (held in one open by a preloaded
#                             library): 143, no window and no box ever shown;
#   menus, play               the title menu, a game under way: 143, as the close box ends it;
#   upload                    the upload wait on a score server that never answers: 143, and
#                             the record line on disk whole.
# Usage: signals.sh CASE BUILD_DIR STALL_LIBRARY
set -euo pipefail
case=$1
build=$(cd "$2" && pwd)
stall=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
. "$here/programfolder.sh"

work=$(mktemp -d)
folder=""
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  [ -n "$folder" ] && rm -rf "$folder"
  rm -rf "$work"
  kill "${QV_XVFB_PID:-}" 2>/dev/null || true
}
qv_start_xvfb
trap cleanup EXIT  # xvfb.sh set a trap of its own
export SDL_AUDIODRIVER=dummy
fail() {
  echo "FAIL ($case): $*"
  echo "--- game output"; cat "$work/game.log" 2>/dev/null || true
  exit 1
}

boxes() { xwininfo -root -tree | grep -c ' "Quorvale": ' || true; }
game_window() { xdotool search --onlyvisible --class quorvale 2>/dev/null | head -n 1 || true; }
# Sends a signal and waits up to 3 s for the game to end; its status in $status.
signal_ends() {
  kill -"$1" "$game"
  qv_await_end "$game" 3 "$work/game.log" || fail "$1: $ended_why"
}
start() {
  "$folder/quorvale" >"$work/game.log" 2>&1 &
  game=$!
  pids+=($game)
}
await_window() {
  wid=""
  for _ in $(seq 200); do  # a loaded machine may take a while
    wid=$(game_window)
    [ -n "$wid" ] && return 0
    kill -0 "$game" 2>/dev/null || fail "the game ended early"
    sleep 0.1
  done
  fail "no game window"
}
press() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.25
  done
  kill -0 "$game" 2>/dev/null || fail "the game ended early"
}
# Pixels of the play screen's green spell-card row in the side panel.
panel_green() {
  import -window "$wid" "$work/shot.png"
  convert "$work/shot.png" -crop 190x480+409+0 -alpha off -fuzz 12% -fill black +opaque 'rgb(0,192,0)' \
    -fill white -opaque 'rgb(0,192,0)' -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}
# Title menu, Start, the first rank and character: a game under way.
play() {
  await_window
  xdotool windowfocus --sync "$wid"
  sleep 4  # the splash: four ticks of 800 ms
  press z z z
  sleep 0.5
  [ "$(panel_green)" -gt 200 ] || fail "no game under way"
}

case $case in
  box_TERM | box_INT | box_HUP | box_KILL)
    sig=${case#box_}
    folder=$(qv_program_folder "$build" quenna)
    start
    for _ in $(seq 100); do
      [ "$(boxes)" -gt 0 ] && break
      kill -0 "$game" 2>/dev/null || fail "the game ended with no message box"
      sleep 0.1
    done
    [ "$(boxes)" -gt 0 ] || fail "no message box"
    signal_ends "$sig"
    # The box's own process goes with it; the server then drops its window.
    for _ in $(seq 30); do
      [ "$(boxes)" -eq 0 ] && break
      sleep 0.1
    done
    [ "$(boxes)" -eq 0 ] || fail "a message box outlived the program"
    if [ "$sig" = KILL ]; then
      [ "$status" -eq 137 ] || fail "status $status after KILL"
    else
      [ "$status" -eq 1 ] || fail "status $status, not the refusal's 1, after $sig"
    fi
    ;;
  checks)
    folder=$(qv_program_folder "$build" tester)
    # The last resource that the checks digest, by its own name: below the program folder it
    # is opened by a relative path, or by its name alone where the folders are walked.
    export QV_STALL_SUFFIX=dulbo.mid QV_STALL_MARK=$work/stalled LD_PRELOAD=$stall
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
    start
    unset LD_PRELOAD
    for _ in $(seq 100); do
      [ -e "$work/stalled" ] && break
      kill -0 "$game" 2>/dev/null || fail "the game ended before its checks were done"
      sleep 0.1
    done
    [ -e "$work/stalled" ] || fail "the checks were never held"
    signal_ends TERM
    [ "$status" -eq 143 ] || fail "status $status after TERM"
    [ "$(boxes)" -eq 0 ] && [ -z "$(game_window)" ] || fail "a window or a box was shown"
    ;;
  menus)
    folder=$(qv_program_folder "$build" tester)
    start
    await_window
    sleep 4  # past the splash, on the title menu
    signal_ends TERM
    [ "$status" -eq 143 ] || fail "status $status after TERM"
    ;;
  play)
    folder=$(qv_program_folder "$build" tester)
    start
    play
    signal_ends TERM
    [ "$status" -eq 143 ] || fail "status $status after TERM"
    ;;
  upload)
    python3 "$here/scoreserver.py" "$work/requests.log" "$work/port" silent &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
    port=$(cat "$work/port" 2>/dev/null) || fail "the score server did not start"
    folder=$(qv_program_folder "$build" tester)
    sed -i -e "s/^host = .*/host = 127.0.0.1:$port/" -e "s/^total_timeout = .*/total_timeout = 3600/" \
      "$folder/quorvale.ini"
    salt=$(sed -n 's/^salt = //p' "$folder/quorvale.ini")
    start
    play
    press Escape x  # the quit from the pause: the game-over sequence
    for _ in $(seq 100); do [ -s "$work/requests.log" ] && break; sleep 0.1; done
    [ -s "$work/requests.log" ] || fail "no upload reached the server"
    sleep 0.5
    signal_ends TERM
    [ "$status" -eq 143 ] || fail "status $status after TERM"
    [ "$(wc -l <"$folder/score.dat")" -eq 1 ] || fail "not one record line: $(cat -A "$folder/score.dat")"
    line=$(cat "$folder/score.dat")
    [[ "$line" == *$'\r' ]] || fail "the record line is not whole: $(cat -A "$folder/score.dat")"
    line=${line%$'\r'}
    score=${line%% *}
    expected=$(printf '%s%s' "$score" "$salt" | md5sum | cut -c1-32 | tr a-f A-F)
    [ "${line##*#}" = "$expected" ] || fail "the record line's digest is not that of its score"
    ;;
  *) fail "unknown case" ;;
esac
echo "$case: ended with status $status"
