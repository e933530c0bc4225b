#!/bin/sh
# Builds the Debian package of rankvold and dailyhost with CPack, in
# build-deb/, and prints its name:
#   ./scripts/package.sh
#   sudo apt install ./build-deb/rankvold_*.deb
# Needs cmake, g++ and, for the Depends field that dpkg-shlibdeps computes
# from the programs, dpkg-dev and file:
#   sudo apt-get install cmake ninja-build g++ dpkg-dev file
set -eu
cd "$(dirname "$0")/.."
# The package's files get 644 and its directories and programs 755.
umask 022
generator=
if command -v ninja >/dev/null; then generator="-G Ninja"; fi
# shellcheck disable=SC2086
cmake -S . -B build-deb $generator -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DRANKVOLD_TESTS=OFF >/dev/null
cmake --build build-deb >/dev/null
rm -f build-deb/*.deb
(cd build-deb && cpack -G DEB) >build-deb/cpack.log 2>&1 || { cat build-deb/cpack.log >&2; exit 1; }
ls build-deb/*.deb
