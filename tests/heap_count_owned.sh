#!/bin/sh
# heap_count_owned.sh DIR BASELINE PROGRAM [ARG...]
# Counts PROGRAM's heap (see heap_count.sh) as root in a copy of the game
# directory DIR that belongs to another user (nobody), whose account root
# looks up to read the game's files as him. Skips (77) unless run as root.
set -eu
[ "$(id -u)" = 0 ] || { echo "needs root"; exit 77; }
dir=$1
shift
game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
cp -R "$dir/." "$game"
chmod 755 "$game"
chown -R 65534:65534 "$game"
sh "$(dirname "$0")/heap_count.sh" "$game" "$@"
