#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs every one of them for N
# seconds (default 20), all at once. Fails when any target finds a crash, a
# hang (one input taking over 10 seconds), a leak or runaway memory; the
# input that did it is kept in build/fuzz/work/<target>/artifacts/.
#   fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-20}
shift || true
build=$root/build/fuzz

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
# The build's output is shown only when it fails.
mkdir -p "$build"
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELMO_FUZZ=ON -DPELMO_TESTS=OFF && cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"; } \
  >"$build/build.log" 2>&1; then
  cat "$build/build.log"
  echo "the fuzz targets' build FAILED"
  exit 1
fi

declare -A running
for target in "${targets[@]}"; do
  work=$build/work/$target
  mkdir -p "$work/corpus" "$work/artifacts"
  seeds=$root/fuzz/corpus/${target%_fuzz}
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" >"$work/log" 2>&1 &
  running[$target]=$!
done

failed=0
printf '%-20s %6s %12s %10s %8s\n' target result executions exec/s corpus
for target in "${targets[@]}"; do
  work=$build/work/$target
  if wait "${running[$target]}"; then result=ok; else result=FAILED; failed=1; fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
  corpus=$(find "$work/corpus" "fuzz/corpus/${target%_fuzz}" -type f | wc -l)
  printf '%-20s %6s %12s %10s %8s\n' "$target" "$result" "${executions:-?}" "${speed:-?}" "$corpus"
  if [ $result = FAILED ]; then
    echo "--- $target: end of $work/log"
    tail -40 "$work/log"
  fi
done
exit $failed
