#!/bin/sh
# Builds rankvold, makes the sample game's board in every style and shows
# the ANSI one in this terminal. The game is played from its turn 41
# (examples/game1-turn41/) to turn 42 (examples/game1/) in a copy, with its
# history kept, so that the page and the data show the history of both.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-demo -G Ninja -DRANKVOLD_TESTS=OFF >/dev/null 2>&1 || cmake -S . -B build-demo -DRANKVOLD_TESTS=OFF >/dev/null
cmake --build build-demo --target rankvold >/dev/null
rm -rf build-demo/game1
mkdir -p build-demo/sample build-demo/game1
cp examples/game1-turn41/Error.Log examples/game1-turn41/Score.Log build-demo/game1/
build-demo/rankvold /TEXT /HIST /GDIR=build-demo/game1/ 2>/dev/null
cp examples/game1/Error.Log examples/game1/Score.Log build-demo/game1/
for pair in TEXT:TXT ANSI:ANS CAT:BBS UTF8:utf8 SYNC:msg PIPE:asc HTML:html JSON:json; do
  build-demo/rankvold "/${pair%%:*}" /HIST /GDIR=build-demo/game1/ "/NAME=build-demo/sample/Rankvold.${pair##*:}" 2>/dev/null
done
# The board is code page 437; convert it for a UTF-8 terminal.
iconv -f CP437 -t UTF-8 build-demo/sample/Rankvold.ANS
printf '\033[0m\033[22;1H\nBoards written to build-demo/sample/: Rankvold.TXT .ANS .BBS .utf8 .msg .asc .html .json\n'
printf 'The page and the data show the history of turns 41 and 42: build-demo/game1/Rankvold.csv\n'
