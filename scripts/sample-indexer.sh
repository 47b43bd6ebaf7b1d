#!/bin/sh
# Stands in for Telegard's INDEX.EXE in the bundled sample: shows how PELMO
# called it. A real setup points PELMO_INDEXER at a script that runs
# INDEX.EXE in a DOS emulator.
echo "Telegard's indexer would run now: $* (in $(pwd))"
