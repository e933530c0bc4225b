#!/bin/sh
# Renders the sample game's boards to the pictures in docs/: the ANSI board
# with ansilove, which knows code page 437 and ANSI (docs/board.png), and
# the web page in headless Chromium (docs/board-html.png). Debian's
# packages: apt-get install ansilove chromium fonts-dejavu-core.
set -eu
cd "$(dirname "$0")/.."
./scripts/demo.sh >/dev/null
ansilove -c 80 -o docs/board.png build-demo/sample/Rankvold.ANS >/dev/null
echo "docs/board.png"
# --no-sandbox: Chromium's sandbox does not start for root.
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=820,440 \
  --screenshot="$PWD/docs/board-html.png" "file://$PWD/build-demo/sample/Rankvold.html" >/dev/null 2>&1
echo "docs/board-html.png"
# A game played over five turns, with its history below the board.
python3 tests/board_history_page_test.py "$PWD/build-demo/rankvold" "$PWD/docs/board-history.png" >/dev/null
echo "docs/board-history.png"
