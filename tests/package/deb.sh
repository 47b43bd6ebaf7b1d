# The Debian package that cpack makes from a build: it holds the program,
# the man page and the sample, declares the libraries the program links as
# its dependencies, and the program it holds runs.
#   deb.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$out"/pelmo_*.deb)
[ -f "${debs[0]}" ] || fail "no pelmo_*.deb in $(ls "$out")"
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/pelmo ./usr/share/man/man1/pelmo.1 \
  ./usr/share/doc/pelmo/examples/bbs/PELMO/PELMO.CFG ./usr/share/doc/pelmo/examples/bbs/PELMO/CDDEFS.CFG \
  ./usr/share/doc/pelmo/examples/bbs/TG/CONFIG.TG ./usr/share/doc/pelmo/examples/cd/nightowl/text/dir1; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
if grep -q -e '^\./usr/include' -e '\.a$' -e 'pelmo_tests' <<<"$contents"; then fail "the package holds build files"; fi

info=$(dpkg-deb -I "$deb")
grep -q '^ Package: pelmo$' <<<"$info" || fail "package name: $info"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
[ -n "$depends" ] || fail "no Depends line: $info"
# Every shared library the program links itself is declared, by the
# package that holds it, as dpkg-shlibdeps finds it; the libraries those
# pull in (libarchive's compressors) are their packages' own dependencies.
needed=$(readelf -d "$build/pelmo" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for lib in $(ldd "$build/pelmo" | awk 'NR == FNR {want[$1] = 1; next} /=>/ && ($1 in want) {print $3}' \
    <(tr ' ' '\n' <<<"$needed") -); do
  owner=$(dpkg -S "$(realpath "$lib")" 2>/dev/null | head -1 | cut -d: -f1) || owner=
  [ -z "$owner" ] && owner=$(dpkg -S "$lib" 2>/dev/null | head -1 | cut -d: -f1) || true
  [ -n "$owner" ] || continue
  grep -q "\b$owner\b" <<<"$depends" || fail "$lib ($owner) is not in Depends: $depends"
done
grep -q 'libiso9660' <<<"$depends" || fail "libiso9660 missing from Depends: $depends"
grep -q 'libarchive' <<<"$depends" || fail "libarchive missing from Depends: $depends"
grep -q 'libncursesw\|libtinfo' <<<"$depends" || fail "ncurses missing from Depends: $depends"

dpkg-deb -x "$deb" "$out/root"
"$out/root/usr/bin/pelmo" /? >"$out/help" || fail "the packaged program ended with $?"
grep -q '/B     Import A CD Without A Screen' "$out/help" || fail "the packaged program's help: $(cat "$out/help")"
echo "ok: $(basename "$deb"), Depends: $depends"
