# The current folder deleted while the configuration program runs: leaving
# it cannot save PELMO.CFG there, says so, writes nothing anywhere else
# (least of all in the root folder) and ends with status 3.
source "$(dirname "$0")/lib/config.sh"

start
rm -rf "$work"
keys Escape

finished
[ "$status" = 3 ] || fail "exit status $status instead of 3 although the folder was gone"
see "pelmo: could not save PELMO.CFG"
[ ! -e /PELMO.CFG ] || fail "PELMO.CFG was written to the root folder"
[ ! -e "$work" ] || fail "the deleted folder came back"
finish
