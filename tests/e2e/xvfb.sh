# Starts a private Xvfb for one test and exports DISPLAY; sourced by the window tests.
# The server ends with the test's shell. Arguments go to the server.
qv_start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$fifo" >/dev/null 2>&1 &
  QV_XVFB_PID=$!
  local display
  read -r -t 10 display <"$fifo" || { echo "Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$display"
  trap 'kill $QV_XVFB_PID 2>/dev/null' EXIT
}

# Waits up to SECONDS for the game PID to end, then reaps it: its exit status in $status.
# Returns 1 when it still runs; a sanitizer's report in LOG is a failure too (status 1, with
# $ended_why saying which).
qv_await_end() {
  local pid=$1 seconds=$2 log=$3
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then ended_why="still running after $seconds s"; return 1; fi
  status=0
  wait "$pid" || status=$?
  if grep -q Sanitizer "$log"; then ended_why="the sanitizer reported a fault"; return 1; fi
  return 0
}
