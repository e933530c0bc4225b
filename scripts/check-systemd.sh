#!/bin/sh
# check-systemd.sh [ROOT]
# Checks the installed systemd units statically, as CI has no systemd
# running, for the instance of a door in /srv/door (dailyhost@srv-door):
# the service's exposure rating under systemd-analyze security, as
# installed (running as root) and with the door's user set in a drop-in as
# docs/nightly.md shows, each at most 1.0; and, for the units installed in
# the system itself (ROOT /, the default), systemd-analyze verify of the
# instance's service and timer, which also checks that the programs they
# start are there. ROOT is where the package is installed or unpacked.
set -eu
root=${1:-/}
units=lib/systemd/system
[ -f "$root/$units/dailyhost@.service" ] || {
  echo "check-systemd: no $root/$units/dailyhost@.service" >&2
  exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# rating ROOT LABEL: the instance's exposure there, at most 1.0.
rating() {
  level=$(systemd-analyze security --root="$1" --offline=true --no-pager dailyhost@srv-door.service 2>&1 |
    sed -n 's/.*Overall exposure level for dailyhost@srv-door.service: \([0-9.]*\).*/\1/p')
  [ -n "$level" ] || { echo "check-systemd: no rating $2" >&2; exit 1; }
  awk -v r="$level" 'BEGIN { exit !(r <= 1.0) }' || {
    echo "check-systemd: exposure $level $2, want at most 1.0" >&2
    exit 1
  }
  echo "dailyhost@srv-door.service exposure $level $2"
}

mkdir -p "$scratch/as-installed/$units" "$scratch/with-user/$units" \
  "$scratch/with-user/etc/systemd/system/dailyhost@srv-door.service.d"
for copy in as-installed with-user; do
  cp "$root/$units/dailyhost@.service" "$root/$units/dailyhost@.timer" "$scratch/$copy/$units/"
done
printf '[Service]\nUser=bbs\n' >"$scratch/with-user/etc/systemd/system/dailyhost@srv-door.service.d/override.conf"
rating "$scratch/as-installed" "as installed"
rating "$scratch/with-user" "with User=bbs in a drop-in"

if [ "$root" = / ]; then
  systemd-analyze verify --man=no "/$units/dailyhost@srv-door.service" "/$units/dailyhost@srv-door.timer"
  echo "dailyhost@srv-door.service and .timer verified as installed"
fi
