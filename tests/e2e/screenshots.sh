#!/usr/bin/env bash
# The real game in a real X window: a screenshot of the splash, then one of the title screen.
# Usage: screenshots.sh BUILD_DIR
set -euo pipefail
build=$1
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/programfolder.sh"
qv_start_xvfb
folder=$(qv_program_folder "$build" tester)

export SDL_AUDIODRIVER=dummy
"$folder/quorvale" >"$build/e2e_game.log" 2>&1 &
game=$!
trap 'kill $game 2>/dev/null; kill $QV_XVFB_PID 2>/dev/null; rm -rf "$folder"' EXIT

# The window shows at once; the splash lasts four ticks of 800 ms from then.
wid=""
qv_wait 30 qv_game_shown || { echo "no game window"; cat "$build/e2e_game.log"; exit 1; }
sleep 1
import -window "$wid" "$build/screenshot_splash.png"

# The splash is mostly black; the title screen is not. A loaded machine runs the splash's
# ticks late, so the title is awaited (up to 20 s) rather than taken at a fixed moment.
mean() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }
splash=$(mean "$build/screenshot_splash.png")
is_title() { awk -v s="$splash" -v t="$1" 'BEGIN { exit !(s < 0.2 && t > s + 0.1) }'; }
sleep 3
title=0
for _ in $(seq 40); do
  kill -0 $game || { echo "the game ended early"; cat "$build/e2e_game.log"; exit 1; }
  import -window "$wid" "$build/screenshot_title.png"
  title=$(mean "$build/screenshot_title.png")
  is_title "$title" && break
  sleep 0.5
done
echo "mean brightness: splash $splash, title $title"
is_title "$title" || { echo "the screenshots do not show a splash and then the title screen"; exit 1; }
echo "screenshots: $build/screenshot_splash.png $build/screenshot_title.png"
