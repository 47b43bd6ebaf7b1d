# The status window never lags behind a read that blocks: with the second
# area's description list on a slow CD (its reads come from a pipe that
# nobody writes yet, through the preloaded library the tests give as their
# second argument), the terminal shows the first area's totals while pelmo
# waits for the read; once the pipe is written the import ends, and its
# result stays on the status line.
source "$(dirname "$0")/lib/tmux.sh"
pelmo=$(realpath "$1")
slowread=$(realpath "$2")
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

bbs=$TEST_DIR/bbs
cp -R "$examples/bbs" "$bbs"
# A CD of format 0, as the first sample definition reads it: two heading
# lines, then one area a line; descriptions from column 14.
cd=$TEST_DIR/cd
mkdir -p "$cd/first" "$cd/second"
printf '; areas\r\n; DIRECTORY,DESCRIPTION\r\nFIRST,First area\r\nSECOND,Second area\r\n' >"$cd/dirs.txt"
printf 'ONE.ZIP      One\r\nTWO.ZIP      Two\r\n' >"$cd/first/files.bbs"
printf 'one' >"$cd/first/one.zip"
printf 'two!' >"$cd/first/two.zip"
printf 'three' >"$cd/second/three.zip"
printf 'THREE.ZIP    Three\r\n' >"$cd/second/files.bbs"
feed=$TEST_DIR/feed
mkfifo "$feed"
slow="LD_PRELOAD=$slowread PELMO_SLOW_FILE=$cd/second/files.bbs PELMO_SLOW_FEED=$feed ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

tmux_start
rm -f "$TEST_DIR/status"
tmux_cmd send-keys -l "cd $bbs/PELMO && env PELMO_DRIVE_C=$bbs PELMO_DRIVE_E=$cd PELMO_INDEXER=/bin/true $slow $pelmo /I; echo \$? >$TEST_DIR/status"
tmux_cmd send-keys Enter
tmux_wait_for_text "No Current Drive Selection" -E
tmux_keys Enter
tmux_wait_for_text "Select CD-Rom Drive" -E
tmux_keys Down Enter
tmux_wait_for_text "Current Drive:  E:" -E
tmux_keys Down Enter
tmux_wait_for_text "CD-Rom Format Definitions" -E
tmux_keys Enter
tmux_keys Down Enter

# pelmo now waits for the read: the first area's totals are on the terminal.
tmux_wait_for_text "Area Name: Second area " -E
tmux_wait_for_text "CD Total Files: 2 files " -E
tmux_wait_for_text "CD Total Bytes: 7 bytes " -E
[ -s "$TEST_DIR/status" ] && fail "pelmo ended before the slow read was answered"

timeout 10 sh -c "cat '$cd/second/files.bbs' >'$feed'" || fail "pelmo never read the second list"
tmux_wait_for_text "^Imported 2 areas, 3 files, 12 bytes; 0 errors *$" -E
# A key clears the result line; then Quit.
tmux_keys Space Down Enter
for _ in $(seq 100); do [ -s "$TEST_DIR/status" ] && break; sleep 0.05; done
expect_eq "exit status" 0 "$(cat "$TEST_DIR/status" 2>/dev/null)"
expect_eq "the second area's file records" 93 "$(stat -c %s "$bbs/TG/FA/SECOND.FA" 2>/dev/null || echo 0)"
finish
