#!/usr/bin/env bash
# The real game's exit status, run from a copied program folder under a private Xvfb with no
# window manager: the close box ends it with 0, a refusal with non-zero after its message box.
# The close box and the box's own close are what a window manager sends: WM_DELETE_WINDOW.
# Usage: exit_status.sh close_box|missing_picture|bad_salt GAME DATA_DIR WM_CLOSE
set -euo pipefail
case=$1 game=$2 data=$3 wm_close=$4
. "$(dirname "$0")/xvfb.sh"
qv_start_xvfb
work=$(mktemp -d)
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; kill $QV_XVFB_PID 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL ($case): $*"; echo "--- stderr"; cat "$work/err" 2>/dev/null; exit 1; }

# A program folder of its own, with a player name set.
prog=$work/prog
cp -r "$data" "$prog"
cp "$game" "$prog/quorvale"
printf 'tester\r\n' >"$prog/NAME.DAT"
case $case in
  missing_picture) rm "$prog/picture/tessaly.bmp" ;;
  bad_salt) sed -i 's/^salt = .*/salt = Lomwe1/' "$prog/quorvale.ini" ;;
  close_box) ;;
  *) fail "unknown case" ;;
esac

export SDL_AUDIODRIVER=dummy
"$prog/quorvale" >"$work/out" 2>"$work/err" &
pid=$!

# Top-level windows by their exact name (xwininfo sees windows that have no class).
window_named() { xwininfo -root -children 2>/dev/null | awk -v n="\"$1\":" '$2 == n { print $1; exit }'; }
# Waits up to 20 s for the game to end; its exit status in $status.
ended() {
  qv_await_end "$pid" 20 "$work/err" || fail "$ended_why"
  pid=""
}

if [ "$case" = close_box ]; then
  wid=""
  qv_wait 30 qv_game_shown || fail "no game window"
  # A fixed window: move and close only; border, title and window menu.
  hints=$(xprop -id "$wid" _MOTIF_WM_HINTS)
  [ "$hints" = "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a, 0x0, 0x0" ] || fail "window hints: $hints"
  echo "$hints"
  sleep 1
  "$wm_close" "$wid"
  ended
  [ "$status" -eq 0 ] || fail "exit status $status after the close box"
  echo "close box: exit 0"
  exit 0
fi

# A refusal: its message box shows (the game waits on it), and once closed the game fails.
box=""
boxed() { box=$(window_named Quorvale) && [ -n "$box" ] || qv_gone "$pid"; }
qv_wait 30 boxed || fail "no message box"
[ -n "$box" ] || fail "the game ended with no message box"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the game did not wait on its message"
"$wm_close" "$box"
ended
[ "$status" -ne 0 ] || fail "exit status 0 after a refusal"
if [ "$case" = bad_salt ]; then
  grep -q 'salt' "$work/err" || fail "the message does not name the salt"
fi
echo "$case: message box, then exit $status"
