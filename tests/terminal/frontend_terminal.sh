# The front ends take the terminal over and give it back: pelmo /C in an
# 80 by 25 terminal, left at once with Esc, ends with status 0, leaves the
# banner above the prompt and the terminal in its normal modes. Without a
# terminal the front ends refuse at once.
source "$(dirname "$0")/lib/config.sh"

tmux_start
TMUX_STARTED=1
tmux_run "stty -g >$TEST_DIR/modes-before"

start
keys Escape
finished
expect_eq "exit status of /C" 0 "$status"
expect_eq "banner and prompt after /C" 'PELMO Version: 1.00
Programed By: the PELMO team

$' "$(tmux_screen | sed -n '1,4p')"
expect_eq "plain text only after /C" "$(tmux_screen)" "$(tmux_screen_with_attributes)"

# The modes the shell had before, exactly; and the usual ones by name.
tmux_run "stty -g >$TEST_DIR/modes-after; stty -a >$TEST_DIR/stty"
cmp -s "$TEST_DIR/modes-before" "$TEST_DIR/modes-after" || fail "terminal modes changed by /C"
for mode in icanon echo isig icrnl opost; do
  grep -Eq "(^| )$mode( |$)" "$TEST_DIR/stty" || fail "terminal left without $mode"
done

# No terminal: a clear message and status 2, nothing drawn.
for command in "$pelmo /C </dev/null | cat" "$pelmo /i | cat"; do
  status=0
  bash -o pipefail -c "$command" >"$TEST_DIR/out" 2>"$TEST_DIR/err" </dev/null || status=$?
  expect_eq "status without a terminal: $command" 2 "$status"
  grep -q "needs a terminal" "$TEST_DIR/err" || fail "no message without a terminal: $command"
  expect_eq "nothing drawn without a terminal: $command" "" "$(cat "$TEST_DIR/out")"
done

finish
