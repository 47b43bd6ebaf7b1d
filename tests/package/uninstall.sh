#!/usr/bin/env bash
# cmake --install into a prefix whose name holds blanks, then the uninstall
# target: every file the install wrote is gone, the folders that left empty
# are gone, and a folder that still holds a file of someone else stays, as
# do the prefix and its top folders.
#   uninstall.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$out/a prefix/with blanks"
cmake --install "$build" --prefix "$prefix" >"$out/install.log" || { cat "$out/install.log"; fail "install failed"; }
manifest=$build/install_manifest.txt
grep -qxF "$prefix/bin/pelmo" "$manifest" || fail "the manifest does not list $prefix/bin/pelmo"
grep -qxF "$prefix/share/bash-completion/completions/pelmo" "$manifest" || fail "no bash completion installed"
# Someone else's file in a folder the install also wrote to.
echo "not PELMO's" >"$prefix/share/man/man1/other.1"
cp "$manifest" "$out/installed.txt"

cmake --build "$build" --target uninstall >"$out/uninstall.log" || { cat "$out/uninstall.log"; fail "uninstall failed"; }
while IFS= read -r file || [ -n "$file" ]; do
  [ ! -e "$file" ] || fail "still there after the uninstall: $file"
done <"$out/installed.txt"
for folder in share/pelmo share/doc share/bash-completion; do
  [ ! -e "$prefix/$folder" ] || fail "the empty folder $folder is still there"
done
[ -f "$prefix/share/man/man1/other.1" ] || fail "someone else's file was removed"
for folder in "" bin share; do
  [ -d "$prefix/$folder" ] || fail "the uninstall removed ${folder:-the prefix}"
done
# What is left is someone else's file and the folders that lead to it.
left=$(cd "$prefix" && find . | sort | paste -sd ' ')
[ "$left" = ". ./bin ./share ./share/man ./share/man/man1 ./share/man/man1/other.1" ] || fail "left: $left"
echo "ok: uninstall removed $(wc -l <"$out/installed.txt") files"
