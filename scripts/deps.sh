#!/usr/bin/env bash
# Makes sure the Debian packages that building (and testing) PELMO needs are
# installed: installs them with apt-get when run as root, otherwise prints the
# exact install line and stops.
#   scripts/deps.sh build   what the program needs
#   scripts/deps.sh test    that and what the tests need (clang for the fuzz targets,
#                           dpkg-dev, file and lintian for the Debian package that cpack makes,
#                           Node.js with the npm package emulators for DOSBox-X)
#   scripts/deps.sh bench   that and what the benchmarks need
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libncurses-dev libiso9660-dev libcdio-dev libarchive-dev)
case "${1:-build}" in
  test) packages+=(libgtest-dev tmux genisoimage python3 clang libclang-rt-dev dosbox nasm dpkg-dev file lintian nodejs) ;;
  bench) packages+=(libgtest-dev tmux genisoimage python3 libbenchmark-dev valgrind) ;;
esac

# DOSBox-X's own code for the tests (Debian has no DOSBox-X): the npm
# package emulators, compiled to WebAssembly, beside the tests' dosbox-x
# command. Its version is pinned so that the names it shows stay known.
emulatorsversion=8.4.2
install_emulators() {
  local folder
  folder="$(cd "$(dirname "$0")/.." && pwd)/tests/support/dosboxx"
  if [ "$(node -e "try{console.log(require('$folder/node_modules/emulators/package.json').version)}catch(e){}" 2>/dev/null)" = "$emulatorsversion" ]; then
    return 0
  fi
  echo "Installing the npm package emulators@$emulatorsversion into $folder"
  npm install --silent --no-save --no-package-lock --no-audit --no-fund --prefix "$folder" "emulators@$emulatorsversion" >/dev/null
}

# A Node.js that brings its own npm (as some builds of the nodejs package
# do) conflicts with Debian's npm: that one only where no npm is there.
if [ "${1:-build}" = test ] && ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  [ "${1:-build}" = test ] && install_emulators
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
  [ "${1:-build}" = test ] && install_emulators
else
  echo "PELMO needs these packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
