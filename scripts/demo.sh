#!/bin/sh
# Builds rankvold, makes the sample game's board in every style and shows
# the ANSI one in this terminal.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-demo -G Ninja -DRANKVOLD_TESTS=OFF >/dev/null 2>&1 || cmake -S . -B build-demo -DRANKVOLD_TESTS=OFF >/dev/null
cmake --build build-demo --target rankvold >/dev/null
mkdir -p build-demo/sample
for pair in TEXT:TXT ANSI:ANS CAT:BBS UTF8:utf8 SYNC:msg PIPE:asc HTML:html JSON:json; do
  build-demo/rankvold "/${pair%%:*}" /GDIR=examples/game1/ "/NAME=build-demo/sample/Rankvold.${pair##*:}" 2>/dev/null
done
# The board is code page 437; convert it for a UTF-8 terminal.
iconv -f CP437 -t UTF-8 build-demo/sample/Rankvold.ANS
printf '\033[0m\033[22;1H\nBoards written to build-demo/sample/: Rankvold.TXT .ANS .BBS .utf8 .msg .asc .html .json\n'
