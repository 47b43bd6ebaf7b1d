# pelmo /B and the run lock, seen in an 80 by 25 terminal: the progress
# line on a standard error that is a terminal, redrawn in place and gone at
# the end; a /B and an /I that find PELMO.LCK taken say once that they wait,
# and import when it is released.
source "$(dirname "$0")/lib/tmux.sh"
pelmo=$1
slowread=$(realpath "$2")
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

# Another run's lock: a process of its own holds PELMO.LCK until it is
# ended (the lock goes with its descriptor).
hold_lock() {
  rm -f "$TEST_DIR/locked"
  (exec 9>>"$tg/DATA/PELMO.LCK"; flock 9; touch "$TEST_DIR/locked"; exec sleep 600) &
  holder=$!
  until [ -e "$TEST_DIR/locked" ]; do sleep 0.05; done
}
holder=
release_lock() { [ -z "$holder" ] || { kill "$holder"; wait "$holder" 2>/dev/null || true; holder=; }; }

sample=$TEST_DIR/sample
mkdir -p "$sample"
cp -R "$examples/bbs" "$examples/cd" "$sample/"
tg=$sample/bbs/TG
drives="PELMO_DRIVE_C=$sample/bbs PELMO_DRIVE_E=$sample/cd/comma PELMO_INDEXER=/bin/true"
fareas_size() { stat -c %s "$tg/DATA/FAREAS.DAT" 2>/dev/null || echo 0; }

tmux_start
trap 'release_lock 2>/dev/null; tmux_cleanup' EXIT

# --- The progress line, while the second area's list cannot be read yet ------
# Its reads come from a pipe, through the library the tests preload.
archive=$sample/cd/comma/util/archive
feed=$TEST_DIR/feed
mkfifo "$feed"
slow="LD_PRELOAD=$slowread PELMO_SLOW_FILE=$archive/files.bbs PELMO_SLOW_FEED=$feed ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
tmux_start_program "cd $sample/bbs/PELMO && env $drives $slow $pelmo /B E: 1 /A >$TEST_DIR/out"
tmux_wait_for_text "PELMO: 1 area, 2 files; Archivers and packers"
expect_eq "the lines so far" 2 "$(wc -l <"$TEST_DIR/out")"
timeout 10 sh -c "cat '$archive/files.bbs' >'$feed'" || fail "pelmo never read the list"
tmux_wait_for_end; tmux_wait_for_prompt
expect_eq "exit status with the progress line" 0 "$RUN_STATUS"
if tmux_screen | grep -q "PELMO:"; then fail "the progress line stayed: $(tmux_screen)"; fi
expect_eq "plain text only" "$(tmux_screen)" "$(tmux_screen_with_attributes)"
expect_eq "the lines at the end" 5 "$(wc -l <"$TEST_DIR/out")"
if LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$TEST_DIR/out"); then fail "control characters on standard output"; fi

# Into a file, standard error gets no progress line at all.
tmux_start_program "cd $sample/bbs/PELMO && env $drives $pelmo /B E: 1 /A >$TEST_DIR/out 2>$TEST_DIR/err"
tmux_wait_for_end; tmux_wait_for_prompt
expect_eq "exit status into files" 0 "$RUN_STATUS"
expect_eq "standard error into a file" "" "$(cat "$TEST_DIR/err")"

# --- A batch run waits for the lock -------------------------------------------
before=$(fareas_size)
hold_lock
tmux_start_program "cd $sample/bbs/PELMO && env $drives $pelmo /B E: 1 /A >$TEST_DIR/out"
tmux_wait_for_text "pelmo: waiting for another PELMO run to finish"
expect_eq "nothing written while it waits" "$before" "$(fareas_size)"
release_lock
tmux_wait_for_end; tmux_wait_for_prompt
expect_eq "exit status after waiting" 0 "$RUN_STATUS"
expect_eq "said once that it waits" 1 "$(tmux_screen | grep -c 'waiting for another PELMO run')"
expect_eq "three areas more" $((before + 3 * 411)) "$(fareas_size)"

# --- An import of /I waits for it as well ---------------------------------------
before=$(fareas_size)
hold_lock
tmux_start_program "cd $sample/bbs/PELMO && env $drives $pelmo /I"
tmux_wait_for_text "No Current Drive Selection"
tmux_keys Enter
tmux_wait_for_text "Select CD-Rom Drive"
tmux_keys Down Enter
tmux_keys Down Enter
tmux_wait_for_text "CD-Rom Format Definitions"
tmux_keys Enter
tmux_wait_for_text "Sample E: DIRS.TXT, comma"
tmux_keys Down Enter
tmux_wait_for_text "Waiting For Another PELMO Run To Finish..."
expect_eq "nothing written while /I waits" "$before" "$(fareas_size)"
release_lock
# The CD is there already: Import! asks once; Yes imports it again.
tmux_wait_for_text "Some areas of this CD are already imported. Import them again?"
tmux_keys Up Enter
tries=0
until [ "$(fareas_size)" = $((before + 3 * 411)) ]; do
  tries=$((tries + 1))
  [ $tries -gt 200 ] && { fail "/I did not import after the lock was released"; break; }
  sleep 0.05
done
# A key clears the result line; then Quit.
tmux_keys Space Down Enter
tmux_wait_for_end; tmux_wait_for_prompt
expect_eq "exit status of /I" 0 "$RUN_STATUS"

finish
