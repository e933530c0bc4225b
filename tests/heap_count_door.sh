#!/bin/sh
# heap_count_door.sh DOOR BASELINE DAILYHOST [OWNER]
# Counts dailyhost's heap on a scratch copy of the door directory whose
# programs do nothing, against BASELINE (see heap_count.sh). With OWNER,
# run by root, the copy's game directories are OWNER's, so that the
# programs start as OWNER and dailyhost looks the account up; not root:
# skipped (77).
set -eu
if [ $# -ge 4 ] && [ "$(id -u)" != 0 ]; then
  echo "giving the games to $4 takes root"
  exit 77
fi
door=$(mktemp -d)
trap 'rm -rf "$door"' EXIT
cp -R "$1/." "$door"
for program in CPLAYER.EXE HOST.EXE; do
  printf '#!/bin/sh\n' >"$door/$program"
  chmod +x "$door/$program"
done
# Every game due today, so that both programs are started.
printf 'Every night 1111111\r\nEvery night 1111111\r\n' >"$door/GAMENAME.CFG"
if [ $# -ge 4 ]; then
  # The owner must reach the door to start its programs.
  chmod 755 "$door"
  chown "$4" "$door/GAME1" "$door/GAME2"
fi
# valgrind follows no child: only the launcher is counted.
sh "$(dirname "$0")/heap_count.sh" "$door" "$2" "$3"
