#!/usr/bin/env bash
# The import in a real terminal, in rounds (each round runs every kind
# once, in an order that turns with the round; the ratios are the medians
# of the rounds' ratios):
#  - `pelmo /I` in a tmux pane of 80 by 25, formats 0 and 4, driven with
#    the keys as a sysop does and timed from the Import! key to the status
#    window closing (before the result line shows), against the tight
#    floor of the same format;
#  - the benchmark's own format 0 import with the terminal presenter
#    drawing the status window in a pane, against the same import headless;
#  - `pelmo /I` of format 0 on one processor alone (taskset -c CORE; the
#    last processor this script may run on, or PELMO_BENCH_CORE), against
#    the tight floor on that processor.
# Then `pelmo /I` imports CDs with twice the directories and twice the
# files per directory, and the peaks are compared.
#   bench/terminal.sh BUILD-DIR [ROUNDS] [DIRECTORIES FILES-PER-DIRECTORY]
# BUILD-DIR is a build configured with -DPELMO_BENCH=ON. Exits with status
# 1 when a target is missed.
#
# How the /I time is taken: pelmo_bench_paneclock attaches to the pane's
# tmux server as a control client that gets none of the pane's output and
# has no size of its own, sends the Import! key and then looks at the
# status window's title row over that one connection about every
# millisecond (no process started per look, nothing added to the pane or
# to the program). The time ends at the first look that finds the title
# gone, within a millisecond or two of the closing.
set -euo pipefail
build=$(cd "${1:?usage: bench/terminal.sh BUILD-DIR [ROUNDS] [DIRECTORIES FILES]}" && pwd)
rounds=${2:-5}
dirs=${3:-1000}
files=${4:-100}
bench=$build/bench
pelmo=$build/pelmo
work=$build/bench-work
mkdir -p "$work"
run=$work/run

cd_of() { echo "$work/cd-${1}x$2"; }
ensure_cd() {
  local folder
  folder=$(cd_of "$1" "$2")
  if [ ! -e "$folder/complete" ]; then
    rm -rf "$folder"
    echo "making the synthetic CD $folder..." >&2
    "$bench/pelmo_gencd" "$folder" "$1" "$2"
    echo done >"$folder/complete"
  fi
}
ensure_cd "$dirs" "$files"
cd_folder=$(cd_of "$dirs" "$files")

socket=pelmo-bench-$$
tm() { LC_ALL=C.UTF-8 tmux -u -L "$socket" "$@"; }
socket_path=
cleanup() {
  tm kill-server 2>/dev/null || true
  if [ -n "$socket_path" ]; then rm -f "$socket_path"; fi
}
trap cleanup EXIT
term=screen
if infocmp tmux-256color >/dev/null 2>&1; then term=tmux-256color; fi
tm -f /dev/null new-session -d -s sysop -x 80 -y 25 -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e TERM="$term" \
  "env -u PROMPT_COMMAND PS1='\$ ' bash --norc --noprofile -i"
tm set-option -g status off
socket_path=$(tm display-message -p '#{socket_path}')

screen_text() { tm capture-pane -p -t sysop; }
wait_for() {
  local tries=0
  until screen_text | grep -qF -- "$1"; do
    tries=$((tries + 1))
    if [ $tries -gt 500 ]; then
      echo "the pane never showed: $1" >&2
      screen_text >&2
      exit 1
    fi
    sleep 0.02
  done
}
keys() { tm send-keys -t sysop "$@"; }
seconds_of() { sed -n 's/^seconds //p' "$1"; }
# Nothing of the run before is left to write back while the next is timed
# (as pelmo_bench does).
fresh_run() { rm -rf "$run" "$work/result"; mkdir -p "$run"; sync; }

core=${PELMO_BENCH_CORE:-$(awk '/^Cpus_allowed_list:/ { n = split($2, part, /[-,]/); print part[n] }' /proc/self/status)}

