#!/bin/sh
# Renders the sample game's boards to the pictures in docs/: the ANSI board
# with ansilove, which knows code page 437 and ANSI (docs/board.png), and
# the web page in headless Chromium: as examples/boards/ has it
# (docs/board-html.png), and with the history of the sample's two turns
# that scripts/demo.sh keeps (docs/board-history.png), also on a phone's
# 390 pixels (docs/board-phone.png). Debian's packages: apt-get install
# ansilove chromium fonts-dejavu-core.
set -eu
cd "$(dirname "$0")/.."
./scripts/demo.sh >/dev/null
ansilove -c 80 -o docs/board.png build-demo/sample/Rankvold.ANS >/dev/null
echo "docs/board.png"
shot() {
  # --no-sandbox: Chromium's sandbox does not start for root.
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size="$1" \
    --screenshot="$PWD/docs/$2" "file://$PWD/$3" >/dev/null 2>&1
  echo "docs/$2"
}
shot 820,480 board-html.png examples/boards/Rankvold.html
shot 390,820 board-phone.png build-demo/sample/Rankvold.html
shot 820,1160 board-history.png build-demo/sample/Rankvold.html
