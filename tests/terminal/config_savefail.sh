# Settings that cannot be written are not lost without a word: with a
# folder standing where PELMO.CFG goes, leaving the configuration program
# says so after the screen is restored, still writes CDDEFS.CFG, and ends
# with status 3.
source "$(dirname "$0")/lib/config.sh"

mkdir "$work/PELMO.CFG"
start
# One definition, so that CDDEFS.CFG has something to keep.
keys Down Down Enter
see "Name of CD-Rom Format"
keys Enter; typed 'Kept'; keys Enter
keys Escape Escape
keys Escape

finished
[ "$status" = 3 ] || fail "exit status $status instead of 3 although PELMO.CFG was not saved"
see "pelmo: could not save PELMO.CFG"
if tmux_screen | grep -qF "CDDEFS.CFG"; then fail "CDDEFS.CFG reported although it was saved"; fi
[ "$(stat -c %s "$work/CDDEFS.CFG")" = 123 ] || fail "CDDEFS.CFG not written"
head -c 4 "$work/CDDEFS.CFG" | grep -qx "Kept" || fail "CDDEFS.CFG does not hold the definition"
finish
