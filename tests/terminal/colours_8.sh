# On a terminal of eight colours the bright colours it lacks become bold,
# and dark grey on black (the shadows, and what lies under them) becomes dim
# grey: still there to read, and still darker than the text beside it.
source "$(dirname "$0")/lib/config.sh"

tmux_start
TMUX_STARTED=1
rm -f "$TEST_DIR/status"
tmux_cmd send-keys -l "cd '$work' && env TERM=screen $pelmo /C; echo \$? >$TEST_DIR/status"
tmux_cmd send-keys Enter
see "Paths and Other Information"

screen=$(tmux_screen_with_attributes)
esc=$'\033'
dimgrey="${esc}[0;2m${esc}[37m${esc}[40m▒"
# The main menu's window: the frame in bold cyan (light cyan), the right
# shadow beside its first item and the bottom shadow under it dim grey.
general=$(grep -F "General" <<<"$screen")
grep -qF "${esc}[1m${esc}[36m│" <<<"$general" || fail "the frame is not bold cyan: $general"
grep -qF "│${dimgrey}" <<<"$general" || fail "the right shadow is not dim grey: $general"
bottom=$(grep -A1 -F "╘" <<<"$screen" | tail -n 1)
# The shadow from column 32 to 49, grey as the background beside it, dim.
expect_eq "the bottom shadow" "$(printf '▒%.0s' $(seq 32))${esc}[2m$(printf '▒%.0s' $(seq 18))${esc}[0m${esc}[37m${esc}[40m" \
  "$(sed 's/▒*$//' <<<"$bottom")"

keys Escape
finished
expect_eq "exit status of /C" 0 "$status"
finish
