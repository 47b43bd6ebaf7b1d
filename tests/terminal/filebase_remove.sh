# pelmo /R in an 80 by 25 terminal, as a sysop takes a CD out of the file
# base: the sample CD on E: is imported with the /I keys, then /R E:\ lists
# its areas and asks. "n" changes nothing; an answer piped into standard
# input does not answer for the sysop, who is still asked on the terminal;
# "y" removes the areas and keeps the old FAREAS.DAT as FAREAS.BAK.
source "$(dirname "$0")/lib/tmux.sh"
pelmo=$1
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

sample=$TEST_DIR/sample
mkdir -p "$sample"
cp -R "$examples/bbs" "$examples/cd" "$sample/"
cat >"$TEST_DIR/indexer" <<SCRIPT
#!/bin/sh
echo "\$*" >>"$TEST_DIR/indexer-runs"
SCRIPT
chmod +x "$TEST_DIR/indexer"
drives="PELMO_DRIVE_C=$sample/bbs PELMO_DRIVE_E=$sample/cd/comma PELMO_INDEXER=$TEST_DIR/indexer"
data=$sample/bbs/TG/DATA
fa=$sample/bbs/TG/FA

tmux_start

# --- The CD on E: imported with the keys of /I ---------------------------------
tmux_start_program "cd $sample/bbs/PELMO && env $drives $pelmo /I"
tmux_wait_for_text "No Current Drive Selection"
tmux_keys Enter
tmux_wait_for_text "Select CD-Rom Drive"
tmux_keys Down Enter
tmux_wait_for_text "Current Drive:  E:"
tmux_keys Down Enter
tmux_wait_for_text "CD-Rom Format Definitions"
tmux_keys Enter
tmux_wait_for_text "Sample E: DIRS.TXT, comma"
tmux_keys Down Enter
# A key clears the import's result line; then Quit.
tmux_keys Space Down Enter
tmux_wait_for_end
tmux_wait_for_prompt
expect_eq "three areas imported" $((3 * 411)) "$(stat -c %s "$data/FAREAS.DAT")"
cp "$data/FAREAS.DAT" "$TEST_DIR/imported"
rm -f "$TEST_DIR/indexer-runs"

# Lines longer than the terminal wrap, as in any terminal.
areas='Area  Base name  Download path     CD label  Files  Made by  Description
   1  GAMES      E:\GAMES\                       2  PELMO    Games for DOS
   2  ARCHIVE    E:\UTIL\ARCHIVE\                1  PELMO    Archivers and packe
rs
   3  PICTURES   E:\PICTURES\                    2  PELMO    Pictures, photos an
d drawings'

# --- "n": nothing changes ----------------------------------------------------------
tmux_start_program "cd $sample/bbs/PELMO && env $drives $pelmo /R 'E:\\'"
tmux_wait_for_text "Remove 3 areas? (y/N)"
expect_eq "the areas, then the question" "$areas
Remove 3 areas? (y/N)" "$(tmux_screen | sed -n '1,7p' | sed 's/ *$//')"
tmux_keys n Enter
tmux_wait_for_end
tmux_wait_for_prompt
expect_eq "exit status after n" 0 "$RUN_STATUS"
expect_eq "the answer n" "Remove 3 areas? (y/N) n
Nothing removed." "$(tmux_screen | sed -n '7,8p')"
cmp -s "$TEST_DIR/imported" "$data/FAREAS.DAT" || fail "FAREAS.DAT changed after n"
[ -e "$data/FAREAS.BAK" ] && fail "FAREAS.BAK made after n"
[ -e "$fa/GAMES.FA" ] || fail "GAMES.FA deleted after n"
[ -e "$TEST_DIR/indexer-runs" ] && fail "the indexer ran after n"

# --- A "y" piped into standard input is not the sysop's answer ---------------------
tmux_start_program "cd $sample/bbs/PELMO && echo y | env $drives $pelmo /R 'E:\\'"
tmux_wait_for_text "Remove 3 areas? (y/N)"
tmux_keys Enter
tmux_wait_for_end
tmux_wait_for_prompt
expect_eq "exit status after an empty answer" 0 "$RUN_STATUS"
cmp -s "$TEST_DIR/imported" "$data/FAREAS.DAT" || fail "FAREAS.DAT changed by a piped y"

# --- "y": the areas go ---------------------------------------------------------------
tmux_start_program "cd $sample/bbs/PELMO && env $drives $pelmo /R 'E:\\'"
tmux_wait_for_text "Remove 3 areas? (y/N)"
tmux_keys y Enter
tmux_wait_for_end
tmux_wait_for_prompt
expect_eq "exit status after y" 0 "$RUN_STATUS"
expect_eq "FAREAS.DAT after y" 0 "$(stat -c %s "$data/FAREAS.DAT")"
cmp -s "$TEST_DIR/imported" "$data/FAREAS.BAK" || fail "FAREAS.BAK is not the old FAREAS.DAT"
for area in GAMES ARCHIVE PICTURES; do
  [ -e "$fa/$area.FA" ] && fail "$area.FA left"
  [ -e "$fa/$area.FAD" ] && fail "$area.FAD left"
done
tmux_screen | grep -qF 'Removed 3 areas from C:\TG\DATA\FAREAS.DAT' || fail "no report of the removal"
expect_eq "the indexer ran once" "BUILD FILES" "$(cat "$TEST_DIR/indexer-runs" 2>/dev/null)"

finish
