#!/usr/bin/env bash
# TERM, INT and HUP end the real game promptly in every state (within 15 s: a wide margin for a
# loaded machine, far below the waits they cut short), and no message box outlives the
# program, not even one killed outright:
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
. "$here/screens.sh"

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
boxed() { [ "$(boxes)" -gt 0 ] || qv_gone "$game"; }
unboxed() { [ "$(boxes)" -eq 0 ]; }
game_window() { xdotool search --onlyvisible --class quorvale 2>/dev/null | head -n 1 || true; }
# Sends a signal and waits up to 15 s for the game to end; its status in $status.
signal_ends() {
  kill -"$1" "$game"
  qv_await_end "$game" 15 "$work/game.log" || fail "$1: $ended_why"
}
start() {
  "$folder/quorvale" >"$work/game.log" 2>&1 &
  game=$!
  pids+=($game)
}
shown() { qv_game_shown || qv_gone "$game"; }
await_window() {
  wid=""
  qv_wait 30 shown || fail "no game window"
  [ -n "$wid" ] || fail "the game ended early"
}
press() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.25
  done
  kill -0 "$game" 2>/dev/null || fail "the game ended early"
}
# The title menu, past the splash (which takes no key): four ticks of 800 ms, later on a
# loaded machine.
await_title() {
  await_window
  qv_wait 20 qv_title_shown "$wid" "$work/shot.png" || fail "no title screen after the splash"
}
# Title menu, Start, the first rank and character: a game under way.
play() {
  await_title
  xdotool windowfocus --sync "$wid"
  press z z z
  qv_wait 20 qv_play_shown "$wid" "$work/shot.png" || fail "no game under way"
}

case $case in
  box_TERM | box_INT | box_HUP | box_KILL)
    sig=${case#box_}
    folder=$(qv_program_folder "$build" quenna)
    start
    qv_wait 30 boxed || fail "no message box"
    [ "$(boxes)" -gt 0 ] || fail "the game ended with no message box"
    signal_ends "$sig"
    # The box's own process goes with it; the server then drops its window.
    qv_wait 15 unboxed || fail "a message box outlived the program"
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
    held() { [ -e "$work/stalled" ] || qv_gone "$game"; }
    qv_wait 30 held || fail "the checks were never held"
    [ -e "$work/stalled" ] || fail "the game ended before its checks were done"
    signal_ends TERM
    [ "$status" -eq 143 ] || fail "status $status after TERM"
    [ "$(boxes)" -eq 0 ] && [ -z "$(game_window)" ] || fail "a window or a box was shown"
    ;;
  menus)
    folder=$(qv_program_folder "$build" tester)
    start
    await_title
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
    qv_wait 20 test -s "$work/port" || true
    port=$(cat "$work/port" 2>/dev/null) || fail "the score server did not start"
    folder=$(qv_program_folder "$build" tester)
    sed -i -e "s/^host = .*/host = 127.0.0.1:$port/" -e "s/^total_timeout = .*/total_timeout = 3600/" \
      "$folder/quorvale.ini"
    salt=$(sed -n 's/^salt = //p' "$folder/quorvale.ini")
    start
    play
    # The quit from the pause, once its label shows: the game-over sequence.
    press Escape
    qv_wait 20 qv_pause_shown "$wid" "$work/shot.png" || fail "no pause label over play"
    press x
    qv_wait 30 test -s "$work/requests.log" || fail "no upload reached the server"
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
