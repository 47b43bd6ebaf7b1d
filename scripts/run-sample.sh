#!/usr/bin/env bash
# Builds PELMO and runs "pelmo /I" on the bundled sample, in a scratch copy:
# drive C: is a small Telegard setup (C:\TG, PELMO's settings in C:\PELMO),
# drives E: to J: are six sample CDs, one of each CD format. Pick a drive,
# the format whose name starts with that drive's letter, "Import!", then
# "Quit". Afterwards the new file areas are read back from FAREAS.DAT.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
scripts/deps.sh build
build=$repo/build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target pelmo fareas_summary

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelmo-sample.XXXXXX")
cp -R examples/bbs examples/cd "$scratch/"
export PELMO_DRIVE_C=$scratch/bbs
export PELMO_DRIVE_E=$scratch/cd/comma PELMO_DRIVE_F=$scratch/cd/spaces PELMO_DRIVE_G=$scratch/cd/nightowl
export PELMO_DRIVE_H=$scratch/cd/dirname PELMO_DRIVE_I=$scratch/cd/recursive
export PELMO_DRIVE_J=$scratch/cd/archives
# Telegard's INDEX.EXE is a DOS program; this stand-in only shows how it is
# called.
export PELMO_INDEXER=$repo/scripts/sample-indexer.sh
for drive in C D E F G H I J K L M N O P Q R S T U V W X Y Z; do
  case $drive in C|E|F|G|H|I|J) ;; *) unset "PELMO_DRIVE_$drive" ;; esac
done

cd "$scratch/bbs/PELMO"
status=0
"$build/pelmo" /I || status=$?

echo
"$build/tools/fareas_summary"
echo
echo "The log:            $scratch/bbs/PELMO/PELMO.LOG"
echo "The Telegard files: $scratch/bbs/TG/DATA and $scratch/bbs/TG/FA"
exit "$status"
