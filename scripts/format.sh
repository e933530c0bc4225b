#!/bin/sh
# Formats every C and C++ file of the tree with clang-format (.clang-format
# at the root); with --check, changes nothing and fails when a file would
# change.
#   scripts/format.sh           # formats in place
#   scripts/format.sh --check   # lists unformatted files, exit 1 if any
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files --cached --others --exclude-standard '*.c' '*.cpp' '*.h')
case "${1:-}" in
  --check)
    bad=0
    for f in $files; do
      if ! clang-format --style=file "$f" | cmp -s - "$f"; then
        echo "not formatted: $f (run scripts/format.sh)" >&2
        bad=1
      fi
    done
    [ "$bad" = 0 ] && echo "formatting: all $(echo "$files" | wc -l) files clean"
    exit "$bad" ;;
  "") echo "$files" | xargs clang-format --style=file -i ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
