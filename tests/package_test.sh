#!/bin/sh
# package_test.sh DEB [--install]
# Checks the Debian package as a sysop gets it: its Depends field covers
# every library the programs load; unpacked into a scratch root (dpkg -x),
# the programs print the package's version, the unpacked rankvold makes
# the sample board from the unpacked sample game, man -l formats the
# pages without a warning, and the systemd units keep their sandbox
# rating (scripts/check-systemd.sh). With --install, as root, it also
# installs the package for real (dpkg -i), runs rankvold from the PATH,
# the night on a copy of the sample door and man by page name, verifies
# the installed systemd units with systemd-analyze, and removes the
# package again.
# A package of another architecture (arm64, armhf) is checked with the
# cross compiler's libraries and its programs run under qemu-user; it is
# not installed.
set -eu
deb=$(realpath "$1")
source=$(cd "$(dirname "$0")/.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }
same() { [ "$1" = "$2" ] || fail "$3: got '$1', want '$2'"; }

version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
arch=$(dpkg-deb -f "$deb" Architecture)
# How the unpacked programs start: under qemu-user for another architecture,
# with the libraries of Debian's cross compiler for it.
emulator=
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
  case "$arch" in
    arm64) triple=aarch64-linux-gnu qemu=qemu-aarch64 loader=ld-linux-aarch64.so.1 ;;
    armhf) triple=arm-linux-gnueabihf qemu=qemu-arm loader=ld-linux-armhf.so.3 ;;
    *) fail "no emulator known for $arch" ;;
  esac
  command -v "$qemu" >/dev/null || fail "$arch needs $qemu (apt-get install qemu-user)"
  # The target's loader named, not qemu's -L: with -L every absolute path
  # is looked up in that directory first, "/" itself included, and the
  # programs walk their paths from "/".
  emulator="$qemu /usr/$triple/lib/$loader --library-path /usr/$triple/lib"
fi
dpkg -x "$deb" "$root"
for program in rankvold dailyhost; do
  # shellcheck disable=SC2086
  same "$($emulator "$root/usr/bin/$program" --version)" "$program $version" "$program --version"
  # Every library it loads comes from a package that Depends names, with a
  # least version.
  for library in $(readelf -d "$root/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    if [ -z "$emulator" ]; then
      path=$(ldd "$root/usr/bin/$program" | sed -n "s/^[[:space:]]*$library => \([^ ]*\) .*/\1/p")
      [ -n "$path" ] || fail "$library of $program not found"
      # dpkg knows a library by the path it was unpacked to, which on a
      # merged /usr is not always the one the loader names.
      owner=$( (dpkg -S "$path" || dpkg -S "$(realpath "$path")") 2>/dev/null | sed -n '1s/:.*//p')
      [ -n "$owner" ] || fail "no package holds $path"
    else
      path=/usr/$triple/lib/$library
      [ -e "$path" ] || fail "$library of $program not in /usr/$triple/lib"
      # The cross package (libc6-arm64-cross) names the target's package
      # in its shlibs file (libc6:arm64); a Pi has only the latter.
      cross=$(dpkg -S "$path" 2>/dev/null | sed -n '1s/:.*//p')
      [ -n "$cross" ] || fail "no package holds $path"
      owner=$(sed -n "s/^${library%%.so.*} ${library##*.so.} \([^ ,]*\).*/\1/p" \
        "/var/lib/dpkg/info/$cross.shlibs")
      [ -n "$owner" ] || fail "$cross names no package for $library"
    fi
    printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$owner (>= [^)]*)" ||
      fail "Depends '$depends' lacks $owner for $library"
  done
done
echo "Depends: $depends"

# shellcheck disable=SC2086
board=$($emulator "$root/usr/bin/rankvold" /ANSI "/GDIR=$root/usr/share/doc/rankvold/examples/game1/" /NAME= 2>/dev/null |
  od -An -tx1)
same "$board" "$(od -An -tx1 "$source/examples/boards/Rankvold.ANS")" "the unpacked sample board"

export MANPAGER=cat MANWIDTH=80 LC_ALL=C.UTF-8
for page in man1/rankvold.1.gz man1/dailyhost.1.gz man1/dailyhost-night.1.gz man5/rankvold.5.gz; do
  [ -f "$root/usr/share/man/$page" ] || fail "no $page"
  warnings=$(man --warnings -l "$root/usr/share/man/$page" 2>&1 >/dev/null)
  same "$warnings" "" "man -l $page"
done
[ -x "$root/usr/bin/dailyhost-night" ] || fail "no executable usr/bin/dailyhost-night"
sh "$source/scripts/check-systemd.sh" "$root"
echo "$(basename "$deb"): unpacked, version $version, sample board, manual pages and units checked"

[ "${2:-}" = --install ] || exit 0
if [ -n "$emulator" ]; then
  echo "$(basename "$deb"): not installed here, an $arch package installs on $arch only"
  exit 0
fi
[ "$(id -u)" = 0 ] || fail "--install needs root"
if dpkg -s rankvold >/dev/null 2>&1; then
  fail "rankvold is installed already: not replacing it"
fi
dpkg -i "$deb" >/dev/null
trap 'dpkg -r rankvold >/dev/null; rm -rf "$root"' EXIT
same "$(command -v rankvold) $(command -v dailyhost) $(command -v dailyhost-night)" \
  "/usr/bin/rankvold /usr/bin/dailyhost /usr/bin/dailyhost-night" "programs on the PATH"
same "$(rankvold --version)" "rankvold $version" "installed rankvold --version"
board=$(rankvold /ANSI "/GDIR=$root/usr/share/doc/rankvold/examples/game1/" /NAME= 2>/dev/null | od -An -tx1)
same "$board" "$(od -An -tx1 "$source/examples/boards/Rankvold.ANS")" "the installed rankvold's board"
# The night on a copy of the sample door: its host advances no turn (75),
# and every game gets its boards.
cp -R /usr/share/doc/rankvold/examples/door "$root/door"
status=0
(cd "$root/door" && dailyhost-night >/dev/null 2>&1) || status=$?
same "$status" 75 "dailyhost-night on the sample door"
same "$(od -An -tx1 "$root/door/GAME1/Rankvold.ANS")" "$(od -An -tx1 "$source/examples/boards/Rankvold.ANS")" \
  "the installed night's board"
sh "$source/scripts/check-systemd.sh" /
if [ -f /usr/share/man/man1/rankvold.1.gz ]; then
  for page in "1 rankvold" "1 dailyhost" "1 dailyhost-night" "5 rankvold"; do
    # shellcheck disable=SC2086
    warnings=$(man --warnings $page 2>&1 >/dev/null)
    same "$warnings" "" "man $page"
  done
else
  echo "note: dpkg on this machine leaves out manual pages (path-exclude)"
fi
echo "$(basename "$deb"): installed with dpkg -i, run, and removed"
