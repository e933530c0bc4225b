#!/bin/sh
# Builds the Debian package of rankvold and dailyhost with CPack, from
# scratch, and prints its name:
#   ./scripts/package.sh           # this machine's architecture, in build-deb/
#   ./scripts/package.sh arm64     # cross-built for the Raspberry Pi, in build-deb-arm64/
#   ./scripts/package.sh armhf     #   (32-bit), in build-deb-armhf/
#   sudo apt install ./build-deb/rankvold_*.deb
# The Maintainer field is RANKVOLD_MAINTAINER="Name <address>" when set.
# Needs cmake, g++ and, for the Depends field that dpkg-shlibdeps computes
# from the programs, dpkg-dev and file; the cross builds need Debian's
# g++-aarch64-linux-gnu or g++-arm-linux-gnueabihf:
#   sudo apt-get install cmake ninja-build g++ dpkg-dev file
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") dir=build-deb toolchain= ;;
  arm64) dir=build-deb-arm64 toolchain=-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake ;;
  armhf) dir=build-deb-armhf toolchain=-DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake ;;
  *) echo "usage: $0 [arm64|armhf]" >&2; exit 2 ;;
esac
# The package's files get 644 and its directories and programs 755.
umask 022
# The changelog's date: that of the last commit, so that the same sources
# give the same package.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi
generator=
if command -v ninja >/dev/null; then generator="-G Ninja"; fi
rm -rf "$dir"
# shellcheck disable=SC2086
cmake -S . -B "$dir" $generator $toolchain -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DRANKVOLD_TESTS=OFF ${RANKVOLD_MAINTAINER:+"-DRANKVOLD_MAINTAINER=$RANKVOLD_MAINTAINER"} >/dev/null
cmake --build "$dir" >/dev/null
(cd "$dir" && cpack -G DEB) >"$dir/cpack.log" 2>&1 || { cat "$dir/cpack.log" >&2; exit 1; }
ls "$dir"/*.deb
