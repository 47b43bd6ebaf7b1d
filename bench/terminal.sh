#!/usr/bin/env bash
# The import in a real terminal against the same import headless: runs the
# format 0 import of the synthetic CD alternately without a terminal and in
# a tmux pane of 80 by 25 (the status window repainting through the
# presenter), and prints the median times and their ratio.
#   bench/terminal.sh BUILD-DIR [RUNS] [DIRECTORIES FILES-PER-DIRECTORY]
# BUILD-DIR is a build configured with -DPELMO_BENCH=ON.
set -euo pipefail
build=$(cd "${1:?usage: bench/terminal.sh BUILD-DIR [RUNS] [DIRECTORIES FILES]}" && pwd)
runs=${2:-5}
dirs=${3:-1000}
files=${4:-100}
runner=$build/bench/pelmo_bench_run
work=$build/bench-work
cd_folder=$work/cd-${dirs}x$files
mkdir -p "$work"

if [ ! -e "$cd_folder/complete" ]; then
  rm -rf "$cd_folder"
  echo "making the synthetic CD $cd_folder..." >&2
  "$build/bench/pelmo_gencd" "$cd_folder" "$dirs" "$files"
  echo done >"$cd_folder/complete"
fi

socket=pelmo-bench-$$
cleanup() { tmux -L "$socket" kill-server 2>/dev/null || true; }
trap cleanup EXIT

seconds_of() { sed -n 's/^seconds //p' "$1"; }

headless=()
terminal=()
for run in $(seq "$runs"); do
  rm -rf "$work/run" "$work/result"
  "$runner" import "$cd_folder" "$work/run" 0 "$work/result" </dev/null >/dev/null
  headless+=("$(seconds_of "$work/result")")

  rm -rf "$work/run" "$work/result"
  tmux -L "$socket" new-session -d -x 80 -y 25 \
    "$runner import '$cd_folder' '$work/run' 0 --terminal '$work/result' 2>'$work/stderr'"
  # The status window must be on the screen while the import runs.
  seen=0
  while tmux -L "$socket" has-session 2>/dev/null; do
    if [ $seen = 0 ] && tmux -L "$socket" capture-pane -p 2>/dev/null | grep -q "CD-Rom Import Status"; then seen=1; fi
    sleep 0.05
  done
  [ -s "$work/result" ] || { echo "the terminal run failed:" >&2; cat "$work/stderr" >&2; exit 1; }
  if [ $seen = 0 ] && awk -v s="$(seconds_of "$work/result")" 'BEGIN { exit !(s > 0.5) }'; then
    echo "the status window never showed on the terminal" >&2
    exit 1
  fi
  terminal+=("$(seconds_of "$work/result")")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
h=$(median "${headless[@]}")
t=$(median "${terminal[@]}")
awk -v h="$h" -v t="$t" -v n="$runs" -v f=$((dirs * files)) 'BEGIN {
  printf "Import of %d files, median of %d runs:\n", f, n
  printf "  headless        %8.3f s  %9.0f files/s\n", h, f / h
  printf "  tmux 80x25      %8.3f s  %9.0f files/s\n", t, f / t
  r = t / h
  printf "  terminal / headless %.3fx (target <= 1.10x)  %s\n", r, (r <= 1.10 ? "met" : "MISSED")
  exit (r <= 1.10 ? 0 : 1)
}'
