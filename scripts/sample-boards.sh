#!/bin/sh
# Makes examples/boards/ again: the sample game's board (examples/game1/) in
# each style, written by the rankvold built from this tree. The test
# SampleBoards.AreWhatRankvoldMakesOfTheSampleGame checks that they are up
# to date.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-demo -G Ninja -DRANKVOLD_TESTS=OFF >/dev/null 2>&1 || cmake -S . -B build-demo -DRANKVOLD_TESTS=OFF >/dev/null
cmake --build build-demo --target rankvold >/dev/null
mkdir -p examples/boards
for pair in TEXT:TXT ANSI:ANS CAT:BBS UTF8:utf8 SYNC:msg PIPE:asc HTML:html JSON:json; do
  build-demo/rankvold "/${pair%%:*}" /GDIR=examples/game1/ "/NAME=examples/boards/Rankvold.${pair##*:}" 2>/dev/null
  echo "examples/boards/Rankvold.${pair##*:}"
done
