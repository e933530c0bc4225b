#!/bin/sh
# heap_count.sh DIR BASELINE PROGRAM [ARG...]
# Runs BASELINE and PROGRAM in DIR under valgrind and fails when PROGRAM
# allocates more heap blocks or bytes than BASELINE.
set -eu
dir=$1 baseline=$2
shift 2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
usage() {
  (cd "$dir" && valgrind --log-file="$log" "$@" >/dev/null 2>&1) || true
  sed -n 's/.*total heap usage: \([0-9,]*\) allocs, [0-9,]* frees, \([0-9,]*\) bytes.*/\1 \2/p' "$log" | tr -d ,
}
set -- $(usage "$baseline") $(usage "$@")
[ $# -eq 4 ] || { echo "valgrind gave no heap summary"; exit 1; }
echo "baseline: $1 allocations, $2 bytes; program: $3 allocations, $4 bytes"
[ "$3" -le "$1" ] && [ "$4" -le "$2" ]
