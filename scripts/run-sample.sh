#!/usr/bin/env bash
# Builds PELMO and runs it on the bundled sample.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMO_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
build/release/pelmo "$@"
