#!/usr/bin/env bash
# The whole game, end to end: the real binary in a private Xvfb, driven only by key events,
# from the splash through a game to the record screen, with a loopback score server.
# Usage: game.sh BUILD_DIR. Screenshots stay in BUILD_DIR as e2e_*.png.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
. "$here/programfolder.sh"
. "$here/screens.sh"

work=$(mktemp -d)
pids=()
folder=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$folder" ] && rm -rf "$folder"
  rm -rf "$work"
  kill "${QV_XVFB_PID:-}" 2>/dev/null || true
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- game output"; cat "$work/game.log" 2>/dev/null || true
  echo "--- score server"; cat "$work/requests.log" 2>/dev/null || true
  exit 1
}

qv_start_xvfb
trap cleanup EXIT  # xvfb.sh set a trap of its own
export SDL_AUDIODRIVER=dummy

# The score server, on a free loopback port.
python3 "$here/scoreserver.py" "$work/requests.log" "$work/port" &
pids+=($!)
qv_wait 20 test -s "$work/port" || true
port=$(cat "$work/port" 2>/dev/null) || fail "the score server did not start"

name=e2etester
folder=$(qv_program_folder "$build" "$name")
sed -i "s/^host = .*/host = 127.0.0.1:$port/" "$folder/quorvale.ini"
grep -q "^host = 127.0.0.1:$port$" "$folder/quorvale.ini" || fail "no host line in the settings"
salt=$(sed -n 's/^salt = //p' "$folder/quorvale.ini")

"$folder/quorvale" >"$work/game.log" 2>&1 &
game=$!
pids+=($game)
wid=""
qv_wait 30 qv_game_shown || fail "no game window"
xdotool windowfocus --sync "$wid"

alive() { kill -0 "$game" 2>/dev/null || fail "the game ended early"; }
press() {  # each key pressed and released, a little apart, as a player would
  for k in "$@"; do
    xdotool key "$k"  # through the X test extension, to the focused game window
    sleep 0.25
  done
  alive
}
shot() { import -window "$wid" "$build/e2e_$1.png"; }
# Pixels of one colour (within a little fuzz) in a screenshot, optionally cropped.
count() { qv_pixels "$build/e2e_$1.png" "$2" ${3:+"$3"}; }
# Waits up to 20 s for a screenshot into IMAGE to show a screen: SHOWN is a test of
# screens.sh or of this file, taking the window and the image.
await() {  # SHOWN IMAGE WHAT
  qv_wait 20 "$1" "$wid" "$2" || fail "$3"
  alive
}
# The record screen: its orange heading and column titles.
record_shown() { import -window "$1" "$2" && [ "$(qv_pixels "$2" 'rgb(255,128,0)')" -gt 1000 ]; }
# The game-over screen once the upload is done: the heading, and the caption of a finished
# upload, which is narrower than that of the wait (已记账！ against 记账中...).
recorded_shown() {
  import -window "$1" "$2" && [ "$(qv_pixels "$2" 'rgb(0,120,215)' 260x100+170+140)" -gt 500 ] || return 1
  local width
  width=$(convert "$2" -crop 260x50+230+285 +repage -alpha off -fuzz 12% -fill black +opaque 'rgb(255,0,0)' \
    -fill white -opaque 'rgb(255,0,0)' -trim -format '%w' info:)
  [ "$width" -gt 50 ] && [ "$width" -lt 110 ]
}
differs() {  # share of pixels that differ between two screenshots
  local ae
  ae=$(compare -metric AE -fuzz 5% "$build/e2e_$1.png" "$build/e2e_$2.png" null: 2>&1 || true)  # 1: they differ
  awk -v ae="$ae" -v wh="$(identify -format '%w %h' "$build/e2e_$1.png")" \
    'BEGIN { split(wh, a, " "); print ae / (a[1] * a[2]) }'
}

# The splash takes no key: four ticks of 800 ms, later on a loaded machine.
await qv_title_shown "$work/title.png" "no title screen after the splash"

# The record screen before any game: the header alone.
press Down Down Down z
await record_shown "$build/e2e_record_before.png" "no record screen from the title"
press x

# Start, a rank ("Easy", after a look at "Normal"), a character (the first, after a look at
# the second: its hit box is the smaller, so the game outlives the play below), and play.
press z Down Up z Right Left z
await qv_play_shown "$build/e2e_play.png" "no game from the character screen"
xdotool keydown z
xdotool key x  # a spell card
for arrow in Left Up Right Down Left; do
  xdotool keydown "$arrow"; sleep 0.5; xdotool keyup "$arrow"
