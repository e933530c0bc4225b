#!/bin/sh
# Renders the sample game's ANSI board to docs/board.png with ansilove,
# which knows code page 437 and ANSI (apt-get install ansilove).
set -eu
cd "$(dirname "$0")/.."
./scripts/demo.sh >/dev/null
ansilove -c 80 -o docs/board.png build-demo/sample/Rankvold.ANS >/dev/null
echo "docs/board.png"
