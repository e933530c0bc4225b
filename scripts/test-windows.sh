#!/bin/bash
# Builds the Windows programs (rankvold.exe, dailyhost.exe) with Debian's
# mingw-w64 cross compiler and runs the whole test suite on them under Wine.
#   scripts/test-windows.sh            # in build-windows/
#   scripts/test-windows.sh --install  # first installs what it needs (root, apt)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--install" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # wine64 alone: the programs and tests are 64-bit, no i386 architecture.
  apt-get install -y -qq --no-install-recommends \
    cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine wine64 python3-pyte >/dev/null
elif [ -n "${1:-}" ]; then
  echo "usage: $0 [--install]" >&2
  exit 2
fi

dir=build-windows
rm -rf "$dir"
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
cmake --build "$dir"

# A Wine prefix of its own, set up before any test runs: a Wine server that
# stays up (no test waits for it to start), and the prefix booted once, so
# that the services Wine starts on its first run do not hold a test's
# pipes open. No Mono or Gecko prompts, no debug output.
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
finish() {
  wineserver -k 2>/dev/null || true
  chattr -i "$scratch/closed" 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT
mkdir -p "$WINEPREFIX"
wineserver -p
timeout 300 wineboot -i >/dev/null 2>&1

# A drive whose root the launcher's tests may fill: R: is an empty directory.
mkdir "$scratch/drive"
ln -s "$scratch/drive" "$WINEPREFIX/dosdevices/r:"

# The prefix's COM1, LPT1, AUX and PRN lead to a harmless file instead of
# the machine's serial and printer ports, so that a test can tell that no
# spelling of their names reaches them: the ports through Wine's own
# setting (its device manager makes those links anew from the machine's
# ports when it starts), the other two as links of their own.
printf 'no device was written\r\n' >"$scratch/device"
for port in COM1 LPT1; do
  wine reg add 'HKLM\Software\Wine\Ports' /v "$port" /d "$scratch/device" /f >/dev/null 2>&1
done
wineserver -k
wineserver -p
wine cmd /c exit >/dev/null 2>&1 || true
for device in aux prn; do
  ln -sfn "$scratch/device" "$WINEPREFIX/dosdevices/$device"
done
if [ "$(readlink "$WINEPREFIX/dosdevices/com1")" = "$scratch/device" ] &&
  [ "$(readlink "$WINEPREFIX/dosdevices/lpt1")" = "$scratch/device" ]; then
  RANKVOLD_TEST_DEVICE_FILE=$(winepath -w "$scratch/device")
  RANKVOLD_TEST_DEVICE_LINKS=$(winepath -w "$WINEPREFIX/dosdevices")
  export RANKVOLD_TEST_DEVICE_FILE RANKVOLD_TEST_DEVICE_LINKS
fi

# A folder where no file may be made but its board may be written, for the
# board written in place, and a board there that is a hard link to a file
# outside it. Wine runs as root here, whom no permission bit stops: the
# folder is made immutable instead (where the file system and the machine
# allow it; otherwise those tests are skipped).
mkdir "$scratch/closed"
: >"$scratch/closed/Rankvold.TXT"
printf 'the other name\r\n' >"$scratch/linked"
ln "$scratch/linked" "$scratch/closed/Linked.TXT"
if chattr +i "$scratch/closed" 2>/dev/null; then
  RANKVOLD_TEST_CLOSED_DIR=$(winepath -w "$scratch/closed")
  RANKVOLD_TEST_CLOSED_LINK=$(winepath -w "$scratch/closed/Linked.TXT")
  export RANKVOLD_TEST_CLOSED_DIR RANKVOLD_TEST_CLOSED_LINK
fi

# Every test has its own time limit; --timeout bounds those that set none.
DAILYHOST_TEST_DRIVE=R: ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
