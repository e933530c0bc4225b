#!/bin/sh
# heap_count_door.sh DOOR BASELINE DAILYHOST
# Counts dailyhost's heap on a scratch copy of the door directory whose
# programs do nothing, against BASELINE (see heap_count.sh).
set -eu
door=$(mktemp -d)
trap 'rm -rf "$door"' EXIT
cp -R "$1/." "$door"
for program in CPLAYER.EXE HOST.EXE; do
  printf '#!/bin/sh\n' >"$door/$program"
  chmod +x "$door/$program"
done
# Every game due today, so that both programs are started.
printf 'Every night 1111111\r\nEvery night 1111111\r\n' >"$door/GAMENAME.CFG"
# valgrind follows no child: only the launcher is counted.
sh "$(dirname "$0")/heap_count.sh" "$door" "$2" "$3"