done
shot play
convert "$build/e2e_play.png" -crop 100x30+300+440 +repage "$build/e2e_fps.png"  # the frame-rate label
xdotool keyup z
alive

# Pause, then the quit from the pause: the game-over screen and the upload.
press Escape
await qv_pause_shown "$build/e2e_pause.png" "no pause label over play: the game ended before the pause"
press x
qv_wait 30 test -s "$work/requests.log" || fail "no upload reached the server"
# Keys wait for the end of the upload: its end puts the title's cursor back on Start.
await recorded_shown "$build/e2e_gameover.png" "no game-over screen with the upload done"

# Esc back to the title, then the record screen, which now lists the game.
press Escape
await qv_title_shown "$work/title.png" "Esc on the game-over screen did not return to the title"
press Down Down Down z
await record_shown "$build/e2e_record_after.png" "no record screen after the game"

# Back, and Exit: the program ends by itself with status 0.
press x Down Down Down Down
xdotool key z
qv_await_end "$game" 20 "$work/game.log" || fail "Exit did not end the program: $ended_why"
[ "$status" -eq 0 ] || fail "Exit ended the program with status $status"

# The record line on disk: score, name, character, rank, then "#" and the salted digest.
[ -f "$folder/score.dat" ] || fail "no record file"
[ "$(wc -l <"$folder/score.dat")" -eq 1 ] || fail "not one record line: $(cat -A "$folder/score.dat")"
line=$(head -n 1 "$folder/score.dat")
[[ "$line" == *$'\r' ]] || fail "the record line does not end in CR LF"
line=${line%$'\r'}
score=${line%% *}
digest=${line##*#}
[[ "$score" =~ ^[0-9]+$ ]] || fail "no score at the start of: $line"
expected=$(printf '%s%s' "$score" "$salt" | md5sum | cut -c1-32 | tr a-f A-F)
[ "$digest" = "$expected" ] || fail "the record's digest $digest is not that of the score and salt"
read -r -a items <<<"${line%%#*}"
[ "${items[*]}" = "$score $name Tessaly Easy" ] || fail "record items: ${items[*]}"
echo "record line: $line"

# The one request the server received carries the same game.
[ "$(wc -l <"$work/requests.log")" -eq 1 ] || fail "not one upload"
request=$(cat "$work/requests.log")
echo "request: $request"
[[ "$request" =~ ^GET\ /index\.php\?game=kwelp\&mode=get\&name=$name\&score=$score\&time=[^\&]+%20[^\&]+\&salt=$digest\&difficulty=Easy\&character=Tessaly\&sheep=[0-9]+\ HTTP/1\.1$ ]] ||
  fail "the request does not carry the game"

# The screenshots differ as they should. Play: the side panel with its green spell-card row.
# Game over: its heading in the highlight colour and the red "recorded" caption of the upload,
# no side panel. Record screen: one more line of orange text than before the game.
for pair in "play gameover" "play record_after" "gameover record_after"; do
  share=$(differs $pair)
  echo "differing pixels, $pair: $share"
  awk -v s="$share" 'BEGIN { exit !(s > 0.03) }' || fail "$pair look alike"
done
panel=190x480+409+0
heading=260x100+170+140
tip=260x50+230+285
green_play=$(count play 'rgb(0,192,0)' $panel)
green_over=$(count gameover 'rgb(0,192,0)' $panel)
blue_over=$(count gameover 'rgb(0,120,215)' $heading)
blue_play=$(count play 'rgb(0,120,215)' $heading)
red_over=$(count gameover 'rgb(255,0,0)' $tip)
echo "side panel green: play $green_play, game over $green_over"
echo "heading blue: game over $blue_over, play $blue_play; upload caption red: $red_over"
[ "$green_play" -gt 200 ] && [ "$green_over" -lt 20 ] || fail "the side panel is not where it should be"
[ "$blue_over" -gt 500 ] && [ "$blue_play" -lt $((blue_over / 4)) ] || fail "no game-over heading"
[ "$red_over" -gt 100 ] || fail "no upload caption on the game-over screen"
orange_before=$(count record_before 'rgb(255,128,0)')
orange_after=$(count record_after 'rgb(255,128,0)')
echo "orange pixels on the record screen: before $orange_before, after $orange_after"
[ "$orange_after" -gt $((orange_before + 100)) ] || fail "the record screen does not list the game"
echo "screenshots: $build/e2e_{record_before,play,fps,pause,gameover,record_after}.png"
