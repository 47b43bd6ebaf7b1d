# pelmo without a usable switch, run from a shell in an 80 by 25 terminal:
# the banner on rows 0 and 1, the syntax help on rows 3 to 9, the shell's
# prompt on row 11, exit status 0, nothing but plain text on the screen. The
# same text when the output goes through a pipe.
source "$(dirname "$0")/lib/tmux.sh"
pelmo=$1

help_rows='PELMO Version: 1.00
Programed By: the PELMO team

Syntax:
   /?     Syntax Help
   /C     Run Configuration Program
   /I     Import CDs
   /L     List The File Areas
   /V     Check The File Base
   /R     Remove The Areas Of A CD: /R LABEL-OR-PATH [/Y]
'

# The whole pane: the help, the prompt on row 11, rows 12 to 24 blank.
expected_screen="$help_rows
\$$(printf '\n%.0s' {12..24})"

tmux_start
for command in "$pelmo" "$pelmo /?" "$pelmo /x" "$pelmo /X" "$pelmo /? | cat"; do
  tmux_run "$command"
  expect_eq "exit status of: $command" 0 "$RUN_STATUS"
  expect_eq "screen after: $command" "$expected_screen" "$(tmux_screen)"
  expect_eq "cursor row after: $command" 11 "$(tmux_cursor_y)"
  # Colours, attributes or any other control sequence would show here.
  expect_eq "plain text only after: $command" "$(tmux_screen)" "$(tmux_screen_with_attributes)"
done

# Straight into a pipe: the rows as plain UTF-8 text, byte for byte.
"$pelmo" /? >"$TEST_DIR/out" 2>"$TEST_DIR/err" </dev/null || fail "pelmo /? into a file ended with $?"
printf '%s\n' "$help_rows" >"$TEST_DIR/expected"
cmp -s "$TEST_DIR/expected" "$TEST_DIR/out" || fail "pelmo /? into a file: $(cat -A "$TEST_DIR/out")"
expect_eq "nothing on standard error" "" "$(cat "$TEST_DIR/err")"
if LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$TEST_DIR/out"); then
  fail "control characters in the plain text"
fi

finish
