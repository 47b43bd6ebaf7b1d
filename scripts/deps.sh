#!/usr/bin/env bash
# Makes sure the Debian packages that building (and testing) PELMO needs are
# installed: installs them with apt-get when run as root, otherwise prints the
# exact install line and stops.
#   scripts/deps.sh build   what the program needs
#   scripts/deps.sh test    that and what the tests need (clang for the fuzz targets,
#                           dpkg-dev, file and lintian for the Debian package that cpack makes)
#   scripts/deps.sh bench   that and what the benchmarks need
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libncurses-dev libiso9660-dev libcdio-dev libarchive-dev)
case "${1:-build}" in
  test) packages+=(libgtest-dev tmux genisoimage python3 clang libclang-rt-dev dosbox nasm dpkg-dev file lintian) ;;
  bench) packages+=(libgtest-dev tmux genisoimage python3 libbenchmark-dev valgrind) ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "PELMO needs these packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
