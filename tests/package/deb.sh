# The Debian package that cpack makes from a build: it holds the program,
# the man pages, the changelogs, the copyright, the bash completion and the
# sample, carries the program's version, declares the libraries the program
# links as its dependencies, passes lintian, installs as an upgrade over
# the package numbered 1.0, and the sample it holds runs.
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
for file in ./usr/bin/pelmo ./usr/bin/pelmo-sample ./usr/share/man/man1/pelmo.1.gz \
  ./usr/share/man/man1/pelmo-sample.1.gz ./usr/share/doc/pelmo/copyright ./usr/share/doc/pelmo/changelog.gz \
  ./usr/share/doc/pelmo/changelog.Debian.gz ./usr/share/bash-completion/completions/pelmo \
  ./usr/share/pelmo/sample-indexer ./usr/share/pelmo/sample/bbs/PELMO/PELMO.CFG \
  ./usr/share/pelmo/sample/bbs/PELMO/CDDEFS.CFG ./usr/share/pelmo/sample/bbs/TG/CONFIG.TG \
  ./usr/share/pelmo/sample/cd/nightowl/text/dir1; do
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

# One version everywhere: the program's banner, the man page, the Debian
# changelog, and the package's (with the revision that makes it an upgrade).
version=$(sed -n 's/^PELMO Version: //p' "$out/help")
[ "$version" = 1.00 ] || fail "the program's version: '$version'"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
zcat "$out/root/usr/share/man/man1/pelmo.1.gz" | head -1 | grep -qF "\"PELMO $version\"" ||
  fail "the man page's version: $(zcat "$out/root/usr/share/man/man1/pelmo.1.gz" | head -1)"
zcat "$out/root/usr/share/doc/pelmo/changelog.Debian.gz" | head -1 | grep -qxF "pelmo ($version-1) unstable; urgency=medium" ||
  fail "changelog.Debian: $(zcat "$out/root/usr/share/doc/pelmo/changelog.Debian.gz" | head -1)"
head -1 "$out/root/usr/share/doc/pelmo/copyright" |
  grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 3 ] || fail "no long description: $(dpkg-deb -f "$deb" Description)"

# lintian: no error and no warning (notes and pedantic hints are shown).
lintian --tag-display-limit 0 "$deb" >"$out/lintian" 2>&1 || true
cat "$out/lintian"
if grep -q '^[EW]: ' "$out/lintian"; then fail "lintian reports errors or warnings"; fi

# An upgrade over the package numbered 1.0, in a dpkg root of its own: the
# fake 1.0 holds a file the new package does not, which the upgrade removes.
old=$out/old
mkdir -p "$old/DEBIAN" "$old/usr/share/doc/pelmo"
printf '%s\n' 'Package: pelmo' 'Version: 1.0' "Architecture: $(dpkg --print-architecture)" \
  'Maintainer: the PELMO team <pelmo@example.invalid>' 'Description: CD importer for the Telegard BBS system' \
  >"$old/DEBIAN/control"
echo "the package numbered 1.0" >"$old/usr/share/doc/pelmo/old-only"
dpkg-deb --root-owner-group -b "$old" "$out/pelmo_1.0.deb" >/dev/null
system=$out/system
mkdir -p "$system/var/lib/dpkg/info" "$system/var/lib/dpkg/updates"
touch "$system/var/lib/dpkg/status"
install_into_system() {
  PATH=/usr/sbin:/usr/bin:/sbin:/bin dpkg --root="$system" --force-not-root --force-depends \
    --log=/dev/null -i "$1" >"$out/dpkg.log" 2>&1 || { cat "$out/dpkg.log" >&2; fail "dpkg -i $1 failed"; }
}
install_into_system "$out/pelmo_1.0.deb"
install_into_system "$deb"
installed=$(dpkg-query --admindir="$system/var/lib/dpkg" -W -f='${Version}' pelmo)
[ "$installed" = "$version-1" ] || fail "after the upgrade dpkg holds pelmo $installed"
grep -q 'Unpacking pelmo (1.00-1) over (1.0)' "$out/dpkg.log" || fail "not an upgrade: $(cat "$out/dpkg.log")"
[ ! -e "$system/usr/share/doc/pelmo/old-only" ] || fail "the upgrade left the old package's file"

# The installed sample, tried as the man page says, ends with status 0.
status=0
(cd "$out" && "$system/usr/bin/pelmo-sample" /B E: 1) >"$out/sample" 2>&1 || status=$?
[ "$status" = 0 ] || fail "pelmo-sample /B E: 1 ended with $status: $(cat "$out/sample")"
grep -q 'E:\\GAMES\\' "$out/sample" || fail "pelmo-sample made no areas: $(cat "$out/sample")"
echo "ok: $(basename "$deb"), Depends: $depends"
