# /I and /C in a terminal whose type PELMO cannot use: the message names
# the real problem (TERM unset, a type without a terminfo entry here, a
# type that cannot place the cursor), status 2, nothing drawn.
source "$(dirname "$0")/lib/tmux.sh"
pelmo=$1

tmux_start
cd "$TEST_DIR"
check() {
  local what=$1 environment=$2 expected=$3
  for switch in /I /C; do
    tmux_run "cd $TEST_DIR && env $environment $pelmo $switch 2>$TEST_DIR/err"
    expect_eq "exit status with $what ($switch)" 2 "$RUN_STATUS"
    expect_eq "message with $what ($switch)" "pelmo: $switch cannot use this terminal: $expected" \
      "$(cat "$TEST_DIR/err")"
  done
}
check "TERM unset" "-u TERM" "TERM is not set"
check "an unknown type" "TERM=xterm-nosuchterm" \
  "the terminal type xterm-nosuchterm is not known here: install its terminfo entry or set TERM=xterm-256color"
check "TERM=dumb" "TERM=dumb" "the terminal type dumb cannot place the cursor: set TERM=xterm-256color"
finish
