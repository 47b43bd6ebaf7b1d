#!/usr/bin/env bash
# Removes what the last "cmake --install" wrote, as install_manifest.txt
# lists it (one path a line; blanks in names are kept), then each folder
# that this left empty, from the file's own folder upwards. The folder all
# the paths share (the install prefix) and the folders right inside it
# (bin, share, ...) stay.
#   uninstall.sh BUILD/install_manifest.txt
set -euo pipefail
manifest=$1
if [ ! -f "$manifest" ]; then
  echo "uninstall: $manifest not found: nothing was installed from this build" >&2
  exit 1
fi
mapfile -t files <"$manifest"
[ ${#files[@]} -gt 0 ] || exit 0

# The deepest folder that holds every listed path.
root=$(dirname "${files[0]}")
for file in "${files[@]}"; do
  while [ "$root" != / ] && [[ $file != "$root"/* ]]; do root=$(dirname "$root"); done
done

printf '%s\n' "${files[@]}" | xargs -d '\n' rm -fv --
for file in "${files[@]}"; do
  folder=$(dirname "$file")
  # Climbs while the folder lies two or more levels below the root.
  while [[ $(dirname "$folder") == "$root"/* ]] && rmdir -- "$folder" 2>/dev/null; do
    echo "removed folder '$folder'"
    folder=$(dirname "$folder")
  done
done
