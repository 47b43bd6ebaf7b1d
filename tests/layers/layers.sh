#!/usr/bin/env bash
# The rooms of src/ and what each may include: a room includes only its
# own files and the rooms below it, and no module includes itself back
# through others (a module is a .h/.cpp pair). Prints every include that
# breaks the order and every loop; exits 1 when there is any.
set -uo pipefail
src=${1:-$(dirname "$0")/../../src}
cd "$src" || exit 2

# The rank of a file's room, from the bottom up. Rooms of one rank do not
# include each other.
rank() {
  case $1 in
    platform/internal.h | platform/clock.* | platform/host.* | platform/plainfile.* | platform/quietthread.h | platform/lrucache.h | platform/terminalwait.* | platform/signalhold.*) echo 0 ;;
    platform/text/*) echo 1 ;;
    platform/terminal/* | platform/volume/*) echo 2 ;;
    platform/disc/*) echo 3 ;;
    platform/dos/*) echo 4 ;;
    platform/run/* | platform/archive.* | platform/archiveahead.*) echo 5 ;;
    core/*) echo 6 ;;
    ui/*) echo 7 ;;
    config/*) echo 8 ;;
    import/*) echo 9 ;;
    filebase/*) echo 10 ;;
    app/*) echo 11 ;;
    *) echo unknown ;;
  esac
}
room() { [[ $1 == platform/*/* ]] && echo "${1%/*}" || echo "${1%%/*}"; }

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r file; do
  from=$(rank "$file")
  if [ "$from" = unknown ]; then
    echo "$file: in no room"
    status=1
    continue
  fi
  while IFS= read -r included; do
    [ -e "$included" ] || continue
    to=$(rank "$included")
    if [ "$(room "$file")" != "$(room "$included")" ] && { [ "$to" = unknown ] || [ "$to" -ge "$from" ]; }; then
      echo "$file includes $included: a room may include only the rooms below it"
      status=1
    fi
    [ "${file%.*}" != "${included%.*}" ] && echo "${file%.*} ${included%.*}" >>"$edges"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

if ! loops=$(tsort "$edges" 2>&1 >/dev/null); [ -n "$loops" ]; then
  echo "modules that include each other in a loop:"
  echo "$loops" | awk '/input contains a loop/ { if (l != "") print l; l = " "; next } { l = l " " $2 } END { print l }' | sort -u
  status=1
fi
exit $status
