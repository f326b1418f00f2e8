# Starts a private Xvfb for one test and exports DISPLAY; sourced by the window tests.
# The server ends with the test's shell. It never resets: by default it does whenever its last
# client leaves (a game between cases, each xwininfo of a wait), and a client that connects
# meanwhile, slowly on a loaded machine, has its connection reset, so SDL falls back to a
# driver with no screen and the game says there is no display.
qv_start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  QV_XVFB_PID=$!
  local display
  read -r -t 30 display <"$fifo" || { echo "Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$display"
  trap 'kill $QV_XVFB_PID 2>/dev/null' EXIT
}

# Tries COMMAND [ARGS...] every 50 ms until it succeeds, for up to SECONDS by the clock: on a
# loaded machine each try is slow, so tries are not counted. Returns 1 when it never did.
# Waiting costs nothing once the command succeeds, so callers give generous deadlines.
qv_wait() {
  local seconds=$1 deadline
  shift
  deadline=$((${EPOCHREALTIME//[.,]/} + seconds * 1000000))
  until "$@"; do
    [ "${EPOCHREALTIME//[.,]/}" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Whether process PID has ended.
qv_gone() { ! kill -0 "$1" 2>/dev/null; }
# The game's visible window, its id in $wid; fails while there is none.
qv_game_shown() { wid=$(xdotool search --onlyvisible --class quorvale 2>/dev/null | head -n 1) && [ -n "$wid" ]; }

# Waits up to SECONDS for the game PID to end, then reaps it: its exit status in $status.
# Returns 1 when it still runs; a sanitizer's report in LOG is a failure too (status 1, with
# $ended_why saying which).
qv_await_end() {
  local pid=$1 seconds=$2 log=$3
  if ! qv_wait "$seconds" qv_gone "$pid"; then ended_why="still running after $seconds s"; return 1; fi
  status=0
  wait "$pid" || status=$?
  if grep -q Sanitizer "$log"; then ended_why="the sanitizer reported a fault"; return 1; fi
  return 0
}
