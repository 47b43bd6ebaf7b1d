#!/usr/bin/env bash
# Builds PELMO and runs every test: once in a plain build with warnings as
# errors, once under AddressSanitizer and UndefinedBehaviorSanitizer, the
# terminal's and the import's tests once more under ThreadSanitizer, then
# the fuzz targets. It reports briefly: for each suite, ctest's closing
# line and every failure in full; a build's output only when the build
# fails.
# Everything a suite printed stays in its build folder (build.log,
# ctest.log). Every suite runs, and the exit status is 1 when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test || exit 1

jobs=$(nproc)
failed=()
ctestargs=()

# ctest's output without the start line and the result line of each test
# that passed: what is left is each failure with its output, and the
# closing lines.
failures_and_closing() {
  grep -Ev '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^Test project |^Internal ctest' |
    cat -s | sed '/./,$!d'
}

run_suite() {
  local name=$1 dir=$2
  shift 2
  echo "== $name =="
  mkdir -p "$dir"
  if ! { cmake -S . -B "$dir" -G Ninja -DPELMO_WERROR=ON "$@" && cmake --build "$dir" -j "$jobs"; } \
    >"$dir/build.log" 2>&1; then
    cat "$dir/build.log"
    echo "$name: the build FAILED"
    failed+=("$name")
    return
  fi
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${ctestargs[@]}" >"$dir/ctest.log" 2>&1 || failed+=("$name")
  failures_and_closing <"$dir/ctest.log"
}

run_suite tests build/test
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "tests under AddressSanitizer and UndefinedBehaviorSanitizer" build/asan \
  -DPELMO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# The presenter's watcher thread against the main thread, in the program
# driven in a terminal, and the thread that describes a CD folder's files
# ahead against the import. A crash (signal_restore) meets
# ThreadSanitizer's own handler, which ends with a status of its own.
ctestargs=(-R '^(terminal[.]|StatAhead[.]|ArchiveAhead[.]|ArchiveSearch[.]|FileLookup[.]|DriveTest[.]|FileListImport[.]|Import[.]|Recursive[.]|HostileCDTest[.])' -E 'signal_restore')
TSAN_OPTIONS=halt_on_error=1 run_suite "terminal and import tests under ThreadSanitizer" build/tsan -DPELMO_SANITIZE_THREAD=ON
echo "== fuzz targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) =="
fuzz/run.sh "${PELMO_FUZZ_SECONDS:-20}" || failed+=("fuzz targets")

echo "=="
if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "All suites passed."
