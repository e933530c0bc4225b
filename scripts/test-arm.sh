#!/bin/bash
# Builds the Linux programs for the Raspberry Pi's two Debian architectures,
# arm64 (aarch64-linux-gnu) and armhf (arm-linux-gnueabihf), with Debian's
# cross compilers, and runs the whole test suite on each under qemu-user.
# The build puts qemu in front of every program it starts; no binfmt_misc
# handler is registered (that is a setting of the whole machine).
#   scripts/test-arm.sh                    # both, in build-arm64/ and build-armhf/
#   scripts/test-arm.sh armhf              # one of them
#   scripts/test-arm.sh --install [ARCH]   # first installs what it needs (root, apt)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--install" ]; then
  shift
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # g++ builds the probe that the launcher starts, which stays native.
  apt-get install -y -qq --no-install-recommends \
    cmake ninja-build g++ g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user googletest \
    python3 groff-base mandoc >/dev/null
fi
architectures=("$@")
[ ${#architectures[@]} -gt 0 ] || architectures=(arm64 armhf)

for arch in "${architectures[@]}"; do
  case "$arch" in
    arm64) toolchain=cmake/aarch64-linux-gnu.cmake ;;
    armhf) toolchain=cmake/arm-linux-gnueabihf.cmake ;;
    *) echo "usage: $0 [--install] [arm64|armhf]..." >&2; exit 2 ;;
  esac
  dir=build-$arch
  start=$(date +%s)
  rm -rf "$dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
  grep -q '^QEMU_PROGRAM:FILEPATH=/' "$dir/CMakeCache.txt" ||
    { echo "$arch: no emulator found (apt-get install qemu-user)" >&2; exit 1; }
  cmake --build "$dir"
  # Every test has its own time limit; --timeout bounds those that set none.
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
  echo "$arch: built and tested under qemu in $(($(date +%s) - start)) s"
done
