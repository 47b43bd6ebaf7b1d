# Shared helpers for the tests that drive the built pelmo in a real terminal:
# a detached tmux server on a private socket with one 80 by 25 pane running
# a plain bash, commands typed into it as a person would, and the pane read
# back with capture-pane.
#
#   source "$(dirname "$0")/lib/tmux.sh"
#   tmux_start                 # the pane, removed again when the test ends
#   tmux_run "$pelmo /?"       # clears the pane, types the line, waits for it
#   tmux_start_program "$pelmo /I"; tmux_wait_for_text "Import!"; tmux_keys Enter
#   tmux_wait_for_end          # a program started and driven with keys
#   [ "$RUN_STATUS" = 0 ]      # its exit status
#   tmux_screen                # the 25 rows as text (trailing blanks cut)
#   tmux_cursor_y              # the row of the cursor, from 0

set -euo pipefail

TEST_NAME=$(basename "$0" .sh)
TEST_DIR=$(mktemp -d "${TMPDIR:-/tmp}/pelmo-$TEST_NAME.XXXXXX")
TMUX_SOCKET="pelmo-$TEST_NAME-$$"
FAILURES=0

# UTF-8 throughout, whatever the locale of the test run.
tmux_cmd() { LC_ALL=C.UTF-8 tmux -u -L "$TMUX_SOCKET" "$@"; }

tmux_cleanup() {
  tmux_cmd kill-server 2>/dev/null || true
  rm -rf "$TEST_DIR"
}

# Starts the pane with a shell whose prompt is "$ ". The terminal type is
# tmux-256color (16 colours) when its description is installed.
tmux_start() {
  local width=${1:-80} height=${2:-25} term=screen
  if infocmp tmux-256color >/dev/null 2>&1; then term=tmux-256color; fi
  trap tmux_cleanup EXIT
  tmux_cmd -f /dev/null new-session -d -x "$width" -y "$height" \
    -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e TERM="$term" \
    "env -u PROMPT_COMMAND PS1='\$ ' bash --norc --noprofile -i"
  tmux_cmd set-option -g status off
  tmux_wait_for_prompt
}

# Waits until the last line of the pane that has text is the bare prompt.
tmux_wait_for_prompt() {
  local tries=0
  until [ "$(tmux_screen | grep -v '^$' | tail -n 1)" = '$' ]; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
      echo "the shell in the pane did not come back to its prompt" >&2
      tmux_screen >&2
      exit 1
    fi
    sleep 0.05
  done
}

# Clears the pane and types the command line into its shell, leaving it
# running; its exit status lands in $TEST_DIR/status.
tmux_start_program() {
  rm -f "$TEST_DIR/status"
  tmux_cmd send-keys -l "printf '\\033[H\\033[2J'; $1; echo \$? >$TEST_DIR/status"
  tmux_cmd send-keys Enter
}

# Waits until the program started by tmux_start_program has ended;
# RUN_STATUS is its exit status.
tmux_wait_for_end() {
  local tries=0
  until [ -s "$TEST_DIR/status" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
      fail "the program did not end"
      tmux_screen >&2
      finish
    fi
    sleep 0.05
  done
  RUN_STATUS=$(cat "$TEST_DIR/status")
}

# Clears the pane, runs the command line in its shell and waits until it
# has ended and the prompt is back; RUN_STATUS is its exit status.
tmux_run() {
  tmux_start_program "$1"
  tmux_wait_for_end
  tmux_wait_for_prompt
}

# Waits until the pane shows the text; a second argument -E makes it an
# extended regular expression.
tmux_wait_for_text() {
  local how=${2:--F} tries=0
  until tmux_screen | grep -q "$how" -- "$1"; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
      fail "the screen never showed: $1"
      tmux_screen >&2
      finish
    fi
    sleep 0.05
  done
}

# Sends keys and gives the program a moment to answer them.
tmux_keys() { tmux_cmd send-keys "$@"; sleep 0.1; }

tmux_screen() { tmux_cmd capture-pane -p; }
# The pane with its colours and attributes as escape sequences.
tmux_screen_with_attributes() { tmux_cmd capture-pane -p -e; }
tmux_cursor_x() { tmux_cmd display-message -p '#{cursor_x}'; }
tmux_cursor_y() { tmux_cmd display-message -p '#{cursor_y}'; }

# Row n of the pane (from 0).
tmux_row() { tmux_screen | sed -n "$(($1 + 1))p"; }

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

expect_eq() {
  local what=$1 expected=$2 actual=$3
  if [ "$expected" != "$actual" ]; then
    fail "$what"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") >&2 || true
  fi
}

# Ends the test with the verdict.
finish() {
  if [ "$FAILURES" -gt 0 ]; then
    echo "$TEST_NAME: $FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "$TEST_NAME: passed"
}
