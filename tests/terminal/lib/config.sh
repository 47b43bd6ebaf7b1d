# Helpers for the tests of the configuration program: pelmo /C started in
# the 80x25 pane of lib/tmux.sh, in an empty folder of its own, keys sent
# while it runs, and its exit status once it has ended.
#
#   source "$(dirname "$0")/lib/config.sh"
#   start                      # pelmo /C in $work, waits for its main menu
#   keys Down Enter            # tmux key names, a short pause after each batch
#   typed 'text'               # literal characters
#   see "text"                 # waits until the pane shows it, else fails
#   finished                   # waits until pelmo has ended; $status holds its status
source "$(dirname "${BASH_SOURCE[0]}")/tmux.sh"

pelmo=$(realpath "$1")
work="$TEST_DIR/work"
mkdir -p "$work"

# A failure here ends the test at once: what follows would only time out.
die() { echo "FAIL: $*" >&2; echo "--- screen:" >&2; tmux_screen >&2 || true; exit 1; }
keys() { tmux_cmd send-keys "$@"; sleep 0.15; }
typed() { tmux_cmd send-keys -l "$1"; sleep 0.15; }
see() {
  local tries=0
  until tmux_screen | grep -qF -- "$1"; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && die "never saw: $1"
    sleep 0.1
  done
}

start() {
  [ -n "${TMUX_STARTED:-}" ] || { tmux_start; TMUX_STARTED=1; }
  rm -f "$TEST_DIR/status"
  tmux_cmd send-keys -l "printf '\\033[H\\033[2J'; cd '$work' && env -u TELEGARD -u BBS -u TG $pelmo /C; echo \$? >$TEST_DIR/status"
  tmux_cmd send-keys Enter
  see "Paths and Other Information"
}

finished() {
  local tries=0
  until [ -s "$TEST_DIR/status" ]; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && die "pelmo did not end"
    sleep 0.1
  done
  status=$(cat "$TEST_DIR/status")
  tmux_wait_for_prompt
}
