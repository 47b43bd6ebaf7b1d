# What pelmo /C switches on in the terminal while it runs, and off again at
# the end: flow control off (Ctrl-S and Ctrl-Q are keys typed into a field),
# the edit cursors' shapes by DECSCUSR (underline in insert mode, block in
# overwrite mode, the terminal's own shape at the end), and bracketed paste
# (a paste types its text into a field and does nothing in a menu).
source "$(dirname "$0")/lib/config.sh"

tmux_start
TMUX_STARTED=1
tty=$(tmux_cmd display-message -p '#{pane_tty}')
output=$TEST_DIR/output
tmux_cmd pipe-pane -o "cat >>$output"

paste() {
  tmux_cmd set-buffer -b pasted -- "$1"
  tmux_cmd paste-buffer -p -b pasted
  sleep 0.15
}
# Whether pelmo's output so far holds the bytes (printf notation).
sent() { grep -qF -- "$(printf "$1")" "$output"; }

start
stty -F "$tty" -a | grep -Eq '(^| )-ixon( |$)' || fail "flow control is on while pelmo runs"
sent '\033[?2004h' || fail "bracketed paste was not switched on"

# A paste into the main menu: neither its letters (a plain P moves the
# bar as Down does) nor its line end act.
before=$(tmux_screen_with_attributes)
paste $'PP\rP\n'
expect_eq "the menu after a paste" "$before" "$(tmux_screen_with_attributes)"

# General, the first field (CONFIG.TG): Enter edits it with the underline.
keys Enter
see "Path and Filename To CONFIG.TG"
: >"$output"
keys Enter
sent '\033[3 q' || fail "the insert mode cursor is no underline"
keys C-s C-q
paste $'a:\\\r\nb\tc\033[Ad'
keys IC
sent '\033[1 q' || fail "the overwrite mode cursor is no block"
keys Enter
row=$(tmux_screen | grep -F "CONFIG.TG" | head -n 1)
case $row in
  *'‼◄A:\BCD'*) ;;
  *) fail "the field does not hold Ctrl-S, Ctrl-Q and the pasted text: $row" ;;
esac
keys Escape Escape
finished
expect_eq "exit status of /C" 0 "$status"
sent '\033[?2004l' || fail "bracketed paste was not switched off"
sent '\033[0 q' || fail "the terminal's own cursor shape was not restored"
stty -F "$tty" -a | grep -Eq '(^| )ixon( |$)' || fail "flow control was not switched back on"

finish
