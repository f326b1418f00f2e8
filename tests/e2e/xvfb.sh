# Starts a private Xvfb for one test and exports DISPLAY; sourced by the window tests.
# The server ends with the test's shell.
qv_start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  QV_XVFB_PID=$!
  local display
  read -r -t 10 display <"$fifo" || { echo "Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$display"
  trap 'kill $QV_XVFB_PID 2>/dev/null' EXIT
}
