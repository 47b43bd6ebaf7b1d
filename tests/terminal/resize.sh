# A terminal too small for the 80 by 25 screen gets a clear message instead
# of a garbled screen, and the screen comes back whole when it is large
# enough again.
source "$(dirname "$0")/lib/config.sh"

start
tmux_cmd resize-window -x 60 -y 20
see "Please make the window larger."
tmux_screen | grep -qF "Paths and Other Information" && fail "the menu is still drawn on a 60x20 terminal"

tmux_cmd resize-window -x 80 -y 25
see "Paths and Other Information"
tmux_row 1 | grep -qF "│ PELMO - Version 1.00" || fail "no header after growing back"
tmux_row 11 | grep -qF "│ General " || fail "no main menu after growing back"

keys Escape
finished
expect_eq "exit status of /C" 0 "$status"
finish