# One `pelmo /I` import of CD with definition `format` (set up by
# pelmo_bench_setup: 1 reads format 0, 2 format 4), on processor `pin`
# alone when it is given; sets program_seconds and program_kb (its peak).
program_import() {
  local cd=$1 format=$2 pin=${3:-}
  local start=
  if [ -n "$pin" ]; then start="taskset -c $pin "; fi
  fresh_run
  "$bench/pelmo_bench_setup" "$cd" "$run"
  rm -f "$work/status"
  keys -l "clear; cd '$run' && env -u PELMO_DOSBOX_CONF PELMO_DRIVE_C='$run' PELMO_DRIVE_E='$cd'" \
    " $start'$pelmo' /I; echo \$? >'$work/status'"
  keys Enter
  wait_for "No Current Drive Selection"
  keys Enter
  wait_for "Select CD-Rom Drive"
  keys Down Enter
  wait_for "Current Drive:  E:"
  keys Down Enter
  wait_for "CD-Rom Format Definitions"
  if [ "$format" = 4 ]; then keys Down; fi
  keys Enter
  wait_for "Current Format: Synthetic CD, format $format"
  keys Down
  wait_for "Start Importing CD"
  program_seconds=$("$bench/pelmo_bench_paneclock" "$socket" sysop Enter 5 "CD-Rom Import Status")
  # Its peak so far (VmHWM, what getrusage calls ru_maxrss), read while it
  # waits in its menu.
  local shell program
  shell=$(tm display-message -p -t sysop '#{pane_pid}')
  program=$(awk '{ print $1 }' "/proc/$shell/task/$shell/children")
  program_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$program/status")
  # The result stays on the status line until a key; then Quit.
  wait_for "Imported "
  screen_text | grep -qF "; 0 errors" || { echo "pelmo /I reported errors:" >&2; screen_text >&2; exit 1; }
  keys Space
  wait_for "Start Importing CD"
  keys Down Enter
  local tries=0
  until [ -s "$work/status" ]; do
    tries=$((tries + 1))
    [ $tries -gt 500 ] && { echo "pelmo /I did not end" >&2; screen_text >&2; exit 1; }
    sleep 0.02
  done
  [ "$(cat "$work/status")" = 0 ] || { echo "pelmo /I ended with status $(cat "$work/status")" >&2; exit 1; }
  local areas
  areas=$(find "$run/fa" -name '*.FA' | wc -l)
  [ "$areas" = "$(($(find "$cd" -mindepth 1 -maxdepth 1 -type d | wc -l)))" ] ||
    { echo "pelmo /I made $areas areas" >&2; exit 1; }
}

# The benchmark's own import with the presenter, in a pane of its own.
presenter_import() {
  fresh_run
  tm new-session -d -s presenter -x 80 -y 25 \
    "$bench/pelmo_bench_run import '$cd_folder' '$run' 0 --terminal '$work/result' 2>'$work/stderr'"
  # The status window must be on the screen while the import runs.
  local seen=0
  while tm has-session -t presenter 2>/dev/null; do
    if [ $seen = 0 ] && tm capture-pane -p -t presenter 2>/dev/null | grep -q "CD-Rom Import Status"; then seen=1; fi
    sleep 0.05
  done
  [ -s "$work/result" ] || { echo "the terminal run failed:" >&2; cat "$work/stderr" >&2; exit 1; }
  if [ $seen = 0 ] && awk -v s="$(seconds_of "$work/result")" 'BEGIN { exit !(s > 0.5) }'; then
    echo "the status window never showed on the terminal" >&2
    exit 1
  fi
  seconds_of "$work/result"
}

headless_import() {
  fresh_run
  "$bench/pelmo_bench_run" import "$cd_folder" "$run" 0 "$work/result" </dev/null >/dev/null
  seconds_of "$work/result"
}

# The plans of the tight floors: what one headless import of each format wrote.
for format in 0 4; do
  fresh_run
  "$bench/pelmo_bench_run" import "$cd_folder" "$run" "$format" "$work/result" </dev/null >/dev/null
  "$bench/pelmo_bench_floor" plan "$run" "$work/plan-folder$format"
done
tight_floor() {
  local start=()
  if [ -n "${2:-}" ]; then start=(taskset -c "$2"); fi
  fresh_run
  "${start[@]}" "$bench/pelmo_bench_floor" tight "$cd_folder" "$run" "$work/plan-folder$1" "$1" "$work/result"
  seconds_of "$work/result"
}

