# pelmo /I in an 80 by 25 terminal, as a sysop uses it on the bundled
# sample: the drive E: and its format chosen with the keys, one import,
# Quit; then Telegard's files, the log and the indexer run are checked.
# Also: Esc at once, and the screen when the settings files are missing.
source "$(dirname "$0")/lib/tmux.sh"
pelmo=$1
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

sample=$TEST_DIR/sample
mkdir -p "$sample"
cp -R "$examples/bbs" "$examples/cd" "$sample/"
cat >"$TEST_DIR/indexer" <<SCRIPT
#!/bin/sh
echo "\$* in \$(pwd)" >>"$TEST_DIR/indexer-runs"
echo "the stand-in indexer ran: \$*"
SCRIPT
chmod +x "$TEST_DIR/indexer"
drives="PELMO_DRIVE_C=$sample/bbs PELMO_DRIVE_E=$sample/cd/comma PELMO_INDEXER=$TEST_DIR/indexer"

tmux_start

# --- A whole import of drive E: --------------------------------------------
tmux_start_program "cd $sample/bbs/PELMO && env $drives $pelmo /I"
tmux_wait_for_text "No Current Drive Selection"
expect_eq "help of the first item" "Select CD Drive Letter" "$(tmux_row 24 | sed 's/ *$//')"
tmux_keys Enter
tmux_wait_for_text "Select CD-Rom Drive"
tmux_keys Down Enter
tmux_wait_for_text "Current Drive:  E:"
tmux_keys Down Enter
tmux_wait_for_text "CD-Rom Format Definitions"
tmux_keys Enter
tmux_wait_for_text "Sample E: DIRS.TXT, comma"
tmux_keys Down Enter
# The result stays on the status line until the next key; then the help.
tmux_wait_for_text "Imported 3 areas, 5 files, "
bytes=$(cat "$sample"/cd/comma/games/*.zip "$sample"/cd/comma/util/archive/*.zip "$sample"/cd/comma/pictures/*.{gif,bmp} | wc -c)
# The sum in groups of three digits, as the result line counts it.
bytes=$(printf '%s' "$bytes" | sed -E ':group; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; t group')
expect_eq "the result of the import" "Imported 3 areas, 5 files, $bytes bytes; 0 errors" "$(tmux_row 24 | sed 's/ *$//')"
sleep 0.3
expect_eq "the result a while later" "Imported 3 areas, 5 files, $bytes bytes; 0 errors" "$(tmux_row 24 | sed 's/ *$//')"
# The key that clears the result does nothing else: an Enter too many
# does not import the CD again.
tmux_keys Enter
expect_eq "the help after a key" "Start Importing CD" "$(tmux_row 24 | sed 's/ *$//')"
tmux_keys Down
expect_eq "the help after the next key" "Quit this program" "$(tmux_row 24 | sed 's/ *$//')"
tmux_keys Enter
tmux_wait_for_end
expect_eq "exit status after an import" 0 "$RUN_STATUS"
tmux_wait_for_text "the stand-in indexer ran: BUILD FILES"

tg=$sample/bbs/TG
expect_eq "indexer runs" "BUILD FILES in $tg" "$(cat "$TEST_DIR/indexer-runs" 2>/dev/null)"
expect_eq "FAREAS.DAT size: three areas" $((3 * 411)) "$(stat -c %s "$tg/DATA/FAREAS.DAT" 2>/dev/null || echo 0)"
for area in GAMES ARCHIVE PICTURES; do
  [ -s "$tg/FA/$area.FA" ] || fail "no file records for $area"
  [ -s "$tg/FA/$area.FAD" ] || fail "no descriptions for $area"
done
expect_eq "GAMES.FA holds two files" $((2 * 93)) "$(stat -c %s "$tg/FA/GAMES.FA" 2>/dev/null || echo 0)"
grep -qF "[64x48x16] A sunset over the sea" "$tg/FA/PICTURES.FAD" || fail "no picture size in PICTURES.FAD"

log=$sample/bbs/PELMO/PELMO.LOG
tr -d '\r' <"$log" >"$TEST_DIR/log" 2>/dev/null || fail "no log"
grep -q '^\* PELMO Version 1.00 ' "$TEST_DIR/log" || fail "no log header"
expect_eq "the CD lines of the log" '* CD Drive: E:
* CD Format: Directory Name, Area Description' "$(grep '^\* CD' "$TEST_DIR/log")"
expect_eq "the area lines of the log" '+ Area Description: Games for DOS
+ Files Imported:   2
+ Area Description: Archivers and packers
+ Files Imported:   1
+ Area Description: Pictures, photos and drawings
+ Files Imported:   2' "$(grep -E '^\+ (Area|Files)' "$TEST_DIR/log")"
expect_eq "the CD summary of the log" '- Total Number of Areas Imported: 3
- Total Number of Files Imported: 5' "$(grep -E '^- Total Number of (Areas|Files)' "$TEST_DIR/log")"
tmux_wait_for_prompt

# --- Esc at once: the banner, no indexer --------------------------------------
rm -f "$TEST_DIR/indexer-runs"
tmux_start_program "cd $sample/bbs/PELMO && env $drives $pelmo /I"
tmux_wait_for_text "No Current Drive Selection"
tmux_keys Escape
tmux_wait_for_end
expect_eq "exit status after Esc" 0 "$RUN_STATUS"
tmux_wait_for_prompt
expect_eq "banner after Esc" 'PELMO Version: 1.00
Programed By: the PELMO team' "$(tmux_screen | sed -n '1,2p')"
expect_eq "prompt below the banner after Esc" '$' "$(tmux_row 3)"
[ -e "$TEST_DIR/indexer-runs" ] && fail "the indexer ran after Esc"

# --- No settings files ------------------------------------------------------------
mkdir -p "$TEST_DIR/empty"
tmux_start_program "cd $TEST_DIR/empty && env $drives $pelmo /I"
tmux_wait_for_end
# Nothing could be imported: not a success.
expect_eq "exit status without settings" 4 "$RUN_STATUS"
tmux_wait_for_prompt
expect_eq "missing-files screen" 'PELMO Version: 1.00
Programed By: the PELMO team


  - PELMO.CFG  Not Found: Run Configuration Program
  - CDDEFS.CFG Not Found: Run Configuration Program

$' "$(tmux_screen | sed -n '1,8p')"

finish
