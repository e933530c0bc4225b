#!/bin/sh
# Checks the example systemd units statically, as CI has no systemd running:
# systemd-analyze verify (the service's program path made the example
# script's, as a copy to /usr/local/bin would be), and the service's
# exposure rating under systemd-analyze security, which must stay below
# 1.0 ("SAFE").
set -eu
source=$(cd "$(dirname "$0")/.." && pwd)
units=$(mktemp -d)
trap 'rm -rf "$units"' EXIT
sed "s|/usr/local/bin/nightly.sh|$source/examples/nightly.sh|" \
  "$source/examples/systemd/dailyhost.service" >"$units/dailyhost.service"
cp "$source/examples/systemd/dailyhost.timer" "$units/"
systemd-analyze verify --man=no "$units/dailyhost.service" "$units/dailyhost.timer"
rating=$(systemd-analyze security --offline=true --no-pager "$units/dailyhost.service" 2>&1 |
  sed -n 's/.*Overall exposure level for dailyhost.service: \([0-9.]*\).*/\1/p')
[ -n "$rating" ] || { echo "check-systemd: no rating" >&2; exit 1; }
awk -v r="$rating" 'BEGIN { exit !(r < 1.0) }' || {
  echo "check-systemd: exposure $rating, want below 1.0" >&2
  exit 1
}
echo "systemd units verified; dailyhost.service exposure $rating"