kinds=(headless presenter floor0 program0 floor4 program4 onecorefloor0 onecoreprogram0)
declare -A taken
peak=0
for round in $(seq 0 $((rounds - 1))); do
  for i in "${!kinds[@]}"; do
    kind=${kinds[$(((round + i) % ${#kinds[@]}))]}
    case $kind in
      headless) value=$(headless_import) ;;
      presenter) value=$(presenter_import) ;;
      floor*) value=$(tight_floor "${kind#floor}") ;;
      onecorefloor*) value=$(tight_floor "${kind#onecorefloor}" "$core") ;;
      onecoreprogram*)
        program_import "$cd_folder" "${kind#onecoreprogram}" "$core"
        value=$program_seconds
        ;;
      program*)
        program_import "$cd_folder" "${kind#program}"
        value=$program_seconds
        [ "$program_kb" -gt "$peak" ] && peak=$program_kb
        ;;
    esac
    taken[$kind,$round]=$value
  done
done

# Twice the files: the peak of /I must not follow.
ensure_cd $((dirs * 2)) "$files"
ensure_cd "$dirs" $((files * 2))
grown_dirs=0
grown_files=0
for format in 0 4; do
  program_import "$(cd_of $((dirs * 2)) "$files")" "$format"
  [ "$program_kb" -gt "$grown_dirs" ] && grown_dirs=$program_kb
  program_import "$(cd_of "$dirs" $((files * 2)))" "$format"
  [ "$program_kb" -gt "$grown_files" ] && grown_files=$program_kb
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
times_of() { local r; for r in $(seq 0 $((rounds - 1))); do echo "${taken[$1,$r]}"; done; }
ratios_of() {
  local r
  for r in $(seq 0 $((rounds - 1))); do awk -v a="${taken[$1,$r]}" -v b="${taken[$2,$r]}" 'BEGIN { print a / b }'; done
}
report() {
  awk -v name="$1" -v s="$2" -v f=$((dirs * files)) 'BEGIN { printf "  %-28s %8.3f s  %9.0f files/s\n", name, s, f / s }'
}
verdict() {
  awk -v what="$1" -v r="$2" -v limit="$3" -v unit="$4" 'BEGIN {
    printf "  %-40s %8.3f%s (target <= %.2f%s)  %s\n", what, r, unit, limit, unit, (r <= limit ? "met" : "MISSED")
    exit (r <= limit ? 0 : 1)
  }'
}

echo "Import of $((dirs * files)) files in tmux 80x25, median of $rounds rounds:"
report "headless (pelmo_bench_run)" "$(median $(times_of headless))"
report "presenter in tmux" "$(median $(times_of presenter))"
for format in 0 4; do
  report "tight floor, format $format" "$(median $(times_of floor$format))"
  report "pelmo /I, format $format" "$(median $(times_of program$format))"
done
report "tight floor, one processor" "$(median $(times_of onecorefloor0))"
report "pelmo /I, one processor" "$(median $(times_of onecoreprogram0))"
awk -v p="$peak" -v d="$grown_dirs" -v f="$grown_files" 'BEGIN {
  printf "  peak of pelmo /I %.2f MB, twice the directories %.2f MB, twice the files per directory %.2f MB\n",
    p / 1024, d / 1024, f / 1024 }'
echo "Targets:"
met=0
verdict "presenter / headless" "$(median $(ratios_of presenter headless))" 1.10 x || met=1
verdict "pelmo /I, format 0 / tight floor" "$(median $(ratios_of program0 floor0))" 1.25 x || met=1
verdict "pelmo /I, format 4 / tight floor" "$(median $(ratios_of program4 floor4))" 1.25 x || met=1
verdict "pelmo /I, format 0, one processor / floor" "$(median $(ratios_of onecoreprogram0 onecorefloor0))" 1.20 x || met=1
verdict "peak of pelmo /I" "$(awk -v p="$peak" 'BEGIN { print p / 1024 }')" 16 " MB" || met=1
verdict "peak growth, twice the directories" "$(awk -v p="$peak" -v g="$grown_dirs" 'BEGIN { print 100 * (g - p) / p }')" 10 "%" || met=1
verdict "peak growth, twice the files per dir" "$(awk -v p="$peak" -v g="$grown_files" 'BEGIN { print 100 * (g - p) / p }')" 10 "%" || met=1
exit $met
