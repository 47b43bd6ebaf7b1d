# pelmo without a usable switch, run from a shell in an 80 by 25 terminal:
# the banner on rows 0 and 1, the syntax help on rows 3 to 6 with the batch
# and file-base switches below it and the exit statuses under that, the
# shell's prompt on row 24, exit status 0, nothing but plain text on the screen. The same text
# when the output goes through a pipe.
source "$(dirname "$0")/lib/tmux.sh"
pelmo=$1

help_rows='PELMO Version: 1.00
Programed By: the PELMO team

Syntax:
   /?     Syntax Help
   /C     Run Configuration Program
   /I     Import CDs
   /B     Import A CD Without A Screen: /B DRIVE FORMAT [/A] [/N]
          /A also imports areas already there, /N only shows what it would do
   /L     List The File Areas
   /V     Check The File Base: /V [/F [/Y]], /F deletes files no area names
   /R     Remove The Areas Of A CD: /R LABEL-OR-PATH [/Y]
   /W     Words For Shell Completion: /W DRIVES|FORMATS|TARGETS
   /X     Run Telegard'"'"'s Indexer Alone
   -h     Syntax Help (also -?, --help); - may stand for / anywhere; --version

Exit status:
   0 done (also when nothing was new)      5 the import, /R, /V /F or /X had
   1 CONFIG.TG needed and not found          errors, or the import found no area
   2 needs a terminal and has none         6 /R matched nothing
   3 /C could not save                     7 /V found errors
   4 bad arguments to a switch (a --word), 8 the current folder cannot be used
     a missing file it needs, an unreadable DOSBox configuration, no FA folder
'

# The whole pane: the help, a blank row, the prompt on row 24.
expected_screen="$help_rows
\$"

tmux_start
for command in "$pelmo" "$pelmo /?" "$pelmo -h" "$pelmo -?" "$pelmo /q" "$pelmo -Q" "$pelmo --help" "$pelmo /? | cat"; do
  tmux_run "$command"
  expect_eq "exit status of: $command" 0 "$RUN_STATUS"
  expect_eq "screen after: $command" "$expected_screen" "$(tmux_screen)"
  expect_eq "cursor row after: $command" 24 "$(tmux_cursor_y)"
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
