# A front end ended by a signal (kill, not a key) gives the terminal back as
# it found it: the shell's modes (echo, line editing, flow control), the
# normal screen, a visible cursor; and the process ends by that signal.
source "$(dirname "$0")/lib/tmux.sh"
pelmo=$(realpath "$1")

# Under AddressSanitizer a SIGSEGV ends in the sanitizer's report, not by
# the signal itself; the terminal must be given back all the same.
sanitized=0
grep -qa __asan_init "$pelmo" && sanitized=1

tmux_start
tmux_run "stty -g >$TEST_DIR/modes-before"
shell=$(tmux_cmd display-message -p '#{pane_pid}')

# signal, the status of a process it ends
signals="TERM 143
INT 130
QUIT 131
HUP 129
ABRT 134
SEGV 139"

while read -r signal expected; do
  statusfile=$TEST_DIR/status-$signal
  # Through sh: an interactive bash drops the rest of a command line whose
  # command died of SIGINT, and the status would never be written. No core
  # files from the signals that leave one.
  tmux_cmd send-keys -l "cd $TEST_DIR && sh -c 'ulimit -c 0; \"\$0\" /C; echo \$? >$statusfile' $pelmo"
  tmux_cmd send-keys Enter
  # Wait until pelmo has the terminal: its screen is up.
  child=""
  for _ in $(seq 200); do
    child=$(pgrep -x pelmo -s "$(ps -o sid= "$shell" | tr -d " ")" || true)
    if [ -n "$child" ] && [ "$(tmux_cmd display-message -p '#{alternate_on}')" = 1 ]; then break; fi
    sleep 0.05
  done
  [ -n "$child" ] || { fail "pelmo /C did not start"; tmux_screen >&2; break; }
  sleep 0.3
  kill -s "$signal" "$child"
  for _ in $(seq 200); do [ -s "$statusfile" ] && break; sleep 0.05; done
  tmux_wait_for_prompt

  status=$(cat "$statusfile" 2>/dev/null)
  if [ "$signal" = SEGV ] && [ "$sanitized" = 1 ]; then
    [ -n "$status" ] && [ "$status" != 0 ] || fail "exit status after SIG$signal: $status"
  else
    expect_eq "exit status after SIG$signal" "$expected" "$status"
  fi
  expect_eq "normal screen after SIG$signal" 0 "$(tmux_cmd display-message -p '#{alternate_on}')"
  expect_eq "visible cursor after SIG$signal" 1 "$(tmux_cmd display-message -p '#{cursor_flag}')"
  tmux_run "stty -g >$TEST_DIR/modes-after"
  cmp -s "$TEST_DIR/modes-before" "$TEST_DIR/modes-after" || fail "terminal modes changed by SIG$signal"
done <<<"$signals"

finish
