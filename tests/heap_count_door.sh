#!/bin/sh
# heap_count_door.sh [--owned] DOOR BASELINE DAILYHOST [ARG...]
# Counts dailyhost's heap on a scratch copy of the door directory whose
# programs do nothing, against BASELINE (see heap_count.sh). With --owned
# (root only, else it skips with 77) its games belong to another user
# (nobody), whose account root looks up to read and copy them as him.
set -eu
owned=
if [ "$1" = --owned ]; then
  [ "$(id -u)" = 0 ] || { echo "needs root"; exit 77; }
  owned=yes
  shift
fi
door=$(mktemp -d)
trap 'rm -rf "$door"' EXIT
cp -R "$1/." "$door"
[ -z "$owned" ] || chown -R 65534:65534 "$door"/GAME*
for program in CPLAYER.EXE HOST.EXE; do
  printf '#!/bin/sh\n' >"$door/$program"
  chmod +x "$door/$program"
done
# Every game due today, so that both programs are started.
printf 'Every night 1111111\r\nEvery night 1111111\r\n' >"$door/GAMENAME.CFG"
# valgrind follows no child: only the launcher is counted.
baseline=$2 program=$3
shift 3
sh "$(dirname "$0")/heap_count.sh" "$door" "$baseline" "$program" "$@"
