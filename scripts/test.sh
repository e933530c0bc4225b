#!/bin/sh
# Builds everything from scratch and runs every test.
#   scripts/test.sh            # Release build in build-test/
#   scripts/test.sh sanitize   # the same suite under AddressSanitizer and
#                              # UndefinedBehaviorSanitizer, in build-asan/
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
  sanitize) dir=build-asan flags="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANKVOLD_SANITIZE=ON" ;;
  "") dir=build-test flags="-DCMAKE_BUILD_TYPE=Release" ;;
  *) echo "usage: $0 [sanitize]" >&2; exit 2 ;;
esac
rm -rf "$dir"
# shellcheck disable=SC2086
cmake -S . -B "$dir" -G Ninja $flags
cmake --build "$dir"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
