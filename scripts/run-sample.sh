#!/usr/bin/env bash
# Builds PELMO, installs it into build/release/stage and runs the installed
# pelmo-sample there: "pelmo /I" on the bundled sample, in a scratch copy
# (see packaging/pelmo-sample). Arguments go to pelmo in place of /I.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
scripts/deps.sh build
build=$repo/build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
cmake --install "$build" --prefix "$build/stage" >/dev/null
exec "$build/stage/bin/pelmo-sample" "$@"
