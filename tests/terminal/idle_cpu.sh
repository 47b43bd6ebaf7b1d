# Waiting for a key sleeps in the kernel: pelmo /C sitting in its main menu
# for two seconds uses (next to) no processor time.
source "$(dirname "$0")/lib/config.sh"

start
pid=$(pgrep -n -f "$pelmo /C") || die "pelmo /C is not running"
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
sleep 2
used=$(( $(ticks) - before ))
# A busy wait would use about 200 ticks in two seconds.
[ "$used" -le 2 ] || fail "waiting for a key used $used clock ticks in 2 seconds"

keys Escape
finished
expect_eq "exit status of /C" 0 "$status"
finish
