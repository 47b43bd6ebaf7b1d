# A terminal too small for the 80 by 25 screen gets a clear message instead
# of a garbled screen, and the screen comes back whole when it is large
# enough again: every cell as it was before, nothing left of the message or
# of what the terminal made of the screen while it was resized. Esc leaves
# the message.
source "$(dirname "$0")/lib/config.sh"

start
keys Down
see "Default For Created File Areas"
before=$(tmux_screen_with_attributes)

tmux_cmd resize-window -x 60 -y 20
see "Please make the window larger."
tmux_screen | grep -qF "Default For Created File Areas" && fail "the menu is still drawn on a 60x20 terminal"
# The message is broken between words, never inside one.
expect_eq "the message on a 60x20 terminal" "PELMO needs a terminal of at least 80 columns and 25 rows;
this one has 60 columns and 20 rows." "$(tmux_screen | sed -n '1,2p' | sed 's/ *$//')"

tmux_cmd resize-window -x 80 -y 25
see "Default For Created File Areas"
tmux_row 1 | grep -qF "│ PELMO - Version 1.00" || fail "no header after growing back"
tmux_row 11 | grep -qF "│ General " || fail "no main menu after growing back"

# Each way round: smaller, larger, one row short, one column short.
for size in "60 20" "100 30" "80 24" "79 25"; do
  set -- $size
  tmux_cmd resize-window -x "$1" -y "$2"
  sleep 0.3
  tmux_cmd resize-window -x 80 -y 25
  sleep 0.3
  expect_eq "the screen after a resize to $1x$2 and back" "$before" "$(tmux_screen_with_attributes)"
done

keys Escape
finished
expect_eq "exit status of /C" 0 "$status"

# A sysop who cannot make the window larger leaves with Esc, as with
# Ctrl+C: the program ends by the interrupt, the terminal given back. It
# runs under sh, since an interactive bash drops the rest of a command line
# whose program an interrupt ended.
rm -f "$TEST_DIR/status"
tmux_cmd send-keys -l "sh -c 'cd \"$work\" && $pelmo /C; echo \$? >$TEST_DIR/status'"
tmux_cmd send-keys Enter
see "Paths and Other Information"
tmux_cmd resize-window -x 60 -y 20
see "Esc leaves PELMO."
keys Escape
finished
expect_eq "exit status after Esc on a 60x20 terminal" 130 "$status"
tmux_cmd resize-window -x 80 -y 25
finish
